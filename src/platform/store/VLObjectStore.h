#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

#include "platform/store/VLBatchQueue.h"
#include "platform/store/VLObjectModel.h"
#include "platform/store/VLSqliteDatabase.h"

class VLRawRows;

// The file of a store: one SQLite table per concrete entity, named as the entity, with the integer
// primary key VLObjectModel::primaryKeyColumn() (the permanent id, never reused) and one column per
// attribute and per to-one relationship (the destination's row), each named as the property. The
// table VLObjectModel::metadataTable() holds the version of the model that wrote the file.
//
// A VLObjectContext reads and writes through it; other code has no reason to.
class VLObjectStore
{
public:
    // A stored object as read: its row, its attributes in memory form, and the rows its to-one
    // relationships point to (by relationship index, 0 for no link; empty when there is none).
    struct Row
    {
        qint64 row = 0;
        VLAttributeValues attributes;
        std::vector<qint64> references;
    };
    // Takes each row read; it may keep the row's contents.
    using RowVisitor = std::function<void(Row &row)>;

    // Property values to write: attributes in memory form, relationships as destination rows
    // (nothing for no link).
    using Values = QList<std::pair<QString, QVariant>>;

    // Opens the store at the path, making the file and its tables when there is none. A store of
    // an older model version is brought up to date in one transaction; one of a newer version, a
    // file that is not a database, or a database of another program is refused, with the reason
    // in `error`.
    static std::unique_ptr<VLObjectStore> open(const QString &path, const VLObjectModel &model, QString *error);
    ~VLObjectStore();

    QString path() const { return m_path; }
    const VLObjectModel &model() const { return m_model; }

    // Asked on the calling thread after each batch of rows visited; false stops the read there.
    using BatchEnd = std::function<bool()>;

    // Hands every row of a concrete entity's table to the visitor, in row order, on the calling
    // thread; false when the table cannot be read. A table of more than rowsPerBatch rows is read
    // on two threads of its own meanwhile, a few batches ahead: the visitor may read the store
    // (rows(), row(), rowsLinkedTo()) but not write it. A read that `goOn` stopped is no failure:
    // the rows visited until then are all it hands over.
    bool rows(const VLEntityDescription &entity, const RowVisitor &visitor, QString *error = nullptr,
        const BatchEnd &goOn = {});
    static constexpr int rowsPerBatch = 256;
    std::optional<Row> row(const VLEntityDescription &entity, qint64 row);
    // The rows whose relationship points to the destination row.
    std::vector<Row> rowsLinkedTo(
        const VLEntityDescription &entity, const QString &relationship, qint64 destinationRow);

    // Writing happens between begin() and commit() or rollback().
    bool begin(QString *error);
    // A new row with the attributes that have a value (as an object holds them) and the links by
    // relationship index (0 or missing: no link); the new row's number, the one SQLite would give
    // it. The row is written together with the next new rows of its entity that fill the same
    // columns, by finishInsertions() at the latest, which the other writes and the commit call
    // first (reads do not see it before): one statement of many rows costs SQLite little more
    // than one of a single row.
    std::optional<qint64> insertRow(const VLEntityDescription &entity, const VLAttributeValues &attributes,
        const std::vector<qint64> &links, QString *error);
    // Writes the new rows insertRow() holds back; false when they cannot be, and the transaction
    // is then to be rolled back.
    bool finishInsertions(QString *error);
    bool updateRow(const VLEntityDescription &entity, qint64 row, const Values &values, QString *error);
    // Deletes the row and unlinks every to-one relationship of the store that pointed to it.
    bool deleteRow(const VLEntityDescription &entity, qint64 row, QString *error);
    bool commit(QString *error);
    void rollback();

    // Asked right before every commit; a false answer stops the commit (tests use it to make a save
    // fail at its last step, or to look at the file in the middle of one).
    void setCommitGate(std::function<bool()> gate);

    // Lets go of the pages read so far that are kept in memory, as after reading a whole library.
    void releaseCachedPages() { m_database.releaseCachedPages(); }

