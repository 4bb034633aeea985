/*
 * Gathers libraries from the registry and from a folder scan and reports a library found by both
 * once. startQuery() posts the registry's answer and starts m_scan, whose batches go to
 * takeScanBatch() and whose end goes to finishScan(). Both sources pass through admit(), which
 * filters them, drops what m_gatheredIndex already knows and adds the rest to m_gathered for the
 * final sorted signal. m_generation tells a posted answer whether its search is still the current
 * one.
 */
#include "app/VLLibraryFinder.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "app/VLDocumentController.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"

namespace {

// The key under which two paths count as one library.
QString identity(const QString &path)
{
    // Links are resolved, so a library reached through a link and by its real path gets one key. A
    // path that does not exist has no canonical form and is compared by its cleaned text.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

bool liesIn(const QString &path, const QString &folder)
{
    // The slash test keeps /home/a/Mailbox out of /home/a/Mail. Equal strings are settled first,
    // so in the second test the path is longer than the folder and at() stays in range.
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/'));
}

const VLDocumentKind *kindOfPackageName(const QString &name)
{
    // A dot in first place does not count, so a folder whose whole name is a dot and an extension
    // is no package.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? VLDocumentKind::forPackageExtension(name.sliced(dot + 1)) : nullptr;
}

} // namespace

VLLibraryFinder::VLLibraryFinder(VLUserDefaults &defaults, QObject *parent)
    : VLLibraryQuery(parent)
    , m_registry(defaults)
    , m_searchRoots {QDir::homePath()}
    , m_excludedFolders(standardExcludedFolders())
{
    // A package is one library, whatever it holds; a temporary sharing copy is none.
    m_scan.setSkippedNames({VLDocumentController::temporarySharingExportMarker});
    m_scan.setMatcher([](const QFileInfo &entry) { return entry.isDir() && kindOfPackageName(entry.fileName()); });
    connect(&m_scan, &VLFolderSearch::found, this, &VLLibraryFinder::takeScanBatch);
    connect(&m_scan, &VLFolderSearch::finished, this, &VLLibraryFinder::finishScan);
}

VLLibraryFinder::~VLLibraryFinder()
{
    stopQuery();
}

QStringList VLLibraryFinder::standardExcludedFolders()
{
    return VLFolderSearch::standardExcludedFolders();
}

bool VLLibraryFinder::acceptsResult(const VLLibraryResult &result, const QStringList &excludedFolders)
{
    if (result.displayName.isEmpty() || result.path.isEmpty() || result.kind.isEmpty())
        return false;
    if (!VLDocumentKind::forLibraryKindText(result.kind))
        return false;
    // The marker is looked for in the whole path, so a library inside a marked folder is refused
    // too.
    if (result.path.contains(VLDocumentController::temporarySharingExportMarker))
        return false;
    // Both sides are cleaned, so that /a/b/ and /a//b count as the same folder.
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
    // The extra 1 is the dot: for "Shelf.abc" with the extension "abc", 9 - 3 - 1 leaves the first
    // 5 characters, "Shelf".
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
            // Collected here and forgotten after the loop, so the registry is not changed while
            // its entries are being walked.
            vanished.append(entry.path);
            continue;
        }
        std::optional<VLLibraryResult> result = resultForPackage(entry.path);
        if (!result)
            continue;
        if (entry.lastUsed.isValid())
            result->lastUsed = entry.lastUsed;
        // admit() needs this time when it turns away the registry's own path, say one through a
        // link in an excluded folder, and the scan then finds the same package by another path.
        m_registryTimes.insert(identity(entry.path), result->lastUsed);
        known.append(*result);
    }
    m_registry.forgetLibraries(vanished);
    const QList<VLLibraryResult> first = admit(known);

    if (!first.isEmpty()) {
        // Queued, so that listeners hear of the first results from the event loop and not from
        // inside startQuery().
        QMetaObject::invokeMethod(
            this,
            [this, generation, first] {
                // A stop or a new start in the meantime has raised m_generation, and this answer
                // is then dropped.
                if (generation == m_generation)
                    Q_EMIT gatheringProgressed(first);
            },
            Qt::QueuedConnection);
    }
    // Started after the registry's answer is posted, so that the scan's answers come after it.
    m_scan.setRoots(m_searchRoots);
    m_scan.setExcludedFolders(m_excludedFolders);
    m_scan.setProgressInterval(m_progressInterval);
    m_scan.start();
    m_gathering = true;
}

void VLLibraryFinder::stopQuery()
{
    if (!m_gathering)
        return;
    // Whatever was posted for the search still waiting belongs to an older generation and is dropped.
    ++m_generation;
    m_gathering = false;
    m_scan.stop();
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
        // The position is taken before the append, when size() is still the index the result will
        // get.
        m_gatheredIndex.insert(key, m_gathered.size());
        m_gathered.append(result);
        fresh.append(result);
    }
    return fresh;
}

void VLLibraryFinder::takeScanBatch(const QStringList &paths)
{
    QList<VLLibraryResult> batch;
    for (const QString &path : paths) {
        if (std::optional<VLLibraryResult> result = resultForPackage(path))
            batch.append(*result);
    }
    const QList<VLLibraryResult> fresh = admit(batch);
    if (!fresh.isEmpty())
        Q_EMIT gatheringProgressed(fresh);
}

void VLLibraryFinder::finishScan()
{
    m_gathering = false;
    // A copy is sorted, because m_gatheredIndex holds positions in m_gathered.
    QList<VLLibraryResult> results = m_gathered;
    // The latest use comes first, and equal times keep the order of discovery, with registry
    // entries ahead of scanned ones.
    std::stable_sort(results.begin(), results.end(),
        [](const VLLibraryResult &left, const VLLibraryResult &right) { return left.lastUsed > right.lastUsed; });
    Q_EMIT gatheringFinished(results);
}
