/*
 * Turns string dictionaries and nested trees of strings into XML property list bytes. A flat
 * dictionary is kept as m_xml together with m_entries, which holds each key in sorted order with
 * the offset and size of its bytes; assign builds both, and update splices changed entries into
 * them, copying the rest. Trees keep no state: they are checked by isTextTree, then written by
 * appendTree into one array or piecewise to a device. Text that VLXmlText cannot carry is refused
 * before it is written to a dictionary.
 */
#include "platform/VLTextDictionaryXml.h"

#include "platform/VLPropertyList.h"
#include "platform/VLXmlText.h"

#include <QIODevice>

#include <algorithm>

namespace {

const QByteArray prolog
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n";
// Built from prolog, so it must stay below it: constants of one file are initialized in the order
// they are written.
const QByteArray header = prolog + "<dict>\n";
const QByteArray footer = "</dict>\n</plist>\n";

// Appending many small pieces to a large array through Qt copied it into fresh memory far more
// often than doubling would; the tree is written into room doubled ahead of it.
void makeRoom(QByteArray &xml, qsizetype more)
{
    // Grows to twice the capacity or to what is needed, whichever is larger: with capacity 100,
    // size 90 and 80 more bytes wanted, it reserves 200.
    if (xml.capacity() - xml.size() < more)
        xml.reserve(std::max(xml.capacity() * 2, xml.size() + more));
}

// libplist escapes "&", "<" and ">" only, in keys as in values, and writes the rest as UTF-8; a
// carriage return is written as the property lists write it after libplist.
void appendEscaped(QByteArray &xml, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // Room for the text and the tags around it; an escaped character may still grow it.
    makeRoom(xml, bytes.size() + 64);
    // Unescaped runs are copied whole, with start marking the first byte not yet copied: for "a&b"
    // the loop appends "a" and the entity, sets start to 2, and the last append adds "b".
    // Comparing single bytes is enough, as no byte of a multi-byte UTF-8 character equals one of
    // these ASCII characters.
    qsizetype start = 0;
    for (qsizetype index = 0; index < bytes.size(); ++index) {
        const char byte = bytes.at(index);
        const char *entity = byte == '&' ? "&amp;"
            : byte == '<'              ? "&lt;"
            : byte == '>'              ? "&gt;"
            : byte == '\r'             ? VLXmlText::carriageReturnReference
                                       : nullptr;
        if (entity) {
            xml.append(bytes.constData() + start, index - start);
            xml.append(entity);
            start = index + 1;
        }
    }
    xml.append(bytes.constData() + start, bytes.size() - start);
}

void appendEntry(QByteArray &xml, const QString &key, const QString &value)
{
    xml += "\t<key>";
    appendEscaped(xml, key);
    xml += "</key>\n\t<string>";
    appendEscaped(xml, value);
    xml += "</string>\n";
}

bool isCarriable(const QString &key, const QString &value)
{
    return VLXmlText::isCarriable(key) && VLXmlText::isCarriable(value);
}

// Accepts strings, string lists, and lists and maps of these, and refuses every other type. The
// depth limit bounds the recursion here, and with it that of appendTree on an accepted tree.
bool isTextTree(const QVariant &value, int depth)
{
    if (depth > 512)
        return false;
    switch (value.typeId()) {
    case QMetaType::QString:
        return VLXmlText::isCarriable(value.toString());
    case QMetaType::QStringList: {
        const QStringList texts = value.toStringList();
        return std::all_of(
            texts.cbegin(), texts.cend(), [](const QString &text) { return VLXmlText::isCarriable(text); });
    }
    case QMetaType::QVariantList: {
        // The type id has just been checked, so the cast reads the stored list in place instead of
        // making another QVariantList.
        const QVariantList &list = *static_cast<const QVariantList *>(value.constData());
        return std::all_of(
            list.cbegin(), list.cend(), [depth](const QVariant &entry) { return isTextTree(entry, depth + 1); });
    }
    case QMetaType::QVariantMap: {
        const QVariantMap &map = *static_cast<const QVariantMap *>(value.constData());
        for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
            if (!VLXmlText::isCarriable(entry.key()) || !isTextTree(entry.value(), depth + 1))
                return false;
        }
        return true;
    }
    default:
        return false;
    }
}

