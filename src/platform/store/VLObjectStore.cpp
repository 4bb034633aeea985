#include "platform/store/VLObjectStore.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <system_error>
#include <thread>

#include "platform/store/VLBatchQueue.h"
#include "platform/store/VLCompactData.h"
#include "platform/store/VLCompactText.h"
#include "platform/store/VLLocalTime.h"
#include "platform/store/VLRawRows.h"

namespace {

const QString versionKey = QStringLiteral("schemaVersion");

QString quoted(const QString &name)
{
    return VLSqliteDatabase::quoteIdentifier(name);
}

QString columnType(VLAttributeType type)
{
    switch (type) {
    case VLAttributeType::Text:
        return QStringLiteral("TEXT");
    case VLAttributeType::Integer:
    case VLAttributeType::Boolean:
        return QStringLiteral("INTEGER");
    case VLAttributeType::Decimal:
    case VLAttributeType::Date:
        return QStringLiteral("REAL");
    case VLAttributeType::Data:
        return QStringLiteral("BLOB");
    }
    return QStringLiteral("BLOB");
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// A date's seconds since 1970 in UTC; nothing beyond some 290 million years, where the
// milliseconds no longer fit in 64 bits.
QVariant utcDate(double seconds)
{
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e15)
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)), Qt::UTC);
}

// An attribute's value as VLObjectStore::attributeValue(type, rows.column(row, column)) gives it,
// read straight from the cell for the kinds of value the store writes for the type: opening a
// library reads every column of every row. Texts and data come in the form objects hold them in
// (see VLCompactText and VLCompactData); a long ASCII text is then taken as it is, without decoding.
QVariant columnAttribute(VLAttributeType type, const VLRawRows &rows, qsizetype row, int column)
{
    using Kind = VLSqliteStatement::Kind;
    const Kind kind = rows.kind(row, column);
    switch (type) {
    case VLAttributeType::Text:
        if (kind == Kind::Text)
            return VLCompactText::fromUtf8(rows.utf8(row, column));
        if (kind != Kind::Null) {
            QVariant text = VLObjectStore::attributeValue(type, rows.column(row, column));
            VLCompactText::compact(text);
            return text;
        }
        break;
    case VLAttributeType::Integer:
        if (kind == Kind::Integer)
            return qlonglong(rows.integer(row, column));
        break;
    case VLAttributeType::Decimal:
        if (kind == Kind::Real || kind == Kind::Integer)
            return rows.real(row, column);
        break;
    case VLAttributeType::Boolean:
        if (kind == Kind::Integer)
            return rows.integer(row, column) != 0;
        break;
    case VLAttributeType::Date:
        if (kind == Kind::Real || kind == Kind::Integer)
            return utcDate(rows.real(row, column));
        break;
    case VLAttributeType::Data:
        if (kind == Kind::Blob)
            return VLCompactData::fromBytes(rows.bytes(row, column));
        if (kind != Kind::Null) {
            QVariant data = VLObjectStore::attributeValue(type, rows.column(row, column));
            VLCompactData::compact(data);
            return data;
        }
        break;
    }
    return VLObjectStore::attributeValue(type, rows.column(row, column));
}

} // namespace

VLObjectStore::VLObjectStore(const QString &path, const VLObjectModel &model)
    : m_path(path)
    , m_model(model)
{
}

VLObjectStore::~VLObjectStore()
{
    // Rows handed to the writing thread and not written by a commit go with the transaction.
    m_pending = {};
    finishInsertions(nullptr);
}

std::unique_ptr<VLObjectStore> VLObjectStore::open(const QString &path, const VLObjectModel &model, QString *error)
{
    if (!model.isValid()) {
        setError(error,
            QStringLiteral("The object model is not sound: %1").arg(model.problems().join(QStringLiteral("; "))));
        return nullptr;
    }
    std::unique_ptr<VLObjectStore> store(new VLObjectStore(path, model));
    if (!store->m_database.open(path, VLSqliteDatabase::OpenMode::ReadWriteCreate)) {
        setError(error,
            QStringLiteral("The library's store \"%1\" cannot be opened: %2")
                .arg(QFileInfo(path).fileName(), store->m_database.lastError()));
        return nullptr;
    }
    if (!store->prepareSchema(error))
        return nullptr;
    store->m_parameterLimit = store->m_database.parameterLimit();
    return store;
}

