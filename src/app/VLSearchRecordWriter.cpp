#include "app/VLSearchRecordWriter.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include "app/VLSearchRecordFolders.h"
#include "document/VLDocument.h"
#include "foundation/StringCategory.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "platform/VLPropertyList.h"
#include "platform/VLTemporaryFolder.h"
#include "platform/VLTextDictionaryXml.h"
#include "platform/VLXmlText.h"
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// The longest file name Linux file systems take, in bytes.
constexpr qsizetype maximumFileNameBytes = 255;
// Items whose titles ask for one name are told apart by spaces before the extension, as they always
// were, then by their oids, which stay with an item whatever items of its title come and go; a
// number is the last resort, for an oid too long or a name some other title took.
constexpr int spacedNames = 3;
constexpr qsizetype maximumOidBytes = 64;
const QString documentKey = QStringLiteral("document");

// The item of the library's kind under the oid, when it has an oid of its own.
const VLItem *recordItem(const VLDocument &document, const QString &oid)
{
    const VLItem *item = document.itemForOid(oid);
    return item && VLCategory::containsNonWhitespace(item->oid()) ? item : nullptr;
}

// The name as the file system will hold it: names are told apart in that form, as two titles that
// differ only by what the encoding cannot write (lone surrogates) would otherwise share one file.
// What the name map's XML cannot carry becomes "-" like the other characters a name may not hold.
QString safeName(const QString &title, const QString &oid)
{
    QString name = QFile::decodeName(QFile::encodeName(VLCategory::stringByTrimmingWhitespace(title)));
    if (!VLCategory::containsNonWhitespace(name))
        name = oid;
    for (QChar &character : name) {
        if (character == u'/' || character == u':' || character.category() == QChar::Other_Control
            || (!character.isSurrogate() && !VLXmlText::isCarriableCharacter(character.unicode())))
            character = u'-';
    }
    return name;
}

// The length of the text in UTF-8, without making it.
qsizetype utf8Size(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const char16_t unit = text[index].unicode();
        if (unit < 0x80)
            bytes += 1;
        else if (unit < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(unit) && index + 1 < text.size()
            && QChar::isLowSurrogate(text[index + 1].unicode())) {
            bytes += 4;
            ++index;
        } else
            bytes += 3;
    }
    return bytes;
}

// Cuts whole characters (never half a surrogate pair) from the end until the name, the suffix,
// the dot and the extension fit in a file name.
QString fitted(QString name, qsizetype tailBytes)
{
    qsizetype bytes = utf8Size(name);
    while (!name.isEmpty() && bytes + tailBytes > maximumFileNameBytes) {
        qsizetype cut = 1;
        if (name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() && name.at(name.size() - 2).isHighSurrogate())
            cut = 2;
        bytes -= utf8Size(QStringView(name).right(cut));
        name.chop(cut);
    }
    return name;
}

// The names one naming run has given, in the order given. A run asks mostly whether a name is
// free, and in a large library the names it keeps lie far apart in memory: a flat table of their
// hashes, beside the index of each name, answers without reading a name unless its hash matches.
// The run's result is this list itself, so that a large run keeps and frees its names once.
class GivenNames
{
public:
    explicit GivenNames(qsizetype expected)
    {
        m_names.reserve(expected);
        grow(std::size_t(expected) * 2 + 16);
    }

    bool contains(const QString &name) const { return m_slots[find(name, hashOf(name))].index >= 0; }
    // The name is not given yet.
    void append(QString name)
    {
        if (std::size_t(m_names.size() + 1) * 2 > m_slots.size())
            grow(m_slots.size() * 2);
        const std::size_t hash = hashOf(name);
        m_slots[find(name, hash)] = {quint32(hash), qint32(m_names.size())};
        m_names.append(std::move(name));
    }
    QStringList takeNames() { return std::exchange(m_names, {}); }

private:
    // Small, so that the table of a large run stays in the processor's nearer caches: the hash's
    // low half, which tells names apart nearly always, and the name's index.
    struct Slot
    {
        quint32 hash = 0;
        qint32 index = -1;
    };