    // The store's format of a value and back, by attribute type; dates are read back in UTC.
    static QVariant columnValue(VLAttributeType type, const QVariant &value);
    static QVariant attributeValue(VLAttributeType type, const QVariant &column);

private:
    // Takes a number or a flag of an attribute of the type, as VLAttributeValues holds it, as
    // columnValue() would take the value it stands for.
    static void appendHeldNumber(VLSqliteStatement::Values &values, VLAttributeType type, qint64 held);

    VLObjectStore(const QString &path, const VLObjectModel &model);

    bool prepareSchema(QString *error);
    bool writeSchema(QString *error);
    QString selectClause(const VLEntityDescription &entity) const;
    // The number of columns selectClause() selects.
    static int columnCount(const VLEntityDescription &entity);
    static Row rowFrom(const VLEntityDescription &entity, const VLRawRows &rows, qsizetype index);
    static std::vector<Row> rowsFrom(const VLEntityDescription &entity, const VLRawRows &rows);
    // A prepared statement kept for the life of the store, reset for its next use: a save of many
    // new rows runs the same few statements again and again.
    VLSqliteStatement &cachedStatement(const QString &sql);
    bool bindValues(
        const VLEntityDescription &entity, VLSqliteStatement &statement, const Values &values, int firstIndex);
    // A long value (a main list's item oids, some 4 MB at 100,000 items) changes more pages in one
    // statement than SQLite's page cache holds by default. SQLite would then write the changed
    // pages and sync its journal in the middle of the save, and read them back, before the commit
    // wrote them again; the cache is given room for the value instead.
    void makeRoomFor(qint64 dataBytes);
    // Whether the values replace a binary value longer than a page, whose old pages are then freed.
    static bool replacesLongData(const VLEntityDescription &entity, const Values &values);
    // New rows not written yet, all of one entity and filling the same columns: the entity's
    // address and each filled column's position (two bytes each), and then each row's number and
    // column values in turn.
    struct PendingRows
    {
        const VLEntityDescription *entity = nullptr;
        std::string key;
        qsizetype count = 0;
        VLSqliteStatement::Values values;
    };
    // Passes the pending rows on to be written: to the writing thread when there is one, else
    // written here.
    bool handOver(QString *error);
    // Writes the rows through the connection; the reason when they cannot be, else nothing.
    QString writeRows(const PendingRows &rows);
    // The number SQLite's AUTOINCREMENT gives the entity's next new row: one past the largest the
    // table has, or ever had; nothing when no number is left.
    std::optional<qint64> nextRow(const VLEntityDescription &entity);
    // An insertion of `rows` rows filling the row number and the columns a pending key names.
    QString insertionSql(const VLEntityDescription &entity, const std::string &key, qsizetype rows) const;
    bool fail(QString *error, const QString &what) const;

    QString m_path;
    const VLObjectModel &m_model;
    VLSqliteDatabase m_database;
    // The connection is opened for one thread at a time: held by whoever uses it while rows()
    // steps through a table on a thread of its own.
    std::mutex m_connectionLock;
    std::function<bool()> m_commitGate;
    std::unordered_map<QString, std::unique_ptr<VLSqliteStatement>> m_statements;
    // Insertions by entity, the columns they fill and their number of rows, found without writing
    // their text: a save of many new rows asks for them again and again.
    std::unordered_map<std::string, std::unique_ptr<VLSqliteStatement>> m_insertions;
    PendingRows m_pending;
    // While a save hands over many new rows, the thread that writes them. The connection is its
    // alone until finishInsertions() ends it: every other use of the connection on the store's
    // thread ends it first, and threads reading a table (see rows()) take turns with it.
    struct Writer
    {
        VLBatchQueue<PendingRows> batches;
        std::thread thread;
        // The first batch's that could not be written; the thread writes none after it.
        QString failure;
    };
    std::unique_ptr<Writer> m_writer;
    // Batches handed over since the last finishInsertions().
    qsizetype m_handedOver = 0;
    int m_parameterLimit = 999;
    // The next new row's number of each entity given rows in this transaction.
    std::unordered_map<const VLEntityDescription *, qint64> m_nextRows;
};