bool VLObjectStore::prepareSchema(QString *error)
{
    VLSqliteStatement tables = m_database.prepare(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    QStringList tableNames;
    VLSqliteStatement::Step step = tables.step();
    while (step == VLSqliteStatement::Step::Row) {
        tableNames << tables.column(0).toString();
        step = tables.step();
    }
    if (step != VLSqliteStatement::Step::Done)
        return fail(error,
            QStringLiteral("The file \"%1\" is not a library store: %2")
                .arg(QFileInfo(m_path).fileName(), m_database.lastError()));

    if (tableNames.isEmpty())
        return writeSchema(error);
    if (!tableNames.contains(VLObjectModel::metadataTable()))
        return fail(error,
            QStringLiteral("The file \"%1\" is a database of another program, not a library store.")
                .arg(QFileInfo(m_path).fileName()));

    VLSqliteStatement query = m_database.prepare(
        QStringLiteral("SELECT value FROM %1 WHERE key = ?").arg(quoted(VLObjectModel::metadataTable())));
    query.bind(1, versionKey);
    bool ok = false;
    const int version = query.step() == VLSqliteStatement::Step::Row ? query.column(0).toInt(&ok) : 0;
    if (!ok)
        return fail(error,
            QStringLiteral("The library store \"%1\" does not say which version made it.")
                .arg(QFileInfo(m_path).fileName()));
    if (version > m_model.version())
        return fail(error,
            QStringLiteral("The library store \"%1\" was made by a newer version of Vellumo "
                           "(store version %2; this version reads versions up to %3).")
                .arg(QFileInfo(m_path).fileName())
                .arg(version)
                .arg(m_model.version()));
    if (version < m_model.version())
        return writeSchema(error);
    return true;
}

// Makes the tables of a new store, or brings an older store's tables up to the model: tables and
// columns that are missing are added, nothing is removed. All or nothing, in one transaction.
bool VLObjectStore::writeSchema(QString *error)
{
    if (!begin(error))
        return false;
    auto abandon = [&](const QString &what) {
        const QString reason = m_database.lastError();
        m_database.rollback();
        return fail(error,
            QStringLiteral("The library store \"%1\" cannot be prepared (%2): %3")
                .arg(QFileInfo(m_path).fileName(), what, reason));
    };

    for (const VLEntityDescription *entity : m_model.entities()) {
        if (entity->isAbstract())
            continue;
        const QString table = quoted(entity->name());
        QStringList existing;
        VLSqliteStatement columns = m_database.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        columns.bind(1, entity->name());
        while (columns.step() == VLSqliteStatement::Step::Row)
            existing << columns.column(0).toString();

        struct Column
        {
            QString name;
            QString definition;
        };
        QList<Column> wanted;
        for (const VLAttributeDescription &attribute : entity->attributes())
            wanted.append({attribute.name, quoted(attribute.name) + QLatin1Char(' ') + columnType(attribute.type)});
        for (const VLRelationshipDescription &relationship : entity->relationships())
            wanted.append({relationship.name, quoted(relationship.name) + QStringLiteral(" INTEGER")});
        if (existing.isEmpty()) {
            // A new table is made with all its columns at once: SQLite reads the whole schema
            // again after each column added, which made a new store quadratic in its columns.
            QStringList definitions {
                quoted(VLObjectModel::primaryKeyColumn()) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT")};
            for (const Column &column : std::as_const(wanted))
                definitions << column.definition;
            if (!m_database.execute(
                    QStringLiteral("CREATE TABLE %1 (%2)").arg(table, definitions.join(QStringLiteral(", ")))))
                return abandon(entity->name());
        } else {
            for (const Column &column : std::as_const(wanted)) {
                if (existing.contains(column.name))
                    continue;
                if (!m_database.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, column.definition)))
                    return abandon(entity->name() + QLatin1Char('.') + column.name);
            }
        }
        // The inverses and the unlinking of deleted rows look rows up by these columns.
        for (const VLRelationshipDescription &relationship : entity->relationships()) {
            const QString index = quoted(entity->name() + QLatin1Char('_') + relationship.name);
            if (!m_database.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                                        .arg(index, table, quoted(relationship.name))))
                return abandon(entity->name() + QLatin1Char('.') + relationship.name);
        }
    }

    if (!m_database.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (key TEXT PRIMARY KEY, value)")
                                .arg(quoted(VLObjectModel::metadataTable()))))
        return abandon(VLObjectModel::metadataTable());
    VLSqliteStatement version
        = m_database.prepare(QStringLiteral("INSERT OR REPLACE INTO %1 (key, value) VALUES (?, ?)")
                                 .arg(quoted(VLObjectModel::metadataTable())));
    if (!version.bindAll({versionKey, m_model.version()}) || !version.run())
        return abandon(versionKey);
    if (!commit(error)) {
        m_database.rollback();
        return false;
    }
    return true;
}