// The bytes of a tree as they are made. With a device, they go to it a piece at a time, so that a
// large tree (a filter table of a whole library) needs neither its whole text in memory nor the
// copies of a growing array.
struct TreeOutput
{
    QByteArray xml;
    QIODevice *device = nullptr;
    bool failed = false;

    // Between two elements: hands a full piece to the device.
    void pass()
    {
        constexpr qsizetype pieceSize = 1 << 20;
        if (device && xml.size() >= pieceSize)
            handOver();
    }
    void handOver()
    {
        // A short write counts as a failure, and a failure is kept: later pieces are dropped
        // without reaching the device, so nothing follows a gap in the output.
        failed = failed || device->write(xml) != xml.size();
        // Resizing to zero keeps the allocated room for the next piece, which clear() would
        // release.
        xml.resize(0);
    }
};

// Writes one value and its children, indented by a tab per level. The value must be of a kind
// isTextTree accepts, because the last case takes whatever is neither a string nor a list for a
// map.
void appendTree(TreeOutput &out, const QVariant &value, int depth)
{
    // A reference to the member, not a copy: pass() empties that same array between elements, and
    // writing simply continues in it.
    QByteArray &xml = out.xml;
    const QByteArray indent(depth, '\t');
    makeRoom(xml, 2 * depth + 64);
    const auto appendText = [&](const QString &text) {
        xml += indent;
        xml += "<string>";
        appendEscaped(xml, text);
        xml += "</string>\n";
    };
    switch (value.typeId()) {
    case QMetaType::QString:
        appendText(value.toString());
        return;
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        if (list.isEmpty()) {
            xml += indent + "<array/>\n";
            return;
        }
        xml += indent + "<array>\n";
        for (const QVariant &entry : list) {
            appendTree(out, entry, depth + 1);
            out.pass();
        }
        xml += indent + "</array>\n";
        return;
    }
    default: {
        const QVariantMap &map = *static_cast<const QVariantMap *>(value.constData());
        if (map.isEmpty()) {
            xml += indent + "<dict/>\n";
            return;
        }
        xml += indent + "<dict>\n";
        for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
            xml += indent + "\t<key>";
            appendEscaped(xml, entry.key());
            xml += "</key>\n";
            appendTree(out, entry.value(), depth + 1);
            out.pass();
        }
        xml += indent + "</dict>\n";
        return;
    }
    }
}

} // namespace

// The outermost value must be a container with something in it; a bare string or an empty
// container is refused, though empty ones are accepted further down.
bool VLTextDictionaryXml::isTree(const QVariant &value)
{
    const bool container = value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantList
        || value.typeId() == QMetaType::QStringList;
    return container && isTextTree(value, 0)
        && !(value.typeId() == QMetaType::QVariantMap ? value.toMap().isEmpty() : value.toList().isEmpty());
}

QByteArray VLTextDictionaryXml::treeBytes(const QVariant &value)
{
    if (!isTree(value))
        return {};
    TreeOutput out {prolog};
    appendTree(out, value, 0);
    out.xml += "</plist>\n";
    return out.xml;
}

bool VLTextDictionaryXml::writeTree(QIODevice &device, const QVariant &value)
{
    TreeOutput out {prolog, &device};
    appendTree(out, value, 0);
    out.xml += "</plist>\n";
    // Hands over what is left since the last full piece; for a tree smaller than one piece this is
    // the only write.
    out.handOver();
    return !out.failed;
}