    static std::size_t hashOf(const QString &name) { return qHash(name); }
    // The slot of the name, or the empty slot where it would go.
    std::size_t find(const QString &name, std::size_t hash) const
    {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const Slot &held = m_slots[slot];
            if (held.index < 0 || (held.hash == quint32(hash) && m_names.at(held.index) == name))
                return slot;
        }
    }
    void grow(std::size_t least)
    {
        std::size_t size = 16;
        while (size < least)
            size *= 2;
        std::vector<Slot> slots(size);
        for (const Slot &held : m_slots) {
            if (held.index < 0)
                continue;
            std::size_t slot = hashOf(m_names.at(held.index)) & (size - 1);
            while (slots[slot].index >= 0)
                slot = (slot + 1) & (size - 1);
            slots[slot] = held;
        }
        m_slots = std::move(slots);
    }

    QStringList m_names;
    std::vector<Slot> m_slots;
};

// What the last run left in a record folder, as this program wrote it, so that a save of a large
// library need neither read the name map back nor list the folder again. Each half is used only
// while the file system still shows what the run left: the map file with the same time and size,
// the folder with the time the run stamped on it (any record added, removed or renamed since moves
// it).
struct LastRun
{
    QDateTime mapModified;
    qint64 mapSize = -1;
    // What the map file holds, and, when not empty, its bytes with the place of every entry.
    QHash<QString, QString> names;
    VLTextDictionaryXml map;
    QDateTime folderModified;
    QSet<QString> entries;
    // Whether the entries were exactly the run's record names and the two list files, so that a run
    // which renames no other item's record finds nothing stale and nothing missing but its own.
    bool settled = false;
};
QHash<QString, LastRun> &lastRuns()
{
    static QHash<QString, LastRun> runs;
    return runs;
}

// Makes the run's names those the map file holds; answers whether they are the ones the last run left.
bool readFileNames(const QDir &folder, LastRun &run)
{
    const QFileInfo info(folder.filePath(VLSearchRecordWriter::fileNamesName));
    if (run.mapSize >= 0 && run.mapModified == info.lastModified() && run.mapSize == info.size())
        return true;
    run.mapSize = -1;
    run.map.clear();
    run.names.clear();
    const QVariantMap stored = VLPropertyList::fromFile(info.filePath()).toMap();
    run.names.reserve(stored.size());
    for (auto name = stored.cbegin(); name != stored.cend(); ++name)
        run.names.insert(name.key(), name.value().toString());
    return false;
}

// One listing answers which records exist, so that a large library costs no look-up per item. The
// kept listing is taken from the run rather than shared, so that changing it copies nothing.
QSet<QString> listEntries(const QDir &folder, LastRun &run, bool *kept)
{
    *kept = run.folderModified.isValid() && run.folderModified == QFileInfo(folder.path()).lastModified();
    run.folderModified = QDateTime();
    if (*kept)
        return std::move(run.entries);
    run.entries.clear();
    QSet<QString> entries;
    QDirIterator listing(folder.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (listing.hasNext()) {
        listing.next();
        entries.insert(listing.fileName());
    }
    return entries;
}

// Writes the map unless it is the one the file already holds. When the last run's names are kept,
// the names differ from them only under the changed oids, and only those entries are written again.
void writeFileNames(
    const QDir &folder, LastRun &run, const QHash<QString, QString> &names, const QSet<QString> *changedOids)
{
    const QString path = folder.filePath(VLSearchRecordWriter::fileNamesName);
    if (changedOids) {
        QSet<QString> renamed;
        for (const QString &oid : *changedOids) {
            if (names.value(oid) != run.names.value(oid))
                renamed.insert(oid);
        }
        if (renamed.isEmpty())
            return;
        if (!run.map.update(names, renamed) || !VLSearchRecordWriter::writeFile(path, run.map.bytes())) {
            run.mapSize = -1;
            return;
        }
        for (const QString &oid : std::as_const(renamed))
            run.names.insert(oid, names.value(oid));
    } else if (names != run.names || !QFileInfo::exists(path)) {
        if (!run.map.assign(names) || !VLSearchRecordWriter::writeFile(path, run.map.bytes())) {
            run.mapSize = -1;
            return;
        }
        // A copy of its own: the names of the next run are changed in place.
        run.names = names;
        run.names.detach();
    }
    const QFileInfo info(path);
    run.mapModified = info.lastModified();
    run.mapSize = info.size();
}

// Keeps the listing of the folder as the run left it, for the next run. The folder's time is set a
// little before the run began, a time no later change can give it: a change within the same tick
// of the file system's clock as the run's last write would otherwise leave the time as it was. Each
// run's stamp differs from the one before, since the search index reads a folder again only when
// its time has moved.
void keepEntries(const QDir &folder, LastRun &run, QSet<QString> entries, bool settled, const QDateTime &runStart)
{
    static qint64 lastStamp = 0;
    const qint64 stamp = std::max(runStart.toMSecsSinceEpoch() - 2000, lastStamp + 1);
    lastStamp = stamp;
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(stamp / 1000), long(stamp % 1000) * 1000000}};
    if (::utimensat(AT_FDCWD, QFile::encodeName(folder.path()).constData(), times, 0) != 0)
        return;
    run.folderModified = QFileInfo(folder.path()).lastModified();
    run.entries = std::move(entries);
    run.settled = settled;
}