QString VLObjectStore::selectClause(const VLEntityDescription &entity) const
{
    QStringList columns {quoted(VLObjectModel::primaryKeyColumn())};
    for (const VLAttributeDescription &attribute : entity.attributes())
        columns << quoted(attribute.name);
    for (const VLRelationshipDescription &relationship : entity.relationships())
        columns << quoted(relationship.name);
    return QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), quoted(entity.name()));
}

int VLObjectStore::columnCount(const VLEntityDescription &entity)
{
    return int(1 + entity.attributes().size() + entity.relationships().size());
}

VLObjectStore::Row VLObjectStore::rowFrom(const VLEntityDescription &entity, const VLRawRows &rows, qsizetype index)
{
    using Kind = VLSqliteStatement::Kind;
    Row row;
    row.row = rows.integer(index, 0);
    const QList<VLAttributeDescription> &attributes = entity.attributes();
    // Sized once: the values move into the object as they are, so growing them step by step would
    // cost a copy per step and leave unused room in every object of the library.
    int present = 0;
    int numbers = 0;
    for (int column = 1; column <= attributes.size(); ++column) {
        if (rows.kind(index, column) == Kind::Null)
            continue;
        const VLAttributeType type = attributes.at(column - 1).type;
        if (column <= 64 && VLAttributeValues::isFlagType(type))
            continue;
        ++present;
        numbers += column <= 64 && VLAttributeValues::isNumberType(type);
    }
    row.attributes.reserve(present, numbers);
    for (int column = 1; column <= attributes.size(); ++column) {
        if (rows.kind(index, column) == Kind::Null)
            continue;
        const qsizetype attribute = column - 1;
        const VLAttributeType type = attributes.at(attribute).type;
        QVariant value = columnAttribute(type, rows, index, column);
        if (!value.isValid())
            continue;
        row.attributes.set(attribute, type, std::move(value));
    }
    const qsizetype relationships = entity.relationships().size();
    int column = int(attributes.size()) + 1;
    for (qsizetype relationship = 0; relationship < relationships; ++relationship, ++column) {
        const Kind kind = rows.kind(index, column);
        if (kind == Kind::Null)
            continue;
        const qint64 destination
            = kind == Kind::Integer ? rows.integer(index, column) : rows.column(index, column).toLongLong();
        if (destination <= 0)
            continue;
        if (row.references.empty())
            row.references.resize(size_t(relationships));
        row.references[size_t(relationship)] = destination;
    }
    return row;
}

std::vector<VLObjectStore::Row> VLObjectStore::rowsFrom(const VLEntityDescription &entity, const VLRawRows &rows)
{
    std::vector<Row> made;
    made.reserve(size_t(rows.size()));
    for (qsizetype index = 0; index < rows.size(); ++index)
        made.push_back(rowFrom(entity, rows, index));
    return made;
}

