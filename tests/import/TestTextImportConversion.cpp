/*
 * Checks how the text of a delimited file turns into values for a library. Some tests call the
 * single-field converters for numbers, dates, codes and currencies. Others go through
 * displayDictionaries(), which takes the column mappings, the rows and a kind's attributes,
 * converts by the target's type and gives one dictionary for each row that fills a checked column.
 * That call can also write to the mappings, so the lists passed to it have to be changeable.
 */
#include <QDateTime>
#include <gtest/gtest.h>

#include "document/VLDocumentKind.h"
#include "document/VLTransferAttributes.h"
#include "foundation/VLDateFormatObject.h"
#include "import/VLTextImportConversion.h"

namespace {

using Conversion = VLTextImportConversion;
using Mapping = VLDelimitedTextReader::Mapping;
using Row = VLDelimitedTextReader::DataRow;

// The attributes in which a mapping's target title is looked up to find its type.
const Conversion::Attributes &bookAttributes()
{
    return VLTransferAttributes::importableAttributes(&VLDocumentKind::book());
}

// An invalid expected value means that the conversion gives nothing, which is not the same as
// zero.
struct TypeCase
{
    const char *text;
    VLValueType type;
    QVariant expected;
};

TEST(TextImportConversion, EveryTypeConverts)
{
    // In a price the last separator decides: "1.234,56" reads as 1234.56 and "12,50" as 12.5, but
    // "1,299" has three digits after its comma and reads as 1299. Negative prices give nothing. An
    // integer without digits is 0, while a price without digits is nothing. Ratings are held to 0
    // to 5, so 7 becomes 5 and -1 becomes 0. A boolean keeps a number, so "2" stays 2. Text keeps
    // its outer spaces.
    const QList<TypeCase> cases = {
        {"12", VLValueType::Integer, 12LL},
        {"  -7 pages", VLValueType::Integer, -7LL},
        {"many", VLValueType::Integer, 0LL},
        {"12.99", VLValueType::Float, 12.99},
        {"1299", VLValueType::Float, 1299.0},
        {"12.9", VLValueType::Float, 12.9},
        {"12.5", VLValueType::Float, 12.5},
        {"12,50", VLValueType::Float, 12.5},
        {"$1,234.56", VLValueType::Float, 1234.56},
        {"1.234,56 \u20ac", VLValueType::Float, 1234.56},
        {"1 234,5", VLValueType::Float, 1234.5},
        {"1,299", VLValueType::Float, 1299.0},
        {"12.", VLValueType::Float, 12.0},
        {"-4.00", VLValueType::Float, QVariant()},
        {"\u2212"
         "4",
            VLValueType::Float, QVariant()},
        {"free", VLValueType::Float, QVariant()},
        {".5", VLValueType::Float, 0.5},
        {"0.1", VLValueType::Float, 0.1},
        {",", VLValueType::Float, QVariant()},
        {"99,999,999,999,999,999,999.99", VLValueType::Float, 1e20},
        {"3", VLValueType::Rating, 3LL},
        {"7", VLValueType::Rating, 5LL},
        {"-1", VLValueType::Rating, 0LL},
        {"three", VLValueType::Rating, 0LL},
        {"yes", VLValueType::Boolean, 1LL},
        {"Y", VLValueType::Boolean, 1LL},
        {"NO", VLValueType::Boolean, 0LL},
        {"n", VLValueType::Boolean, 0LL},
        {"true", VLValueType::Boolean, 1LL},
        {"FALSE", VLValueType::Boolean, 0LL},
        {"2", VLValueType::Boolean, 2LL},
        {"maybe", VLValueType::Boolean, 0LL},
        {" 12 Main St ", VLValueType::String, QStringLiteral(" 12 Main St ")},
    };
    for (const TypeCase &row : cases) {
        const QVariant value = Conversion::convertedValue(QString::fromUtf8(row.text), row.type);
        EXPECT_EQ(value.isValid(), row.expected.isValid()) << row.text;
        // Doubles are compared with a little rounding allowed. The price of twenty nines and a
        // fraction has no exact double; the nearest one is 1e20.
        if (row.expected.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(value.toDouble(), row.expected.toDouble()) << row.text;
        else
            EXPECT_EQ(value, row.expected) << row.text;
    }
    // Digits beyond any double's range are no price.
    EXPECT_FALSE(Conversion::priceValue(QString(400, u'9')).has_value());
}

// The format is an index into dateDicts(), and a null expected date means that the text does not
// read.
struct DateCase
{
    qsizetype format;
    const char *text;
    QDate expected;
};

TEST(TextImportConversion, TheEightDateFormats)
{
    const QDate may = QDate(2020, 5, 1);
    const QDate december = QDate(2020, 12, 31);
    // The formats come in pairs, the even one with the month before the day and the odd one the
    // other way round. "5/1" fits both orders and so shows which was used, while "12/31" fits one.
    // Single digits read too, although the displayed format is MM/DD/YYYY. The last four cases
    // give nothing: the layout is not that of format 1, April has no 31st day, the text is no
    // date, and 8 is one past the last index.
    const QList<DateCase> cases = {
        {0, "5/1/2020", may},
        {0, "12/31/2020", december},
        {1, "1/5/2020", may},
        {1, "31/12/2020", december},
        {2, "2020/5/1", may},
        {2, "2020/12/31", december},
        {3, "2020/1/5", may},
        {3, "2020/31/12", december},
        {4, "5-1-2020", may},
        {4, "12-31-2020", december},
        {5, "1-5-2020", may},
        {5, "31-12-2020", december},
        {6, "2020-5-1", may},
        {6, "2020-12-31", december},
        {7, "2020-1-5", may},
        {7, "2020-31-12", december},
        {1, "2020-12-31", QDate()},
        {1, "31/04/2020", QDate()},
        {0, "someday", QDate()},
        {8, "12/31/2020", QDate()},
    };
    ASSERT_EQ(Conversion::dateDicts().size(), 8);
    EXPECT_EQ(Conversion::dateDicts().first().displayFormat, QStringLiteral("MM/DD/YYYY"));
    for (const DateCase &row : cases) {
        const QDateTime date = Conversion::dateValue(QString::fromLatin1(row.text), row.format);
        EXPECT_EQ(date.isValid() ? date.date() : QDate(), row.expected) << row.format << " " << row.text;
    }
}

// Builds a checked mapping. What the value means depends on the target: a delimiter for a list, a
// format index for a date.
Mapping checked(const char *from, const char *to, const QVariant &value = {})
{
    return Mapping {true, QString::fromUtf8(from), QString::fromUtf8(to), value};
}

struct ListCase
{
    const char *name;
    QList<Mapping> mappings;
    Row row;
    QStringList authors;
};

TEST(TextImportConversion, ListsAreSplitAtTheirDelimiter)
{
    // A list target gathers from its columns in the order of the mappings, A and B from the first
    // and C from the second, where a plain target keeps the later column. Without a delimiter the
    // field is a single name, even if it holds a semicolon.
    const QList<ListCase> cases = {
        {"a semicolon", {checked("By", "Authors", QStringLiteral(";"))}, {{"By", "Le Guin;Tolkien"}},
            {"Le Guin", "Tolkien"}},
        {"a comma and a space", {checked("By", "Authors", QStringLiteral(", "))}, {{"By", "Le Guin, Tolkien"}},
            {"Le Guin", "Tolkien"}},
        {"pieces are trimmed, blank ones dropped", {checked("By", "Authors", QStringLiteral(";"))},
            {{"By", "Jane Q. Public; John Doe; ;"}}, {"Jane Q. Public", "John Doe"}},
        {"a whole field is trimmed", {checked("By", "Authors")}, {{"By", " Jane Q. Public "}}, {"Jane Q. Public"}},
        {"no delimiter", {checked("By", "Authors")}, {{"By", "Le Guin;Tolkien"}}, {"Le Guin;Tolkien"}},
        {"two columns, the first's first", {checked("By", "Authors", QStringLiteral(";")), checked("Also", "Authors")},
            {{"By", "A;B"}, {"Also", "C"}}, {"A", "B", "C"}},
    };
    // Copied, since displayDictionaries() may fill in a mapping's value and so needs a list it can
    // change.
    for (ListCase row : cases) {
        const QList<QVariantMap> dictionaries
            = Conversion::displayDictionaries(row.mappings, {row.row}, bookAttributes());
        ASSERT_EQ(dictionaries.size(), 1) << row.name;
        EXPECT_EQ(dictionaries.first().value(QStringLiteral("Authors")).toStringList(), row.authors) << row.name;
    }
}

TEST(TextImportConversion, RowsBecomeDisplayDictionaries)
{
    // "Title" and "Price" are each the target of two columns, so that the rows can show which one
    // wins.
    QList<Mapping> mappings = {
        checked("Title", "Title"),
        {false, QStringLiteral("Skipped"), QStringLiteral("Notes"), {}},
        checked("Finished", "Date Read"),
        checked("Cost", "Price"),
        checked("Stars", "Rating"),
        checked("Own", "Owned"),
        checked("Year", "No Such Title"),
        checked("Other Title", "Title"),
        checked("Cost Again", "Price"),
    };
    // Four rows give three dictionaries: the second fills only an unchecked column and is dropped.
    // That shifts the rest, so dictionary 1 is Emma and dictionary 2 is Persuasion.
    const QList<Row> rows = {
        {{"Title", "Dune"}, {"Skipped", "x"}, {"Finished", "12/31/2020"}, {"Cost", "12.5"}, {"Stars", "9"},
            {"Own", "Yes"}, {"Year", "1965"}},
        {{"Skipped", "only an unchecked column"}},
        {{"Title", "Emma"}, {"Other Title", "Emma, A Novel"}, {"Finished", "not a date"}, {"Cost", "-1"}},
        {{"Title", "Persuasion"}, {"Cost", "7.50"}, {"Cost Again", "free"}},
    };
    const QList<QVariantMap> dictionaries = Conversion::displayDictionaries(mappings, rows, bookAttributes());
    ASSERT_EQ(dictionaries.size(), 3);

    const QVariantMap &dune = dictionaries.at(0);
    // This row has no "Other Title" field, so the later column leaves the title alone. It takes a
    // field that is present to replace an earlier one.
    EXPECT_EQ(dune.value("Title"), QStringLiteral("Dune"));
    EXPECT_FALSE(dune.contains("Notes"));
    EXPECT_EQ(dune.value("Date Read").toDateTime().date(), QDate(2020, 12, 31));
    EXPECT_DOUBLE_EQ(dune.value("Price").toDouble(), 12.5);
    EXPECT_EQ(dune.value("Rating"), 5LL);
    EXPECT_EQ(dune.value("Owned"), 1LL);
    // A target unknown to the attributes has no type to convert by, so the year stays text.
    EXPECT_EQ(dune.value("No Such Title"), QStringLiteral("1965"));

    // A later column into the same target wins; a date or price that does not read sets nothing.
    const QVariantMap &emma = dictionaries.at(1);
    EXPECT_EQ(emma.value("Title"), QStringLiteral("Emma, A Novel"));
    EXPECT_FALSE(emma.contains("Date Read"));
    EXPECT_FALSE(emma.contains("Price"));
    // Also when the later one holds nothing that reads.
    EXPECT_FALSE(dictionaries.at(2).contains("Price"));

    // A date column never given a format reads with the first, and now says so.
    EXPECT_EQ(mappings.at(2).value, QVariant(0));
    EXPECT_FALSE(mappings.at(0).value.isValid());
}

TEST(TextImportConversion, ADateColumnReadsWithItsChosenFormat)
{
    // The chosen index may come as a number or as text, and both mean day before month here. With
    // format 0 this text would have month 31 and give no date.
    for (const QVariant &value : {QVariant(1), QVariant(QStringLiteral("1"))}) {
        QList<Mapping> mappings = {checked("Bought", "Date Obtained", value)};
        const QList<QVariantMap> dictionaries
            = Conversion::displayDictionaries(mappings, {{{"Bought", "31/12/2020"}}}, bookAttributes());
        ASSERT_EQ(dictionaries.size(), 1);
        EXPECT_EQ(dictionaries.first().value("Date Obtained").toDateTime().date(), QDate(2020, 12, 31));
    }
    // The empty text a changed target leaves means the first format.
    QList<Mapping> mappings = {checked("Bought", "Date Obtained", QString(""))};
    const QList<QVariantMap> dictionaries
        = Conversion::displayDictionaries(mappings, {{{"Bought", "12/31/2020"}}}, bookAttributes());
    ASSERT_EQ(dictionaries.size(), 1);
    EXPECT_EQ(dictionaries.first().value("Date Obtained").toDateTime().date(), QDate(2020, 12, 31));
}

// A file's dates repeat; each field still reads by its own column's format, every time it comes.
TEST(TextImportConversion, RepeatedDatesReadByTheirColumnsFormatEachTime)
{
    QList<Mapping> mappings = {checked("Bought", "Date Obtained", 0), checked("Finished", "Date Read", 1)};
    // One text, two readings: 4 March in the column with format 0 and 3 April in the one with
    // format 1. A result remembered by text alone would give one column the other's date.
    const Row same = {{"Bought", "03/04/2020"}, {"Finished", "03/04/2020"}};
    // Month 31 does not exist, so the first column gives nothing. The second holds a year alone,
    // which still reads as a partial date.
    const Row unreadable = {{"Bought", "31/04/2020"}, {"Finished", "2020"}};
    const QList<QVariantMap> dictionaries
        = Conversion::displayDictionaries(mappings, {same, unreadable, same, unreadable, same}, bookAttributes());
    ASSERT_EQ(dictionaries.size(), 5);
    for (qsizetype index = 0; index < dictionaries.size(); index += 2) {
        EXPECT_EQ(dictionaries.at(index).value("Date Obtained").toDateTime().date(), QDate(2020, 3, 4)) << index;
        EXPECT_EQ(dictionaries.at(index).value("Date Read").toDateTime().date(), QDate(2020, 4, 3)) << index;
    }
    for (qsizetype index = 1; index < dictionaries.size(); index += 2) {
        EXPECT_FALSE(dictionaries.at(index).contains("Date Obtained")) << index;
        EXPECT_EQ(dictionaries.at(index).value("Date Read").toDateTime(), Conversion::dateValue("2020", 1)) << index;
    }
}

// dateBit tells how much of the date was given. It is 0 where no date is expected and is not
// compared then.
struct PartialDateCase
{
    qsizetype format;
    const char *text;
    QDate expected;
    qint64 dateBit;
};

// A year alone and a month of a year are the partial dates the library keeps; a time after a day
// is dropped. The stored form of a partial date is the middle of its month or year.
TEST(TextImportConversion, PartialDatesAndDatesWithATimeRead)
{
    // A year gives 15 June and a month gives its 15th day. "03/2019" reads alike with formats 0
    // and 1, as there is no day to confuse with the month. "13/2019" names no month, and "65" and
    // "19650" do not have the four digits of a year.
    const QList<PartialDateCase> cases = {
        {0, "1965", QDate(1965, 6, 15), VLDateBitYear},
        {1, " 1965 ", QDate(1965, 6, 15), VLDateBitYear},
        {0, "03/2019", QDate(2019, 3, 15), VLDateBitMonth},
        {1, "03/2019", QDate(2019, 3, 15), VLDateBitMonth},
        {6, "2019-03", QDate(2019, 3, 15), VLDateBitMonth},
        {2, "2019/03", QDate(2019, 3, 15), VLDateBitMonth},
        {2, "2019/03/02 14:10:00", QDate(2019, 3, 2), VLDateBitDay},
        {6, "2019-03-02T14:10:00Z", QDate(2019, 3, 2), VLDateBitDay},
        {0, "03/02/2019 2:10 PM", QDate(2019, 3, 2), VLDateBitDay},
        {0, "03/02/2019", QDate(2019, 3, 2), VLDateBitDay},
        {0, "13/2019", QDate(), 0},
        {0, "65", QDate(), 0},
        {0, "19650", QDate(), 0},
        {0, "2019/03/02 soon", QDate(), 0},
    };
    for (const PartialDateCase &row : cases) {
        const std::optional<Conversion::PartialDate> date
            = Conversion::partialDateValue(QString::fromLatin1(row.text), row.format);
        EXPECT_EQ(date ? date->date.date() : QDate(), row.expected) << row.format << " " << row.text;
        if (date) {
            EXPECT_EQ(date->dateBit, row.dateBit) << row.text;
        }
        // dateValue() must agree with partialDateValue() on the day, though it does not tell the
        // precision.
        EXPECT_EQ(Conversion::dateValue(QString::fromLatin1(row.text), row.format).date(), row.expected) << row.text;
    }
}

struct CodeCase
{
    const char *text;
    const char *code;
};

TEST(TextImportConversion, ACodeIsTakenOutOfItsWrapping)
{
    // Digits are kept and the wrapping goes, such as quotes, brackets, hyphens and a leading
    // "ISBN". An X survives at the end, where an ISBN-10 uses it as a check digit worth ten, and
    // is put in upper case; in "X123" and "12X3" it is dropped. Text without a digit gives an
    // empty code.
    const QList<CodeCase> cases = {
        {"9780061724602", "9780061724602"},
        {"=\"9780061724602\"", "9780061724602"},
        {"[0345497503]", "0345497503"},
        {"'0345497503", "0345497503"},
        {"ISBN 0-8044-2957-X", "080442957X"},
        {"080442957x", "080442957X"},
        {"978-0-06-172460-2", "9780061724602"},
        {"X123", "123"},
        {"12X3", "123"},
        {"n/a", ""},
        {"#N/A", ""},
    };
    for (const CodeCase &row : cases)
        EXPECT_EQ(Conversion::codeValue(QString::fromLatin1(row.text)), QString::fromLatin1(row.code)) << row.text;
}

TEST(TextImportConversion, CodeColumnsTakeTheCodeAndCountTheFieldsWithout)
{
    // The third mapping has the same target but is unchecked, so "none" in its field neither
    // replaces the first row's code nor counts as unreadable.
    QList<Mapping> mappings = {checked("Title", "Title"), checked("Code", "ISBN"), {false, "Other", "ISBN", {}}};
    const QList<Row> rows = {
        {{"Title", "A"}, {"Code", "=\"9780061724602\""}, {"Other", "none"}},
        {{"Title", "B"}, {"Code", "[0345497503]"}},
        {{"Title", "C"}, {"Code", "unknown"}},
        {{"Title", "D"}},
    };
    const QList<QVariantMap> dictionaries = Conversion::displayDictionaries(mappings, rows, bookAttributes());
    ASSERT_EQ(dictionaries.size(), 4);
    EXPECT_EQ(dictionaries.at(0).value("ISBN"), QStringLiteral("9780061724602"));
    EXPECT_EQ(dictionaries.at(1).value("ISBN"), QStringLiteral("0345497503"));
    EXPECT_FALSE(dictionaries.at(2).contains("ISBN"));
    // Only the checked code columns' fields that hold something count.
    EXPECT_EQ(Conversion::unreadableCodeCount(mappings, rows), 1);
    // With this column unchecked as well, "unknown" in the third row no longer counts and 1
    // becomes 0. The fourth row did not count before either, as it has no code field.
    mappings[1].state = false;
    EXPECT_EQ(Conversion::unreadableCodeCount(mappings, rows), 0);
}

struct CurrencyCase
{
    const char *text;
    const char *code;
};

TEST(TextImportConversion, APriceNamesItsCurrency)
{
    // A code may stand before or after the amount and in either case. "CA$" has to win over the
    // bare "$" it contains, or it would read as USD. An empty result means that no currency is
    // named, and a word such as "each" is not taken for one.
    const QList<CurrencyCase> cases = {
        {"\u20ac24,50", "EUR"},
        {"24.50 EUR", "EUR"},
        {"eur 24.50", "EUR"},
        {"\u00a312.00", "GBP"},
        {"CA$12.00", "CAD"},
        {"$12.00", "USD"},
        {"\u00a51,200", "JPY"},
        {"CHF\u00a012.00", "CHF"},
        {"12.00", ""},
        {"12.00 each", ""},
    };
    for (const CurrencyCase &row : cases)
        EXPECT_EQ(Conversion::currencyCode(QString::fromUtf8(row.text)), QString::fromLatin1(row.code)) << row.text;
}

TEST(TextImportConversion, NothingCheckedIsNothingToImport)
{
    // One checked column is enough, wherever it stands; an empty list has none.
    EXPECT_FALSE(Conversion::hasCheckedColumn({}));
    EXPECT_FALSE(Conversion::hasCheckedColumn({{false, "Title", "Title", {}}}));
    EXPECT_TRUE(Conversion::hasCheckedColumn({{false, "A", "Title", {}}, checked("B", "Notes")}));
}

TEST(TextImportConversion, TargetTitlesAreSortedCaseAside)
{
    const QStringList comic
        = Conversion::toColumns(VLTransferAttributes::importableAttributes(&VLDocumentKind::comic()));
    ASSERT_GE(comic.size(), 5);
    EXPECT_EQ(comic.mid(0, 5), QStringList({"Artists", "CBDBN", "Characters", "Condition", "Copies"}));
}

} // namespace
