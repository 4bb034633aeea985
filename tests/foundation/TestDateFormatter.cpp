/*
 * Tests a formatter whose percent patterns both write dates and read typed text. Writing fills the
 * fields and copies the rest of the pattern; reading takes three numbers in the sequence the
 * pattern names, whatever separates them. A read ends in one of three ways: a date, blank text
 * accepted with no value set, or a refusal. The last test feeds written text back into the reader,
 * which ties the two directions together.
 */
#include <gtest/gtest.h>

#include "LocalDates.h"
#include "foundation/VLDateFormatter.h"

namespace {

using VLTest::localDate;

struct WriteCase
{
    const char *pattern;
    QVariant value;
    // No value means the formatter gives no text at all, which is not the same as an empty text.
    std::optional<QString> expected;
};

TEST(DateFormatter, WritesTheFieldsOfADate)
{
    // A one-digit day and month tell the padded fields from the short ones: %d and %m give 05 and
    // 03, %e and %1m give 5 and 3.
    const QDateTime fifthOfMarch = localDate(2021, 3, 5, 18, 45);
    // Under %y the years 2000, 2005 and 2021 lose their century and become 00, 05 and 21, while
    // the year 100 is written whole. Text that is not blank comes back unchanged, outer spaces
    // included. Blank text, even a no-break space, gives nothing, and so do null dates, numbers
    // and lists.
    const WriteCase cases[] = {
        {"%e.%1m.%y", fifthOfMarch, QStringLiteral("5.3.21")},
        {"%d/%m/%Y", fifthOfMarch, QStringLiteral("05/03/2021")},
        {"%m-%d-%Y", localDate(2021, 11, 25), QStringLiteral("11-25-2021")},
        {"%Y年%1m月%e日", fifthOfMarch, QStringLiteral("2021年3月5日")},
        {"%d.%m.%y", localDate(2005, 1, 9), QStringLiteral("09.01.05")},
        {"%d.%m.%y", localDate(2000, 1, 9), QStringLiteral("09.01.00")},
        {"%d.%m.%y", localDate(5, 1, 9), QStringLiteral("09.01.05")},
        {"%d.%m.%y", localDate(100, 1, 9), QStringLiteral("09.01.100")},
        {"%d %d", fifthOfMarch, QStringLiteral("05 05")},
        {"no fields", fifthOfMarch, QStringLiteral("no fields")},
        {"%d/%m/%Y", QDate(2021, 3, 5), QStringLiteral("05/03/2021")},
        {"%d/%m/%Y", QStringLiteral(" typed text "), QStringLiteral(" typed text ")},
        {"%d/%m/%Y", QString(QChar(0x00A0)) + QStringLiteral("\t\n"), std::nullopt},
        {"%d/%m/%Y", QString(), std::nullopt},
        {"%d/%m/%Y", QVariant(), std::nullopt},
        {"%d/%m/%Y", QDateTime(), std::nullopt},
        {"%d/%m/%Y", 631152000.0, std::nullopt},
        {"%d/%m/%Y", QStringList {QStringLiteral("05/03/2021")}, std::nullopt},
    };
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " " << c.value.toString().toStdString());
        const VLDateFormatter formatter(QString::fromUtf8(c.pattern));
        EXPECT_EQ(formatter.stringForObjectValue(c.value), c.expected);
    }
}

struct ReadCase
{
    const char *pattern;
    const char *text;
    bool accepted;
    QDateTime expected; // invalid when accepted without a value
};

