/*
 * Wraps one prepared SQLite statement: parameters are bound, step() or run() executes it, the
 * column readers take the current row, and reset() readies it for the next use. Texts and blobs
 * are bound without a copy by SQLite, so their bytes must stay in place while they are bound.
 * bind() keeps them in m_bound for this; with a Values list, the caller keeps the list. When
 * preparing fails the handle is null: step() then answers Error, and the column readers give null,
 * zero or empty values.
 */
#include "platform/store/VLSqliteStatement.h"

#include <algorithm>
#include <limits>
#include <sqlite3.h>
#include <utility>

VLSqliteStatement::VLSqliteStatement(sqlite3 *database, const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    // Only the first statement of the text is compiled, as no tail is asked for. A text of blanks
    // or comments alone gives no error but a null handle, so isValid() is false for it as well.
    if (sqlite3_prepare_v2(database, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

VLSqliteStatement::~VLSqliteStatement()
{
    sqlite3_finalize(m_statement);
}

// The bound bytes move along with the handle, because SQLite still points into them.
VLSqliteStatement::VLSqliteStatement(VLSqliteStatement &&other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr))
    , m_bound(std::move(other.m_bound))
{
}

VLSqliteStatement &VLSqliteStatement::operator=(VLSqliteStatement &&other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_statement);
        m_statement = std::exchange(other.m_statement, nullptr);
        m_bound = std::move(other.m_bound);
    }
    return *this;
}

bool VLSqliteStatement::isValid() const
{
    return m_statement != nullptr;
}

bool VLSqliteStatement::bind(int index, const QVariant &value)
{
    Values one;
    if (!m_statement || !one.append(value))
        return false;
    // The bytes go into m_bound before they are bound: SQLite gets a pointer to them, and `one`
    // ends with this call. Binding the same index again keeps the earlier bytes too, until
    // reset().
    m_bound.push_back(std::move(one.m_bytes));
    return bindValue(index, one.m_values.front(), m_bound.back().constData());
}

// Texts and blobs are added to the end of m_bytes and found by offset, since the buffer may move
// as it grows: "ab" and then "cde" are kept as offset 0, size 2 and offset 2, size 3. On false,
// for a type with no SQLite form, the list is unchanged.
bool VLSqliteStatement::Values::append(const QVariant &value)
{
    Value made;
    const auto takeBytes = [&](const QByteArray &bytes, int kind) {
        made.kind = kind;
        made.from = m_bytes.size();
        made.size = bytes.size();
        m_bytes += bytes;
    };
    if (!value.isValid() || value.isNull()) {
        made.kind = SQLITE_NULL;
    } else {
        switch (value.typeId()) {
        case QMetaType::QString:
            takeBytes(value.toString().toUtf8(), SQLITE_TEXT);
            break;
        case QMetaType::QByteArray:
            takeBytes(value.toByteArray(), SQLITE_BLOB);
            m_longestData = std::max(m_longestData, made.size);
            break;
        case QMetaType::Bool:
            appendInteger(value.toBool() ? 1 : 0);
            return true;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            appendInteger(value.toLongLong());
            return true;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            // A number past the signed range is refused, as 9223372036854775808 would otherwise
            // turn into a negative one.
            if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
                return false;
            appendInteger(value.toLongLong());
            return true;
        case QMetaType::Double:
        case QMetaType::Float:
            appendReal(value.toDouble());
            return true;
        default:
            return false;
        }
    }
    m_values.push_back(made);
    return true;
}

void VLSqliteStatement::Values::appendInteger(qint64 integer)
{
    Value made;
    made.kind = SQLITE_INTEGER;
    made.integer = integer;
    m_values.push_back(made);
}

void VLSqliteStatement::Values::appendReal(double real)
{
    Value made;
    made.kind = SQLITE_FLOAT;
    made.real = real;
    m_values.push_back(made);
}

// Bytes lie in the order of their values, so the first text or blob dropped marks where m_bytes is
// cut. For "ab", 7, "cde" cut to one value, the 7 has no bytes and "cde" starts at 2, which leaves
// "ab". A negative count empties the list; one past the end changes nothing.
void VLSqliteStatement::Values::truncate(qsizetype count)
{
    for (std::size_t index = std::size_t(std::max<qsizetype>(count, 0)); index < m_values.size(); ++index) {
        if (m_values[index].kind == SQLITE_TEXT || m_values[index].kind == SQLITE_BLOB) {
            m_bytes.truncate(m_values[index].from);
            break;
        }
    }
    if (count < size())
        m_values.resize(std::size_t(std::max<qsizetype>(count, 0)));
}

// The list must neither change nor go away until the statement is reset or bound anew, because the
// parameters point into its bytes. SQLite counts parameters from 1, hence the index plus one.
bool VLSqliteStatement::bindAll(const Values &values)
{
    for (std::size_t index = 0; index < values.m_values.size(); ++index) {
        if (!bindValue(int(index) + 1, values.m_values[index], values.m_bytes.constData()))
            return false;
    }
    return true;
}

