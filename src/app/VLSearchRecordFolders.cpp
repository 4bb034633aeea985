#include "app/VLSearchRecordFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVariantMap>

#include "platform/VLAppFolders.h"
#include "platform/VLPropertyList.h"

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
    return bookmark.isEmpty() || !QFileInfo::exists(QString::fromUtf8(bookmark));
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

void VLSearchRecordFolders::removeStaleRecords(const QString &cachesFolder)
{
    const QDir caches(cachesFolder);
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
        if (!QFileInfo(record.path()).isDir()) {
            QFile::remove(record.path());
            continue;
        }
        if (recordIsStale(record))
            record.removeRecursively();
    }
}
