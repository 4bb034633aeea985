/*
 * Keeps a folder with one exported archive per shared library and serves it over HTTP while the
 * sharing setting is on. loadSharedLibraries rebuilds the records from the bookmarks in the
 * defaults, clears the folder of everything else and writes the list file. Starting to share then
 * queues an export for each record still at status 0, and exportedURL updates the record when the
 * export controller reports back. The records belong to the main thread; requests see just the id
 * and URL pairs copied out by publishRecords, under m_publishedLock.
 */
#include "sharing/VLSharingController.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QUuid>

#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "foundation/DataCategory.h"
#include "foundation/FileManagerCategory.h"
#include "foundation/URLCategory.h"
#include "foundation/VLRange.h"
#include "net/VLWebServer.h"
#include "platform/VLNotificationCenter.h"
#include "platform/VLPropertyList.h"
#include "platform/VLTemporaryFolder.h"
#include "platform/VLThreadHandOver.h"
#include "platform/VLUserDefaults.h"
#include "platform/store/VLSqliteDatabase.h"
#include "sharing/VLSharingExport.h"
#include "sharing/VLSharingExportController.h"
#include "sharing/VLSharingRequest.h"

const QString VLSharingController::listFileName = QStringLiteral("sharedLibraries.xml");
const QString VLSharingController::serviceType = QStringLiteral("_vellumo2._tcp.");
const QString VLSharingController::serviceNameFormat = QStringLiteral("Vellumo Sharing [%1]");

namespace {

int g_itemCountBusyTimeout = VLSharingController::defaultItemCountBusyTimeout;

} // namespace

