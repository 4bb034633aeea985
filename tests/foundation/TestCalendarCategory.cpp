/*
 * Pins down how loose year, month, day and time numbers become a QDateTime: a number outside its
 * range carries into the neighbouring unit, and input that yields no date gives an invalid value.
 * One calendar object, created once for the file, goes into each call, so the last check on its
 * leap years underpins the others. Expected moments are built by localDate in local time, and the
 * clock-change test runs only where VL_SKIP_UNLESS_BERLIN lets it.
 */
#include <gtest/gtest.h>

#include "LocalDates.h"
#include "foundation/CalendarCategory.h"

namespace {

using VLTest::localDate;

const QCalendar gregorian = VLCategory::gregorianCalendar();

struct ComposeCase
{
    // Signed 64-bit, so that a row can hold negative numbers and both ends of the range.
    qint64 year, month, day, hour, minute, second;
    QDateTime expected; // invalid: no such date
};

TEST(CalendarCategory, ComponentsOutOfRangeCarryOver)
{
    // Month 0 is the December before month 1, so 2021-0-10 is 10 December 2020, and month -11 lies
    // twelve months before January 2021.
    const ComposeCase cases[] = {
        {2021, 3, 5, 14, 30, 15, localDate(2021, 3, 5, 14, 30, 15)},
        {2021, 4, 31, 0, 0, 0, localDate(2021, 5, 1)},
        {2021, 2, 29, 0, 0, 0, localDate(2021, 3, 1)},
        {2020, 2, 29, 0, 0, 0, localDate(2020, 2, 29)},
        {2021, 13, 1, 0, 0, 0, localDate(2022, 1, 1)},
        {2021, 0, 10, 0, 0, 0, localDate(2020, 12, 10)},
        {2021, -11, 1, 0, 0, 0, localDate(2020, 1, 1)},
        {2021, 3, 0, 0, 0, 0, localDate(2021, 2, 28)},
        {2021, 12, 31, 24, 0, 0, localDate(2022, 1, 1)},
        {2021, 1, 1, 0, 0, -1, localDate(2020, 12, 31, 23, 59, 59)},
        {2021, 1, 1, 12, 90, 0, localDate(2021, 1, 1, 13, 30)},
        {5, 1, 2, 0, 0, 0, localDate(5, 1, 2)},
        {0, 6, 15, 12, 0, 0, QDateTime()},
        {qint64(1) << 50, 1, 1, 0, 0, 0, QDateTime()},
        {2021, 1, std::numeric_limits<qint64>::max(), 0, 0, 0, QDateTime()},
        {2021, 1, 1, std::numeric_limits<qint64>::min(), 0, 0, QDateTime()},
    };
    for (const ComposeCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute
                                        << ":" << c.second);
        const QDateTime date = VLCategory::dateWithYear(gregorian, c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(date.isValid(), c.expected.isValid());
        // Rows without a date are compared by validity alone.
        if (c.expected.isValid()) {
            EXPECT_EQ(date, c.expected);
        }
    }
}

TEST(CalendarCategory, StoredFormsOfPartialDatesAreAtMidday)
{
    EXPECT_EQ(VLCategory::dateInMiddleOfYear(gregorian, 2021), localDate(2021, 6, 15, 12));
    EXPECT_EQ(VLCategory::dateInMiddleOfYear(gregorian, 1850), localDate(1850, 6, 15, 12));
    EXPECT_EQ(VLCategory::dateAtMiddayWithYear(gregorian, 2021, 3, 15), localDate(2021, 3, 15, 12));
    EXPECT_EQ(VLCategory::dateAtMiddayWithYear(gregorian, 2021, 4, 31), localDate(2021, 5, 1, 12));
}

TEST(CalendarCategory, TheSharedCalendarIsGregorian)
{
    EXPECT_TRUE(gregorian.isGregorian());
    // 2000 is divisible by 400 and keeps its leap day; 1900 is divisible by 100 only and has none.
    EXPECT_EQ(gregorian.daysInMonth(2, 2000), 29);
    EXPECT_EQ(gregorian.daysInMonth(2, 1900), 28);
}

TEST(CalendarCategory, ClockChangesKeepTheWallClockWhereItExists)
{
    VL_SKIP_UNLESS_BERLIN();
    // Spring forward on 28 March 2021 skips 02:00 to 03:00; the skipped 02:30 lands on 03:30.
    const QDateTime skipped = VLCategory::dateWithYear(gregorian, 2021, 3, 28, 2, 30, 0);
    // Stops here on an invalid date, whose time would tell nothing.
    ASSERT_TRUE(skipped.isValid());
    EXPECT_EQ(skipped.time(), QTime(3, 30));
    // Midday lies outside the skipped hour, so it stays put.
    EXPECT_EQ(VLCategory::dateAtMiddayWithYear(gregorian, 2021, 3, 28).time(), QTime(12, 0));
    // Fall back on 31 October 2021 runs 02:00 to 03:00 twice; either run shows 02:30.
    const QDateTime repeated = VLCategory::dateWithYear(gregorian, 2021, 10, 31, 2, 30, 0);
    ASSERT_TRUE(repeated.isValid());
    EXPECT_EQ(repeated.time(), QTime(2, 30));
}

} // namespace