bool VLObjectStore::rows(const VLEntityDescription &entity, const RowVisitor &visitor, QString *error,
    const BatchEnd &goOn)
{
    using Step = VLSqliteStatement::Step;
    // Held while a thread uses the connection, but not while the values are made or visited: a
    // visitor may read the store too (a link to a row not read yet).
    std::unique_lock use(m_connectionLock);
    VLSqliteStatement select = m_database.prepare(
        selectClause(entity) + QStringLiteral(" ORDER BY %1").arg(quoted(VLObjectModel::primaryKeyColumn())));
    Step step = select.step();
    QString failure;
    // Up to a batch of rows from the one the statement stands on; with the connection held.
    const auto readRows = [&] {
        VLRawRows read(columnCount(entity));
        while (step == Step::Row && read.size() < rowsPerBatch) {
            read.append(select);
            step = select.step();
        }
        if (step == Step::Error)
            failure = m_database.lastError();
        return read;
    };
    const VLRawRows first = readRows();

    // Opening a library reads tables of many thousand rows. For those, one thread steps through
    // the table, another makes the values of the rows read (texts, data, dates), and this one visits
    // the rows made: each stage works on its batch while the others work on theirs. A short
    // table is read here alone.
    VLBatchQueue<VLRawRows> stepped;
    VLBatchQueue<std::vector<Row>> made;
    std::thread reader;
    std::thread maker;
    // Once the read is stopped, the reader steps no further than its batch under way.
    std::atomic<bool> stopped = false;
    if (step == Step::Row) {
        try {
            reader = std::thread([&] {
                while (step == Step::Row && !stopped) {
                    std::unique_lock readerUse(m_connectionLock);
                    VLRawRows rows = readRows();
                    readerUse.unlock();
                    stepped.put(std::move(rows));
                }
                stepped.finish();
            });
            maker = std::thread([&] {
                while (std::optional<VLRawRows> rows = stepped.take())
                    made.put(rowsFrom(entity, *rows));
                made.finish();
            });
        } catch (const std::system_error &) {
            // Without the threads, what they did not take is done here.
        }
    }
    use.unlock();

    // The batches made after a stop are dropped as they come, so that the threads can end.
    const auto visit = [&](std::vector<Row> rows) {
        if (stopped)
            return;
        for (Row &row : rows)
            visitor(row);
        if (goOn && !goOn())
            stopped = true;
    };
    visit(rowsFrom(entity, first));
    if (maker.joinable()) {
        while (std::optional<std::vector<Row>> rows = made.take())
            visit(*std::move(rows));
        maker.join();
    } else if (reader.joinable()) {
        while (std::optional<VLRawRows> rows = stepped.take())
            visit(rowsFrom(entity, *rows));
    }
    if (reader.joinable())
        reader.join();
    while (step == Step::Row && !stopped) {
        use.lock();
        const VLRawRows rows = readRows();
        use.unlock();
        visit(rowsFrom(entity, rows));
    }

    use.lock();
    if (step != Step::Done && !(stopped && step == Step::Row))
        return fail(error, QStringLiteral("The objects of %1 cannot be read: %2").arg(entity.name(), failure));
    return true;
}

std::optional<VLObjectStore::Row> VLObjectStore::row(const VLEntityDescription &entity, qint64 row)
{
    const std::lock_guard use(m_connectionLock);
    VLSqliteStatement &select = cachedStatement(
        selectClause(entity) + QStringLiteral(" WHERE %1 = ?").arg(quoted(VLObjectModel::primaryKeyColumn())));
    select.bind(1, row);
    if (select.step() != VLSqliteStatement::Step::Row) {
        select.reset();
        return std::nullopt;
    }
    VLRawRows read(columnCount(entity));
    read.append(select);
    select.reset();
    return rowFrom(entity, read, 0);
}

