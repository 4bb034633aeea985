/*
 * Looks up the fields of a record by key, and builds that table while a reader goes through a
 * page. The builder appends subfields to one shared store; those from m_fieldStart on belong to
 * the field still open, until endField sorts them, drops the overridden ones and files the stretch
 * under its key. A reader therefore adds the subfields first, then calls endField, and takes the
 * table at the end.
 */
#include "fetch/catalogues/VLMarcFieldTable.h"

#include <algorithm>
#include <iterator>

QStringList VLMarcFieldTable::keys() const
{
    QStringList keys;
    keys.reserve(qsizetype(m_fields.size()));
    for (const auto &[key, fields] : m_fields)
        keys.append(key);
    return keys;
}

QList<VLMarcFieldTable::Field> VLMarcFieldTable::fields(const QString &key) const
{
    const auto found = m_fields.find(key);
    return found == m_fields.cend() ? QList<Field>() : found->second;
}

// Fields follow the order of the keys given, not that of the page, and a key listed twice gives
// its fields twice.
QList<VLMarcFieldTable::Field> VLMarcFieldTable::fields(const QStringList &keys) const
{
    QList<Field> fields;
    for (const QString &key : keys)
        fields += this->fields(key);
    return fields;
}

std::optional<VLMarcFieldTable::Field> VLMarcFieldTable::firstWith(const QString &key, const QString &code) const
{
    const auto found = m_fields.find(key);
    if (found == m_fields.cend())
        return std::nullopt;
    for (const Field &field : found->second) {
        if (field.contains(code))
            return field;
    }
    return std::nullopt;
}

// An empty optional means that no field under the key has the code; a subfield that is there but
// empty comes back as an empty text.
std::optional<QString> VLMarcFieldTable::subfield(const QString &key, const QString &code) const
{
    const std::optional<Field> field = firstWith(key, code);
    return field ? std::optional<QString>(field->value(code)) : std::nullopt;
}

// --- Builder ---

VLMarcFieldTable::Builder::Builder(const QString &page)
    : m_source(page)
    , m_store(new VLMarcField::Store)
{
    // The fields may outlive the caller's text: one over memory it does not own (raw data) is
    // copied, any other is shared.
    m_store->page = page.data_ptr().isMutable() ? page : QString(page.constData(), page.size());
    // A key that has no index yet is marked by -1; codeKey gives it one on first use.
    m_asciiKeys.fill(-1);
}

void VLMarcFieldTable::Builder::addJoinedSubfield(QChar code, QStringView text)
{
    // Without a line feed the text can stay a piece of the page, and nothing is copied.
    if (!text.contains(u'\n')) {
        addSubfield(code, text);
        return;
    }
    QString &ownText = m_store->ownText;
    const qsizetype start = ownText.size();
    ownText += text;
    // Only the part just appended is changed, since earlier subfields live in the same text. One
    // character replaces one, so text.size() below still holds.
    std::replace(ownText.begin() + start, ownText.end(), QChar(u'\n'), QChar(u' '));
    m_store->subfields.append({start, text.size(), codeKey(code), true});
}

void VLMarcFieldTable::Builder::endField(QStringView key)
{
    using Subfield = VLMarcField::Subfield;
    QList<Subfield> &subfields = m_store->subfields;
    if (!hasSubfields())
        return;
    const QStringList &keys = m_store->keys;
    // Indexes follow the order in which keys first appeared, so the order has to come from the key
    // texts. Equal indexes mean the same key and spare the text comparison.
    const auto before = [&keys](const Subfield &subfield, const Subfield &other) {
        return subfield.key != other.key && keys.at(subfield.key) < keys.at(other.key);
    };
    const auto first = subfields.begin() + m_fieldStart;
    if (!std::is_sorted(first, subfields.end(), before)) {
        // A field has a handful of subfields: sorted in place, without the buffer that a stable
        // sort would allocate for every field.
        if (subfields.end() - first <= 16) {
            // An insertion sort: upper_bound puts a subfield behind those with an equal key, so
            // they stay in the order they were added. The step below relies on this to find the
            // later one.
            for (auto next = std::next(first); next != subfields.end(); ++next)
                std::rotate(std::upper_bound(first, next, *next, before), next, std::next(next));
        } else {
            std::stable_sort(first, subfields.end(), before);
        }
    }
    auto kept = first;
    // Of a run with one key only the last is moved forward: b1, a, b2 is sorted to a, b1, b2 and
    // leaves a, b2.
    for (auto subfield = first; subfield != subfields.end(); ++subfield) {
        const auto next = std::next(subfield);
        if (next == subfields.end() || next->key != subfield->key)
            *kept++ = *subfield;
    }
    subfields.erase(kept, subfields.end());

    // The search takes the view as it is; a QString is made only for a key the table does not have
    // yet.
    auto found = m_table.m_fields.find(key);
    if (found == m_table.m_fields.end())
        found = m_table.m_fields.emplace(key.toString(), QList<Field>()).first;
    // The field holds a position in the list rather than a pointer, so it stays valid when later
    // appends move the list.
    found->second.append(VLMarcField(m_store, m_fieldStart, subfields.size() - m_fieldStart));
    m_fieldStart = subfields.size();
}

void VLMarcFieldTable::Builder::add(int key, QStringView text)
{
    m_store->subfields.append({pageOffset(text), text.size(), key, false});
}

int VLMarcFieldTable::Builder::codeKey(QChar code)
{
    const char16_t unit = code.unicode();
    if (unit >= m_asciiKeys.size())
        return namedKey(QString(code));
    int &key = m_asciiKeys[unit];
    if (key < 0) {
        key = int(m_store->keys.size());
        m_store->keys.append(QString(code));
    }
    return key;
}

int VLMarcFieldTable::Builder::namedKey(const QString &key)
{
    // A one-character name shares the index of the same code. With two indexes for one key,
    // endField would not see the duplicate, because it compares indexes.
    if (key.size() == 1 && key.front().unicode() < m_asciiKeys.size())
        return codeKey(key.front());
    const auto found = m_otherKeys.constFind(key);
    if (found != m_otherKeys.cend())
        return *found;
    const int index = int(m_store->keys.size());
    m_store->keys.append(key);
    m_otherKeys.insert(key, index);
    return index;
}

qsizetype VLMarcFieldTable::Builder::pageOffset(QStringView piece) const
{
    // An empty piece may have no data pointer to measure from. The offset is taken against the
    // caller's text, which must therefore live as long as the builder, and holds equally in the
    // store's page, which has the same characters.
    const qsizetype offset = piece.isEmpty() ? 0 : piece.data() - m_source.constData();
    Q_ASSERT(offset >= 0 && offset + piece.size() <= m_source.size());
    return offset;
}
