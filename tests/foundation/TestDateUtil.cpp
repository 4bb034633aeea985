/*
 * Follows the way from a locale's short date pattern to a formatter for full or partial dates. The
 * pattern is first taken apart into fields, order and delimiter, with default fields where that
 * fails; a precision then selects which fields the formatter writes and reads. Most tests pass the
 * pattern in, so they do not depend on the machine, while one checks that the functions using the
 * system's own pattern agree with this route. Text of month or year precision reads back as a date
 * in the middle of its period.
 */
#include <gtest/gtest.h>

#include "LocalDates.h"
#include "foundation/VLDateUtil.h"

namespace {

using VLTest::localDate;

struct DerivationCase
{
    const char *shortPattern;
    const char *day; // the three patterns the format gives
    const char *month;
    quint64 order;
    const char *delimiter;
};

TEST(DateUtil, TheUsersOrderComesFromTheShortPattern)
{
    // A pattern that can be split keeps its day and month letters and its delimiter, and its year
    // becomes "yyyy": M/d/yy gives M/d/yyyy. Names, quoted words, spaces or a trailing delimiter
    // bring in dd, MM, yyyy and "/", with the order still taken from the pattern, so "d MMM yyyy"
    // has order 2. Quoted words do not disturb that order, although 'day' holds both a d and a y.
    // A year in the middle, as in M/y/d, fits none of the orders 1 to 4 and ends as order 1.
    const DerivationCase cases[] = {
        {"M/d/yy", "M/d/yyyy", "M/yyyy", 1, "/"},
        {"dd.MM.yy", "dd.MM.yyyy", "MM.yyyy", 2, "."},
        {"y-MM-dd", "yyyy-MM-dd", "yyyy-MM", 3, "-"},
        {"y/dd/MM", "yyyy/dd/MM", "yyyy/MM", 4, "/"},
        {"d/M/yy", "d/M/yyyy", "M/yyyy", 2, "/"},
        {"yyyy/M/d", "yyyy/M/d", "yyyy/M", 3, "/"},
        {"d.MM.yyyy", "d.MM.yyyy", "MM.yyyy", 2, "."},
        // A four-letter year keeps the order of the pattern.
        {"dd/MM/yyyy", "dd/MM/yyyy", "MM/yyyy", 2, "/"},
        {"dd-MM-yyyy", "dd-MM-yyyy", "MM-yyyy", 2, "-"},
        {"MM/dd/yyyy", "MM/dd/yyyy", "MM/yyyy", 1, "/"},
        // Patterns that cannot be taken apart: the default fields in the pattern's order.
        {"d MMM yyyy", "dd/MM/yyyy", "MM/yyyy", 2, "/"},
        {"MMM d, y", "MM/dd/yyyy", "MM/yyyy", 1, "/"},
        {"yy. M. d.", "yyyy/MM/dd", "yyyy/MM", 3, "/"},
        {"yyyy. MM. dd.", "yyyy/MM/dd", "yyyy/MM", 3, "/"},
        {"d.MM.yy 'г'.", "dd/MM/yyyy", "MM/yyyy", 2, "/"},
        {"dd/MMMM/yyyy", "dd/MM/yyyy", "MM/yyyy", 2, "/"},
        {"d/M/y/y", "dd/MM/yyyy", "MM/yyyy", 2, "/"},
        {"'day' d 'month' M 'year' y", "dd/MM/yyyy", "MM/yyyy", 2, "/"},
        // Nothing to go by: month-day-year.
        {"", "MM/dd/yyyy", "MM/yyyy", 1, "/"},
        {"dmy", "MM/dd/yyyy", "MM/yyyy", 1, "/"},
        {"M/y/d", "MM/dd/yyyy", "MM/yyyy", 1, "/"},
    };
    for (const DerivationCase &c : cases) {
        SCOPED_TRACE(c.shortPattern);
        const VLDateFormatObject format = VLDateUtil::dateFormatObject(QString::fromUtf8(c.shortPattern));
        EXPECT_EQ(format.dateFormatWithDateBit(VLDateBitDay), QString::fromLatin1(c.day));
        EXPECT_EQ(format.dateFormatWithDateBit(VLDateBitMonth), QString::fromLatin1(c.month));
        EXPECT_EQ(format.dateFormatWithDateBit(VLDateBitYear), QStringLiteral("yyyy"));
        EXPECT_EQ(format.formatOrder(), c.order);
        EXPECT_EQ(format.delimiter(), QString::fromLatin1(c.delimiter));
        // A second look, now from the cache for patterns that could be taken apart, agrees.
        EXPECT_EQ(VLDateUtil::dateFormatObject(QString::fromUtf8(c.shortPattern)), format);
    }
}

TEST(DateUtil, EveryShortPatternOfQtsLocalesGivesAnOrder)
{
    // Runs over whatever locales the installed Qt knows, so the checks are limits that hold for
    // any locale instead of fixed texts.
    for (const QLocale &locale :
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const QString shortPattern = locale.dateFormat(QLocale::ShortFormat);
        SCOPED_TRACE(locale.name().toStdString() + " " + shortPattern.toStdString());
        const VLDateFormatObject format = VLDateUtil::dateFormatObject(shortPattern);
        // A format object also accepts order 5, which has an empty day pattern, so a derived order
        // must stay between 1 and 4.
        EXPECT_GE(format.formatOrder(), 1u);
        EXPECT_LE(format.formatOrder(), 4u);
        // Holds for patterns with longer separators too, such as "yy. M. d.", since those fall
        // back to "/".
        EXPECT_EQ(format.delimiter().size(), 1);
        EXPECT_EQ(format.yearFormat(), QStringLiteral("yyyy"));
    }
}

TEST(DateUtil, TheSystemFormatIsThatOfTheSystemsShortPattern)
{
    // The system's pattern differs between machines, so the functions are compared with this
    // format and not with fixed text.
    const VLDateFormatObject format = VLDateUtil::dateFormatObject(VLDateUtil::systemShortDatePattern());
    EXPECT_EQ(VLDateUtil::dateFormatObject(), format);
    const QString day = format.dateFormatWithDateBit(VLDateBitDay);
    EXPECT_EQ(VLDateUtil::dateFormatString(), day);
    EXPECT_EQ(VLDateUtil::standardDateFormatString(), day);
    EXPECT_EQ(VLDateUtil::standardDateWithYearMonthDayFormatString(), day);
    EXPECT_EQ(VLDateUtil::standardDateFormatter().dateFormat(), day);
    EXPECT_EQ(VLDateUtil::standardDateWithYearMonthDayFormatter().dateFormat(), day);
    EXPECT_EQ(
        VLDateUtil::standardDateWithYearMonthFormatter().dateFormat(), format.dateFormatWithDateBit(VLDateBitMonth));
    EXPECT_EQ(VLDateUtil::standardDateWithYearFormatter().dateFormat(), QStringLiteral("yyyy"));
    // Both 7 and -1 stand for precisions past the year; converted to unsigned, -1 becomes the
    // largest number and so counts as a year.
    for (qint64 bit : {qint64(0), qint64(1), qint64(2), qint64(7), qint64(-1)}) {
        SCOPED_TRACE(bit);
        EXPECT_EQ(
            VLDateUtil::standardDateFormatterForDateBit(bit).dateFormat(), format.dateFormatWithDateBit(quint64(bit)));
        // The formatter above takes the plain pattern, such as dd/MM/yyyy, while this string is
        // the hint for display, such as DD/MM/YYYY, whose words may be translated.
        EXPECT_EQ(
            VLDateUtil::standardDateFormatStringForDateBit(bit), format.localizedDateFormatWithDateBit(quint64(bit)));
    }
}

struct PartialDateCase
{
    const char *shortPattern;
    qint64 dateBit;
    const char *text; // of the stored date below
};

TEST(DateUtil, PartialDatesInEveryOrderAndPrecision)
{
    // 5 March 2021 in its three stored forms.
    const QDateTime stored[] = {localDate(2021, 3, 5), localDate(2021, 3, 15, 12), localDate(2021, 6, 15, 12)};
    const PartialDateCase cases[] = {
        {"M/d/yy", 0, "3/5/2021"},
        {"M/d/yy", 1, "3/2021"},
        {"M/d/yy", 2, "2021"},
        {"dd.MM.yy", 0, "05.03.2021"},
        {"dd.MM.yy", 1, "03.2021"},
        {"dd.MM.yy", 2, "2021"},
        {"y-MM-dd", 0, "2021-03-05"},
        {"y-MM-dd", 1, "2021-03"},
        {"y-MM-dd", 2, "2021"},
        {"y/dd/MM", 0, "2021/05/03"},
        {"y/dd/MM", 1, "2021/03"},
        {"y/dd/MM", 2, "2021"},
        {"dd/MM/yyyy", 0, "05/03/2021"},
        {"dd/MM/yyyy", 1, "03/2021"},
        {"dd/MM/yyyy", 2, "2021"},
        {"dd/MM/yyyy", 7, "2021"},
        {"dd/MM/yyyy", -1, "2021"},
    };
    for (const PartialDateCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.shortPattern << " bit " << c.dateBit);
        const VLDateFormatObject format = VLDateUtil::dateFormatObject(QString::fromUtf8(c.shortPattern));
        const VLDatePattern formatter = VLDateUtil::standardDateFormatterForDateBit(c.dateBit, format);
        // The conversion to unsigned comes before the limit: -1 turns into a huge number and is
        // cut to the year's index, where a signed minimum would give a negative index.
        const QDateTime &expected = stored[std::min<quint64>(quint64(c.dateBit), VLDateBitYear)];
        EXPECT_EQ(formatter.stringFromDate(expected), QString::fromLatin1(c.text));
        // The text lacks the finer fields, so the formatter itself must supply the stored day and
        // hour.
        EXPECT_EQ(formatter.dateFromString(QString::fromLatin1(c.text)), expected);
    }
}

