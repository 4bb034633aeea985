#pragma once

#include <QString>

#include "platform/store/VLSqliteStatement.h"

struct sqlite3;

// One connection to an SQLite file, closed when it goes out of scope. Schema statements are run
// with execute(); anything that carries a value goes through prepare() and binding. Names that come
// from elsewhere (an entity or attribute name) are put into SQL only through quoteIdentifier().
// A connection and its statements are used by one thread at a time; other threads open their own.
class VLSqliteDatabase
{
public:
    enum class OpenMode { ReadWriteCreate, ReadWrite, ReadOnly };

    VLSqliteDatabase() = default;
    ~VLSqliteDatabase();
    VLSqliteDatabase(const VLSqliteDatabase &) = delete;
    VLSqliteDatabase &operator=(const VLSqliteDatabase &) = delete;

    // Opens the file; the reason of a failure is lastError(). A connection waits a while for
    // another connection's write to end before it reports the file as busy.
    bool open(const QString &path, OpenMode mode = OpenMode::ReadWriteCreate);
    bool isOpen() const;
    void close();
    // How long an open connection waits for another connection's lock before answering busy.
    void setBusyTimeout(int milliseconds);
    // Gives SQLite's page cache room for this many bytes beyond its usual 2 MB, when it has less; it
    // never shrinks while the connection is open.
    void reservePageCache(qint64 bytes);
    // Frees the pages the cache holds and no statement is using, after a large read that will not
    // soon be read again.
    void releaseCachedPages();
    // Whether the pages the next statements free keep their old bytes. Debian's SQLite zeroes freed
    // pages (secure delete), and a zeroed page is first copied to the journal and then written:
    // replacing a value that fills many pages costs twice the writing of the new one. Left, a freed
    // page holds its old bytes until it is used again; content within pages that are written anyway
    // is still zeroed. False gives the connection's own setting back.
    void setLeavesFreedPages(bool leaves);

    // Runs statements that bind nothing (schema, transactions).
    bool execute(const QString &sql);
    VLSqliteStatement prepare(const QString &sql);

    bool begin();
    bool commit();
    void rollback();

    // The most parameters one statement may have.
    int parameterLimit() const;
    QString lastError() const;
    // Whether the last call failed because another connection held the file locked past the
    // busy time-out.
    bool lastErrorIsBusy() const;

    // An identifier in double quotes, inner quotes doubled, so that any name stays one name.
    static QString quoteIdentifier(const QString &name);

private:
    sqlite3 *m_database = nullptr;
    QString m_openError;
    qint64 m_pageCacheKibibytes = 0;
    // SQLite's secure_delete as the connection opened with it, and whether it is lifted now.
    int m_secureDelete = 0;
    bool m_leavesFreedPages = false;
};
