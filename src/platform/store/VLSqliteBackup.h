#pragma once

#include <QString>

// A consistent copy of an SQLite file, taken through SQLite's backup from a read-only connection:
// the backup reads under the database's own locks, so that a save in progress elsewhere is never
// copied half done, as a plain file copy could.
namespace VLSqliteBackup {

// Writes the copy of the database at `source` to a new file at `target` (replacing what is there),
// waiting for a writer at most the busy time-out. False, and no file left at `target`, when the
// copy fails.
bool copy(const QString &source, const QString &target, int busyTimeoutMilliseconds);

} // namespace VLSqliteBackup
