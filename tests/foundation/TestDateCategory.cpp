/*
 * Tests comparisons by calendar day, month and year, and the reading of those numbers from a date.
 * Hours never decide a result except through the local day they fall on, so a moment given in UTC
 * is first placed on the local clock. The tables hold the expected order as a sign, from which the
 * results of all the comparison functions for that row are derived. A missing date has its own
 * rules and is tested apart.
 */
#include <gtest/gtest.h>

#include "LocalDates.h"
#include "foundation/DateCategory.h"

namespace {

using VLTest::localDate;

struct DayCase
{
    const char *name;
    QDateTime date;
    QDateTime other;
    int order; // compareByDay
};

TEST(DateCategory, DayComparisonAcrossMidnight)
{
    // Elapsed time does not matter: 09:00 and 18:00 of one day are nine hours apart and equal,
    // while one second across midnight already gives -1.
    const DayCase cases[] = {
        {"morning and evening of one day", localDate(2021, 3, 5, 9), localDate(2021, 3, 5, 18), 0},
        {"evening and morning of one day", localDate(2021, 3, 5, 18), localDate(2021, 3, 5, 9), 0},
        {"first and last second of a day", localDate(2021, 3, 5), localDate(2021, 3, 5, 23, 59, 59), 0},
        {"late evening and early next morning", localDate(2021, 3, 5, 23), localDate(2021, 3, 6, 1), -1},
        {"early morning and late evening before", localDate(2021, 3, 6, 1), localDate(2021, 3, 5, 23), 1},
        {"one second apart across midnight", localDate(2021, 3, 5, 23, 59, 59), localDate(2021, 3, 6), -1},
        {"across a year end", localDate(2021, 12, 31, 23, 30), localDate(2022, 1, 1, 0, 30), -1},
        {"one moment", localDate(2021, 3, 5, 12), localDate(2021, 3, 5, 12), 0},
        {"days apart", localDate(2021, 3, 5, 23), localDate(2021, 3, 8, 1), -1},
    };
    for (const DayCase &c : cases) {
        SCOPED_TRACE(c.name);
        // One expected number drives all six checks, so the yes-or-no functions cannot drift away
        // from compareByDay.
        const bool sameDay = c.order == 0;
        EXPECT_EQ(VLCategory::compareByDay(c.date, c.other), c.order);
        EXPECT_EQ(VLCategory::isSameDayAsDate(c.date, c.other), sameDay);
        EXPECT_EQ(VLCategory::isBeforeDate(c.date, c.other), c.order < 0);
        EXPECT_EQ(VLCategory::isAfterDate(c.date, c.other), c.order > 0);
        EXPECT_EQ(VLCategory::isBeforeOrEqualToDate(c.date, c.other), c.order <= 0);
        EXPECT_EQ(VLCategory::isAfterOrEqualToDate(c.date, c.other), c.order >= 0);
    }
}

TEST(DateCategory, NoDateIsNeverTheSameDay)
{
    const QDateTime date = localDate(2021, 3, 5, 12);
    EXPECT_FALSE(VLCategory::isSameDayAsDate(date, QDateTime()));
    EXPECT_FALSE(VLCategory::isSameMonthAsDate(date, QDateTime()));
    EXPECT_FALSE(VLCategory::isSameYearAsDate(date, QDateTime()));
    EXPECT_FALSE(VLCategory::isBeforeMonthOfDate(date, QDateTime()));
    EXPECT_FALSE(VLCategory::isAfterYearOfDate(date, QDateTime()));
    // Two missing dates do not count as the same day either, so equality here never means that
    // both are absent.
    EXPECT_FALSE(VLCategory::isSameDayAsDate(QDateTime(), QDateTime()));
    // An existing date sorts after a missing one.
    EXPECT_EQ(VLCategory::compareByDay(date, QDateTime()), 1);
}

struct MonthYearCase
{
    QDateTime date;
    QDateTime other;
    int month; // order of the month numbers alone
    int year;
};

TEST(DateCategory, MonthsAndYearsCompareTheirNumbersAlone)
{
    // The month check ignores the year. January 2022 against December 2021 compares 1 with 12 and
    // gives -1, although the date is later; the year gives 1. The first row has equal months in
    // different years and counts as the same month.
    const MonthYearCase cases[] = {
        {localDate(2020, 3, 1), localDate(2021, 3, 31), 0, -1},
        {localDate(2021, 3, 31, 23, 59), localDate(2021, 4, 1), -1, 0},
        {localDate(2022, 1, 10), localDate(2021, 12, 10), -1, 1},
        {localDate(2021, 11, 10), localDate(2022, 2, 10), 1, -1},
        {localDate(2021, 6, 15, 12), localDate(2021, 6, 1), 0, 0},
    };
    for (const MonthYearCase &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString() + " / " + c.other.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(VLCategory::isSameMonthAsDate(c.date, c.other), c.month == 0);
        EXPECT_EQ(VLCategory::isBeforeMonthOfDate(c.date, c.other), c.month < 0);
        EXPECT_EQ(VLCategory::isAfterMonthOfDate(c.date, c.other), c.month > 0);
        EXPECT_EQ(VLCategory::isSameYearAsDate(c.date, c.other), c.year == 0);
        EXPECT_EQ(VLCategory::isBeforeYearOfDate(c.date, c.other), c.year < 0);
        EXPECT_EQ(VLCategory::isAfterYearOfDate(c.date, c.other), c.year > 0);
    }
}

TEST(DateCategory, MomentsCountOnTheirLocalDay)
{
    VL_SKIP_UNLESS_BERLIN();
    // 23:30 UTC on 31 December 2021 is 00:30 on 1 January 2022 on the local clock (UTC+1).
    const QDateTime newYearsEve = QDateTime(QDate(2021, 12, 31), QTime(23, 30), Qt::UTC);
    EXPECT_EQ(VLCategory::dayOfMonth(newYearsEve), 1);
    EXPECT_EQ(VLCategory::monthOfYear(newYearsEve), 1);
    EXPECT_EQ(VLCategory::yearOfCommonEra(newYearsEve), 2022);
    EXPECT_TRUE(VLCategory::isSameDayAsDate(newYearsEve, localDate(2022, 1, 1, 10)));
    EXPECT_TRUE(VLCategory::isSameYearAsDate(newYearsEve, localDate(2022, 12, 1)));
    // Only 31 minutes lie between 23:59 and 00:30, but the local day has changed. Comparing the
    // UTC date instead would give 0.
    EXPECT_EQ(VLCategory::compareByDay(newYearsEve, localDate(2021, 12, 31, 23, 59)), 1);
}

TEST(DateCategory, ComponentsOfADate)
{
    // Times close to midnight would reveal a shift to a neighbouring day.
    EXPECT_EQ(VLCategory::dayOfMonth(localDate(2021, 3, 5, 23, 59)), 5);
    EXPECT_EQ(VLCategory::monthOfYear(localDate(2021, 3, 5, 0, 0)), 3);
    EXPECT_EQ(VLCategory::yearOfCommonEra(localDate(1999, 12, 31, 23, 59, 59)), 1999);
    // A missing date gives 0, which cannot be mistaken for a real year, as the Gregorian count has
    // no year 0.
    EXPECT_EQ(VLCategory::yearOfCommonEra(QDateTime()), 0);
}

} // namespace
