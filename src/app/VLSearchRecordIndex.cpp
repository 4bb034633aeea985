/*
 * Keeps the search records in memory, so that a search reads no files. refresh lists the record
 * folders and passes each one whose time changed to readFolder, which reuses unchanged records and
 * parses the others with readRecord. Stored text and search text both go through folded, which
 * lets a plain substring test ignore case and accents. The index is empty until the first refresh,
 * and the pointers that search returns hold only until the next one.
 */
#include "app/VLSearchRecordIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/VLFileOpener.h"
#include "document/VLDocumentKind.h"
#include "foundation/StringCategory.h"
#include "foundation/VLRange.h"

namespace {

// A record is an item's few lines; anything far larger is left out.
constexpr qint64 maximumRecordSize = 1 << 20;

QString valueBetween(const QString &text, const QString &tag)
{
    const VLRange range = VLCategory::rangeBetweenString(
        text, QLatin1Char('<') + tag + QLatin1Char('>'), QStringLiteral("</") + tag + QLatin1Char('>'));
    return range.location == VLNotFound ? QString()
                                        : VLCategory::convertFromXML(text.mid(range.location, range.length));
}

// The character data of the record, one value a line, without the markup.
QString valuesOf(const QString &text)
{
    QString values;
    values.reserve(text.size());
    bool inTag = false;
    for (const QChar character : text) {
        if (character == u'<') {
            inTag = true;
            // The line break at each tag keeps neighbouring values apart: "<a>x</a><b>y</b>" puts
            // x and y on separate lines, so a search for "xy" does not match it.
            values.append(u'\n');
        } else if (character == u'>') {
            inTag = false;
        } else if (!inTag) {
            values.append(character);
        }
    }
    // Entities are decoded only after the tags are gone; decoded earlier, an escaped "<" in a
    // value would be taken for the start of a tag.
    return VLCategory::convertFromXML(values);
}

} // namespace

VLSearchRecordIndex::VLSearchRecordIndex(const QString &recordRoot)
    : m_recordRoot(recordRoot)
{
}

QString VLSearchRecordIndex::folded(const QString &text)
{
    // Decomposing splits "é" into "e" and a combining mark, which the loop then drops;
    // compatibility forms are unified too, so the ligature "ﬁ" becomes "fi".
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString result;
    result.reserve(decomposed.size());
    for (const QChar character : decomposed) {
        if (character.category() != QChar::Mark_NonSpacing)
            result.append(character);
    }
    return result.toCaseFolded();
}

VLSearchRecordIndex::Record VLSearchRecordIndex::readRecord(const QString &path, const QByteArray &content)
{
    Record record;
    for (const VLDocumentKind *kind : VLDocumentKind::all()) {
        if (path.endsWith(QLatin1Char('.') + kind->spotlightFileExtension))
            record.kind = kind->mediaTypeDisplayName;
    }
    if (record.kind.isEmpty())
        return record;
    const QString text = QString::fromUtf8(content);
    record.path = path;
    record.title = valueBetween(text, QStringLiteral("title"));
    record.library = valueBetween(text, QStringLiteral("libraryName"));
    record.searchText = folded(valuesOf(text));
    return record;
}

void VLSearchRecordIndex::refresh()
{
    const QDir root(m_recordRoot);
    const QStringList names = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QHash<QString, Folder> folders;
    for (const QString &name : names) {
        // A name not seen before gives a fresh Folder with an invalid time. Folders that vanished
        // are not taken, and go when the new table replaces the old.
        Folder folder = m_folders.take(name);
        // Two invalid times compare equal, so a new folder whose time cannot be read needs the
        // separate validity test to be read at all.
        const QDateTime modified = QFileInfo(root.filePath(name)).lastModified();
        // Records are replaced by renaming, which changes the folder's time too.
        if (folder.modified != modified || !modified.isValid()) {
            folder.modified = modified;
            readFolder(name, folder);
        }
        folders.insert(name, std::move(folder));
    }
    m_folders = std::move(folders);
}

void VLSearchRecordIndex::readFolder(const QString &name, Folder &folder) const
{
    const QDir directory(QDir(m_recordRoot).filePath(name));
    QHash<QString, Record> records;
    for (const QFileInfo &info : directory.entryInfoList(QDir::Files)) {
        if (!VLFileOpener::isRecordPath(info.fileName()) || info.size() > maximumRecordSize)
            continue;
        // A file not seen before yields a default record, whose empty path forces a read.
        Record record = folder.records.take(info.fileName());
        if (record.path.isEmpty() || record.modified != info.lastModified() || record.size != info.size()) {
            QFile file(info.filePath());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            record = readRecord(info.filePath(), file.readAll());
            record.modified = info.lastModified();
            record.size = info.size();
        }
        if (!record.kind.isEmpty())
            records.insert(info.fileName(), std::move(record));
    }
    folder.records = std::move(records);
}

QList<const VLSearchRecordIndex::Record *> VLSearchRecordIndex::search(const QString &text) const
{
    QList<const Record *> hits;
    const QString wanted = folded(VLCategory::stringByTrimmingWhitespace(text));
    // Tested after folding, since a text of combining marks alone folds to nothing, and an empty
    // string is contained in every record.
    if (!VLCategory::containsNonWhitespace(wanted))
        return hits;
    for (const Folder &folder : m_folders) {
        for (const Record &record : folder.records) {
            if (record.searchText.contains(wanted))
                hits.append(&record);
        }
    }
    return hits;
}

qsizetype VLSearchRecordIndex::count() const
{
    qsizetype count = 0;
    for (const Folder &folder : m_folders)
        count += folder.records.size();
    return count;
}
