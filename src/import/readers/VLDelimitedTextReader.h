#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <optional>
#include <utility>

// A delimited text file whose first line names the columns and whose every further line describes
// one item: the bytes are decoded, cut into fields and turned into one mapping row per column (with
// a first guess of its target title) and one data row per line that holds a value.
//
// Decoding: a byte-order mark decides (UTF-8, UTF-16 little or big end); without one the text is
// strict UTF-8, else Windows-1252. A NUL byte, or a byte Windows-1252 leaves undefined, means the
// file is not text. Lines end at LF, CR LF, CR or the Unicode line and paragraph separators, mixed
// as they come; a line break inside a quoted field reaches the value as one "\n".
//
// Everything that keeps the file from being read (too large, not text, empty, only blank lines, a
// quote never closed) gives a message that names the file and no rows at all.
class VLDelimitedTextReader
{
public:
    // How one source column is imported: whether it is ("state"), the header field as written in
    // the file, quotes and all ("fromColumn", also the key of the column in every data row), the
    // target title ("toColumn") and the option the user sets later ("value": a to-many delimiter
    // text or a date format's index; null after reading).
    struct Mapping
    {
        bool state = false;
        QString fromColumn;
        QString toColumn;
        QVariant value;

        bool operator==(const Mapping &other) const = default;
    };

    // One line of the file: header field -> the field's text, quoting removed; empty fields and
    // fields of exactly two quotes have no entry. Read like a map of texts in the order of its
    // fields, a field given twice keeping its last text; held in one block, as a file of many lines
    // holds one row per line and a node per field cost more than reading the field.
    class DataRow
    {
    public:
        using Field = std::pair<QString, QString>;

        class const_iterator
        {
        public:
            const_iterator() = default;
            explicit const_iterator(QList<Field>::const_iterator at)
                : m_at(at)
            {
            }
            const QString &key() const { return m_at->first; }
            const QString &value() const { return m_at->second; }
            const QString &operator*() const { return m_at->second; }
            const QString *operator->() const { return &m_at->second; }
            const_iterator &operator++()
            {
                ++m_at;
                return *this;
            }
            bool operator==(const const_iterator &other) const = default;

        private:
            QList<Field>::const_iterator m_at;
        };

        DataRow() = default;
        DataRow(std::initializer_list<Field> fields);

        void reserve(qsizetype count) { m_fields.reserve(count); }
        void insert(const QString &field, QString text);
        // The same for a field that sorts at or after every field held: nothing is moved.
        void insertLast(const QString &field, QString text);
        const_iterator constFind(const QString &field) const;
        const_iterator cbegin() const { return const_iterator(m_fields.cbegin()); }
        const_iterator cend() const { return const_iterator(m_fields.cend()); }
        const_iterator begin() const { return cbegin(); }
        const_iterator end() const { return cend(); }
        bool isEmpty() const { return m_fields.isEmpty(); }
        qsizetype size() const { return m_fields.size(); }
        bool operator==(const DataRow &other) const = default;

    private:
        static bool isBefore(const Field &held, const QString &field);

        // Sorted by field.
        QList<Field> m_fields;
    };

    struct Table
    {
        // "," or the tab.
        QString delimiter;
        QList<Mapping> keyDicts;
        QList<DataRow> rows;
    };

    // A table, or the reason there is none.
    struct Outcome
    {
        std::optional<Table> table;
        QString message;

        bool isRead() const { return table.has_value(); }
    };

    VLDelimitedTextReader() = delete;

    // The largest file read (256 MB); a larger one is refused without being read. Tests lower it.
    static qint64 sizeLimit();
    static void setSizeLimit(qint64 bytes);

    // Reads the file at the path against the target titles, in the order they are tried.
    static Outcome readFile(const QString &path, const QStringList &toColumns);
    // The same for bytes already read; the file name only goes into the messages.
    static Outcome read(const QByteArray &bytes, const QStringList &toColumns, const QString &fileName);

    // The text of a file's bytes; nothing when they are not text.
    static std::optional<QString> decode(const QByteArray &bytes);
    // The target title a header field is first given: the first title that equals it, contains it
    // or is contained in it, case aside; nothing when none does.
    static std::optional<QString> matchingTitle(const QString &header, const QStringList &toColumns);
};