TEST(DateFormatter, ReadsThreeNumbersInThePatternsOrder)
{
    // The first number goes to the field named first, so 3/4/2021 is 3 April under %d.%m.%Y and 4
    // March under %m/%d/%Y. Anything after the third number is ignored, but a leading or doubled
    // separator is refused, and so is a pattern that lacks one of the three fields. Under %y the
    // count of digits matters as well as the value: 5 and 05 become 1905, while 0021 is the year
    // 21. The 29th of February passes in 2020 and fails in 1900, which was no leap year.
    const ReadCase cases[] = {
        // The typed separators need not be those of the pattern.
        {"%d.%m.%Y", "3/4/2021", true, localDate(2021, 4, 3)},
        {"%m/%d/%Y", "3/4/2021", true, localDate(2021, 3, 4)},
        {"%Y-%m-%d", "2021 3 4", true, localDate(2021, 3, 4)},
        {"%Y/%e/%1m", "2021.4.3", true, localDate(2021, 3, 4)},
        {"%e.%1m.%Y", "03.04.2021", true, localDate(2021, 4, 3)},
        {"%m/%d/%Y", "  3/4/2021\t", true, localDate(2021, 3, 4)},
        {"%m/%d/%Y", "1/2/2020 extra", true, localDate(2020, 1, 2)},
        {"%m/%d/%Y", "1/2/2020/7", true, localDate(2020, 1, 2)},
        {"%d.%m.%Y", "29.2.2020", true, localDate(2020, 2, 29)},
        {"%d.%m.%Y", "31.12.1999", true, localDate(1999, 12, 31)},
        {"%d.%m.%Y", "٣/٤/٢٠٢١", true, localDate(2021, 4, 3)},
        // Two-digit years: the 1900s under %y, the year as typed under %Y.
        {"%m/%d/%y", "1/2/05", true, localDate(1905, 1, 2)},
        {"%m/%d/%y", "1/2/5", true, localDate(1905, 1, 2)},
        {"%m/%d/%y", "1/2/99", true, localDate(1999, 1, 2)},
        {"%m/%d/%Y", "1/2/05", true, localDate(5, 1, 2)},
        {"%m/%d/%y", "1/2/2021", true, localDate(2021, 1, 2)},
        {"%m/%d/%y", "1/2/0021", true, localDate(21, 1, 2)},
        // Blank input clears the field.
        {"%d.%m.%Y", "", true, QDateTime()},
        {"%d.%m.%Y", " \t\r\n", true, QDateTime()},
        // Refused.
        {"%d.%m.%Y", "12//2020", false, QDateTime()},
        {"%d.%m.%Y", "/1/2/2020", false, QDateTime()},
        {"%d.%m.%Y", "1/2", false, QDateTime()},
        {"%d.%m.%Y", "1/2/", false, QDateTime()},
        {"%d.%m.%Y", "march", false, QDateTime()},
        {"%d.%m.%Y", "0/4/2021", false, QDateTime()},
        {"%d.%m.%Y", "32/1/2021", false, QDateTime()},
        {"%d.%m.%Y", "5/13/2021", false, QDateTime()},
        {"%d.%m.%Y", "5/0/2021", false, QDateTime()},
        {"%d.%m.%Y", "31/4/2021", false, QDateTime()},
        {"%d.%m.%Y", "29/2/2021", false, QDateTime()},
        {"%d.%m.%Y", "29/2/1900", false, QDateTime()},
        {"%d.%m.%Y", "1/1/0", false, QDateTime()},
        {"%d.%m.%Y", "1/1/99999999999999999999", false, QDateTime()},
        {"%d.%m.%Y", "99999999999999999999/1/2021", false, QDateTime()},
        {"%d.%m", "1/2/2021", false, QDateTime()},
        {"%m/%Y", "1/2/2021", false, QDateTime()},
        {"%d/%Y", "1/2/2021", false, QDateTime()},
        {"", "1/2/2021", false, QDateTime()},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " reading '" << c.text << "'");
        const VLDateFormatter formatter(QString::fromUtf8(c.pattern));
        // Starting from a known value shows whether the call wrote to it. Both blank and refused
        // input have to leave it alone, so a caller can tell those two apart by the returned flag
        // alone.
        const QVariant untouched = QStringLiteral("untouched");
        QVariant value = untouched;
        QString error = QStringLiteral("no error");
        EXPECT_EQ(formatter.getObjectValue(&value, QString::fromUtf8(c.text), &error), c.accepted);
        // The error text stays as it was even for refused input, so a caller cannot rely on it for
        // a message.
        EXPECT_EQ(error, QStringLiteral("no error"));
        if (c.expected.isValid()) {
            EXPECT_EQ(value, QVariant(c.expected));
        } else {
            EXPECT_EQ(value, untouched);
        }
    }
}

TEST(DateFormatter, WhatIsWrittenReadsBackAsTheSameDay)
{
    const char *patterns[] = {"%d/%m/%Y", "%e.%1m.%Y", "%Y-%m-%d", "%m/%d/%y"};
    // The years lie in the 1900s because %y loses the century: 1999 is written as 99 and read back
    // as 1999, whereas 2021 would be written as 21 and come back as 1921.
    const QDateTime dates[] = {localDate(1999, 12, 31, 23, 59), localDate(1950, 1, 1), localDate(1904, 2, 29, 12)};
    for (const char *pattern : patterns) {
        const VLDateFormatter formatter(QString::fromLatin1(pattern));
        for (const QDateTime &date : dates) {
            SCOPED_TRACE(testing::Message() << pattern << " " << date.toString(Qt::ISODate).toStdString());
            const std::optional<QString> text = formatter.stringForObjectValue(date);
            // Stops the test here, since reading through an empty optional below would be
            // undefined.
            ASSERT_TRUE(text.has_value());
            QVariant value;
            ASSERT_TRUE(formatter.getObjectValue(&value, *text));
            // The pattern holds no time, so 23:59 on 31 December 1999 comes back as the start of
            // that day.
            EXPECT_EQ(value.toDateTime(), date.date().startOfDay());
        }
    }
}

} // namespace