VLSqliteStatement &VLObjectStore::cachedStatement(const QString &sql)
{
    std::unique_ptr<VLSqliteStatement> &statement = m_statements[sql];
    // One that did not compile is tried again rather than kept.
    if (!statement || !statement->isValid())
        statement = std::make_unique<VLSqliteStatement>(m_database.prepare(sql));
    else
        statement->reset();
    return *statement;
}

std::vector<VLObjectStore::Row> VLObjectStore::rowsLinkedTo(
    const VLEntityDescription &entity, const QString &relationship, qint64 destinationRow)
{
    if (!entity.relationship(relationship))
        return {};
    const std::lock_guard use(m_connectionLock);
    VLSqliteStatement select = m_database.prepare(selectClause(entity)
        + QStringLiteral(" WHERE %1 = ? ORDER BY %2")
              .arg(quoted(relationship), quoted(VLObjectModel::primaryKeyColumn())));
    select.bind(1, destinationRow);
    VLRawRows read(columnCount(entity));
    while (select.step() == VLSqliteStatement::Step::Row)
        read.append(select);
    return rowsFrom(entity, read);
}

bool VLObjectStore::begin(QString *error)
{
    // Another connection may have added rows since the last transaction.
    m_nextRows.clear();
    if (!m_database.begin())
        return fail(error, QStringLiteral("The library store cannot be written: %1").arg(m_database.lastError()));
    return true;
}

bool VLObjectStore::bindValues(
    const VLEntityDescription &entity, VLSqliteStatement &statement, const Values &values, int firstIndex)
{
    int index = firstIndex;
    for (const auto &[name, value] : values) {
        QVariant column;
        if (const VLAttributeDescription *attribute = entity.attribute(name))
            column = columnValue(attribute->type, value);
        else if (entity.relationship(name))
            column = value.toLongLong() > 0 ? QVariant(value.toLongLong()) : QVariant();
        else
            return false;
        if (column.typeId() == QMetaType::QByteArray)
            makeRoomFor(column.toByteArray().size());
        if (!statement.bind(index++, column))
            return false;
    }
    return true;
}

std::optional<qint64> VLObjectStore::insertRow(const VLEntityDescription &entity, const VLAttributeValues &attributes,
    const std::vector<qint64> &links, QString *error)
{
    const qsizetype attributeCount = entity.attributes().size();
    const qsizetype linkCount = std::min(qsizetype(links.size()), entity.relationships().size());
    const VLEntityDescription *entityAddress = &entity;
    std::string key(reinterpret_cast<const char *>(&entityAddress), sizeof entityAddress);
    const auto addColumn = [&key](qsizetype column) {
        key.push_back(char(column & 0xff));
        key.push_back(char((column >> 8) & 0xff));
    };
    bool known = true;
    const auto addAttribute = [&](qsizetype index) {
        known = known && index < attributeCount;
        addColumn(index);
    };
    attributes.forEachHeld([&](qsizetype index, qint64, bool) { addAttribute(index); },
        [&](qsizetype index, const QVariant &) { addAttribute(index); });
    for (qsizetype index = 0; index < linkCount; ++index) {
        if (links[size_t(index)] > 0)
            addColumn(attributeCount + index);
    }
    const auto refuse = [&](const QString &reason) -> std::optional<qint64> {
        fail(error, QStringLiteral("A new object of %1 cannot be stored: %2").arg(entity.name(), reason));
        return std::nullopt;
    };
    if (!known)
        return refuse(QStringLiteral("it holds a value of no attribute"));

    // The first row of an entity asks the connection for its number, which the writing thread
    // must have let go of.
    if (!m_nextRows.contains(&entity) && !finishInsertions(error))
        return std::nullopt;
    // Each row's number and values, as many rows to a statement as SQLite takes parameters for.
    const qsizetype columns = 1 + qsizetype(key.size() - sizeof entityAddress) / 2;
    constexpr qsizetype rowsPerStatement = 32;
    const qsizetype rowsAtMost = std::clamp<qsizetype>(m_parameterLimit / columns, 1, rowsPerStatement);
    if ((m_pending.count > 0 && (m_pending.key != key || m_pending.count >= rowsAtMost)) && !handOver(error))
        return std::nullopt;
    const std::optional<qint64> row = nextRow(entity);
    if (!row)
        return refuse(QStringLiteral("no row number is left"));

    // Made ready for binding here, while the rows before are written.
    VLSqliteStatement::Values &values = m_pending.values;
    const qsizetype taken = values.size();
    values.appendInteger(*row);
    bool bindable = true;
    // Numbers and flags go in as they are held, without a QVariant made of each on the way.
    attributes.forEachHeld(
        [&](qsizetype index, qint64 held, bool isFlag) {
            appendHeldNumber(values, isFlag ? VLAttributeType::Boolean : entity.attributes().at(index).type, held);
        },
        [&](qsizetype index, const QVariant &value) {
            bindable = bindable && values.append(columnValue(entity.attributes().at(index).type, value));
        });
    for (qsizetype index = 0; bindable && index < linkCount; ++index) {
        if (links[size_t(index)] > 0)
            values.appendInteger(links[size_t(index)]);
    }
    if (!bindable) {
        values.truncate(taken);
        return refuse(QStringLiteral("it holds a value the store cannot write"));
    }
    m_pending.entity = &entity;
    m_pending.key = std::move(key);
    ++m_pending.count;
    m_nextRows[&entity] = *row < std::numeric_limits<qint64>::max() ? *row + 1 : 0;
    return row;
}