bool VLSqliteStatement::bindValue(int index, const Values::Value &value, const char *bytes)
{
    if (!m_statement)
        return false;
    // Stays an error for a kind that no case below binds.
    int result = SQLITE_MISUSE;
    switch (value.kind) {
    case SQLITE_NULL:
        result = sqlite3_bind_null(m_statement, index);
        break;
    case SQLITE_INTEGER:
        result = sqlite3_bind_int64(m_statement, index, value.integer);
        break;
    case SQLITE_FLOAT:
        result = sqlite3_bind_double(m_statement, index, value.real);
        break;
    case SQLITE_TEXT:
        // An empty text is bound as an empty TEXT value, never as NULL.
        result = sqlite3_bind_text64(m_statement, index, value.size == 0 ? "" : bytes + value.from,
            sqlite3_uint64(value.size), SQLITE_STATIC, SQLITE_UTF8);
        break;
    case SQLITE_BLOB:
        // A null pointer would bind NULL, so an empty blob is bound as a zeroblob of length 0 and
        // stays a BLOB.
        result = value.size == 0
            ? sqlite3_bind_zeroblob(m_statement, index, 0)
            : sqlite3_bind_blob64(m_statement, index, bytes + value.from, sqlite3_uint64(value.size), SQLITE_STATIC);
        break;
    default:
        break;
    }
    return result == SQLITE_OK;
}

bool VLSqliteStatement::bindAll(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i) {
        if (!bind(i + 1, values.at(i)))
            return false;
    }
    return true;
}

VLSqliteStatement::Step VLSqliteStatement::step()
{
    if (!m_statement)
        return Step::Error;
    switch (sqlite3_step(m_statement)) {
    case SQLITE_ROW:
        return Step::Row;
    case SQLITE_DONE:
        return Step::Done;
    default:
        return Step::Error;
    }
}

// Steps over any rows without reading them; true means the statement reached its end. It is not
// reset here, and SQLite refuses new bindings on a stepped statement until reset().
bool VLSqliteStatement::run()
{
    Step result = step();
    while (result == Step::Row)
        result = step();
    return result == Step::Done;
}

void VLSqliteStatement::reset()
{
    if (m_statement) {
        sqlite3_reset(m_statement);
        // The bindings are cleared before m_bound lets go of the bytes they point to.
        sqlite3_clear_bindings(m_statement);
    }
    m_bound.clear();
}

int VLSqliteStatement::columnCount() const
{
    return m_statement ? sqlite3_column_count(m_statement) : 0;
}

QString VLSqliteStatement::columnName(int index) const
{
    return m_statement ? QString::fromUtf8(sqlite3_column_name(m_statement, index)) : QString();
}

bool VLSqliteStatement::isNull(int index) const
{
    return !m_statement || sqlite3_column_type(m_statement, index) == SQLITE_NULL;
}

QVariant VLSqliteStatement::column(int index) const
{
    // The kind is read before the value, since SQLite leaves a column's type undefined once a
    // reader has converted it.
    switch (kind(index)) {
    case Kind::Integer:
        return qlonglong(integer(index));
    case Kind::Real:
        return real(index);
    case Kind::Text:
        return text(index);
    case Kind::Blob:
        return data(index);
    case Kind::Null:
        break;
    }
    return {};
}

VLSqliteStatement::Kind VLSqliteStatement::kind(int index) const
{
    if (!m_statement)
        return Kind::Null;
    switch (sqlite3_column_type(m_statement, index)) {
    case SQLITE_INTEGER:
        return Kind::Integer;
    case SQLITE_FLOAT:
        return Kind::Real;
    case SQLITE_TEXT:
        return Kind::Text;
    case SQLITE_BLOB:
        return Kind::Blob;
    default:
        return Kind::Null;
    }
}

qint64 VLSqliteStatement::integer(int index) const
{
    return m_statement ? sqlite3_column_int64(m_statement, index) : 0;
}

double VLSqliteStatement::real(int index) const
{
    return m_statement ? sqlite3_column_double(m_statement, index) : 0.0;
}

QString VLSqliteStatement::text(int index) const
{
    if (!m_statement)
        return {};
    // The text is asked for before its length: the call may convert the value to UTF-8, and the
    // length must be that of the converted form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, index));
    return textOf(QByteArrayView(text, sqlite3_column_bytes(m_statement, index)));
}

QByteArray VLSqliteStatement::data(int index) const
{
    if (!m_statement)
        return {};
    const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_statement, index));
    return dataOf(QByteArrayView(bytes, sqlite3_column_bytes(m_statement, index)));
}

QString VLSqliteStatement::textOf(QByteArrayView utf8)
{
    // An empty text is a value, not the null text that stands for none.
    if (utf8.isEmpty())
        return QString(QLatin1String(""));
    return QString::fromUtf8(utf8);
}

QByteArray VLSqliteStatement::dataOf(QByteArrayView bytes)
{
    // SQLite gives a null pointer for a blob of length 0; the result here is empty but not null,
    // so it still counts as a value.
    if (bytes.isEmpty())
        return QByteArray("");
    return bytes.toByteArray();
}

QByteArrayView VLSqliteStatement::bytes(int index) const
{
    if (!m_statement)
        return {};
    // The kind of the column decides which to ask for: asking a blob for text would convert it.
    const void *start = sqlite3_column_type(m_statement, index) == SQLITE_BLOB
        ? sqlite3_column_blob(m_statement, index)
        : static_cast<const void *>(sqlite3_column_text(m_statement, index));
    // Nothing is copied: the view points into SQLite's memory and ends with the next step(),
    // reset() or converting read of the column, so a caller that keeps the bytes must copy them
    // first.
    return QByteArrayView(static_cast<const char *>(start), sqlite3_column_bytes(m_statement, index));
}
