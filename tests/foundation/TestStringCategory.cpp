#include <QLocale>
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

#include "foundation/StringCategory.h"

using namespace VLCategory;

namespace {

// A marker of a case table: nullptr stands for no marker at all.
QString marker(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// The text a range covers, or "NOT FOUND".
std::string covered(const QString &text, VLRange range)
{
    if (range.location == VLNotFound)
        return "NOT FOUND";
    return text.mid(range.location, range.length).toStdString();
}

struct MarkerCase
{
    const char *text;
    const char *start;
    const char *end;
    SearchOptions options;
    const char *between;
    const char *fromTo;
};

TEST(StringCategory, MarkerRanges)
{
    const MarkerCase cases[] = {
        {"a[1]b[2]c", "[", "]", 0, "1", "[1]"},
        {"a[1]b[2]c", "[", "]", BackwardsSearch, "2", "[2]"},
        // The last start marker, then the last end marker after it.
        {"x (a (b) c)", "(", ")", BackwardsSearch, "b) c", "(b) c)"},
        {"x]y[z", "[", "]", 0, "NOT FOUND", "NOT FOUND"},
        {"x]y[z", "[", "]", BackwardsSearch, "NOT FOUND", "NOT FOUND"},
        {"a|b|c", "|", "|", 0, "b", "|b|"},
        {"a|b|c", "|", "|", BackwardsSearch, "NOT FOUND", "NOT FOUND"},
        {"abc]def]", nullptr, "]", 0, "abc", "abc]"},
        {"abc]def]", nullptr, "]", BackwardsSearch, "abc]def", "abc]def]"},
        {"ab[cd[ef", "[", nullptr, 0, "cd[ef", "[cd[ef"},
        {"ab[cd[ef", "[", nullptr, BackwardsSearch, "ef", "[ef"},
        {"whole", nullptr, nullptr, 0, "whole", "whole"},
        {"", nullptr, nullptr, 0, "", ""},
        {"a[1]", "", "]", 0, "NOT FOUND", "NOT FOUND"},
        {"a[1]", "[", "", 0, "NOT FOUND", "NOT FOUND"},
        {"", "[", "]", 0, "NOT FOUND", "NOT FOUND"},
        {"[]", "[", "]", 0, "", "[]"},
        {"x<B>Bold</b>y", "<b>", "</B>", 0, "NOT FOUND", "NOT FOUND"},
        {"x<B>Bold</b>y", "<b>", "</B>", CaseInsensitiveSearch, "Bold", "<B>Bold</b>"},
        {"<b>1</b><B>2</B>", "<b>", "</b>", CaseInsensitiveSearch | BackwardsSearch, "2", "<B>2</B>"},
        {"Price: <span>$5</span>", "<span>", "</span>", 0, "$5", "<span>$5</span>"},
    };
    for (const MarkerCase &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(std::string(c.text) + " options " + std::to_string(c.options));
        EXPECT_EQ(covered(text, rangeBetweenString(text, marker(c.start), marker(c.end), c.options)), c.between);
        EXPECT_EQ(covered(text, rangeFromString(text, marker(c.start), marker(c.end), c.options)), c.fromTo);
    }
}

TEST(StringCategory, MarkerRangesCountPositionsInTheWholeText)
{
    const QString text = QStringLiteral("a[1]b[2]c");
    const VLRange between = rangeBetweenString(text, QStringLiteral("["), QStringLiteral("]"), BackwardsSearch);
    EXPECT_EQ(between.location, 6);
    EXPECT_EQ(between.length, 1);
    const VLRange adjacent = rangeBetweenString(QStringLiteral("[]"), QStringLiteral("["), QStringLiteral("]"));
    EXPECT_EQ(adjacent.location, 1);
    EXPECT_EQ(adjacent.length, 0);
    const VLRange notFound = rangeFromString(text, QStringLiteral("{"), QStringLiteral("}"));
    EXPECT_EQ(notFound.location, VLNotFound);
    EXPECT_EQ(notFound.length, 0);
}

TEST(StringCategory, MarkerRangesWithinASpan)
{
    const QString text = QStringLiteral("a[1]b[2]c");
    struct SpanCase
    {
        VLRange span;
        const char *start;
        const char *end;
        const char *between;
    };
    const SpanCase cases[] = {
        {{4, 5}, "[", "]", "2"},
        {{0, 3}, "[", "]", "NOT FOUND"}, // the end marker lies outside
        {{2, 6}, "[", "]", "2"}, // the first "[" lies outside
        {{2, 5}, "[", "]", "NOT FOUND"},
        {{2, 4}, nullptr, nullptr, "1]b["},
        {{4, 100}, "[", "]", "2"}, // a span past the end is cut to the text
        {{100, 5}, nullptr, nullptr, ""},
        {{VLNotFound, 0}, "[", "]", "NOT FOUND"},
        {{-3, 7}, nullptr, "]", "a[1"},
    };
    for (const SpanCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.span.location) + "+" + std::to_string(c.span.length));
        EXPECT_EQ(covered(text, rangeBetweenString(text, marker(c.start), marker(c.end), 0, c.span)), c.between);
    }
    EXPECT_EQ(
        covered(text, rangeFromString(text, QStringLiteral("["), QStringLiteral("]"), BackwardsSearch, {0, 5})), "[1]");
}

