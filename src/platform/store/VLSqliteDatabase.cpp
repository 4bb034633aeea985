#include "platform/store/VLSqliteDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sqlite3.h>

namespace {
// Long enough for another connection's save of a library to end, short enough not to look hung.
constexpr int busyTimeoutMilliseconds = 5000;
// SQLite's own size of the page cache, in kibibytes.
constexpr qint64 defaultPageCacheKibibytes = 2000;
} // namespace

VLSqliteDatabase::~VLSqliteDatabase()
{
    close();
}

bool VLSqliteDatabase::open(const QString &path, OpenMode mode)
{
    close();
    // A connection serves one thread (as its store and context do), so SQLite need not lock it on
    // every call: reading a library asks for each column of each row, and the locks cost more than
    // the reading.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case OpenMode::ReadWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    case OpenMode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case OpenMode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    }
    // SQLite reads a name that begins "file:" as a URI with options of its own; an absolute path
    // never does.
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (sqlite3_open_v2(name.constData(), &m_database, flags, nullptr) != SQLITE_OK) {
        m_openError = m_database ? QString::fromUtf8(sqlite3_errmsg(m_database)) : QStringLiteral("out of memory");
        sqlite3_close(m_database);
        m_database = nullptr;
        return false;
    }
    m_openError.clear();
    sqlite3_busy_timeout(m_database, busyTimeoutMilliseconds);
    sqlite3_extended_result_codes(m_database, 1);
    m_pageCacheKibibytes = defaultPageCacheKibibytes;
    VLSqliteStatement secureDelete = prepare(QStringLiteral("PRAGMA secure_delete"));
    m_secureDelete = secureDelete.step() == VLSqliteStatement::Step::Row ? secureDelete.column(0).toInt() : 0;
    m_leavesFreedPages = false;
    return true;
}

void VLSqliteDatabase::setBusyTimeout(int milliseconds)
{
    if (m_database)
        sqlite3_busy_timeout(m_database, milliseconds);
}

void VLSqliteDatabase::reservePageCache(qint64 bytes)
{
    const qint64 kibibytes = defaultPageCacheKibibytes + (std::max<qint64>(bytes, 0) + 1023) / 1024;
    if (!m_database || kibibytes <= m_pageCacheKibibytes)
        return;
    if (execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kibibytes)))
        m_pageCacheKibibytes = kibibytes;
}

void VLSqliteDatabase::releaseCachedPages()
{
    if (m_database)
        sqlite3_db_release_memory(m_database);
}

void VLSqliteDatabase::setLeavesFreedPages(bool leaves)
{
    // A connection that does not zero freed pages already leaves them; "fast" zeroes no page that
    // would not be written anyway.
    if (!m_database || m_secureDelete == 0 || leaves == m_leavesFreedPages)
        return;
    if (execute(leaves ? QStringLiteral("PRAGMA secure_delete = FAST")
                       : QStringLiteral("PRAGMA secure_delete = %1").arg(m_secureDelete)))
        m_leavesFreedPages = leaves;
}

bool VLSqliteDatabase::isOpen() const
{
    return m_database != nullptr;
}

void VLSqliteDatabase::close()
{
    if (m_database) {
        sqlite3_close_v2(m_database);
        m_database = nullptr;
    }
}

bool VLSqliteDatabase::execute(const QString &sql)
{
    if (!m_database)
        return false;
    return sqlite3_exec(m_database, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

VLSqliteStatement VLSqliteDatabase::prepare(const QString &sql)
{
    if (!m_database)
        return {};
    return VLSqliteStatement(m_database, sql);
}

bool VLSqliteDatabase::begin()
{
    // Takes the write lock at once, so that two connections never both read and then both write.
    return execute(QStringLiteral("BEGIN IMMEDIATE"));
}

bool VLSqliteDatabase::commit()
{
    return execute(QStringLiteral("COMMIT"));
}

void VLSqliteDatabase::rollback()
{
    if (m_database && !sqlite3_get_autocommit(m_database))
        execute(QStringLiteral("ROLLBACK"));
}

int VLSqliteDatabase::parameterLimit() const
{
    // Without a connection, the limit of SQLite builds before 3.32.
    return m_database ? sqlite3_limit(m_database, SQLITE_LIMIT_VARIABLE_NUMBER, -1) : 999;
}

QString VLSqliteDatabase::lastError() const
{
    if (!m_database)
        return m_openError.isEmpty() ? QStringLiteral("the database is not open") : m_openError;
    return QString::fromUtf8(sqlite3_errmsg(m_database));
}

bool VLSqliteDatabase::lastErrorIsBusy() const
{
    return m_database && (sqlite3_errcode(m_database) & 0xff) == SQLITE_BUSY;
}

QString VLSqliteDatabase::quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