TEST(DateUtil, APartialDateShowsOnlyItsPrecisionWhateverItsStoredDay)
{
    const VLDateFormatObject format = VLDateUtil::dateFormatObject(QStringLiteral("dd.MM.yy"));
    const VLDatePattern year = VLDateUtil::standardDateFormatterForDateBit(VLDateBitYear, format);
    const VLDatePattern month = VLDateUtil::standardDateFormatterForDateBit(VLDateBitMonth, format);
    // Writing must not depend on the mid-period day that reading supplies, so the first and last
    // days of the year have to show the same text as 15 June.
    for (const QDateTime &date : {localDate(2021, 1, 1), localDate(2021, 12, 31, 23, 59), localDate(2021, 6, 15, 12)})
        EXPECT_EQ(year.stringFromDate(date), QStringLiteral("2021"));
    // One minute before the new year, a formatter writing in a clock ahead of local time would
    // show the next month.
    EXPECT_EQ(month.stringFromDate(localDate(2021, 12, 31, 23, 59)), QStringLiteral("12.2021"));
}

TEST(DateUtil, StandardFormattersRefuseImpossibleAndBlankDates)
{
    const VLDateFormatObject format = VLDateUtil::dateFormatObject(QStringLiteral("dd/MM/yyyy"));
    const VLDatePattern day = VLDateUtil::standardDateFormatterForDateBit(VLDateBitDay, format);
    const VLDatePattern month = VLDateUtil::standardDateFormatterForDateBit(VLDateBitMonth, format);
    // Besides days that do not exist, the day formatter turns down "05/03" and "2021", which have
    // too few fields; the month formatter below likewise turns down a full date. The text has to
    // fit the precision exactly.
    for (const char *text : {"31/04/2021", "29/02/2021", "", "  ", "05/03", "2021"})
        EXPECT_FALSE(day.dateFromString(QString::fromLatin1(text)).isValid()) << text;
    for (const char *text : {"13/2021", "00/2021", "", "05/03/2021"})
        EXPECT_FALSE(month.dateFromString(QString::fromLatin1(text)).isValid()) << text;
}

} // namespace