// Puts the file at the path in one step, as a rename does. An existing file is swapped out and then
// removed rather than renamed over: ext4 gives a file renamed over another its disk blocks at once
// and starts writing it (a guard for files replaced without a sync, which a cache has no use for),
// so the next save frees blocks again, which waits for the disk on a volume mounted with discard.
bool replaceFile(const QByteArray &file, const QByteArray &path)
{
    if (::renameat2(AT_FDCWD, file.constData(), AT_FDCWD, path.constData(), RENAME_EXCHANGE) != 0)
        return ::rename(file.constData(), path.constData()) == 0;
    if (::unlink(file.constData()) == 0)
        return true;
    // A folder stood at the path, which a rename does not replace: put it back.
    ::renameat2(AT_FDCWD, file.constData(), AT_FDCWD, path.constData(), RENAME_EXCHANGE);
    return false;
}

// The record that names the library; rewritten only when it would say something else.
void writeFolderRecord(const QString &path, const QByteArray &bookmark)
{
    const QByteArray record
        = VLPropertyList::toData(QVariantMap {{documentKey, bookmark}}, VLPropertyList::Format::Xml);
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.size() == record.size() && existing.readAll() == record)
        return;
    existing.close();
    VLSearchRecordWriter::writeFile(path, record);
}

// The name a title gets when no item before it has taken it.
QString plainName(const QString &title, const QString &dottedExtension)
{
    return fitted(title, utf8Size(dottedExtension)) + dottedExtension;
}

// The names one run gives the items of a main list, kept for the next run of the same folder: a
// save that renames nothing, or renames items whose names meet no other item's, need not read every
// item's title and name them all again.
struct Naming
{
    QStringList mainOids;
    QString extension;
    // By position in the main list: the item's place among the named items, -1 for none; and back.
    std::vector<qsizetype> nameIndexes;
    std::vector<qsizetype> mainIndexes;
    QStringList titles;
    QStringList names;
    // By named item: the name its title asks for, and how many items ask for each such name.
    QStringList plainNames;
    QHash<QString, int> plainNameCounts;
    QHash<QString, qsizetype> indexOfOid;
    QHash<QString, QString> byOid;
    QSet<QString> given;
    // The names some item wanted but found given to an item before it.
    QSet<QString> passedOver;
    // Whether this run's names came from the last run's by renames that moved no other item's name.
    bool followed = false;
};
QHash<QString, Naming> &lastNamings()
{
    static QHash<QString, Naming> namings;
    return namings;
}

