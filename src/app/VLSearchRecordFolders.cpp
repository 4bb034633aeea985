/*
 * Finds and cleans up the record folders of the libraries below the caches folder. libraryFolder
 * takes the package's inode and device, tries up to two folder names and asks holderOf whose each
 * one is, without creating anything. removeStaleRecords walks the same root and deletes the
 * folders that recordIsStale picks. Both judge a folder by the library path stored in its
 * document.xml, and both leave it alone when that file exists but is no dictionary with that key.
 */
#include "app/VLSearchRecordFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVariantMap>

#include "platform/VLAppFolders.h"
#include "platform/VLPropertyList.h"
#include <optional>
#include <sys/stat.h>

namespace {

const QString metadataFolderName = QStringLiteral("Metadata");
const QString recordFileName = QStringLiteral("document.xml");
const QString documentKey = QStringLiteral("document");

bool recordIsStale(const QDir &record)
{
    if (!record.exists(recordFileName))
        return true;
    const QVariant contents = VLPropertyList::fromFile(record.filePath(recordFileName));
    if (contents.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap dictionary = contents.toMap();
    if (!dictionary.contains(documentKey))
        return false;
    // The library is named by its path as UTF-8 bytes.
    const QByteArray bookmark = dictionary.value(documentKey).toByteArray();
    // An entry that is present but empty names no library and counts as stale, unlike a missing
    // entry, which keeps the folder.
    return bookmark.isEmpty() || !QFileInfo::exists(QString::fromUtf8(bookmark));
}

// Gives nothing for an empty path as well as for a failed stat; links are followed, so a link and
// its target have the same status.
std::optional<struct stat> statusOf(const QString &path)
{
    struct stat status
    {
    };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

enum class Holder {
    // No library that still exists: the folder may be taken.
    Nobody,
    ThisLibrary,
    // Another library, or a record this program cannot read (a newer version may have written it).
    Another,
};

Holder holderOf(const QDir &folder, const QString &packagePath, const struct stat &package)
{
    if (!folder.exists(recordFileName))
        return Holder::Nobody;
    const QVariant contents = VLPropertyList::fromFile(folder.filePath(recordFileName));
    if (contents.typeId() != QMetaType::QVariantMap || !contents.toMap().contains(documentKey))
        return Holder::Another;
    const QString named = QString::fromUtf8(contents.toMap().value(documentKey).toByteArray());
    if (named == packagePath)
        return Holder::ThisLibrary;
    const std::optional<struct stat> other = statusOf(named);
    if (!other)
        return Holder::Nobody;
    // The paths differ but device and inode agree, so this is the same package reached by another
    // path, such as through a symbolic link.
    if (other->st_dev == package.st_dev && other->st_ino == package.st_ino)
        return Holder::ThisLibrary;
    // A library whose node number differs was moved away from this folder's name long ago.
    return other->st_ino == package.st_ino ? Holder::Another : Holder::Nobody;
}

} // namespace

QString VLSearchRecordFolders::standardCachesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
}

QString VLSearchRecordFolders::recordRoot(const QString &cachesFolder)
{
    return QDir(cachesFolder).filePath(metadataFolderName + QLatin1Char('/') + VLAppFolders::appPathName());
}

QString VLSearchRecordFolders::libraryFolder(const QString &recordRoot, const QString &packagePath)
{
    const std::optional<struct stat> package = statusOf(packagePath);
    if (recordRoot.isEmpty() || !package)
        return {};
    const QDir root(recordRoot);
    const QString node = QString::number(package->st_ino);
    const QString candidates[] = {node, node + QLatin1Char('-') + QString::number(package->st_dev)};
    // For inode 1234 on device 66 the names are "1234" and "1234-66". A free first name is only
    // remembered, as the second may already be this library's and then wins.
    QString free;
    for (const QString &name : candidates) {
        const Holder holder = holderOf(QDir(root.filePath(name)), packagePath, *package);
        if (holder == Holder::ThisLibrary)
            return root.filePath(name);
        if (holder == Holder::Nobody && free.isEmpty())
            free = root.filePath(name);
    }
    return free;
}

void VLSearchRecordFolders::removeStaleRecords(const QString &cachesFolder)
{
    const QDir caches(cachesFolder);
    // An empty path must stop here: QDir would take it as the current directory, and the removals
    // below would run there.
    if (cachesFolder.isEmpty() || !caches.exists())
        return;
    QDir earlierLayout(caches.filePath(VLAppFolders::appPathName() + QLatin1Char('/') + metadataFolderName));
    if (earlierLayout.exists())
        earlierLayout.removeRecursively();
    const QDir root(recordRoot(cachesFolder));
    if (!root.exists())
        return;
    for (const QString &name : root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        QDir record(root.filePath(name));
        // Records live in folders, so loose files directly under the root are removed without a
        // look inside.
        if (!QFileInfo(record.path()).isDir()) {
            QFile::remove(record.path());
            continue;
        }
        if (recordIsStale(record))
            record.removeRecursively();
    }
}
