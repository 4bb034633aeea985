/*
 * Sorts paths into library packages, record files and the rest, and acts on the first two.
 * openPaths() hands packages to the m_openLibrary callback and records to openFile(), and reports
 * the rest in one signal. openFile() learns the record's library from libraryOfRecord(), reads the
 * oid from its text, takes the open document or has the library opened, and passes both to
 * m_selectItem. A record that fails one of these steps ends quietly, without a signal.
 */
#include "app/VLFileOpener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariantMap>

#include "app/VLDocumentController.h"
#include "document/VLDocumentKind.h"
#include "foundation/StringCategory.h"
#include "foundation/VLRange.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLPropertyList.h"

namespace {

const QString folderRecordName = QStringLiteral("document.xml");
const QString folderRecordDocumentKey = QStringLiteral("document");
// A record is an item's few lines; anything far larger is no record of ours.
constexpr qint64 maximumRecordSize = 16 << 20;

bool isLibraryPackage(const QFileInfo &info)
{
    // Both tests are needed, since a plain file can carry a package's extension and an ordinary
    // folder is no package.
    return info.isDir() && VLDocumentKind::forPackageExtension(info.suffix());
}

} // namespace

VLFileOpener::VLFileOpener(VLDocumentController &documents, const QString &recordRoot, LibraryOpener openLibrary,
    ItemSelector selectItem, QObject *parent)
    : QObject(parent)
    , m_documents(documents)
    , m_recordRoot(recordRoot)
    , m_openLibrary(std::move(openLibrary))
    , m_selectItem(std::move(selectItem))
{
}

QStringList VLFileOpener::absolutePaths(const QStringList &paths)
{
    QStringList absolute;
    for (const QString &path : paths)
        absolute.append(QFileInfo(path).absoluteFilePath());
    return absolute;
}

bool VLFileOpener::isRecordPath(const QString &path)
{
    for (const VLDocumentKind *kind : VLDocumentKind::all()) {
        // The dot is part of the match: with the extension "vlbook", "a.vlbook" fits while
        // "avlbook" and "a.VLBOOK" do not.
        if (path.endsWith(QLatin1Char('.') + kind->spotlightFileExtension, Qt::CaseSensitive))
            return true;
    }
    return false;
}

void VLFileOpener::openPaths(const QStringList &paths)
{
    // The two lists grow in step, so a reason has the same index as its path.
    QStringList refused;
    QStringList reasons;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // A relative path would be resolved against this process's current folder, which need not
        // be the sender's.
        if (!QDir::isAbsolutePath(path)) {
            refused.append(path);
            reasons.append(VLLocalizedString(QStringLiteral("Only a full path can be opened.")));
        } else if (isLibraryPackage(info)) {
            m_openLibrary(info.absoluteFilePath());
        } else if (info.isFile() && isRecordPath(path)) {
            // The answer can be dropped: isRecordPath() has just held, and openFile() then answers
            // true on each of its ways out.
            openFile(path);
        } else {
            refused.append(path);
            reasons.append(
                VLLocalizedString(QStringLiteral("This is neither a library nor a search record of Vellumo.")));
        }
    }
    if (!refused.isEmpty())
        Q_EMIT pathsRefused(refused, reasons);
}

bool VLFileOpener::openFile(const QString &path)
{
    if (!isRecordPath(path))
        return false;
    const QString library = libraryOfRecord(path);
    if (library.isEmpty())
        return true;
    QFile record(path);
    // The size is tested before reading, so an oversized file is not loaded. The limit is
    // 16,777,216 bytes, and a file of just that size passes.
    if (record.size() > maximumRecordSize || !record.open(QIODevice::ReadOnly))
        return true;
    const QString text = QString::fromUtf8(record.readAll());
    // The oid exactly as written between the markers, not trimmed.
    const VLRange range = VLCategory::rangeBetweenString(text, QStringLiteral("<oid>"), QStringLiteral("</oid>"));
    if (range.location == VLNotFound)
        return true;
    const QString oid = text.mid(range.location, range.length);
    if (!VLCategory::containsNonWhitespace(oid))
        return true;
    // A library that is already open is reused, and the callback runs only for one that is not.
    VLDocument *document = m_documents.documentForPath(library);
    if (!document)
        document = m_openLibrary(library);
    if (document)
        m_selectItem(document, oid);
    return true;
}

QString VLFileOpener::libraryOfRecord(const QString &recordPath) const
{
    const QFileInfo record(recordPath);
    // canonicalFilePath() resolves symbolic links and is empty for a path that does not exist, so
    // a missing root refuses every record.
    const QString root = QFileInfo(m_recordRoot).canonicalFilePath();
    if (!record.isFile() || root.isEmpty())
        return {};
    // Only a record in a library's folder directly under the root.
    const QFileInfo folder(record.canonicalPath());
    // With the root /r, the record /r/a/x passes, while /r/x and /r/a/b/x do not. Links are
    // resolved first, so a linked record is judged by where its target lies.
    if (QFileInfo(folder.absolutePath()).canonicalFilePath() != root)
        return {};
    const QFileInfo folderRecord(QDir(folder.absoluteFilePath()).filePath(folderRecordName));
    if (!folderRecord.isFile())
        return {};
    // A file without a dictionary gives an empty map and a missing key gives empty bytes, so both
    // end at the isEmpty() test below.
    const QVariantMap dictionary = VLPropertyList::fromFile(folderRecord.absoluteFilePath()).toMap();
    // The library is named by its path as UTF-8 bytes.
    const QString library = QString::fromUtf8(dictionary.value(folderRecordDocumentKey).toByteArray());
    if (library.isEmpty() || !QDir::isAbsolutePath(library) || !isLibraryPackage(QFileInfo(library)))
        return {};
    return QFileInfo(library).absoluteFilePath();
}
