/*
 * Copies a database by opening both files, running SQLite's backup between them in a single step
 * and removing the target again if any part failed.
 */
#include "platform/store/VLSqliteBackup.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

// A connection closed when it goes out of scope.
struct Connection
{
    sqlite3 *handle = nullptr;
    ~Connection() { sqlite3_close(handle); }
    bool open(const QString &path, int flags)
    {
        // An absolute path is never read as a "file:" URI.
        const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
        return sqlite3_open_v2(name.constData(), &handle, flags | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
    }
};

} // namespace

namespace VLSqliteBackup {

bool copy(const QString &source, const QString &target, int busyTimeoutMilliseconds)
{
    QFile::remove(target);
    bool copied = false;
    {
        // Both connections close at the end of this block, so the target is no longer open when a
        // failed copy is removed below.
        Connection from;
        Connection to;
        if (!from.open(source, SQLITE_OPEN_READONLY) || !to.open(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
            copied = false;
        else if (sqlite3_backup *backup = sqlite3_backup_init(to.handle, "main", from.handle, "main")) {
            sqlite3_busy_timeout(from.handle, busyTimeoutMilliseconds);
            copied = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
            // The finish stands left of && so that it runs after a failed step too: it frees the
            // backup, and a connection cannot close while its backup is unfinished.
            copied = sqlite3_backup_finish(backup) == SQLITE_OK && copied;
        }
    }
    if (!copied)
        QFile::remove(target);
    return copied;
}

} // namespace VLSqliteBackup