VLSharingController::VLSharingController(VLUserDefaults &defaults, const QString &sharedFolder, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_sharedFolder(sharedFolder.isEmpty() ? VLCategory::sharedDirectoryPath() : sharedFolder)
    , m_exports(std::make_unique<VLSharingExportController>(m_sharedFolder))
{
    // The folder must exist before loading, because mkdir in loadSharedLibraries makes no missing
    // parents. Loading in turn precedes startSharing, which picks its exports from the records.
    QDir().mkpath(m_sharedFolder);
    connect(m_exports.get(), &VLSharingExportController::exported, this,
        [this](const QUrl &library, quint64, bool) { exportedURL(library); });
    VLNotificationCenter::defaultCenter().addObserver(
        VLDocument::savedLibraryNotification, this, [this](const VLNotification &notification) {
            // A notification whose object doesn't convert to a number is ignored here; zero and
            // negative ids are turned away by savedLibrary.
            bool isNumber = false;
            const qint64 id = notification.object.toLongLong(&isNumber);
            if (isNumber)
                savedLibrary(id);
        });
    loadSharedLibraries();
    if (m_defaults.boolForKey(VLSharingService::sharingStateKey))
        startSharing();
}

VLSharingController::~VLSharingController()
{
    VLNotificationCenter::defaultCenter().removeObserver(this);
    stopSharing();
    // The server's thread is gone before the records and the export controller go.
    m_webServer.reset();
}

// Builds the new records in locals and swaps them in at the end. Bookmarks that lead to no local
// file, no usable node id or no known package type are skipped, and of two bookmarks to the same
// file the first wins.
void VLSharingController::loadSharedLibraries()
{
    QList<Record> records;
    QStringList ids;
    const QDir shared(m_sharedFolder);
    for (const QVariant &bookmark : m_defaults.arrayForKey(VLSharingService::sharedLibrariesKey)) {
        const QUrl url = VLCategory::fileURLFromBookmark(bookmark.toByteArray());
        if (!url.isLocalFile())
            continue;
        const qint64 id = VLCategory::nodeID(url);
        if (id <= 0 || id == qint64(VLNotFound) || ids.contains(QString::number(id)))
            continue;
        const QString idText = QString::number(id);
        // A folder made here for a package that is rejected just below goes again in prunePath,
        // since its id is not added to ids.
        if (!QFileInfo(shared.filePath(idText)).isDir())
            shared.mkdir(idText);
        const QString path = url.toLocalFile();
        const QString type = VLSharingExport::typeForPackage(path);
        const VLDocumentKind *kind = VLDocumentKind::forPackageExtension(QFileInfo(path).suffix());
        if (type.isEmpty() || !kind)
            continue;
        Record record;
        record.url = url;
        record.filename = VLSharingExport::filenameOfPackage(path);
        record.name = VLSharingExport::nameOfPackage(path);
        record.type = type;
        record.id = id;
        record.itemCount
            = itemCountFromDatabaseFile(QDir(path).filePath(VLDocument::dataFileName), kind->itemEntityName());
        // Status is read from the disk: 1 when the export's files are all there, 0 when
        // prepareForSharing has to queue one.
        record.status = isExportCompleteForId(id) ? 1 : 0;
        record.fileSize = fileSizeForId(id);
        records << record;
        ids << idText;
    }
    // This has to wait until ids is complete, or the exports of libraries later in the list would
    // be deleted.
    prunePath(m_sharedFolder, ids);
    m_records = records;
    publishRecords();
    writeSharedLibraryList();
}

// With ids holding just "42", the folder "42" and the list file stay, while a folder "43", a plain
// file "42" or a link named "42" is removed. isDir and isFile follow links, hence the separate
// isSymLink tests.
void VLSharingController::prunePath(const QString &folder, const QStringList &ids)
{
    const QDir shared(folder);
    for (const QString &name :
        shared.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QFileInfo entry(shared.filePath(name));
        const bool keptFolder = entry.isDir() && !entry.isSymLink() && ids.contains(name);
        const bool keptList = name == listFileName && entry.isFile() && !entry.isSymLink();
        if (!keptFolder && !keptList)
            VLTemporaryFolder::removeEntry(entry.filePath());
    }
}

// For id 42 this needs 42/42.zip, 42/info.xml and 42/manifest.xml in a real folder, not a link. If
// one is missing, the library counts as not exported.
bool VLSharingController::isExportCompleteForId(qint64 id) const
{
    const QString idText = QString::number(id);
    const QDir folder(QDir(m_sharedFolder).filePath(idText));
    const QFileInfo place(folder.path());
    return place.isDir() && !place.isSymLink() && QFileInfo(folder.filePath(idText + QStringLiteral(".zip"))).isFile()
        && QFileInfo(folder.filePath(QStringLiteral("info.xml"))).isFile()
        && QFileInfo(folder.filePath(QStringLiteral("manifest.xml"))).isFile();
}

// The zip alone decides the size, so it can be above 0 at loading while the status is still 0.
quint64 VLSharingController::fileSizeForId(qint64 id) const
{
    const QString idText = QString::number(id);
    const QDir folder(QDir(m_sharedFolder).filePath(idText));
    const QFileInfo place(folder.path());
    const QFileInfo zip(folder.filePath(idText + QStringLiteral(".zip")));
    return place.isDir() && zip.isFile() ? quint64(zip.size()) : 0;
}

// A missing, locked or unreadable database gives 0, the same as an empty library, so a failed
// count doesn't keep a library off the list.
quint64 VLSharingController::itemCountFromDatabaseFile(const QString &path, const QString &itemEntityName)
{
    if (!QFileInfo(path).isFile() || itemEntityName.isEmpty())
        return 0;
    VLSqliteDatabase store;
    if (!store.open(path, VLSqliteDatabase::OpenMode::ReadOnly))
        return 0;
    // Set before the first statement, so that a database locked by a writer is waited for no
    // longer than this.
    store.setBusyTimeout(g_itemCountBusyTimeout);
    VLSqliteStatement count = store.prepare(
        QStringLiteral("SELECT COUNT(*) AS CNT FROM %1").arg(VLSqliteDatabase::quoteIdentifier(itemEntityName)));
    if (!count.isValid() || count.step() != VLSqliteStatement::Step::Row)
        return 0;
    return quint64(std::max<qint64>(count.integer(0), 0));
}

void VLSharingController::setItemCountBusyTimeout(int milliseconds)
{
    g_itemCountBusyTimeout = milliseconds;
}

QVariantList VLSharingController::serializableSharedLibraries() const
{
    QVariantList libraries;
    for (const Record &record : m_records) {
        libraries << QVariantMap {{QStringLiteral("id"), qlonglong(record.id)},
            {QStringLiteral("filename"), record.filename}, {QStringLiteral("name"), record.name},
            {QStringLiteral("type"), record.type}, {QStringLiteral("status"), qlonglong(record.status)},
            {QStringLiteral("fileSize"), qlonglong(record.fileSize)},
            {QStringLiteral("itemCount"), qlonglong(record.itemCount)},
            {QStringLiteral("url"), record.url.toString(QUrl::FullyEncoded)}};
    }
    return libraries;
}

void VLSharingController::writeSharedLibraryList() const
{
    VLPropertyList::writeToFile(
        QDir(m_sharedFolder).filePath(listFileName), serializableSharedLibraries(), VLPropertyList::Format::Xml);
}

void VLSharingController::processSharingStatus()
{
    if (m_defaults.boolForKey(VLSharingService::sharingStateKey))
        startSharing();
    else
        stopSharing();
}

// Also serves as a restart: a running server is stopped and comes back under a new number. The
// server object and its two callbacks are made once and reused.
void VLSharingController::startSharing()
{
    if (!m_webServer) {
        m_webServer = std::make_unique<VLWebServer>();
        m_webServer->setRequestObserver([this](const VLWebRequest &request) { receivedURL(request); });
        m_webServer->setResponder(
            [this](const VLWebRequest &request) { return VLSharingRequest::answer(m_servedFolder, request.target); });
    }
    if (m_webServer->isStarted())
        m_webServer->stop();
    // Changed while the server is stopped, because the responder reads it for each request.
    // canonicalFilePath resolves links and gives an empty string for a folder that doesn't exist.
    m_servedFolder = QFileInfo(m_sharedFolder).canonicalFilePath();
    m_webServer->handleType(serviceType);
    const size_t hash = qHash(QUuid::createUuid().toString());
    m_webServer->handleName(serviceNameFormat.arg(quint64(hash)));
    m_webServer->start();
    prepareForSharing();
}

void VLSharingController::stopSharing()
{
    if (m_webServer && m_webServer->isStarted())
        m_webServer->stop();
    m_exports->stopSharing();
}

// Libraries whose export failed or was cut short are still at status 0, so each call tries them
// again.
void VLSharingController::prepareForSharing()
{
    for (const Record &record : m_records) {
        if (record.status == 0)
            m_exports->exportLibrary(record.url);
    }
}

// Runs on the server's thread and so must not touch m_records. The URL is copied out under the
// lock, which is released before the export is handed over; an id that isn't published is ignored.
void VLSharingController::receivedURL(const VLWebRequest &request)
{
    const std::optional<qint64> id = VLSharingRequest::libraryId(request.target);
    if (!id)
        return;
    QUrl library;
    {
        const QMutexLocker locker(&m_publishedLock);
        for (const auto &[publishedId, url] : m_published) {
            if (publishedId == *id) {
                library = url;
                break;
            }
        }
    }
    if (library.isEmpty())
        return;
    // Handed to the main thread, where the export controller lives; the export controller takes
    // one waiting export per library, however often the phone asks.
    VLThreadHandOver::post(m_exports.get(), [exports = m_exports.get(), library] { exports->exportLibrary(library); });
}

// The signal's other two arguments are ignored and the files on disk decide, so an export that
// left its set incomplete puts the record back to status 0 and size 0.
void VLSharingController::exportedURL(const QUrl &library)
{
    if (library.isEmpty())
        return;
    for (Record &record : m_records) {
        if (record.url == library) {
            record.status = isExportCompleteForId(record.id) ? 1 : 0;
            record.fileSize = record.status ? fileSizeForId(record.id) : 0;
        }
    }
    writeSharedLibraryList();
}

// A saved library makes its export outdated. Deleting the folder lets the reload find no finished
// export and set status 0, which queues a new one at once if sharing is on, or at the next
// startSharing if it is off.
void VLSharingController::savedLibrary(qint64 id)
{
    if (id <= 0)
        return;
    const QString entry = QDir(m_sharedFolder).filePath(QString::number(id));
    const QFileInfo place(entry);
    // exists() is false for a link with a missing target, so isSymLink is asked too and such a
    // leftover is still removed.
    if (!place.exists() && !place.isSymLink())
        return;
    VLTemporaryFolder::removeEntry(entry);
    loadSharedLibraries();
    if (m_defaults.boolForKey(VLSharingService::sharingStateKey))
        prepareForSharing();
}

// The copy is built before locking, so a request waits no longer than one assignment. It must be
// called whenever m_records gets other ids or URLs; status and size changes don't matter to it.
void VLSharingController::publishRecords()
{
    QList<std::pair<qint64, QUrl>> published;
    for (const Record &record : m_records)
        published.append({record.id, record.url});
    const QMutexLocker locker(&m_publishedLock);
    m_published = published;
}