bool VLObjectStore::handOver(QString *error)
{
    PendingRows rows = std::exchange(m_pending, {});
    // A save of a few rows writes them here; one of many rows starts a thread that writes them
    // while this one makes the next rows' values.
    if (!m_writer && m_handedOver++ > 0) {
        m_writer = std::make_unique<Writer>();
        try {
            m_writer->thread = std::thread([this, writer = m_writer.get()] {
                while (std::optional<PendingRows> rows = writer->batches.take()) {
                    if (writer->failure.isEmpty()) {
                        const std::lock_guard use(m_connectionLock);
                        writer->failure = writeRows(*rows);
                    }
                }
            });
        } catch (const std::system_error &) {
            m_writer.reset();
        }
    }
    if (m_writer) {
        m_writer->batches.put(std::move(rows));
        return true;
    }
    const QString failure = writeRows(rows);
    return failure.isEmpty() || fail(error, failure);
}

bool VLObjectStore::finishInsertions(QString *error)
{
    bool written = m_pending.count == 0 || handOver(error);
    m_handedOver = 0;
    if (m_writer) {
        m_writer->batches.finish();
        m_writer->thread.join();
        if (!m_writer->failure.isEmpty())
            written = fail(error, m_writer->failure);
        m_writer.reset();
    }
    return written;
}

QString VLObjectStore::writeRows(const PendingRows &rows)
{
    std::string statementKey = rows.key;
    statementKey.push_back(char(rows.count & 0xff));
    statementKey.push_back(char((rows.count >> 8) & 0xff));
    std::unique_ptr<VLSqliteStatement> &insert = m_insertions[statementKey];
    if (insert && insert->isValid())
        insert->reset();
    else
        insert
            = std::make_unique<VLSqliteStatement>(m_database.prepare(insertionSql(*rows.entity, rows.key, rows.count)));
    makeRoomFor(rows.values.longestData());
    const bool inserted = insert->isValid() && insert->bindAll(rows.values) && insert->run();
    insert->reset();
    if (!inserted)
        return QStringLiteral("A new object of %1 cannot be stored: %2")
            .arg(rows.entity->name(), m_database.lastError());
    return {};
}

