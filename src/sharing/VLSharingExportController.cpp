/*
 * Runs library exports one at a time. Paths wait in a locked queue until a timer poll takes one,
 * prepares its job on the controller's thread and runs it on a low-priority worker. The outcome
 * returns as a queued signal, so the busy flag is cleared and the result announced on the
 * controller's thread. That can happen before the worker ends, so a poll checks both.
 */
#include "sharing/VLSharingExportController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include "platform/VLNotificationCenter.h"
#include "sharing/VLSharingExport.h"

const QString VLSharingExportController::exportedURLNotification = QStringLiteral("VFExportedURLNotification");
const QString VLSharingExportController::fileSizeKey = QStringLiteral("fileSize");
const QString VLSharingExportController::completeKey = QStringLiteral("complete");

namespace {

std::chrono::milliseconds g_pollInterval = VLSharingExportController::defaultPollInterval;
int g_queueLimit = VLSharingExportController::defaultQueueLimit;

} // namespace

VLSharingExportController::VLSharingExportController(const QString &sharedFolder, QObject *parent)
    : QObject(parent)
    , m_sharedFolder(sharedFolder)
    , m_workFolder(QFileInfo(sharedFolder).dir().filePath(VLSharingExport::workFolderName))
{
    connect(&m_timer, &QTimer::timeout, this, &VLSharingExportController::checkExport);
    // The end is handed over as a queued signal, whose arguments Qt copies into the event it posts:
    // nothing the export's thread made is left for this thread to read or free.
    connect(this, &VLSharingExportController::exportEnded, this, &VLSharingExportController::finished,
        Qt::QueuedConnection);
    m_timer.start(g_pollInterval);
}

VLSharingExportController::~VLSharingExportController()
{
    stopSharing();
    // Clearing the queue doesn't interrupt a running export, so destruction blocks until its
    // thread ends; the thread's callback still emits through this object.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void VLSharingExportController::exportLibrary(const QUrl &url)
{
    if (!url.isLocalFile())
        return;
    const QString path = url.toLocalFile();
    const QMutexLocker locker(&m_lock);
    // A waiting path isn't added twice, and at the limit a new one is dropped silently. A running
    // export's path has left the queue, so it can be queued again.
    if (!m_queue.contains(path) && m_queue.size() < g_queueLimit)
        m_queue.prepend(path);
}

QStringList VLSharingExportController::sharingQueue() const
{
    const QMutexLocker locker(&m_lock);
    return m_queue;
}

void VLSharingExportController::checkExport()
{
    // The last export's thread may still be removing its work folder, which the next export makes
    // afresh: the next one waits for a later poll rather than holding up this thread.
    if (m_isExporting || (m_thread && m_thread->isRunning()))
        return;
    QString path;
    {
        const QMutexLocker locker(&m_lock);
        if (m_queue.isEmpty())
            return;
        // New paths enter at the front, so the last is the oldest: after A, then B, the list is B,
        // A and A is taken.
        path = m_queue.takeLast();
        m_isExporting = true;
    }
    const QUrl library = QUrl::fromLocalFile(path);
    const std::optional<VLSharingExport::Job> job = VLSharingExport::prepare(path, m_sharedFolder, m_workFolder);
    if (!job) {
        // A failed preparation must also end here, or the busy flag would stay set and block every
        // later poll.
        finished(library, 0, false);
        return;
    }
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
    m_thread = QThread::create([this, library, job = *job] {
        VLSharingExport::run(job, [this, library](const VLSharingExport::Outcome &outcome) {
            Q_EMIT exportEnded(library, outcome.fileSize, outcome.complete, QPrivateSignal());
        });
    });
    m_thread->start(QThread::LowPriority);
}

void VLSharingExportController::stopSharing()
{
    const QMutexLocker locker(&m_lock);
    m_queue.clear();
}

void VLSharingExportController::finished(const QUrl &library, quint64 fileSize, bool complete)
{
    m_isExporting = false;
    VLNotificationCenter::defaultCenter().post(
        exportedURLNotification, library, {{fileSizeKey, fileSize}, {completeKey, complete}});
    Q_EMIT exported(library, fileSize, complete);
}

void VLSharingExportController::setPollInterval(std::chrono::milliseconds interval)
{
    // Read when a controller is constructed; timers already running keep their interval.
    g_pollInterval = interval;
}

void VLSharingExportController::setQueueLimit(int limit)
{
    // Checked at each new request; paths already queued stay, even above a lowered limit.
    g_queueLimit = limit;
}