// Renames an item in the kept names when the whole pass would give the same names: its old name was
// the one its title asked for and no other item asked for it, and no item asks for or has its new
// one, and no item passed its old name over for another.
bool renameAlone(Naming &naming, qsizetype named, const QString &oid, const QString &title)
{
    const QString dottedExtension = QLatin1Char('.') + naming.extension;
    const QString oldName = naming.plainNames.at(named);
    const QString newName = plainName(title, dottedExtension);
    if (naming.names.at(named) != oldName || naming.plainNameCounts.value(oldName) != 1
        || naming.passedOver.contains(oldName) || naming.plainNameCounts.contains(newName)
        || naming.given.contains(newName))
        return false;
    naming.plainNameCounts.remove(oldName);
    naming.plainNameCounts.insert(newName, 1);
    naming.given.remove(oldName);
    naming.given.insert(newName);
    naming.titles[named] = title;
    naming.plainNames[named] = newName;
    naming.names[named] = newName;
    naming.byOid.insert(oid, newName);
    return true;
}

// Brings the kept names up to the changed items; false when only the whole pass can say.
bool followChanges(Naming &naming, const VLDocument &document, const QStringList &mainOids, const QString &extension,
    const QSet<QString> &changed)
{
    if (naming.mainOids.isEmpty() || naming.extension != extension || naming.mainOids != mainOids)
        return false;
    for (const QString &oid : changed) {
        const qsizetype named = naming.indexOfOid.value(oid, -1);
        const VLItem *item = recordItem(document, oid);
        if (named < 0) {
            if (item)
                return false;
            continue;
        }
        if (!item)
            return false;
        const QString title = safeName(item->title(), item->oid());
        if (title != naming.titles.at(named) && !renameAlone(naming, named, oid, title))
            return false;
    }
    return true;
}

// Naming pass: every item of the main list, in list order.
const Naming &nameItems(
    const QDir &folder, const VLDocument &document, const QStringList &mainOids, const QSet<QString> &changed)
{
    const QString extension = document.spotlightFileExtension();
    Naming &naming = lastNamings()[folder.path()];
    naming.followed = followChanges(naming, document, mainOids, extension, changed);
    if (naming.followed)
        return naming;
    naming = Naming {
        mainOids, extension, std::vector<qsizetype>(mainOids.size(), -1), {}, {}, {}, {}, {}, {}, {}, {}, {}, false};
    QStringList namedOids;
    for (qsizetype index = 0; index < mainOids.size(); ++index) {
        if (const VLItem *item = recordItem(document, mainOids.at(index))) {
            naming.nameIndexes[index] = namedOids.size();
            naming.mainIndexes.push_back(index);
            naming.indexOfOid.insert(item->oid(), namedOids.size());
            namedOids.append(item->oid());
            naming.titles.append(safeName(item->title(), item->oid()));
        }
    }
    naming.names = VLSearchRecordWriter::recordNames(naming.titles, namedOids, extension, &naming.passedOver);
    const QString dottedExtension = QLatin1Char('.') + extension;
    naming.byOid.reserve(naming.names.size());
    for (qsizetype index = 0; index < naming.names.size(); ++index) {
        naming.byOid.insert(namedOids.at(index), naming.names.at(index));
        naming.plainNames.append(plainName(naming.titles.at(index), dottedExtension));
        ++naming.plainNameCounts[naming.plainNames.last()];
    }
    naming.given = QSet<QString>(naming.names.cbegin(), naming.names.cend());
    return naming;
}

} // namespace

const QString VLSearchRecordWriter::folderRecordName = QStringLiteral("document.xml");
const QString VLSearchRecordWriter::fileNamesName = QStringLiteral(".filenames.xml");

VLSearchRecordWriter::VLSearchRecordWriter(const QString &recordRoot)
    : m_recordRoot(recordRoot)
{
}

