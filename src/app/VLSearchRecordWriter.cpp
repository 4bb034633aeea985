#include "app/VLSearchRecordWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "document/VLDocument.h"
#include "foundation/StringCategory.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "platform/VLPropertyList.h"
#include <limits>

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

// Cuts whole characters (never half a surrogate pair) from the end until the name, the suffix,
// the dot and the extension fit in a file name.
QString fitted(QString name, qsizetype tailBytes)
{
    qsizetype bytes = name.toUtf8().size();
    while (!name.isEmpty() && bytes + tailBytes > maximumFileNameBytes) {
        qsizetype cut = 1;
        if (name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() && name.at(name.size() - 2).isHighSurrogate())
            cut = 2;
        bytes -= name.right(cut).toUtf8().size();
        name.chop(cut);
    }
    return name;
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
    const qsizetype extensionBytes = dottedExtension.toUtf8().size();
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

    QVariantMap oldNames = VLPropertyList::fromFile(folder.filePath(fileNamesName)).toMap();
    QSet<QString> changed;
    for (const QString &key : {VLDocument::oidsInsertedKey, VLDocument::oidsUpdatedKey}) {
        for (const QString &oid : changes.value(key).toStringList())
            changed.insert(oid);
    }
    QSet<QString> stale;
    for (const QString &name : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        stale.insert(name);
    stale.remove(folderRecordName);
    stale.remove(fileNamesName);

    // Naming pass: every item of the main list, in list order.
    QStringList namedOids;
    QStringList titles;
    for (const QString &oid : mainOids) {
        if (const VLItem *item = recordItem(document, oid)) {
            namedOids.append(item->oid());
            titles.append(safeName(item->title(), item->oid()));
        }
    }
    const QString extension = document.spotlightFileExtension();
    const QStringList names = recordNames(titles, extension);
    QVariantMap newNames;
    const QSet<QString> given(names.cbegin(), names.cend());
    for (int index = 0; index < names.size(); ++index)
        newNames.insert(namedOids.at(index), names.at(index));
    for (const QString &name : names)
        stale.remove(name);

    // Writing pass.
    const QString tag = document.xmlTagNameSingular();
    const QString library = libraryName(document);
    int done = 0;
    for (const QString &oid : mainOids) {
        if (const VLItem *item = recordItem(document, oid)) {
            const QString name = newNames.value(item->oid()).toString();
            const QString path = folder.filePath(name);
            bool build = true;
            if (changed.contains(item->oid())) {
                // The old record goes, unless another item of this run now has that name (two
                // items that swapped titles).
                const QString oldName = oldNames.value(item->oid()).toString();
                if (!oldName.isEmpty() && oldName != name && !given.contains(oldName))
                    QFile::remove(folder.filePath(oldName));
                oldNames.remove(item->oid());
            } else {
                build = !QFileInfo::exists(path);
            }
            if (build) {
                const QString content = recordContent(*item, tag, library);
                if (VLCategory::containsNonWhitespace(content))
                    writeRecord(path, content);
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
    VLPropertyList::writeToFile(folder.filePath(fileNamesName), newNames, VLPropertyList::Format::Xml);
}
