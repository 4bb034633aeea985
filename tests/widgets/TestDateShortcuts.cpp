/*
 * Checks how a shortcut's key and the current moment become a date, and which keys the two kinds
 * of pop-up offer. The moment is passed in, so the table can place it on month ends, leap days and
 * a clock change. With a precision the result also carries a date bit; a lending date has none.
 */
#include <QDateTime>
#include <gtest/gtest.h>
#include <optional>

#include "LocalClock.h"
#include "widgets/VLDateShortcut.h"

namespace {

QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    // Local time, midnight unless a time is given, so the expected lending dates below are mostly
    // written as bare days.
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

} // namespace

TEST(DateShortcuts, EachShortcutGivesItsDateOnTheLocalCalendar)
{
    // The clock-change cases hold only where the clocks moved on 26 March 2023, as they did in
    // Berlin.
    VL_SKIP_UNLESS_BERLIN();
    struct Case
    {
        const char *name;
        QDateTime now;
        const char *key;
        bool withPrecision;
        // Nothing when the shortcut does not act on that kind of date.
        std::optional<QDateTime> date;
        std::optional<qint64> dateBit;
    };
    // Noon on the 25th is only 23 hours before noon on this day, so taking off 24 hours instead of
    // a calendar day would give 11:00.
    const QDateTime dstDay = at(2023, 3, 26, 12, 0); // clocks went forward at 02:00
    // The expected middle of a month is noon on half its length, rounded down: 31 days give the
    // 15th, 28 and 29 both give the 14th. Month and year steps land on the last day when the
    // target month is too short, as 31 March does in February.
    const Case cases[] = {
        {"this month on 31 January", at(2023, 1, 31, 10, 30), "this month", true, at(2023, 1, 15, 12), 1},
        {"this month in February 2023", at(2023, 2, 10, 8), "this month", true, at(2023, 2, 14, 12), 1},
        {"this month in February 2024", at(2024, 2, 29, 23, 59), "this month", true, at(2024, 2, 14, 12), 1},
        {"this month on the clock-change day", dstDay, "this month", true, at(2023, 3, 15, 12), 1},
        {"this year", at(2024, 2, 10, 8), "this year", true, at(2024, 6, 15, 12), 2},
        {"today keeps the time", at(2024, 5, 5, 9, 7), "today", true, at(2024, 5, 5, 9, 7), 0},
        {"yesterday across the clock change keeps the time", dstDay, "yesterday", true, at(2023, 3, 25, 12), 0},
        {"today on a lending date is the moment", dstDay, "today", false, dstDay, std::nullopt},
        {"yesterday on a lending date starts that day", at(2023, 3, 27, 8), "yesterday", false, at(2023, 3, 26),
            std::nullopt},
        {"tomorrow is the next midnight", at(2023, 3, 25, 20), "tomorrow", false, at(2023, 3, 26), std::nullopt},
        {"31 March less a month", at(2023, 3, 31, 15), "last month", false, at(2023, 2, 28), std::nullopt},
        {"31 March less a month in a leap year", at(2024, 3, 31, 15), "last month", false, at(2024, 2, 29),
            std::nullopt},
        {"31 January and a month", at(2023, 1, 31, 15), "next month", false, at(2023, 2, 28), std::nullopt},
        {"last week", at(2023, 3, 30, 1), "last week", false, at(2023, 3, 23), std::nullopt},
        {"next week over the clock change", at(2023, 3, 20, 18), "next week", false, at(2023, 3, 27), std::nullopt},
        {"last year from 29 February", at(2024, 2, 29, 6), "last year", false, at(2023, 2, 28), std::nullopt},
        {"next year", at(2023, 7, 1, 6), "next year", false, at(2024, 7, 1), std::nullopt},
        {"no month shortcut on a lending date", dstDay, "this month", false, std::nullopt, std::nullopt},
        {"no year shortcut on a lending date", dstDay, "this year", false, std::nullopt, std::nullopt},
        {"no tomorrow beside a precision", dstDay, "tomorrow", true, std::nullopt, std::nullopt},
        {"no next week beside a precision", dstDay, "next week", true, std::nullopt, std::nullopt},
        {"an unknown title", dstDay, "someday", false, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto result = VLDateShortcut::resolve(QString::fromLatin1(c.key), c.now, c.withPrecision);
        // A fatal check, because the date of an expected result is read below without asking again
        // whether there is one.
        ASSERT_EQ(result.has_value(), c.date.has_value()) << c.name;
        if (!result)
            continue;
        EXPECT_EQ(result->date, *c.date) << c.name << ": " << result->date.toString(Qt::ISODate).toStdString();
        // An empty bit equals only another empty one, so a lending date with bit 0 would fail
        // here.
        EXPECT_EQ(result->dateBit, c.dateBit) << c.name;
    }
}

TEST(DateShortcuts, ThePopUpsOfferTheirShortcutsInOrder)
{
    // List equality covers the order and the count as well as the keys.
    EXPECT_EQ(VLDateShortcut::keysWithPrecision(), QStringList({"today", "yesterday", "this month", "this year"}));
    EXPECT_EQ(VLDateShortcut::lendingKeys(),
        QStringList({"today", "yesterday", "tomorrow", "last week", "last month", "last year", "next week",
            "next month", "next year"}));
}