QString trimmedView(const QString &text)
{
    return viewByTrimmingWhitespace(text).toString();
}

struct TextCase
{
    const char *name;
    QString (*operation)(const QString &);
    const char *input;
    const char *expected;
};

TEST(StringCategory, CleanUp)
{
    const TextCase cases[] = {
        {"trim", stringByTrimmingWhitespace, " \t\r\na b\n ", "a b"},
        {"trim", stringByTrimmingWhitespace, "\u00a0a\u00a0", "\u00a0a\u00a0"},
        {"trim", stringByTrimmingWhitespace, " \t\r\n", ""},
        {"trim", stringByTrimmingWhitespace, "as is", "as is"},
        {"trim", stringByTrimmingWhitespace, "", ""},
        {"trim a view", trimmedView, " \t\r\na b\n ", "a b"},
        {"trim a view", trimmedView, "\u00a0a\u00a0", "\u00a0a\u00a0"},
        {"trim a view", trimmedView, " \t\r\n", ""},
        {"trim a view", trimmedView, "", ""},
        {"trim punctuation", stringByTrimmingPunctuation, "$5.", "$5"},
        {"trim punctuation", stringByTrimmingPunctuation, "\u00abHi!\u00bb", "Hi"},
        {"trim punctuation", stringByTrimmingPunctuation, "...!", ""},
        {"trim punctuation", stringByTrimmingPunctuation, "(a.b)", "a.b"},
        {"strip punctuation", stringByStrippingPunctuation, "1-2.3!", "123"},
        {"strip punctuation", stringByStrippingPunctuation, "a_b (c) +d", "ab c +d"},
        {"strip dashes", stringByStrippingDashesAndWhitespace, "978-3 16\t1\r\n-4\u00a0", "97831614\u00a0"},
        {"digits", digitsOnly, "0-12-X", "012"},
        {"digits", digitsOnly, "\u0661\u0662a\u0663", "\u0661\u0662\u0663"},
        // Characters beyond the Basic Multilingual Plane are tested one code unit at a time.
        {"digits", digitsOnly, "7\U0001D7CE", "7"},
        {"no spaces", noSpaces, "a b\tc\u00a0d ", "ab\tc\u00a0d"},
        {"capitalize", capitalizedFirstLetterString, "hello world", "Hello world"},
        {"capitalize", capitalizedFirstLetterString, "\u00e9lan", "\u00c9lan"},
        {"capitalize", capitalizedFirstLetterString, "\u00dfa", "SSa"},
        {"capitalize", capitalizedFirstLetterString, "", ""},
        {"reverse name", reverseFirstLastName, "Doe, John", "John Doe"},
        {"reverse name", reverseFirstLastName, " Doe ,\tJohn ", "John Doe"},
        {"reverse name", reverseFirstLastName, "Doe, John, Jr.", "Doe, John, Jr."},
        {"reverse name", reverseFirstLastName, "John Doe", "John Doe"},
        {"reverse name", reverseFirstLastName, "Doe,", " Doe"},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.input);
        EXPECT_EQ(c.operation(QString::fromUtf8(c.input)).toStdString(), c.expected);
    }
}

