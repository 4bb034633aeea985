/*
 * Copies another program's SQLite store into a private temporary folder, opens the copy and runs
 * the caller's statements on it. The constructor does the copying and opening, and leaves the
 * database either open and known to answer a statement, or closed with m_failure set. forEachRow()
 * prepares, binds and steps a statement and lends each row to the builder as a Row; count() is
 * built on it, while a Lookup keeps one statement prepared and resets it between values.
 */
#include "platform/store/VLStoreQuery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "platform/VLLocalizedString.h"
#include "platform/VLTemporaryFolder.h"

namespace {

// In milliseconds, shared by all queries and read while a query is constructed, so a change
// reaches only queries made after it.
int storeBusyTimeout = 5000;

// Added to the whole file name of the store and of its copy (“a.db” gives “a.db-wal”), which is
// where SQLite looks for them.
const QStringList companionSuffixes = {QStringLiteral("-wal"), QStringLiteral("-journal")};

// Bytes 18 and 19 of an SQLite header are 2 for a store kept in write-ahead-log mode.
bool isWriteAheadLogStore(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.at(18) == 2 && header.at(19) == 2;
}

} // namespace

bool VLStoreQuery::Row::has(const QString &name) const
{
    // The keys are in lower case and the name is compared as given, so asking for “Cnt” finds
    // nothing even where the result has that column.
    const auto column = m_columns.constFind(name);
    return column != m_columns.cend() && !m_statement.isNull(*column);
}

std::optional<QString> VLStoreQuery::Row::text(const QString &name) const
{
    if (!has(name))
        return std::nullopt;
    return VLSqliteStatement::textOf(m_statement.bytes(m_columns.value(name)));
}