std::optional<qint64> VLObjectStore::nextRow(const VLEntityDescription &entity)
{
    const auto known = m_nextRows.find(&entity);
    if (known != m_nextRows.end())
        return known->second > 0 ? std::optional(known->second) : std::nullopt;
    const QString table = quoted(entity.name());
    const QString key = quoted(VLObjectModel::primaryKeyColumn());
    // A table made without AUTOINCREMENT, in a file without its sequence table, numbers from its
    // largest row alone.
    VLSqliteStatement largest
        = m_database.prepare(QStringLiteral("SELECT max(coalesce((SELECT max(%1) FROM %2), 0), "
                                            "coalesce((SELECT seq FROM sqlite_sequence WHERE name = ?), 0))")
                                 .arg(key, table));
    if (largest.isValid())
        largest.bind(1, entity.name());
    else
        largest = m_database.prepare(QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(key, table));
    if (largest.step() != VLSqliteStatement::Step::Row)
        return std::nullopt;
    const qint64 last = largest.integer(0);
    // SQLite answers "full" rather than reuse a number; 0 stands for that here.
    const qint64 next = last < std::numeric_limits<qint64>::max() ? std::max<qint64>(last, 0) + 1 : 0;
    m_nextRows.emplace(&entity, next);
    return next > 0 ? std::optional(next) : std::nullopt;
}

QString VLObjectStore::insertionSql(const VLEntityDescription &entity, const std::string &key, qsizetype rows) const
{
    QStringList columns {quoted(VLObjectModel::primaryKeyColumn())};
    const qsizetype attributeCount = entity.attributes().size();
    for (std::size_t at = sizeof(const VLEntityDescription *); at + 1 < key.size(); at += 2) {
        const qsizetype column = qsizetype(quint8(key[at])) | (qsizetype(quint8(key[at + 1])) << 8);
        columns << quoted(column < attributeCount ? entity.attributes().at(column).name
                                                  : entity.relationships().at(column - attributeCount).name);
    }
    const QString row
        = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(quoted(entity.name()), columns.join(QStringLiteral(", ")),
            QStringList(rows, row).join(QStringLiteral(", ")));
}

bool VLObjectStore::updateRow(const VLEntityDescription &entity, qint64 row, const Values &values, QString *error)
{
    if (!finishInsertions(error))
        return false;
    if (values.isEmpty())
        return true;
    QStringList assignments;
    for (const auto &[name, value] : values)
        assignments << quoted(name) + QStringLiteral(" = ?");
    VLSqliteStatement &update = cachedStatement(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                                    .arg(quoted(entity.name()), assignments.join(QStringLiteral(", ")),
                                                        quoted(VLObjectModel::primaryKeyColumn())));
    // The old pages of a long binary value (a list's item oids: some 1,100 pages at 100,000 items,
    // replaced at every save of a growing list) are left as they are rather than zeroed: zeroing
    // copied each to the journal and wrote it, twice the writing of the new value. The model's
    // binary values are encoded lists of oids and rules, none of the user's own text; deleted rows
    // and replaced texts are zeroed as before.
    m_database.setLeavesFreedPages(replacesLongData(entity, values));
    const bool updated = update.isValid() && bindValues(entity, update, values, 1)
        && update.bind(int(values.size()) + 1, row) && update.run();
    update.reset();
    m_database.setLeavesFreedPages(false);
    if (!updated)
        return fail(
            error, QStringLiteral("An object of %1 cannot be stored: %2").arg(entity.name(), m_database.lastError()));
    return true;
}

bool VLObjectStore::deleteRow(const VLEntityDescription &entity, qint64 row, QString *error)
{
    if (!finishInsertions(error))
        return false;
    VLSqliteStatement &remove
        = cachedStatement(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                              .arg(quoted(entity.name()), quoted(VLObjectModel::primaryKeyColumn())));
    const bool removed = remove.bind(1, row) && remove.run();
    remove.reset();
    if (!removed)
        return fail(
            error, QStringLiteral("An object of %1 cannot be removed: %2").arg(entity.name(), m_database.lastError()));

    for (const VLEntityDescription *source : m_model.entities()) {
        if (source->isAbstract())
            continue;
        for (const VLRelationshipDescription &relationship : source->relationships()) {
            if (relationship.destination != entity.name())
                continue;
            VLSqliteStatement &unlink = cachedStatement(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %2 = ?")
                                                            .arg(quoted(source->name()), quoted(relationship.name)));
            const bool unlinked = unlink.bind(1, row) && unlink.run();
            unlink.reset();
            if (!unlinked)
                return fail(error,
                    QStringLiteral("The links to a removed object of %1 cannot be cleared: %2")
                        .arg(entity.name(), m_database.lastError()));
        }
    }
    return true;
}

