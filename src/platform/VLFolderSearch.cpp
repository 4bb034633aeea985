/*
 * Searches folder trees on a worker thread and reports matching paths in batches through found(),
 * then finished(). start() gives the walk copies of the settings, its own stop flag and a
 * generation number; results come back through VLThreadHandOver and count only while that number
 * is current. stop() and end() both raise or compare the generation before they wait for the
 * thread and delete it, so a null m_thread means no walk is running.
 */
#include "platform/VLFolderSearch.h"

#include "platform/VLThreadHandOver.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>

namespace {

// Walks the folders below the roots on the search's thread, handing what it finds to the sink in
// batches; stops between two folders once asked to.
struct FolderWalk
{
    QStringList roots;
    QStringList excludedFolders;
    QStringList skippedNames;
    int progressInterval = 0;
    bool looksAtFiles = false;
    VLFolderSearch::Matcher matcher;
    std::shared_ptr<std::atomic<bool>> stopRequested;

    template <typename Sink> void run(const Sink &sink) const
    {
        QStringList pending;
        QElapsedTimer sinceReport;
        sinceReport.start();
        QStringList folders;
        // The list is used as a stack, so the roots go in backwards for the first one to be walked
        // first. Cleaning them ("/home/a/" becomes "/home/a") lets entry paths equal the excluded
        // ones, which are compared as whole strings.
        for (auto root = roots.crbegin(); root != roots.crend(); ++root)
            folders.append(QDir::cleanPath(*root));
        const QDir::Filters filters
            = QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | (looksAtFiles ? QDir::Files : QDir::Filters());
        while (!folders.isEmpty() && !stopRequested->load(std::memory_order_relaxed)) {
            const QString folder = folders.takeLast();
            // Hidden entries are left out by the filter (no QDir::Hidden), links by NoSymLinks, so
            // a link can neither lead out of the roots nor round in a loop.
            QDirIterator entries(folder, filters);
            while (entries.hasNext()) {
                const QString path = entries.next();
                if (skippedNames.contains(entries.fileName())
                    || std::any_of(excludedFolders.cbegin(), excludedFolders.cend(),
                        [&path](const QString &excluded) { return path == excluded; }))
                    continue;
                const QFileInfo entry = entries.fileInfo();
                // A matching folder is reported but not entered, so nothing inside it is looked
                // at. The matcher runs on the worker thread.
                if (matcher && matcher(entry))
                    pending.append(path);
                else if (entry.isDir())
                    folders.append(path);
            }
            // The time is checked only after a whole folder, so a batch can come later than the
            // interval; what is left over goes out after the loop.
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

VLFolderSearch::VLFolderSearch(QObject *parent)
    : QObject(parent)
    , m_roots {QDir::homePath()}
    , m_excludedFolders(standardExcludedFolders())
{
}

VLFolderSearch::~VLFolderSearch()
{
    stop();
}

QStringList VLFolderSearch::standardExcludedFolders()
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
    // An unknown cache location comes back empty and would exclude nothing.
    folders.removeAll(QString());
    for (QString &folder : folders)
        folder = QDir::cleanPath(folder);
    return folders;
}

void VLFolderSearch::start()
{
    stop();
    const quint64 generation = ++m_generation;
    // A fresh flag for each walk, shared with it, so a stop request cannot carry over to the next
    // one.
    auto stopRequested = std::make_shared<std::atomic<bool>>(false);
    m_stopRequested = stopRequested;
    const FolderWalk walk {
        m_roots, m_excludedFolders, m_skippedNames, m_progressInterval, m_looksAtFiles, m_matcher, stopRequested};
    m_thread = QThread::create([this, walk, generation] {
        walk.run([this, generation](const QStringList &batch) {
            VLThreadHandOver::post(this, [this, generation, batch] {
                if (generation == m_generation)
                    Q_EMIT found(batch);
            });
        });
        VLThreadHandOver::post(this, [this, generation] { end(generation); });
    });
    m_thread->start();
}

void VLFolderSearch::stop()
{
    if (!m_thread)
        return;
    // Whatever the walk still posts belongs to an older generation and is dropped.
    ++m_generation;
    m_stopRequested->store(true);
    // The walk's callbacks hold `this`, so the thread must be over before the object goes. The
    // wait can last until the current folder is read.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void VLFolderSearch::end(quint64 generation)
{
    if (generation != m_generation)
        return;
    // Posting this call is the walk's last step, so the wait is short. The thread is cleared
    // before the signal so that a slot may call start() again.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    Q_EMIT finished();
}