bool VLTextDictionaryXml::assign(const QHash<QString, QString> &texts)
{
    std::vector<std::pair<const QString *, const QString *>> entries;
    entries.reserve(texts.size());
    for (auto entry = texts.cbegin(); entry != texts.cend(); ++entry)
        entries.emplace_back(&entry.key(), &entry.value());
    // A hash has no useful order. Sorting by key gives the order a QVariantMap already has, so
    // both forms of assign write the same bytes for the same texts, and update can search the
    // entries by halving.
    std::sort(
        entries.begin(), entries.end(), [](const auto &one, const auto &other) { return *one.first < *other.first; });
    return assignSorted(entries);
}

bool VLTextDictionaryXml::assign(const QVariantMap &texts)
{
    std::vector<QString> values;
    values.reserve(texts.size());
    for (const QVariant &value : texts)
        values.push_back(value.toString());
    // Pointers into values are taken only once it is complete, as a reallocation while it grew
    // would leave them dangling.
    std::vector<std::pair<const QString *, const QString *>> entries;
    entries.reserve(texts.size());
    std::size_t index = 0;
    for (auto entry = texts.cbegin(); entry != texts.cend(); ++entry, ++index)
        entries.emplace_back(&entry.key(), &values[index]);
    return assignSorted(entries);
}

// Expects the entries in ascending key order without duplicates. All of them are checked before
// any is written, so a refusal leaves the object empty rather than half filled.
bool VLTextDictionaryXml::assignSorted(const std::vector<std::pair<const QString *, const QString *>> &entries)
{
    clear();
    for (const auto &[key, value] : entries) {
        if (!isCarriable(*key, *value))
            return false;
    }
    if (entries.empty()) {
        // libplist writes an empty dictionary in a form of its own.
        m_xml = VLPropertyList::toData(QVariantMap(), VLPropertyList::Format::Xml);
        return !m_xml.isEmpty();
    }
    m_entries.reserve(entries.size());
    m_xml.reserve(header.size() + footer.size() + qsizetype(entries.size()) * 64);
    m_xml += header;
    for (const auto &[key, value] : entries) {
        // The size covers the whole entry, from the tab before the key to the line feed after the
        // value, so entries lie back to back between header and footer.
        const qsizetype offset = m_xml.size();
        appendEntry(m_xml, *key, *value);
        m_entries.push_back({*key, offset, m_xml.size() - offset});
    }
    m_xml += footer;
    return true;
}