bool VLObjectStore::commit(QString *error)
{
    if (!finishInsertions(error))
        return false;
    if (m_commitGate && !m_commitGate())
        return fail(error, QStringLiteral("The save was stopped before it was committed."));
    if (!m_database.commit())
        return fail(error, QStringLiteral("The library store cannot be written: %1").arg(m_database.lastError()));
    return true;
}

void VLObjectStore::rollback()
{
    m_pending = {};
    finishInsertions(nullptr);
    m_nextRows.clear();
    m_database.rollback();
}

void VLObjectStore::setCommitGate(std::function<bool()> gate)
{
    m_commitGate = std::move(gate);
}

QVariant VLObjectStore::columnValue(VLAttributeType type, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (type) {
    case VLAttributeType::Text:
        return value.toString();
    case VLAttributeType::Integer:
        return value.toLongLong();
    case VLAttributeType::Decimal:
        return value.toDouble();
    case VLAttributeType::Boolean:
        return qlonglong(value.toBool() ? 1 : 0);
    case VLAttributeType::Date:
        return double(VLLocalTime::toMSecsSinceEpoch(value.toDateTime())) / 1000.0;
    case VLAttributeType::Data:
        return VLCompactData::expanded(value).toByteArray();
    }
    return {};
}

void VLObjectStore::appendHeldNumber(VLSqliteStatement::Values &values, VLAttributeType type, qint64 held)
{
    // As columnValue() writes the value VLAttributeValues holds so: a flag as 0 or 1, an integer
    // as it is, a decimal by its bits, a date as its milliseconds since 1970 in UTC.
    switch (type) {
    case VLAttributeType::Decimal:
        values.appendReal(std::bit_cast<double>(held));
        return;
    case VLAttributeType::Date:
        values.appendReal(double(held) / 1000.0);
        return;
    case VLAttributeType::Boolean:
    case VLAttributeType::Integer:
    case VLAttributeType::Text:
    case VLAttributeType::Data:
        values.appendInteger(held);
        return;
    }
}

QVariant VLObjectStore::attributeValue(VLAttributeType type, const QVariant &column)
{
    if (!column.isValid() || column.isNull())
        return {};
    switch (type) {
    case VLAttributeType::Text:
        if (column.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(column.toByteArray());
        return column.toString();
    case VLAttributeType::Integer:
        return column.toLongLong();
    case VLAttributeType::Decimal:
        return column.toDouble();
    case VLAttributeType::Boolean:
        return column.toLongLong() != 0;
    case VLAttributeType::Date:
        // Left in UTC: the object turns it into local time when it is asked for (see
        // VLStoredObject::storedValue); converting every date of a library as it is read costs
        // more than reading its rows.
        return utcDate(column.toDouble());
    case VLAttributeType::Data:
        if (column.typeId() == QMetaType::QString)
            return column.toString().toUtf8();
        return column.toByteArray();
    }
    return {};
}

void VLObjectStore::makeRoomFor(qint64 dataBytes)
{
    // The statement reads the pages of the value it replaces and writes the new one's.
    m_database.reservePageCache(2 * dataBytes);
}

bool VLObjectStore::replacesLongData(const VLEntityDescription &entity, const Values &values)
{
    // A value that fits in its row's page frees no page of its own.
    constexpr qsizetype pageBytes = 4096;
    return std::any_of(values.cbegin(), values.cend(), [&entity](const std::pair<QString, QVariant> &value) {
        const VLAttributeDescription *attribute = entity.attribute(value.first);
        return attribute && attribute->type == VLAttributeType::Data && value.second.typeId() == QMetaType::QByteArray
            && value.second.toByteArray().size() > pageBytes;
    });
}

bool VLObjectStore::fail(QString *error, const QString &what) const
{
    setError(error, what);
    return false;
}
