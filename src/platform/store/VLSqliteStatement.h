#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One prepared SQLite statement, finalised when it goes out of scope. Values only ever reach SQL
// through bind(), never through the statement's text.
class VLSqliteStatement
{
public:
    enum class Step { Row, Done, Error };

    VLSqliteStatement() = default;
    VLSqliteStatement(sqlite3 *database, const QString &sql);
    ~VLSqliteStatement();
    VLSqliteStatement(VLSqliteStatement &&other) noexcept;
    VLSqliteStatement &operator=(VLSqliteStatement &&other) noexcept;
    VLSqliteStatement(const VLSqliteStatement &) = delete;
    VLSqliteStatement &operator=(const VLSqliteStatement &) = delete;

    // Whether the text compiled; the reason is the database's last error otherwise.
    bool isValid() const;

    // Binds a value to a parameter (the first is 1): nothing as NULL, texts as TEXT, byte arrays
    // as BLOB, booleans and whole numbers as INTEGER, other numbers as REAL. Other types are
    // refused. The bytes of a text or data are kept with the statement until reset(), and SQLite
    // reads them there.
    bool bind(int index, const QVariant &value);
    // Binds the values to the parameters 1, 2, ... in order.
    bool bindAll(const QVariantList &values);

    // Values made ready for binding, perhaps on another thread than the one that binds them:
    // numbers as they are, and the bytes of texts (as UTF-8) and data one after another in one
    // buffer, so that binding many reads one block of memory rather than the objects that held
    // them.
    class Values
    {
    public:
        // Takes the value as bind() would; false, taking nothing, for one bind() refuses.
        bool append(const QVariant &value);
        // Takes a whole number or another number, as append() takes one in a QVariant.
        void appendInteger(qint64 integer);
        void appendReal(double real);
        qsizetype size() const { return qsizetype(m_values.size()); }
        // Keeps the first `count` values.
        void truncate(qsizetype count);
        // The size of the longest data taken.
        qsizetype longestData() const { return m_longestData; }

    private:
        friend class VLSqliteStatement;
        struct Value
        {
            int kind = 0;
            qint64 integer = 0;
            double real = 0;
            qsizetype from = 0;
            qsizetype size = 0;
        };
        std::vector<Value> m_values;
        QByteArray m_bytes;
        qsizetype m_longestData = 0;
    };
    // Binds the values to the parameters 1, 2, ... in order. Their bytes are read where they are,
    // so the values must outlast the statement's next reset().
    bool bindAll(const Values &values);

    Step step();
    // Steps until the statement is done; false when a step fails.
    bool run();
    // Makes the statement ready to run again, with no parameter bound.
    void reset();

    // The kinds of value SQLite stores.
    enum class Kind { Null, Integer, Real, Text, Blob };

    int columnCount() const;
    // The name the result gives a column (the first is 0), as the statement spells it.
    QString columnName(int index) const;
    // The current row's value of a column (the first is 0): qlonglong, double, QString (an empty
    // text stays an empty, non-null text), QByteArray or nothing for NULL.
    QVariant column(int index) const;
    bool isNull(int index) const;
    Kind kind(int index) const;
    // A column read as one kind, without a QVariant (reading a library reads every column of every
    // row); a column of another kind is converted as SQLite converts it. Texts and data as column()
    // gives them.
    qint64 integer(int index) const;
    double real(int index) const;
    QString text(int index) const;
    QByteArray data(int index) const;
    // A text's UTF-8 bytes or a data's bytes where the statement keeps them, until it steps again.
    QByteArrayView bytes(int index) const;
    // What text() and data() make of a column's bytes, for bytes kept apart from the statement.
    static QString textOf(QByteArrayView utf8);
    static QByteArray dataOf(QByteArrayView bytes);

private:
    bool bindValue(int index, const Values::Value &value, const char *bytes);

    sqlite3_stmt *m_statement = nullptr;
    // The bytes bound since the last reset. SQLite would otherwise copy each text and data it is
    // given, and a library's list is data of several megabytes.
    std::vector<QByteArray> m_bound;
};