// changedKeys must name every key added, removed or given another value since the last call, since
// all other entries keep their old bytes. A key missing from texts counts as removed. With no
// entries held, as after a refusal or an empty dictionary, everything is written anew and
// changedKeys is not consulted.
bool VLTextDictionaryXml::update(const QHash<QString, QString> &texts, const QSet<QString> &changedKeys)
{
    if (m_entries.empty())
        return assign(texts);
    if (changedKeys.isEmpty())
        return true;
    // The changed entries in key order, each with its new bytes.
    std::vector<Change> changes;
    changes.reserve(changedKeys.size());
    qsizetype removals = 0;
    for (const QString &key : changedKeys) {
        const auto text = texts.constFind(key);
        if (text == texts.cend()) {
            changes.push_back({&key, true, {}});
            ++removals;
            continue;
        }
        if (!isCarriable(key, *text)) {
            clear();
            return false;
        }
        QByteArray entry;
        appendEntry(entry, key, *text);
        changes.push_back({&key, false, std::move(entry)});
    }
    // The removals might leave no entry at all, and an empty dictionary has different bytes, so
    // assign decides. Removed keys that were never held count too, which at worst costs a full
    // rewrite.
    if (qsizetype(m_entries.size()) <= removals)
        return assign(texts);
    std::sort(
        changes.begin(), changes.end(), [](const Change &one, const Change &other) { return *one.key < *other.key; });

    // Where each change falls among the kept entries, whether it is there, and so the size of the new
    // bytes.
    std::vector<std::size_t> places;
    places.reserve(changes.size());
    bool keysKept = true;
    qsizetype size = m_xml.size();
    const auto byKey = [](const Entry &entry, const QString &key) { return entry.key < key; };
    auto from = m_entries.begin();
    for (const Change &change : changes) {
        // Changes are sorted as the entries are, so each search can start where the last one
        // ended. A key beyond the last entry gets the place m_entries.size().
        from = std::lower_bound(from, m_entries.end(), *change.key, byKey);
        places.push_back(std::size_t(from - m_entries.begin()));
        const bool present = from != m_entries.end() && from->key == *change.key;
        keysKept = keysKept && present && !change.removed;
        if (present)
            size -= from->size;
        size += change.entry.size();
    }
    // Every change replaces the value of a key already held, so the number and order of entries
    // stand and m_entries can be adjusted in place.
    if (keysKept) {
        replaceEntries(changes, places, size);
        return true;
    }

    std::vector<Entry> entries;
    entries.reserve(m_entries.size() + changes.size());
    QByteArray xml;
    xml.reserve(size);
    xml.append(m_xml.constData(), m_entries.front().offset);
    std::size_t next = 0;
    // Copies the kept entries before `end` in one piece.
    const auto keepUpTo = [&](std::size_t end) {
        if (end <= next)
            return;
        const qsizetype start = m_entries[next].offset;
        // The kept entries move as one block, so a single shift fits all their offsets. It is
        // worked out before the append changes the size of xml.
        const qsizetype shift = xml.size() - start;
        xml.append(m_xml.constData() + start, m_entries[end - 1].offset + m_entries[end - 1].size - start);
        for (; next < end; ++next)
            entries.push_back({std::move(m_entries[next].key), m_entries[next].offset + shift, m_entries[next].size});
    };
    // With entries a, c, e, adding b and removing c gives both changes place 1: a is copied and b
    // appended, then c is skipped, and the final keepUpTo copies e. Removing a key that was never
    // held skips and appends nothing.
    for (std::size_t index = 0; index < changes.size(); ++index) {
        const Change &change = changes[index];
        keepUpTo(places[index]);
        if (next < m_entries.size() && m_entries[next].key == *change.key)
            ++next;
        if (!change.removed) {
            entries.push_back({*change.key, xml.size(), change.entry.size()});
            xml += change.entry;
        }
    }
    keepUpTo(m_entries.size());
    xml += footer;
    m_entries = std::move(entries);
    m_xml = std::move(xml);
    return true;
}

// Only values changed: the entries stay where they are in order, and only the places of those after
// a changed one move.
void VLTextDictionaryXml::replaceEntries(
    const std::vector<Change> &changes, const std::vector<std::size_t> &places, qsizetype size)
{
    // Needs at least one change, places in ascending order, and a held entry at each. If entries
    // of 40 bytes lie at 100 and 140 and the first grows to 45, shift becomes 5 and the second
    // moves to 145.
    QByteArray xml;
    xml.reserve(size);
    qsizetype copied = 0;
    qsizetype shift = 0;
    std::size_t shifted = places.front();
    for (std::size_t index = 0; index < changes.size(); ++index) {
        Entry &entry = m_entries[places[index]];
        for (; shifted < places[index]; ++shifted)
            m_entries[shifted].offset += shift;
        // entry.offset still refers to the old bytes here, so the copy must come before it is
        // overwritten; likewise, shift needs the old entry.size.
        xml.append(m_xml.constData() + copied, entry.offset - copied);
        copied = entry.offset + entry.size;
        entry.offset = xml.size();
        xml += changes[index].entry;
        shift += changes[index].entry.size() - entry.size;
        entry.size = changes[index].entry.size();
        shifted = places[index] + 1;
    }
    for (; shifted < m_entries.size(); ++shifted)
        m_entries[shifted].offset += shift;
    // Takes the entries after the last change along with the footer.
    xml.append(m_xml.constData() + copied, m_xml.size() - copied);
    m_xml = std::move(xml);
}

void VLTextDictionaryXml::clear()
{
    m_entries.clear();
    m_xml.clear();
}