TEST(StringCategory, BlankTextsHoldOnlyWhitespaceOrLineBreaks)
{
    const std::pair<const char *, bool> cases[] = {
        {"", false},
        {"\u00a0\t", false},
        {" \r\n\u000b\u000c\u0085\u2028\u2029\u3000\u2003", false},
        {"a", true},
        {" x ", true},
        {"\u200b", true}, // a zero-width space is a format character, not white space
        {"-", true},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(containsNonWhitespace(QString::fromUtf8(text)), expected);
    }
}

TEST(StringCategory, LocalizedCaseInsensitiveOrder)
{
    struct Case
    {
        const char *text;
        const char *other;
        int order;
    };
    const Case cases[] = {
        {"Dune", "dune", 0},
        {"", "", 0},
        {"apple", "Banana", -1},
        {"Zeta", "alpha", 1},
        {"Düne", "dune", 1}, // diacritics still count
        {"", "a", -1},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(std::string(test.text) + " / " + test.other);
        const int order = localizedCaseInsensitiveCompare(QString::fromUtf8(test.text), QString::fromUtf8(test.other));
        EXPECT_EQ((order > 0) - (order < 0), test.order);
    }
}

// The sort is the comparison's order, with texts equal there (by case) in a fixed order, and empty
// texts first, as the comparison puts them: in English, through collation keys, and in the C
// locale, whose keys would not ignore case. Each thread keeps the language it first compared in.
TEST(StringCategory, SortLocalizedCaseInsensitiveFollowsTheComparison)
{
    const QStringList texts {"banana", "Banana", "", "apple", "Éclair", "eclair", "Eclair", "date", "\x01", "10", "9",
        "a b", "ab", "BANANA", "Zebra", "zebra", "東京", "Ære", "co-op", "coop"};
    const QLocale before;
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        QStringList sorted = texts;
        QStringList expected = texts;
        QStringList none;
        std::thread([&] {
            sortLocalizedCaseInsensitive(sorted);
            std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) {
                const int order = localizedCaseInsensitiveCompare(a, b);
                return order != 0 ? order < 0 : a < b;
            });
            sortLocalizedCaseInsensitive(none);
        }).join();
        EXPECT_EQ(sorted, expected);
        EXPECT_TRUE(none.isEmpty());
    }
    QLocale::setDefault(before);
}

TEST(StringCategory, ReplaceString)
{
    struct Case
    {
        QString text, target, replacement, expected;
    };
    const Case cases[] = {
        {"a.b.c", ".", "-", "a-b-c"},
        {"aaa", "aa", "b", "ba"}, // from the front, without overlap
        {"ab", "a", "aa", "aab"}, // what a replacement inserts is not searched again
        {"AbA", "a", "x", "AbA"},
        {"a b", " ", QString(), "ab"},
        {"abc", "", "x", "abc"},
        {"abc", QString(), "x", "abc"},
        {"", "a", "b", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + c.target.toStdString());
        EXPECT_EQ(replaceString(c.text, c.target, c.replacement), c.expected);
    }
}

TEST(StringCategory, LinesWithoutTheirEndings)
{
    const std::pair<QString, QStringList> cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"\n", {"", ""}},
        {"", {}},
        {"a\n", {"a", ""}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n\r", {"a", "", ""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {QString::fromUtf8("a\rb\u0085c\u2028d\u2029e"), {"a", "b", "c", "d", "e"}},
        {"one line", {"one line"}},
        // Near the endings but none of them: tabs, vertical tabs and form feeds, the characters
        // next to U+0085 and U+2028.
        {QString::fromUtf8("a\tb\vc\fd\u0084e\u0086f\u2027g\u202ah"),
            {QString::fromUtf8("a\tb\vc\fd\u0084e\u0086f\u2027g\u202ah")}},
    };
    for (const auto &[text, lines] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(componentsSeparatedByLineSeparators(text), lines);
        QStringList viewed;
        for (QStringView line : lineViews(text))
            viewed << line.toString();
        EXPECT_EQ(viewed, lines);
    }
}

