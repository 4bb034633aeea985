#pragma once

#include <QByteArray>
#include <QHash>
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
// Decoding: the encoding is decided once for the whole file. A byte-order mark decides (UTF-8,
// UTF-16 little or big end). Valid UTF-8 is UTF-8, with or without its mark; so is a file whose
// bytes are UTF-8 but for a few that are not (fewer such bytes than characters written in more
// than one byte), each of which then reads as U+FFFD and is counted by its line. Any other file
// without a mark is Windows-1252. A NUL byte, or a byte Windows-1252 leaves undefined, means the file is not text.
// Lines end at LF, CR LF, CR or the Unicode line and paragraph separators, mixed as they come; a line break inside a
// quoted field reaches the value as one "\n".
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
    // fields, a field given twice keeping its last text. A file of many lines holds one row per
    // line, so a row read from a file keeps no text of its own: its fields are places in the
    // file's text, which all the rows share and which goes with the last of them.
    class DataRow
    {
        // A field's header text and where its text stands in the row's text.
        struct Span
        {
            QString field;
            qsizetype from = 0;
            qsizetype size = 0;
        };

    public:
        using Field = std::pair<QString, QString>;

        class const_iterator
        {
        public:
            const_iterator() = default;
            const_iterator(QList<Span>::const_iterator at, const QString *text)
                : m_at(at)
                , m_text(text)
            {
            }
            const QString &key() const { return m_at->field; }
            QStringView view() const { return QStringView(*m_text).sliced(m_at->from, m_at->size); }
            QString value() const { return view().toString(); }
            QString operator*() const { return value(); }
            const_iterator &operator++()
            {
                ++m_at;
                return *this;
            }
            bool operator==(const const_iterator &other) const { return m_at == other.m_at; }

        private:
            QList<Span>::const_iterator m_at;
            const QString *m_text = nullptr;
        };

        DataRow() = default;
        DataRow(std::initializer_list<Field> fields);

        void reserve(qsizetype count) { m_fields.reserve(count); }
        void insert(const QString &field, const QString &text);
        // For the reader: a field whose text stands in the shared text, for a field that sorts at
        // or after every field held (nothing is moved); then the shared text, once it is whole.
        void insertLast(const QString &field, qsizetype from, qsizetype size);
        void shareText(const QString &text) { m_text = text; }

        const_iterator constFind(const QString &field) const;
        const_iterator cbegin() const { return const_iterator(m_fields.cbegin(), &m_text); }
        const_iterator cend() const { return const_iterator(m_fields.cend(), &m_text); }
        const_iterator begin() const { return cbegin(); }
        const_iterator end() const { return cend(); }
        bool isEmpty() const { return m_fields.isEmpty(); }
        qsizetype size() const { return m_fields.size(); }
        // The same fields with the same texts, wherever the texts stand.
        bool operator==(const DataRow &other) const;

    private:
        static bool isBefore(const Span &held, const QString &field);

        QString m_text;
        // Sorted by field.
        QList<Span> m_fields;
    };

    struct Table
    {
        // "," or the tab.
        QString delimiter;
        QList<Mapping> keyDicts;
        QList<DataRow> rows;
        // How many lines held bytes that are not UTF-8 in a file read as UTF-8; each such byte
        // reads as U+FFFD.
        qsizetype replacedLines = 0;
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

    // Headers the program's own export writes under a name that is no target title, each with the
    // title it stands for ("Lent To" -> "Lent To Name").
    using HeaderTitles = QHash<QString, QString>;

    // Reads the file at the path against the target titles, in the order they are tried.
    static Outcome readFile(const QString &path, const QStringList &toColumns, const HeaderTitles &ownHeaders = {});
    // The same for bytes already read; the file name only goes into the messages. The bytes are let
    // go once decoded, so a file handed over (moved in) is never in memory twice.
    static Outcome read(
        QByteArray bytes, const QStringList &toColumns, const QString &fileName, const HeaderTitles &ownHeaders = {});

    // The text of a file's bytes and how many of its lines held bytes that were replaced.
    struct Decoded
    {
        QString text;
        qsizetype replacedLines = 0;
    };
    // The text of a file's bytes; nothing when they are not text.
    static std::optional<Decoded> decode(const QByteArray &bytes);
    // The target title a header field is first given: the title that equals it, case aside, else
    // the title the program's own export writes it for, else the first title that contains it or
    // is contained in it; nothing when none does.
    static std::optional<QString> matchingTitle(
        const QString &header, const QStringList &toColumns, const HeaderTitles &ownHeaders = {});
};
