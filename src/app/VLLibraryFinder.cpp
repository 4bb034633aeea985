#include "app/VLLibraryFinder.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>

#include "app/VLDocumentController.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"

namespace {

// The key under which two paths count as one library.
QString identity(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

bool liesIn(const QString &path, const QString &folder)
{
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/'));
}

const VLDocumentKind *kindOfPackageName(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? VLDocumentKind::forPackageExtension(name.sliced(dot + 1)) : nullptr;
}

// Walks the folders below the roots on the scan's thread, handing what it finds to the sink in
// batches; stops between two folders once asked to.
struct FolderScan
{
    QStringList roots;
    QStringList excludedFolders;
    int progressInterval = 0;
    std::shared_ptr<std::atomic<bool>> stopRequested;

    template <typename Sink> void run(const Sink &sink) const
    {
        QList<VLLibraryResult> pending;
        QElapsedTimer sinceReport;
        sinceReport.start();
        QStringList folders;
        for (auto root = roots.crbegin(); root != roots.crend(); ++root)
            folders.append(QDir::cleanPath(*root));
        while (!folders.isEmpty() && !stopRequested->load(std::memory_order_relaxed)) {
            const QString folder = folders.takeLast();
            // Hidden folders are left out by the filter (no QDir::Hidden), links by NoSymLinks, so
            // a link can neither lead out of the roots nor round in a loop.
            QDirIterator entries(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
            while (entries.hasNext()) {
                const QString path = entries.next();
                if (entries.fileName() == VLDocumentController::temporarySharingExportMarker
                    || std::any_of(excludedFolders.cbegin(), excludedFolders.cend(),
                        [&path](const QString &excluded) { return path == excluded; }))
                    continue;
                if (kindOfPackageName(entries.fileName())) {
                    // A package is one library, whatever it holds.
                    if (std::optional<VLLibraryResult> result = VLLibraryFinder::resultForPackage(path))
                        pending.append(*result);
                    continue;
                }
                folders.append(path);
            }
            if (!pending.isEmpty() && sinceReport.elapsed() >= progressInterval) {
                sink(pending);
                pending.clear();
                sinceReport.restart();
            }
        }
        if (!pending.isEmpty())
            sink(pending);
    }
};

} // namespace

VLLibraryFinder::VLLibraryFinder(VLUserDefaults &defaults, QObject *parent)
    : VLLibraryQuery(parent)
    , m_registry(defaults)
    , m_searchRoots {QDir::homePath()}
    , m_excludedFolders(standardExcludedFolders())
{
}

VLLibraryFinder::~VLLibraryFinder()
{
    stopQuery();
}

QStringList VLLibraryFinder::standardExcludedFolders()
{
    const QString home = QDir::homePath();
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QStringList folders {
        cache,
        data + QStringLiteral("/Trash"),
        // Mail stores keep attachments, libraries sent by mail among them.
        home + QStringLiteral("/Mail"),
        home + QStringLiteral("/.thunderbird"),
        home + QStringLiteral("/snap/thunderbird"),
        data + QStringLiteral("/evolution"),
        home + QStringLiteral("/.var/app/org.mozilla.Thunderbird"),
    };
    folders.removeAll(QString());
    for (QString &folder : folders)
        folder = QDir::cleanPath(folder);
    return folders;
}

bool VLLibraryFinder::acceptsResult(const VLLibraryResult &result, const QStringList &excludedFolders)
{
    if (result.displayName.isEmpty() || result.path.isEmpty() || result.kind.isEmpty())
        return false;
    if (!VLDocumentKind::forLibraryKindText(result.kind))
        return false;
    if (result.path.contains(VLDocumentController::temporarySharingExportMarker))
        return false;
    const QString path = QDir::cleanPath(result.path);
    return std::none_of(excludedFolders.cbegin(), excludedFolders.cend(),
        [&path](const QString &folder) { return liesIn(path, QDir::cleanPath(folder)); });
}

std::optional<VLLibraryResult> VLLibraryFinder::resultForPackage(const QString &path)
{
    const QFileInfo package(path);
    const VLDocumentKind *kind = kindOfPackageName(package.fileName());
    if (!kind)
        return std::nullopt;
    const QFileInfo store(QDir(path).filePath(VLDocument::dataFileName));
    const QString name = package.fileName();
    return VLLibraryResult {
        .displayName = name.first(name.size() - kind->packageExtension.size() - 1),
        .path = package.absoluteFilePath(),
        .kind = kind->libraryKindText,
        .lastUsed = (store.exists() ? store : package).lastModified().toUTC(),
    };
}

void VLLibraryFinder::startQuery()
{
    stopQuery();
    const quint64 generation = ++m_generation;
    m_gathered.clear();
    m_gatheredIndex.clear();
    m_registryTimes.clear();

    // The registry answers at once; the scan only adds what it does not know.
    QList<VLLibraryResult> known;
    QStringList vanished;
    for (const VLLibraryRegistry::Entry &entry : m_registry.entries()) {
        if (!QFileInfo(entry.path).isDir()) {
            vanished.append(entry.path);
            continue;
        }
        std::optional<VLLibraryResult> result = resultForPackage(entry.path);
        if (!result)
            continue;
        if (entry.lastUsed.isValid())
            result->lastUsed = entry.lastUsed;
        m_registryTimes.insert(identity(entry.path), result->lastUsed);
        known.append(*result);
    }
    m_registry.forgetLibraries(vanished);
    const QList<VLLibraryResult> first = admit(known);

    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_stopRequested = stop;
    const FolderScan scan {m_searchRoots, m_excludedFolders, m_progressInterval, stop};
    m_thread = QThread::create([this, scan, generation] {
        scan.run([this, generation](const QList<VLLibraryResult> &batch) {
            QMetaObject::invokeMethod(
                this, [this, generation, batch] { takeScanBatch(generation, batch); }, Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(
            this, [this, generation] { finishScan(generation); }, Qt::QueuedConnection);
    });
    if (!first.isEmpty()) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, first] {
                if (generation == m_generation)
                    Q_EMIT gatheringProgressed(first);
            },
            Qt::QueuedConnection);
    }
    m_thread->start();
}

void VLLibraryFinder::stopQuery()
{
    if (!m_thread)
        return;
    // Whatever the scan still posts belongs to an older generation and is dropped.
    ++m_generation;
    m_stopRequested->store(true);
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

QList<VLLibraryResult> VLLibraryFinder::admit(const QList<VLLibraryResult> &batch)
{
    QList<VLLibraryResult> fresh;
    for (VLLibraryResult result : batch) {
        if (!acceptsResult(result, m_excludedFolders))
            continue;
        const QString key = identity(result.path);
        if (m_gatheredIndex.contains(key))
            continue;
        result.lastUsed = m_registryTimes.value(key, result.lastUsed);
        m_gatheredIndex.insert(key, m_gathered.size());
        m_gathered.append(result);
        fresh.append(result);
    }
    return fresh;
}

void VLLibraryFinder::takeScanBatch(quint64 generation, const QList<VLLibraryResult> &batch)
{
    if (generation != m_generation)
        return;
    const QList<VLLibraryResult> fresh = admit(batch);
    if (!fresh.isEmpty())
        Q_EMIT gatheringProgressed(fresh);
}

void VLLibraryFinder::finishScan(quint64 generation)
{
    if (generation != m_generation)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    QList<VLLibraryResult> results = m_gathered;
    std::stable_sort(results.begin(), results.end(),
        [](const VLLibraryResult &left, const VLLibraryResult &right) { return left.lastUsed > right.lastUsed; });
    Q_EMIT gatheringFinished(results);
}