TEST(StringCategory, RomanNumerals)
{
    const std::pair<const char *, qint64> cases[] = {
        {"xiv", 14},
        {"MCMXCIV", 1994},
        {"mmxxv", 2025},
        {"", -1},
        {"XIV.", -1},
        {"X IV", -1},
        {"IIX", 10},
        {"IC", 99},
        {"IIII", 4},
        {"M", 1000},
    };
    for (const auto &[text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(arabicNumeralFromRomanNumeral(QString::fromUtf8(text)), value);
    }
}

TEST(StringCategory, IntegerValueReadsALeadingInteger)
{
    const std::pair<const char *, qlonglong> cases[] = {
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"  -42 ", -42},
        {"+7", 7},
        {"4.9", 4},
        {"- 3", 0},
        {"99999999999999999999", std::numeric_limits<qlonglong>::max()},
        {"-99999999999999999999", std::numeric_limits<qlonglong>::min()},
        {"-9223372036854775808", std::numeric_limits<qlonglong>::min()},
        {"9223372036854775807", std::numeric_limits<qlonglong>::max()},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(integerValue(QString::fromUtf8(text)), value) << text;
}

TEST(StringCategory, DoubleValueReadsALeadingNumber)
{
    const std::pair<const char *, double> cases[] = {
        {"127.5", 127.5},
        {"-5", -5.0},
        {" .5x", 0.5},
        {"2e3", 2000.0},
        {"2e", 2.0},
        {"3.", 3.0},
        {"abc", 0.0},
        {".", 0.0},
        {"", 0.0},
        {"1e-400", 0.0},
    };
    for (const auto &[text, value] : cases)
        EXPECT_DOUBLE_EQ(doubleValue(QString::fromUtf8(text)), value) << text;
    EXPECT_EQ(doubleValue(QStringLiteral("1e400")), std::numeric_limits<double>::infinity());
}

TEST(StringCategory, BoolValue)
{
    for (const char *yes : {"Y", "yes", "true", "T", "1", "007", " +9", "2abc"})
        EXPECT_TRUE(boolValue(QString::fromUtf8(yes))) << yes;
    for (const char *no : {"", "no", "false", "0", "000", "abc", " "})
        EXPECT_FALSE(boolValue(QString::fromUtf8(no))) << no;
}

TEST(StringCategory, CueCatReaderOutput)
{
    EXPECT_TRUE(isValidEncodedCueCatCode(QStringLiteral(".a")));
    EXPECT_FALSE(isValidEncodedCueCatCode(QStringLiteral(".")));
    EXPECT_FALSE(isValidEncodedCueCatCode(QStringLiteral("a.b.c.d")));
    EXPECT_FALSE(isValidEncodedCueCatCode(QString()));

    const std::pair<const char *, std::optional<QString>> outputs[] = {
        {".C3nZC3nZC3nYD3b6ENnZCNnY.cGen.ENr7CNT3Chz3ENj1CG.", QStringLiteral("9781843549161")},
        {".serial.type.ENr7", QStringLiteral("978")},
        {"...", QStringLiteral("")},
        {".a.b", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[output, value] : outputs) {
        SCOPED_TRACE(output);
        const auto decoded = decodedValueFromValidEncodedCueCatCode(QString::fromUtf8(output));
        ASSERT_EQ(decoded.has_value(), value.has_value());
        if (value) {
            EXPECT_EQ(*decoded, *value);
        }
    }

    const std::pair<const char *, const char *> groups[] = {
        {"ENr7", "978"},
        {"ENr", "97"},
        {"EN", "9"},
        {"E", ""},
        {"", ""},
        {"E!r7", ""},
        {"cGen", "IBN"},
    };
    for (const auto &[group, characters] : groups) {
        SCOPED_TRACE(group);
        EXPECT_EQ(decodedCueCatToken(QString::fromUtf8(group)).toStdString(), characters);
    }
    // No reader types a group that decodes above ASCII; such a group still decodes to something.
    EXPECT_EQ(decodedCueCatToken(u"----").size(), 3);
}

} // namespace
