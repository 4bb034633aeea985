#pragma once

#include <QHash>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

#include "platform/store/VLSqliteDatabase.h"

// Reads another program's SQLite store without ever writing beside it. The store, with the "-wal"
// and "-journal" files next to it, is copied into a private temporary folder and the copy is opened
// (even a read-only connection to a write-ahead-log store makes a "-shm" file beside it, and
// recovering a journal writes). A store in rollback-journal mode is held under a read lock while it
// is copied, so that its program cannot be half-way through writing it; a store that stays
// write-locked past the busy time-out is reported as in use. The copy goes when the query does.
// Every statement's text is the caller's own; values are only ever bound.
class VLStoreQuery
{
public:
    // One row of a result, its columns found by their names in lower case, as the stores'
    // columns are named in any letter case.
    class Row
    {
    public:
        Row(const VLSqliteStatement &statement, const QHash<QString, int> &columns)
            : m_statement(statement)
            , m_columns(columns)
        {
        }
        // Whether the result has the column and it holds a value.
        bool has(const QString &name) const;
        // The column as UTF-8 text; nothing for a NULL or missing column.
        std::optional<QString> text(const QString &name) const;
        // The same, and nothing too for bytes that are not valid UTF-8.
        std::optional<QString> validText(const QString &name) const;
        // The column as a 32-bit integer, NULL and missing as 0.
        int integer(const QString &name) const;
        // The column as a double, NULL and missing as 0.
        double real(const QString &name) const;
        // The column's bytes (of a text or data); empty for NULL and missing.
        QByteArray data(const QString &name) const;

    private:
        const VLSqliteStatement &m_statement;
        const QHash<QString, int> &m_columns;
    };

    // Copies and opens the store at the path; failure() says why when it cannot.
    explicit VLStoreQuery(const QString &storePath);
    ~VLStoreQuery();
    VLStoreQuery(const VLStoreQuery &) = delete;
    VLStoreQuery &operator=(const VLStoreQuery &) = delete;

    bool isOpen() const { return m_database.isOpen(); }
    // The private folder that holds the copy, for as long as the query lives.
    QString copyFolder() const { return m_folder->path(); }
    // Why the store could not be copied, opened or queried, naming it; empty while all is well.
    QString failure() const { return m_failure; }

    // Runs the statement and hands each row to the builder, in row order. False, with failure()
    // set, when the statement cannot be prepared or a step fails part-way.
    bool forEachRow(const QString &sql, const std::function<void(const Row &row)> &builder);
    // The same with the values bound to the statement's parameters, in order.
    bool forEachRow(
        const QString &sql, const QVariantList &values, const std::function<void(const Row &row)> &builder);
    // The column "cnt" of the single row of a count statement; nothing when it fails.
    std::optional<qint64> count(const QString &sql, const QVariantList &values = {});

    // A statement prepared once and run for one value at a time, bound to its one parameter: for
    // looking up rows one by one without compiling the statement each time.
    class Lookup
    {
    public:
        // Whether the statement compiled; failure() of the query says why otherwise.
        bool isValid() const { return m_statement.isValid(); }
        // Runs the statement with the value bound and hands its first row to the builder; false,
        // with failure() of the query set, when it cannot run.
        bool findFirst(const QVariant &value, const std::function<void(const Row &row)> &builder);

    private:
        friend class VLStoreQuery;
        Lookup(VLStoreQuery &query, VLSqliteStatement statement);

        VLStoreQuery *m_query;
        VLSqliteStatement m_statement;
        QHash<QString, int> m_columns;
    };
    // The lookup of a statement with one parameter ("... WHERE ZKEY = ?").
    Lookup prepareLookup(const QString &sql);

    // How long a locked store is waited for (a few seconds; tests shorten it).
    static void setBusyTimeout(int milliseconds);
    static int busyTimeout();

private:
    static QHash<QString, int> columnsOf(const VLSqliteStatement &statement);
    bool copyStore(const QString &storePath, const QString &copyPath);
    bool copyFiles(const QString &storePath, const QString &copyPath);
    void fail(const QString &reason);

    QString m_storePath;
    std::unique_ptr<QTemporaryDir> m_folder;
    VLSqliteDatabase m_database;
    QString m_failure;
};
