/*
 * Feeds small texts, byte arrays and a few paths on disk to the delimited text reader and compares
 * the rows, column mappings, delimiter and refusal messages that come back. Most tests walk a list
 * of cases and stream the case's name into a failure, so that one loop can cover many inputs. Text
 * cases go through readText, which encodes as UTF-8, and byte cases call Reader::read themselves
 * to control the encoding. Rows are compared as strings made by describe. The size limit is static
 * state of the reader, so the one test that lowers it does so through a scope object that puts it
 * back.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "document/VLDocumentKind.h"
#include "document/VLTransferAttributes.h"
#include "import/VLTextImportConversion.h"
#include "import/readers/VLDelimitedTextReader.h"

namespace {

using Reader = VLDelimitedTextReader;
using Row = Reader::DataRow;

// A refusal is recorded as a failure with the reader's message and an empty table is returned in
// its place, since ASSERT macros cannot be used in a function that returns a value. The caller
// then goes on and its own comparisons fail too. With toColumns left empty there are no titles to
// match, which is enough for tests that look only at rows, headers or the delimiter.
Reader::Table readText(const QString &text, const QStringList &toColumns = {})
{
    const Reader::Outcome outcome = Reader::read(text.toUtf8(), toColumns, QStringLiteral("books.csv"));
    EXPECT_TRUE(outcome.isRead()) << outcome.message.toStdString();
    return outcome.table.value_or(Reader::Table {});
}

// Writes rows as text such as {A=a|B=b} {A=c}, so that a mismatch prints something readable.
// Fields follow the iteration order of the row, and a column without a value is absent, so {A=1}
// differs from {A=1|B=}.
std::string describe(const QList<Row> &rows)
{
    QStringList lines;
    for (const Row &row : rows) {
        QStringList fields;
        for (auto field = row.cbegin(); field != row.cend(); ++field)
            fields << field.key() + QStringLiteral("=") + field.value();
        lines << QStringLiteral("{") + fields.join(QStringLiteral("|")) + QStringLiteral("}");
    }
    return lines.join(QStringLiteral(" ")).toStdString();
}

// Takes the headers from the mappings and not from the rows, because rows are keyed by header and
// so cannot show duplicates, the header's order or columns without values.
QStringList fromColumns(const Reader::Table &table)
{
    QStringList columns;
    for (const Reader::Mapping &mapping : table.keyDicts)
        columns << mapping.fromColumn;
    return columns;
}

// Every cell of the scanner's table (state, then the character met), each in one data line under
// the header "A,B".
struct ScannerCase
{
    const char *cell;
    // Only the data; the test puts the header in front. A line break outside quotes starts a
    // second row.
    const char *line;
    QList<Row> rows;
};

TEST(DelimitedTextReader, ScannerTable)
{
    // The least obvious case is "a"b,c",d. The quote after a might close the field, but b follows,
    // so the quote is kept as text and the field is quoted again. The comma before c therefore
    // belongs to the value, and only the quote before the last comma closes it: A is a"b,c and B
    // is d.
    const QList<ScannerCase> cases = {
        {"start, quote opens a quoted field", "\"x\",y", {{{"A", "x"}, {"B", "y"}}}},
        {"start, line end ends the line", "a,\nb,c", {{{"A", "a"}}, {{"A", "b"}, {"B", "c"}}}},
        {"start, delimiter ends an empty field", ",b", {{{"B", "b"}}}},
        {"start, other character begins an unquoted field", "a,b", {{{"A", "a"}, {"B", "b"}}}},
        {"unquoted, quote is kept", "a\"b,c", {{{"A", "a\"b"}, {"B", "c"}}}},
        {"unquoted, line end ends the line", "ab\ncd", {{{"A", "ab"}}, {{"A", "cd"}}}},
        {"unquoted, delimiter ends the field", "ab,cd", {{{"A", "ab"}, {"B", "cd"}}}},
        {"unquoted, other character is kept", "abc", {{{"A", "abc"}}}},
        {"after a quote, quote is a doubled quote", "\"a\"\"b\",c", {{{"A", "a\"b"}, {"B", "c"}}}},
        {"after a quote, line end ends the line", "x,\"b\"\ny", {{{"A", "x"}, {"B", "b"}}, {{"A", "y"}}}},
        {"after a quote, delimiter ends the field", "\"a\",b", {{{"A", "a"}, {"B", "b"}}}},
        {"after a quote, other character reopens the quotes", "\"a\"b,c\",d", {{{"A", "a\"b,c"}, {"B", "d"}}}},
        {"quoted, quote closes", "\"ab\",c", {{{"A", "ab"}, {"B", "c"}}}},
        {"quoted, line end is kept as one line break", "\"a\nb\",c", {{{"A", "a\nb"}, {"B", "c"}}}},
        {"quoted, delimiter is kept", "\"a,b\",c", {{{"A", "a,b"}, {"B", "c"}}}},
        {"quoted, other character is kept", "\"a b\"", {{{"A", "a b"}}}},
    };
    for (const ScannerCase &row : cases) {
        // With two columns, a delimiter wrongly kept or wrongly cut shows up as a value in the
        // wrong column or as a missing one.
        const Reader::Table table = readText(QStringLiteral("A,B\n") + QString::fromUtf8(row.line));
        EXPECT_EQ(describe(table.rows), describe(row.rows)) << row.cell;
    }
}

// A whole file, header line included, with the columns and rows it must give. The headers are
// listed apart because they can hold repeated or empty names.
struct EdgeCase
{
    const char *name;
    const char *text;
    QStringList headers;
    QList<Row> rows;
};

TEST(DelimitedTextReader, EdgeCases)
{
    // In an unquoted field one quote stays one, two become one and three become two. Where headers
    // repeat, the later column wins only if it has a value: A,A over 1,2 gives A=2, while A,A over
    // 1 and an empty field gives A=1. Inside quotes CR LF and U+2028 each come back as a single
    // \n. A line whose fields are all empty gives no row, even when one of them is a pair of
    // quotes.
    const QList<EdgeCase> cases = {
        {"a quoted field keeps its delimiter", "Name,Year\n\"Smith, John\",1999", {"Name", "Year"},
            {{{"Name", "Smith, John"}, {"Year", "1999"}}}},
        {"doubled quotes inside quotes", "A\n\"say \"\"hi\"\"\"", {"A"}, {{{"A", "say \"hi\""}}}},
        {"doubled quotes outside quotes", "A,B\na\"\"b,c", {"A", "B"}, {{{"A", "a\"b"}, {"B", "c"}}}},
        {"three quotes in a row become two", "A,B\na\"\"\"b,c", {"A", "B"}, {{{"A", "a\"\"b"}, {"B", "c"}}}},
        {"a field of two quotes has no value", "A,B\n\"\",c", {"A", "B"}, {{{"B", "c"}}}},
        {"a quoted blank is a blank", "A,B\n\" \",c", {"A", "B"}, {{{"A", " "}, {"B", "c"}}}},
        {"a quoted line break under LF", "A,B\n\"one\ntwo\",c\n", {"A", "B"}, {{{"A", "one\ntwo"}, {"B", "c"}}}},
        {"a quoted line break under CR LF", "A,B\r\n\"one\r\ntwo\",c\r\n", {"A", "B"},
            {{{"A", "one\ntwo"}, {"B", "c"}}}},
        {"several quoted line breaks, blank and at the ends", "A,B\n\"\none\r\n\ntwo\u2028\",c", {"A", "B"},
            {{{"A", "\none\n\ntwo\n"}, {"B", "c"}}}},
        {"blank and delimiter-only lines give no row", "A,B\n\n,\n,,,\n\"\",\nx,y\n\n", {"A", "B"},
            {{{"A", "x"}, {"B", "y"}}}},
        {"a blank first line is one empty column", "\na,b\nc", {""}, {{{"", "a,b"}}, {{"", "c"}}}},
        {"a quoted header keeps its quotes", "\"Title\",B\nx,y", {"\"Title\"", "B"},
            {{{"\"Title\"", "x"}, {"B", "y"}}}},
        {"an empty header field is a column", "A,,C\n1,2,3", {"A", "", "C"}, {{{"A", "1"}, {"", "2"}, {"C", "3"}}}},
        {"duplicate headers read the later column", "A,A\n1,2", {"A", "A"}, {{{"A", "2"}}}},
        {"an empty later duplicate leaves the earlier", "A,A\n1,", {"A", "A"}, {{{"A", "1"}}}},
        {"fields come sorted whatever the header's order", "C,A,B\n3,1,2", {"C", "A", "B"},
            {{{"A", "1"}, {"B", "2"}, {"C", "3"}}}},
        {"a short line lacks the later columns", "A,B,C\n1", {"A", "B", "C"}, {{{"A", "1"}}}},
        {"a long line loses the extra fields", "A,B\n1,2,3,4", {"A", "B"}, {{{"A", "1"}, {"B", "2"}}}},
        {"header only", "A,B\n", {"A", "B"}, {}},
        {"header only, no line break", "A,B", {"A", "B"}, {}},
        {"mixed line ends", "A\rx\r\ny\nz\u2028w", {"A"}, {{{"A", "x"}}, {{"A", "y"}}, {{"A", "z"}}, {{"A", "w"}}}},
        {"control characters but tab and line breaks are left out of values",
            "A,B\n\u0001a\u001bb\uffff,\"x\ty\u0007\nz\"", {"A", "B"}, {{{"A", "ab"}, {"B", "x\ty\nz"}}}},
    };
    for (const EdgeCase &row : cases) {
        const Reader::Table table = readText(QString::fromUtf8(row.text));
        // Checked apart from the rows, since a file with only a header has columns but nothing for
        // describe to show.
        EXPECT_EQ(fromColumns(table), row.headers) << row.name;
        EXPECT_EQ(describe(table.rows), describe(row.rows)) << row.name;
    }
}

TEST(DelimitedTextReader, AFinalLineBreakChangesNothing)
{
    for (const char *ending : {"\n", "\r\n", "\r"}) {
        // The last record holds a quoted line break, so there are three lines of data but two
        // rows. An ending after it must neither add a row nor lengthen the last field.
        const QString text = QStringLiteral("A,B\n1,2\n\"3\n4\",5");
        const Reader::Table without = readText(text);
        const Reader::Table with = readText(text + QString::fromLatin1(ending));
        EXPECT_EQ(describe(with.rows), describe(without.rows)) << ending;
        // Comparing the two readings alone would also pass if both had lost the same row.
        EXPECT_EQ(with.rows.size(), 2);
    }
}

struct DelimiterCase
{
    const char *firstLine;
    const char *delimiter;
    QStringList headers;
};

// The data line is a,b\tc in every case and holds both characters, so only the first line can make
// the difference. A tab wins over a comma: "Title\tAuthors, Editors" is two columns, the second
// with its comma. A first line with neither counts as tab delimited.
TEST(DelimitedTextReader, DelimiterComesFromTheFirstLine)
{
    const QList<DelimiterCase> cases = {
        {"Title\tAuthors", "\t", {"Title", "Authors"}},
        {"Title,Authors", ",", {"Title", "Authors"}},
        {"Title\tAuthors, Editors", "\t", {"Title", "Authors, Editors"}},
        {"Title", "\t", {"Title"}},
    };
    for (const DelimiterCase &row : cases) {
        const Reader::Table table = readText(QString::fromUtf8(row.firstLine) + QStringLiteral("\na,b\tc"));
        EXPECT_EQ(table.delimiter, QString::fromLatin1(row.delimiter)) << row.firstLine;
        EXPECT_EQ(fromColumns(table), row.headers) << row.firstLine;
    }
    // A single column: the tab cuts nothing, so the whole line is one field.
    const Reader::Table single = readText(QStringLiteral("Title\nDune, Part One"));
    EXPECT_EQ(describe(single.rows), describe({{{"Title", "Dune, Part One"}}}));
}

struct MatchCase
{
    const VLDocumentKind *kind;
    const char *header;
    const char *toColumn;
    // Tells whether the header found a title. It has to be read along with toColumn, because the
    // mapping names a title even without a match: Year for a book gives ISBN with state false.
    bool state;
};

TEST(DelimitedTextReader, HeadersAreMatchedToTheKindsTitles)
{
    // Case and quotes around the header do not count, and a header that is only part of a title is
    // enough, as Dat is for Date Added. An equal title goes before one that merely contains the
    // header, so for a movie Rating stays with Rating while Audience goes to Audience Rating.
    const QList<MatchCase> cases = {
        {&VLDocumentKind::book(), "Title", "Title", true},
        {&VLDocumentKind::book(), "title", "Title", true},
        {&VLDocumentKind::book(), "\"Title\"", "Title", true},
        {&VLDocumentKind::book(), "Read", "Read", true},
        {&VLDocumentKind::book(), "Dat", "Date Added", true},
        {&VLDocumentKind::book(), "Name", "Lent To Name", true},
        {&VLDocumentKind::book(), "Year", "ISBN", false},
        {&VLDocumentKind::book(), "", "ISBN", false},
        {&VLDocumentKind::album(), "Listened", "Listened", true},
        {&VLDocumentKind::album(), "Year", "ISBN", false},
        {&VLDocumentKind::movie(), "Director", "Directors", true},
        {&VLDocumentKind::comic(), "Artist", "Artists", true},
        {&VLDocumentKind::comic(), "Title", "Title", true},
        // A header that is a title wins over an earlier title that contains it.
        {&VLDocumentKind::book(), "Price Paid", "Price Paid", true},
        {&VLDocumentKind::book(), "price paid", "Price Paid", true},
        {&VLDocumentKind::book(), "Original Language", "Original Language", true},
        {&VLDocumentKind::comic(), "Read", "Read", true},
        {&VLDocumentKind::movie(), "Rating", "Rating", true},
        {&VLDocumentKind::movie(), "Audience", "Audience Rating", true},
    };
    for (const MatchCase &row : cases) {
        const QStringList toColumns
            = VLTextImportConversion::toColumns(VLTransferAttributes::importableAttributes(row.kind));
        // The second column puts a comma in the first line, which makes the comma the delimiter
        // and lets the empty header be a field of its own. Zzz stands last, so the header under
        // test is the first mapping.
        const Reader::Table table = readText(QString::fromUtf8(row.header) + QStringLiteral(",Zzz\nx"), toColumns);
        ASSERT_FALSE(table.keyDicts.isEmpty()) << row.header;
        const Reader::Mapping &mapping = table.keyDicts.first();
        EXPECT_EQ(mapping.fromColumn, QString::fromUtf8(row.header));
        EXPECT_EQ(mapping.toColumn, QString::fromUtf8(row.toColumn)) << row.header;
        EXPECT_EQ(mapping.state, row.state) << row.header;
        // Reading pairs the columns and leaves the mapping's value unset.
        EXPECT_FALSE(mapping.value.isValid()) << row.header;
    }
}

TEST(DelimitedTextReader, TheProgramsOwnHeadersMapToTheirTitles)
{
    const QStringList toColumns
        = VLTextImportConversion::toColumns(VLTransferAttributes::importableAttributes(&VLDocumentKind::book()));
    // Maps a header as the program writes it to the title it means. Only a header that plain
    // matching would send to the wrong title needs an entry.
    const Reader::HeaderTitles ownHeaders = {{QStringLiteral("Lent To"), QStringLiteral("Lent To Name")}};
    const Reader::Outcome outcome = Reader::read(QByteArray("Lent To,Lent To Email,Out\nAnn,ann@example.org,Yes\n"),
        toColumns, QStringLiteral("export.txt"), ownHeaders);
    ASSERT_TRUE(outcome.isRead());
    // Asserted and not just expected, because the at() calls below are invalid on a shorter list.
    ASSERT_EQ(outcome.table->keyDicts.size(), 3);
    EXPECT_EQ(outcome.table->keyDicts.at(0).toColumn, QStringLiteral("Lent To Name"));
    EXPECT_EQ(outcome.table->keyDicts.at(1).toColumn, QStringLiteral("Lent To Email"));
    // Another header is matched as before.
    EXPECT_EQ(outcome.table->keyDicts.at(2).toColumn, QStringLiteral("Lent Out"));
    // Without the export's headers "Lent To" is only contained in the first title that holds it.
    EXPECT_EQ(Reader::matchingTitle(QStringLiteral("Lent To"), toColumns), QStringLiteral("Lent To Email"));
}

struct StrayByteCase
{
    const char *name;
    QByteArray bytes;
    QStringList titles;
    // Counts lines, not characters: two stray bytes on one line give two replacement characters in
    // the title but a count of 1.
    qsizetype replacedLines;
};

// Names written in UTF-8 ("Miéville" twice in every line but the slipped one) and one line where a
// program wrote a Latin-1 byte, or two, into the file.
TEST(DelimitedTextReader, AUtf8FileWithStrayBytesIsReadAsUtf8)
{
    // Four valid two-byte sequences, two on each line of names.
    const QByteArray names = "Title\nMi\xc3\xa9ville \xc3\xa0 Paris\nNa\xc3\xafve Caf\xc3\xa9\n";
    const QString replaced = QStringLiteral("Caf\ufffd");
    // In the mixed cases the valid sequences outnumber the stray bytes, 4 to 1, 4 to 2 and 3 to 2,
    // and the file stays UTF-8 with U+FFFD for each stray byte. In the last case no valid sequence
    // exists, so the same byte \xe9 is read as é and nothing counts as replaced.
    const QList<StrayByteCase> cases = {
        {"valid UTF-8", names + "Caf\xc3\xa9\n", {"Mi\u00e9ville \u00e0 Paris", "Na\u00efve Caf\u00e9", "Caf\u00e9"},
            0},
        {"one stray byte", names + "Caf\xe9\n", {"Mi\u00e9ville \u00e0 Paris", "Na\u00efve Caf\u00e9", replaced}, 1},
        {"two stray bytes on one line", names + "Caf\xe9\xe9\n",
            {"Mi\u00e9ville \u00e0 Paris", "Na\u00efve Caf\u00e9", replaced + QStringLiteral("\ufffd")}, 1},
        {"stray bytes on two lines", "Title\nMi\xc3\xa9ville \xc3\xa0 Paris\xc3\xa9\nCaf\xe9\nCaf\xe9\r\n",
            {"Mi\u00e9ville \u00e0 Paris\u00e9", replaced, replaced}, 2},
        {"a stray byte after the mark", "\xEF\xBB\xBF" + names + "Caf\xe9",
            {"Mi\u00e9ville \u00e0 Paris", "Na\u00efve Caf\u00e9", replaced}, 1},
        {"no UTF-8 at all is Windows-1252", "Title\nMi\xe9ville\nCaf\xe9\n", {"Mi\u00e9ville", "Caf\u00e9"}, 0},
    };
    for (const StrayByteCase &row : cases) {
        const Reader::Outcome outcome = Reader::read(row.bytes, {}, QStringLiteral("x.txt"));
        ASSERT_TRUE(outcome.isRead()) << row.name << ": " << outcome.message.toStdString();
        QStringList titles;
        // Title is the only column and a line without a value gives no row, so each row has the
        // key that constFind needs; value() on a failed find would be undefined. In the case with
        // a mark this also needs the mark to be left out of the header.
        for (const Row &line : outcome.table->rows)
            titles << line.constFind(QStringLiteral("Title")).value();
        EXPECT_EQ(titles, row.titles) << row.name;
        EXPECT_EQ(outcome.table->replacedLines, row.replacedLines) << row.name;
    }
}

// Returns the text as bytes in the named encoding. The marks are written by hand because
// QStringEncoder adds none unless asked. A name that matches no branch gives plain UTF-8 without a
// mark.
QByteArray encoded(const QString &text, const char *encoding)
{
    const QString name = QString::fromLatin1(encoding);
    if (name == QLatin1String("UTF-8 with mark"))
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    if (name == QLatin1String("UTF-16LE"))
        return QByteArray("\xFF\xFE") + QStringEncoder(QStringEncoder::Utf16LE).encode(text);
    if (name == QLatin1String("UTF-16BE"))
        return QByteArray("\xFE\xFF") + QStringEncoder(QStringEncoder::Utf16BE).encode(text);
    if (name == QLatin1String("Windows-1252")) {
        QStringEncoder encoder("windows-1252");
        const QByteArray bytes = encoder.encode(text);
        // Catches a character that Windows-1252 lacks, which would otherwise be replaced in
        // silence and make the rows differ for the wrong reason. The accented letters and the euro
        // sign used here all exist in it.
        EXPECT_FALSE(encoder.hasError());
        return bytes;
    }
    return text.toUtf8();
}

TEST(DelimitedTextReader, EveryEncodingAndLineEndGivesTheSameRows)
{
    // The comma in 12,50 must stay in its value, since the header makes the tab the delimiter. The
    // last field is empty, so the second expected row has no Notes at all.
    const QStringList lines = {QStringLiteral("Title\tPrice\tNotes"),
        QStringLiteral("Caf\u00e9\t\u20ac5\t\"two\nlines\""), QStringLiteral("Na\u00efve\t12,50\t")};
    const QList<Row> expected = {{{"Title", "Caf\u00e9"}, {"Price", "\u20ac5"}, {"Notes", "two\nlines"}},
        {{"Title", "Na\u00efve"}, {"Price", "12,50"}}};
    for (const char *encoding : {"UTF-8", "UTF-8 with mark", "UTF-16LE", "UTF-16BE", "Windows-1252"}) {
        for (const char *ending : {"\n", "\r\n", "\r"}) {
            QString text = lines.join(QStringLiteral("\n"));
            // Runs over the joined text, so the break inside the quoted note changes along with
            // the line ends. The expected note holds \n for each ending.
            text.replace(QStringLiteral("\n"), QString::fromLatin1(ending));
            const Reader::Outcome outcome = Reader::read(encoded(text, encoding), {}, QStringLiteral("x.txt"));
            ASSERT_TRUE(outcome.isRead()) << encoding << " " << outcome.message.toStdString();
            EXPECT_EQ(outcome.table->delimiter, QStringLiteral("\t"));
            // The ending is printed as hex because a bare CR or LF would not be visible in the
            // message.
            EXPECT_EQ(describe(outcome.table->rows), describe(expected))
                << encoding << " " << QByteArray(ending).toHex().toStdString();
        }
    }
}

struct BrokenCase
{
    const char *name;
    // Cases with a NUL inside pass an explicit length, because QByteArray would otherwise stop at
    // the first NUL. "Title\nDu\0ne" is 11 bytes; cut at the NUL it would be a valid file. The
    // literals after a mark are split because a hex escape takes in every hex digit that follows,
    // so "\xFE" directly before A would become one longer escape.
    QByteArray bytes;
    const char *reason;
};

TEST(DelimitedTextReader, BrokenFilesAreRefusedWithTheirReason)
{
    const QList<BrokenCase> cases = {
        {"an unclosed quote", QByteArray("Title,Notes\nDune,ok\nEmma,\"never closed\nRest,of file\n"),
            "line 3 opens a quoted field that is never closed"},
        {"an unclosed quote in the header", QByteArray("\"Title,Notes\nDune,ok"),
            "line 1 opens a quoted field that is never closed"},
        {"an undefined Windows-1252 byte", QByteArray("Title\nCaf\xe9 \x81"), "it is not a text file"},
        {"a NUL byte", QByteArray("Title\nDu\0ne", 11), "it is not a text file"},
        {"a NUL character in UTF-16",
            QByteArray("\xFF\xFE"
                       "A\0\0\0",
                6),
            "it is not a text file"},
        {"UTF-16 of an odd length",
            QByteArray("\xFF\xFE"
                       "A\0B",
                5),
            "it is not a text file"},
        {"an unpaired surrogate",
            QByteArray("\xFF\xFE"
                       "\x00\xD8"
                       "A\0",
                6),
            "it is not a text file"},
        {"bad UTF-8 after its mark",
            QByteArray("\xEF\xBB\xBF"
                       "Caf\xe9"),
            "it is not a text file"},
        {"an empty file", QByteArray(), "it is empty"},
        {"a mark and nothing else", QByteArray("\xEF\xBB\xBF"), "it is empty"},
        {"a blank file", QByteArray(" \n\t\r\n  \n"), "it holds only blank lines"},
    };
    for (const BrokenCase &row : cases) {
        // The bytes are passed directly, so the name serves only the message.
        const Reader::Outcome outcome = Reader::read(row.bytes, {QStringLiteral("Title")}, QStringLiteral("shelf.csv"));
        EXPECT_FALSE(outcome.isRead()) << row.name;
        EXPECT_TRUE(outcome.message.contains(QString::fromLatin1(row.reason)))
            << row.name << ": " << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.contains(QStringLiteral("shelf.csv"))) << row.name;
    }
}

// Lowers the reader's limit for as long as the object lives. The destructor also runs when an
// ASSERT leaves the test early, so later tests in the same process do not inherit the small limit.
class ScopedSizeLimit
{
public:
    explicit ScopedSizeLimit(qint64 bytes)
        : m_saved(Reader::sizeLimit())
    {
        // The old limit is already in m_saved, as member initialisers run before the body.
        Reader::setSizeLimit(bytes);
    }
    ~ScopedSizeLimit() { Reader::setSizeLimit(m_saved); }

private:
    qint64 m_saved;
};

TEST(DelimitedTextReader, FilesAreReadUpToTheLimit)
{
    // The default of 268435456 bytes has to be checked before the scope object below replaces it.
    EXPECT_EQ(Reader::sizeLimit(), qint64(256) * 1024 * 1024);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("shelf.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Exactly 11 bytes, 6 for the header line and 5 for the title, as the file is opened without
    // newline translation.
    file.write("Title\nDune\n");
    // Closing flushes the text to disk, so that readFile finds all of it through the path.
    file.close();

    const Reader::Outcome read = Reader::readFile(path, {QStringLiteral("Title")});
    ASSERT_TRUE(read.isRead()) << read.message.toStdString();
    EXPECT_EQ(describe(read.table->rows), describe({{{"Title", "Dune"}}}));

    // One byte less than the file holds, so the same input that was just read is now refused.
    const ScopedSizeLimit limit(10);
    // The limit applies to both ways in, by path and by bytes, and each refusal names the file.
    for (const Reader::Outcome &refused :
        {Reader::readFile(path, {}), Reader::read(QByteArray("Title\nDune\n"), {}, QStringLiteral("shelf.csv"))}) {
        EXPECT_FALSE(refused.isRead());
        EXPECT_TRUE(refused.message.contains(QStringLiteral("the largest file that can be imported")))
            << refused.message.toStdString();
        EXPECT_TRUE(refused.message.contains(QStringLiteral("shelf.csv")));
    }
}

TEST(DelimitedTextReader, AFileThatCannotBeReadSaysSo)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The first path does not exist. The second is a folder, which exists but cannot be read as a
    // file, and both must end in the same kind of message.
    for (const QString &path : {folder.filePath(QStringLiteral("missing.csv")), folder.path()}) {
        const Reader::Outcome outcome = Reader::readFile(path, {});
        EXPECT_FALSE(outcome.isRead());
        EXPECT_TRUE(outcome.message.contains(QStringLiteral("it cannot be read"))) << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.contains(QFileInfo(path).fileName()));
    }
}

} // namespace
