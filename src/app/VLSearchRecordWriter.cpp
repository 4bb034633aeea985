#include "app/VLSearchRecordWriter.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include "document/VLDocument.h"
#include "foundation/StringCategory.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "platform/VLPropertyList.h"
#include <limits>
#include <vector>

namespace {

// The longest file name Linux file systems take, in bytes.
constexpr qsizetype maximumFileNameBytes = 255;
const QString documentKey = QStringLiteral("document");

// The item of the library's kind under the oid, when it has an oid of its own.
const VLItem *recordItem(const VLDocument &document, const QString &oid)
{
    const VLItem *item = document.itemForOid(oid);
    return item && VLCategory::containsNonWhitespace(item->oid()) ? item : nullptr;
}

QString safeName(const QString &title, const QString &oid)
{
    QString name = VLCategory::stringByTrimmingWhitespace(title);
    if (!VLCategory::containsNonWhitespace(name))
        name = oid;
    for (QChar &character : name) {
        if (character == u'/' || character == u':' || character.category() == QChar::Other_Control)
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

// The map of the last run as this program wrote it, so that a save of a large library need not
// read it back. Used only while the file is still the one written (same time and size).
struct WrittenFileNames
{
    QDateTime modified;
    qint64 size = -1;
    QVariantMap names;
};
QHash<QString, WrittenFileNames> &writtenFileNames()
{
    static QHash<QString, WrittenFileNames> written;
    return written;
}

QVariantMap readFileNames(const QString &path)
{
    const QFileInfo info(path);
    const auto written = writtenFileNames().constFind(path);
    if (written != writtenFileNames().constEnd() && written->modified == info.lastModified()
        && written->size == info.size())
        return written->names;
    return VLPropertyList::fromFile(path).toMap();
}

void writeFileNames(const QString &path, const QVariantMap &names)
{
    if (!VLPropertyList::writeToFile(path, names, VLPropertyList::Format::Xml)) {
        writtenFileNames().remove(path);
        return;
    }
    const QFileInfo info(path);
    writtenFileNames().insert(path, {info.lastModified(), info.size(), names});
}

bool writeRecord(const QString &path, const QString &content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content.toUtf8());
    return file.commit();
}

} // namespace

const QString VLSearchRecordWriter::folderRecordName = QStringLiteral("document.xml");
const QString VLSearchRecordWriter::fileNamesName = QStringLiteral(".filenames.xml");

VLSearchRecordWriter::VLSearchRecordWriter(const QString &recordRoot)
    : m_recordRoot(recordRoot)
{
}

QStringList VLSearchRecordWriter::recordNames(const QStringList &titles, const QString &extension)
{
    const QString dottedExtension = QLatin1Char('.') + extension;
    const qsizetype extensionBytes = utf8Size(dottedExtension);
    QSet<QString> given;
    QStringList names;
    for (const QString &name : titles) {
        QString suffix;
        QString candidate = fitted(name, extensionBytes) + dottedExtension;
        while (given.contains(candidate)) {
            suffix += u' ';
            candidate = fitted(name, suffix.size() + extensionBytes) + suffix + dottedExtension;
        }
        given.insert(candidate);
        names.append(candidate);
    }
    return names;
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
    const QStringList mainOids = document.mainList() ? document.mainList()->itemOids() : QStringList();
    const int total = int(mainOids.size());
    if (progress)
        progress(0, total, false);

    const QFileInfo root(m_recordRoot);
    if (root.exists() && !root.isDir())
        QFile::remove(m_recordRoot);
    QDir().mkpath(m_recordRoot);

    const QByteArray bookmark = document.bookmarkData();
    const qint64 node = document.nodeID();
    if (document.packagePath().isEmpty() || bookmark.isEmpty() || node == std::numeric_limits<qint64>::max())
        return;
    const QDir folder(QDir(m_recordRoot).filePath(QString::number(node)));
    QDir().mkpath(folder.path());
    VLPropertyList::writeToFile(
        folder.filePath(folderRecordName), QVariantMap {{documentKey, bookmark}}, VLPropertyList::Format::Xml);

    QVariantMap oldNames = readFileNames(folder.filePath(fileNamesName));
    QSet<QString> changed;
    for (const QString &key : {VLDocument::oidsInsertedKey, VLDocument::oidsUpdatedKey}) {
        for (const QString &oid : changes.value(key).toStringList())
            changed.insert(oid);
    }
    // One listing answers which records exist, so that a large library costs no look-up per item.
    QSet<QString> existing;
    QDirIterator entries(folder.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        entries.next();
        existing.insert(entries.fileName());
    }
    QSet<QString> stale = existing;
    stale.remove(folderRecordName);
    stale.remove(fileNamesName);

    // Naming pass: every item of the main list, in list order.
    std::vector<const VLItem *> items(mainOids.size(), nullptr);
    QStringList namedOids;
    QStringList titles;
    for (qsizetype index = 0; index < mainOids.size(); ++index) {
        if (const VLItem *item = recordItem(document, mainOids.at(index))) {
            items[index] = item;
            namedOids.append(item->oid());
            titles.append(safeName(item->title(), item->oid()));
        }
    }
    const QStringList names = recordNames(titles, document.spotlightFileExtension());
    QHash<QString, QString> newNames;
    newNames.reserve(names.size());
    for (qsizetype index = 0; index < names.size(); ++index)
        newNames.insert(namedOids.at(index), names.at(index));
    const QSet<QString> given(names.cbegin(), names.cend());
    for (const QString &name : names)
        stale.remove(name);

    // Writing pass.
    const QString tag = document.xmlTagNameSingular();
    const QString library = libraryName(document);
    int done = 0;
    for (const VLItem *item : items) {
        if (item) {
            const QString name = newNames.value(item->oid());
            bool build = true;
            if (changed.contains(item->oid())) {
                // The old record goes, unless another item of this run now has that name (two
                // items that swapped titles).
                const QString oldName = oldNames.value(item->oid()).toString();
                if (!oldName.isEmpty() && oldName != name && !given.contains(oldName))
                    QFile::remove(folder.filePath(oldName));
                oldNames.remove(item->oid());
            } else {
                build = !existing.contains(name);
            }
            if (build) {
                const QString content = recordContent(*item, tag, library);
                if (VLCategory::containsNonWhitespace(content))
                    writeRecord(folder.filePath(name), content);
            }
        }
        ++done;
        if (progress)
            progress(done, total, done % 10 == 0);
    }
    if (progress)
        progress(total, total, true);

    for (const QString &name : stale) {
        const QFileInfo entry(folder.filePath(name));
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    QVariantMap fileNames;
    for (auto name = newNames.cbegin(); name != newNames.cend(); ++name)
        fileNames.insert(name.key(), name.value());
    writeFileNames(folder.filePath(fileNamesName), fileNames);
}
