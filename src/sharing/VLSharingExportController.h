#pragma once

#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <chrono>

class QThread;

// Queues the shared libraries to export and exports them one at a time, oldest request first, on
// a thread of its own at low priority (see VLSharingExport). A poll on the main thread starts the
// next export; its end comes back to the main thread, which then posts
// "VFExportedURLNotification" with the library's URL and {"fileSize": size, "complete": bool} and
// emits exported().
//
// exportLibrary() may be called from any thread; everything else on the main thread.
class VLSharingExportController : public QObject
{
    Q_OBJECT

public:
    static const QString exportedURLNotification;
    static const QString fileSizeKey;
    static const QString completeKey;

    // Exports into the shared folder; the work folder is made beside it.
    explicit VLSharingExportController(const QString &sharedFolder, QObject *parent = nullptr);
    ~VLSharingExportController() override;

    // Queues the library unless it is already waiting; a library being exported is queued again.
    // Beyond the queue limit new libraries wait for room. An empty or non-local URL: nothing.
    void exportLibrary(const QUrl &url);
    // Starts the oldest waiting export unless one is running.
    void checkExport();
    // Empties the queue; a running export goes on to its end.
    void stopSharing();

    bool isExporting() const { return m_isExporting; }
    QStringList sharingQueue() const;
    QString sharedFolder() const { return m_sharedFolder; }
    QString workFolder() const { return m_workFolder; }

    // How often the queue is polled, and how many libraries may wait; tests shorten and lower them.
    static constexpr std::chrono::milliseconds defaultPollInterval {5000};
    static constexpr int defaultQueueLimit = 64;
    static void setPollInterval(std::chrono::milliseconds interval);
    static void setQueueLimit(int limit);

Q_SIGNALS:
    void exported(const QUrl &library, quint64 fileSize, bool complete);
    // Emitted on the export's thread and received, queued, on this object's.
    void exportEnded(const QUrl &library, quint64 fileSize, bool complete, QPrivateSignal);

private:
    void finished(const QUrl &library, quint64 fileSize, bool complete);

    QString m_sharedFolder;
    QString m_workFolder;
    mutable QMutex m_lock;
    // Newest first.
    QStringList m_queue;
    std::atomic<bool> m_isExporting = false;
    QThread *m_thread = nullptr;
    QTimer m_timer;
};
