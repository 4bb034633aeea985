#pragma once

#include <QFileInfo>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class QThread;

// A search through the user's folders on a thread of its own, for files or folders that a test
// picks out. It follows no symbolic link, enters no hidden folder, no excluded folder and no folder
// of a skipped name, and does not look inside what it picked out. What it finds arrives on the
// search's own thread, in batches at most every progressInterval() milliseconds, then the end.
class VLFolderSearch : public QObject
{
    Q_OBJECT

public:
    // Run on the search's thread: whether the entry (a file or folder, never a link) is a hit.
    using Matcher = std::function<bool(const QFileInfo &entry)>;

    explicit VLFolderSearch(QObject *parent = nullptr);
    ~VLFolderSearch() override;

    // The home folder and the user's own data, cache and mail folders that a search of the user's
    // files leaves out; empty paths are left out.
    static QStringList standardExcludedFolders();

    // The home folder unless set.
    QStringList roots() const { return m_roots; }
    // The standard folders unless set.
    QStringList excludedFolders() const { return m_excludedFolders; }
    int progressInterval() const { return m_progressInterval; }

    void setRoots(const QStringList &roots) { m_roots = roots; }
    void setExcludedFolders(const QStringList &folders) { m_excludedFolders = folders; }
    void setSkippedNames(const QStringList &names) { m_skippedNames = names; }
    void setProgressInterval(int milliseconds) { m_progressInterval = milliseconds; }
    // Whether files are looked at, not only folders.
    void setLooksAtFiles(bool looks) { m_looksAtFiles = looks; }
    void setMatcher(Matcher matcher) { m_matcher = std::move(matcher); }

    // Starts afresh; a search still running is dropped first.
    void start();
    // Ends the search; nothing more is reported for it.
    void stop();
    bool isRunning() const { return m_thread != nullptr; }

Q_SIGNALS:
    void found(const QStringList &paths);
    void finished();

private:
    void end(quint64 generation);

    QStringList m_roots;
    QStringList m_excludedFolders;
    QStringList m_skippedNames;
    int m_progressInterval = 100;
    bool m_looksAtFiles = false;
    Matcher m_matcher;

    QThread *m_thread = nullptr;
    std::shared_ptr<std::atomic<bool>> m_stopRequested;
    quint64 m_generation = 0;
};