std::optional<QString> VLStoreQuery::Row::validText(const QString &name) const
{
    if (!has(name))
        return std::nullopt;
    const QByteArrayView bytes = m_statement.bytes(m_columns.value(name));
    if (bytes.isEmpty())
        return VLSqliteStatement::textOf(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The text is decoded as it is assigned, so hasError() has its answer only after this line. A
    // stateless decoder also counts a sequence cut off at the end as an error.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

int VLStoreQuery::Row::integer(const QString &name) const
{
    return has(name) ? int(m_statement.integer(m_columns.value(name))) : 0;
}

double VLStoreQuery::Row::real(const QString &name) const
{
    return has(name) ? m_statement.real(m_columns.value(name)) : 0.0;
}

QByteArray VLStoreQuery::Row::data(const QString &name) const
{
    return has(name) ? VLSqliteStatement::dataOf(m_statement.bytes(m_columns.value(name))) : QByteArray();
}

VLStoreQuery::VLStoreQuery(const QString &storePath)
    : m_storePath(storePath)
{
    const QString base = VLTemporaryFolder::shared().path();
    m_folder = std::make_unique<QTemporaryDir>(
        (base.isEmpty() ? QDir::tempPath() : base) + QStringLiteral("/VellumoStoreCopy-XXXXXX"));
    if (!m_folder->isValid()) {
        fail(VLLocalizedString(QStringLiteral("no private folder can be made for its copy")));
        return;
    }
    const QString copyPath = m_folder->filePath(QFileInfo(storePath).fileName());
    if (!copyStore(storePath, copyPath))
        return;
    // Opened for writing, as SQLite may have to roll back a copied journal or work through a
    // copied log.
    if (!m_database.open(copyPath, VLSqliteDatabase::OpenMode::ReadWrite)) {
        fail(m_database.lastError());
        return;
    }
    // Set before the first statement runs. That statement is tested for having a result, not for
    // its number: an empty store gives 0 and stays open.
    m_database.setBusyTimeout(storeBusyTimeout);
    // Opening reads nothing yet; a file that is no store shows at its first statement.
    if (!count(QStringLiteral("SELECT COUNT(*) AS CNT FROM sqlite_master")))
        m_database.close();
}

VLStoreQuery::~VLStoreQuery()
{
    m_database.close();
}

bool VLStoreQuery::copyStore(const QString &storePath, const QString &copyPath)
{
    if (!QFileInfo(storePath).isFile()) {
        fail(VLLocalizedString(QStringLiteral("it is missing or not a file")));
        return false;
    }
    if (isWriteAheadLogStore(storePath))
        return copyFiles(storePath, copyPath);

    // A store in rollback-journal mode opens read-only without writing anything beside it, and a
    // read transaction keeps its program from writing it while the files are copied.
    VLSqliteDatabase original;
    if (original.open(storePath, VLSqliteDatabase::OpenMode::ReadOnly)) {
        original.setBusyTimeout(storeBusyTimeout);
        // BEGIN alone takes no lock; stepping the SELECT takes the shared one, which the
        // transaction then holds until the rollback.
        original.execute(QStringLiteral("BEGIN"));
        VLSqliteStatement read = original.prepare(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        if ((!read.isValid() || read.step() == VLSqliteStatement::Step::Error) && original.lastErrorIsBusy()) {
            fail(VLLocalizedString(QStringLiteral("its program keeps it locked")));
            return false;
        }
        // Anything else wrong with it (a journal left by a crash, not a store at all) is left to
        // the copy, which may mend it or say what it is.
        const bool copied = copyFiles(storePath, copyPath);
        // The statement was stepped to its row but not to its end, so it is finalised before the
        // rollback ends the read, once the copying is over.
        read = {};
        original.rollback();
        return copied;
    }
    return copyFiles(storePath, copyPath);
}

bool VLStoreQuery::copyFiles(const QString &storePath, const QString &copyPath)
{
    // The log after the store: frames added in between are in it, and any torn last frame fails its
    // checksum and is left out.
    if (!QFile::copy(storePath, copyPath)) {
        fail(VLLocalizedString(QStringLiteral("it cannot be copied")));
        return false;
    }
    for (const QString &suffix : companionSuffixes) {
        if (QFileInfo::exists(storePath + suffix) && !QFile::copy(storePath + suffix, copyPath + suffix)) {
            fail(VLLocalizedString(QStringLiteral("its file “%1” cannot be copied"))
                     .arg(QFileInfo(storePath + suffix).fileName()));
            return false;
        }
    }
    return true;
}

void VLStoreQuery::fail(const QString &reason)
{
    // The first reason stays: after a failed open, later statements would report “it is not open”
    // and hide the cause. Both texts go into one arg() call, so that a “%2” in the path is left
    // alone.
    if (m_failure.isEmpty())
        m_failure = VLLocalizedString(QStringLiteral("The store “%1” cannot be read: %2."))
                        .arg(QDir::toNativeSeparators(m_storePath), reason);
}

bool VLStoreQuery::forEachRow(const QString &sql, const std::function<void(const Row &row)> &builder)
{
    return forEachRow(sql, {}, builder);
}

bool VLStoreQuery::forEachRow(
    const QString &sql, const QVariantList &values, const std::function<void(const Row &row)> &builder)
{
    if (!m_database.isOpen()) {
        fail(VLLocalizedString(QStringLiteral("it is not open")));
        return false;
    }
    VLSqliteStatement statement = m_database.prepare(sql);
    if (!statement.isValid() || !statement.bindAll(values)) {
        fail(m_database.lastError());
        return false;
    }
    const QHash<QString, int> columns = columnsOf(statement);
    for (;;) {
        switch (statement.step()) {
        case VLSqliteStatement::Step::Row:
            // The Row refers to the statement's current row and to the local column map, so a
            // builder takes out what it needs and must not keep the Row. Rows handed over before a
            // failing step are not taken back.
            builder(Row(statement, columns));
            break;
        case VLSqliteStatement::Step::Done:
            return true;
        case VLSqliteStatement::Step::Error:
            fail(m_database.lastError());
            return false;
        }
    }
}

QHash<QString, int> VLStoreQuery::columnsOf(const VLSqliteStatement &statement)
{
    QHash<QString, int> columns;
    for (int index = 0; index < statement.columnCount(); ++index) {
        const QString name = statement.columnName(index).toLower();
        // The first column of a name wins: a result with “ID”, “Name” and “id” gives id 0 and name
        // 1.
        if (!columns.contains(name))
            columns.insert(name, index);
    }
    return columns;
}

// A Lookup comes back even on failure, and its findFirst() then returns false. It keeps a pointer
// to this query, so it must not outlive it.
VLStoreQuery::Lookup VLStoreQuery::prepareLookup(const QString &sql)
{
    if (!m_database.isOpen()) {
        fail(VLLocalizedString(QStringLiteral("it is not open")));
        return Lookup(*this, {});
    }
    VLSqliteStatement statement = m_database.prepare(sql);
    if (!statement.isValid())
        fail(m_database.lastError());
    return Lookup(*this, std::move(statement));
}

VLStoreQuery::Lookup::Lookup(VLStoreQuery &query, VLSqliteStatement statement)
    : m_query(&query)
    , m_statement(std::move(statement))
    , m_columns(columnsOf(m_statement))
{
}

// Finding no row is a success too: true, without calling the builder. The builder must not call
// findFirst() on the same lookup, as its reset() would take away the row being read.
bool VLStoreQuery::Lookup::findFirst(const QVariant &value, const std::function<void(const Row &row)> &builder)
{
    if (!m_statement.isValid())
        return false;
    m_statement.reset();
    if (!m_statement.bind(1, value)) {
        m_query->fail(m_query->m_database.lastError());
        return false;
    }
    switch (m_statement.step()) {
    case VLSqliteStatement::Step::Row:
        builder(Row(m_statement, m_columns));
        break;
    case VLSqliteStatement::Step::Done:
        break;
    case VLSqliteStatement::Step::Error:
        m_query->fail(m_query->m_database.lastError());
        m_statement.reset();
        return false;
    }
    // Done with the row: the statement lets go of its read until the next value.
    m_statement.reset();
    return true;
}

std::optional<qint64> VLStoreQuery::count(const QString &sql, const QVariantList &values)
{
    std::optional<qint64> result;
    // The statement has to name its column “CNT”, in any letter case; without that the count reads
    // as 0, not as a failure. Rows after the first are ignored.
    const bool read = forEachRow(sql, values, [&result](const Row &row) {
        if (!result)
            result = row.integer(QStringLiteral("cnt"));
    });
    if (!read)
        return std::nullopt;
    return result.value_or(0);
}

void VLStoreQuery::setBusyTimeout(int milliseconds)
{
    storeBusyTimeout = milliseconds;
}

int VLStoreQuery::busyTimeout()
{
    return storeBusyTimeout;
}