bool VLSearchRecordWriter::writeFile(const QString &path, const QByteArray &bytes)
{
    // A short name of its own: a record's name may already be as long as a file name can be.
    QTemporaryFile file(QFileInfo(path).dir().filePath(QStringLiteral(".record-XXXXXX")));
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    file.setPermissions(
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (!replaceFile(QFile::encodeName(file.fileName()), QFile::encodeName(path)))
        return false;
    file.setAutoRemove(false);
    return true;
}

QStringList VLSearchRecordWriter::recordNames(
    const QStringList &titles, const QStringList &oids, const QString &extension, QSet<QString> *passedOver)
{
    const QString dottedExtension = QLatin1Char('.') + extension;
    const qsizetype extensionBytes = utf8Size(dottedExtension);
    GivenNames given(titles.size());
    // By name a title asks for: the next number to try, once spaces and the oid are taken.
    QHash<QString, int> nextNumbers;
    // Each name tried is laid in one buffer; only the name given is copied out of it. A large run
    // otherwise makes and drops several texts per item among the thousands it keeps.
    QString tried;
    QString tail;
    const auto spaceThen = [&tail](QStringView text) -> QStringView {
        tail.resize(0);
        return tail.append(u' ').append(text);
    };
    const auto candidate = [&](const QString &name, QStringView tail) -> const QString & {
        tried.resize(0);
        tried.append(fitted(name, utf8Size(tail) + extensionBytes)).append(tail).append(dottedExtension);
        return tried;
    };
    const auto isFree = [&](const QString &name) {
        if (!given.contains(name))
            return true;
        if (passedOver)
            passedOver->insert(name);
        return false;
    };
    static constexpr char16_t spaces[] = u"   ";
    static_assert(std::size(spaces) - 1 >= spacedNames);
    for (qsizetype index = 0; index < titles.size(); ++index) {
        const QString &title = titles.at(index);
        QString name;
        for (int spaced = 0; spaced <= spacedNames && name.isEmpty(); ++spaced) {
            if (isFree(candidate(title, QStringView(spaces, spaced))))
                name = QString(tried.constData(), tried.size());
        }
        const QString oid = name.isEmpty() ? safeName(oids.value(index), QString()) : QString();
        if (!oid.isEmpty() && utf8Size(oid) <= maximumOidBytes) {
            if (isFree(candidate(title, spaceThen(oid))))
                name = QString(tried.constData(), tried.size());
        }
        if (name.isEmpty()) {
            int &number = nextNumbers[candidate(title, QStringView())];
            number = std::max(number, 2);
            while (!isFree(candidate(title, spaceThen(QString::number(number)))))
                ++number;
            name = QString(tried.constData(), tried.size());
            ++number;
        }
        given.append(std::move(name));
    }
    return given.takeNames();
}

QString VLSearchRecordWriter::recordContent(const VLItem &item, const QString &tag, const QString &libraryName)
{
    const QString closing = QStringLiteral("</%1>\n").arg(tag);
    QString element = item.formatXML();
    element.replace(closing,
        QStringLiteral("     <oid>%1</oid>\n     <libraryName>%2</libraryName>\n</%3>\n")
            .arg(item.oid(), VLCategory::convertToXML(libraryName), tag));
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + element;
}

QString VLSearchRecordWriter::libraryName(const VLDocument &document)
{
    return QFileInfo(document.packagePath()).completeBaseName();
}

void VLSearchRecordWriter::processSpotlightFiles(
    const VLDocument &document, const QVariantMap &changes, const Progress &progress)
{
    if (m_recordRoot.isEmpty())
        return;
    const QDateTime runStart = QDateTime::currentDateTimeUtc();
    const QStringList mainOids = document.mainList() ? document.mainList()->itemOids() : QStringList();
    const int total = int(mainOids.size());
    if (progress)
        progress(0, total, false);

    const QFileInfo root(m_recordRoot);
    if (root.exists() && !root.isDir())
        QFile::remove(m_recordRoot);
    QDir().mkpath(m_recordRoot);

    const QByteArray bookmark = document.bookmarkData();
    if (document.packagePath().isEmpty() || bookmark.isEmpty())
        return;
    const QString folderPath = VLSearchRecordFolders::libraryFolder(m_recordRoot, document.packagePath());
    if (folderPath.isEmpty())
        return;
    const QDir folder(folderPath);
    QDir().mkpath(folder.path());
    writeFolderRecord(folder.filePath(folderRecordName), bookmark);

    LastRun &run = lastRuns()[folder.path()];
    const bool namesKept = readFileNames(folder, run);
    const QHash<QString, QString> &oldNames = run.names;
    QSet<QString> changed;
    for (const QString &key : {VLDocument::oidsInsertedKey, VLDocument::oidsUpdatedKey}) {
        for (const QString &oid : changes.value(key).toStringList())
            changed.insert(oid);
    }
    bool entriesKept = false;
    QSet<QString> existing = listEntries(folder, run, &entriesKept);
    const bool wasSettled = run.settled;
    run.settled = false;

    const Naming &naming = nameItems(folder, document, mainOids, changed);
    // When the folder holds what the last run left, nothing stale or missing, and only changed items
    // were renamed, only the changed items' records and old names need a look.
    const bool onlyChanged = entriesKept && wasSettled && naming.followed;
    // The changed items that have names, and their places in the main list, in order.
    std::vector<qsizetype> changedIndexes;
    QSet<QString> changedNamed;
    if (naming.followed) {
        for (const QString &oid : std::as_const(changed)) {
            const qsizetype named = naming.indexOfOid.value(oid, -1);
            if (named >= 0) {
                changedIndexes.push_back(naming.mainIndexes.at(named));
                changedNamed.insert(oid);
            }
        }
        std::sort(changedIndexes.begin(), changedIndexes.end());
    }
    const auto isStale = [&](const QString &entry) {
        return !naming.given.contains(entry) && entry != folderRecordName && entry != fileNamesName;
    };
    QStringList stale;
    if (onlyChanged) {
        for (const QString &oid : std::as_const(changedNamed)) {
            const QString oldName = oldNames.value(oid);
            if (existing.contains(oldName) && isStale(oldName))
                stale.append(oldName);
        }
    } else {
        for (const QString &entry : std::as_const(existing)) {
            if (isStale(entry))
                stale.append(entry);
        }
    }

    // Writing pass.
    const QString tag = document.xmlTagNameSingular();
    const QString library = libraryName(document);
    const auto writeRecord = [&](qsizetype index) {
        const qsizetype named = naming.nameIndexes.at(index);
        if (named < 0)
            return;
        const QString &oid = mainOids.at(index);
        const QString &name = naming.names.at(named);
        bool build = true;
        if (changed.contains(oid)) {
            // The old record goes, unless another item of this run now has that name (two items
            // that swapped titles).
            const QString oldName = oldNames.value(oid);
            if (!oldName.isEmpty() && oldName != name && !naming.given.contains(oldName)
                && QFile::remove(folder.filePath(oldName)))
                existing.remove(oldName);
        } else {
            build = !existing.contains(name);
        }
        const VLItem *item = build ? recordItem(document, oid) : nullptr;
        if (item) {
            const QString content = recordContent(*item, tag, library);
            if (VLCategory::containsNonWhitespace(content) && writeFile(folder.filePath(name), content.toUtf8()))
                existing.insert(name);
        }
    };
    std::size_t nextChanged = 0;
    for (qsizetype index = 0; index < mainOids.size(); ++index) {
        if (!onlyChanged)
            writeRecord(index);
        else if (nextChanged < changedIndexes.size() && changedIndexes[nextChanged] == index)
            writeRecord(changedIndexes[nextChanged++]);
        if (progress)
            progress(int(index + 1), total, (index + 1) % 10 == 0);
    }
    if (progress)
        progress(total, total, true);

    for (const QString &name : std::as_const(stale)) {
        if (VLTemporaryFolder::removeEntry(folder.filePath(name)))
            existing.remove(name);
    }
    writeFileNames(folder, run, naming.byOid, namesKept && naming.followed ? &changedNamed : nullptr);
    existing.insert(folderRecordName);
    existing.insert(fileNamesName);
    // The folder holds the run's names and the two list files and nothing else when every changed
    // item's record is there and every stale entry went, or, after a look at every item, when the
    // counts agree.
    const auto isThere = [&](const QString &name) { return existing.contains(name); };
    bool settled = false;
    if (onlyChanged) {
        settled = std::none_of(stale.cbegin(), stale.cend(), isThere)
            && std::all_of(changedNamed.cbegin(), changedNamed.cend(),
                [&](const QString &oid) { return existing.contains(naming.byOid.value(oid)); });
    } else {
        settled = existing.size() == naming.given.size() + 2
            && std::all_of(naming.given.cbegin(), naming.given.cend(), isThere);
    }
    keepEntries(folder, run, std::move(existing), settled, runStart);
}
