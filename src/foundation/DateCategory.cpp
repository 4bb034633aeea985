/*
 * Answers day, month and year questions about two moments by comparing their Gregorian parts in
 * local time. The single-part tests go through comparePart, whose missing answer for an invalid
 * date equals none of -1, 0 and 1, so those tests come out false. The ordering by day goes through
 * compareByDay, which settles the same-day case first and then uses the order of the moments.
 */
#include "foundation/DateCategory.h"

#include "foundation/CalendarCategory.h"

#include <optional>

namespace VLCategory {

namespace {

QCalendar::YearMonthDay localParts(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    // The day is taken after the conversion: 23:30 UTC on 31 December is already 1 January in a
    // zone two hours ahead.
    return gregorianCalendar().partsFromDate(date.toLocalTime().date());
}

// Both dates valid: the comparison of their parts picked by `part`, else no answer.
template <typename Part> std::optional<int> comparePart(const QDateTime &date, const QDateTime &other, Part part)
{
    if (!date.isValid() || !other.isValid())
        return std::nullopt;
    const int mine = part(localParts(date));
    const int theirs = part(localParts(other));
    // Exactly -1, 0 or 1, because the callers test with == and not by sign.
    return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}

int monthPart(const QCalendar::YearMonthDay &parts)
{
    return parts.month;
}

int yearPart(const QCalendar::YearMonthDay &parts)
{
    return parts.year;
}

} // namespace

bool isSameDayAsDate(const QDateTime &date, const QDateTime &other)
{
    if (!date.isValid() || !other.isValid())
        return false;
    const QCalendar::YearMonthDay mine = localParts(date);
    const QCalendar::YearMonthDay theirs = localParts(other);
    return mine.year == theirs.year && mine.month == theirs.month && mine.day == theirs.day;
}

int compareByDay(const QDateTime &date, const QDateTime &other)
{
    // The second test covers two invalid dates, which are equal although isSameDayAsDate is false
    // for them.
    if (isSameDayAsDate(date, other) || date == other)
        return 0;
    return date < other ? -1 : 1;
}

bool isBeforeDate(const QDateTime &date, const QDateTime &other)
{
    // The time of day does not count: 08:00 is not before 20:00 of the same day.
    return compareByDay(date, other) < 0;
}

bool isAfterDate(const QDateTime &date, const QDateTime &other)
{
    return compareByDay(date, other) > 0;
}

bool isBeforeOrEqualToDate(const QDateTime &date, const QDateTime &other)
{
    return isBeforeDate(date, other) || isSameDayAsDate(date, other);
}

bool isAfterOrEqualToDate(const QDateTime &date, const QDateTime &other)
{
    return isAfterDate(date, other) || isSameDayAsDate(date, other);
}

bool isSameMonthAsDate(const QDateTime &date, const QDateTime &other)
{
    return comparePart(date, other, monthPart) == 0;
}

bool isBeforeMonthOfDate(const QDateTime &date, const QDateTime &other)
{
    // December 2019 is not before January 2020 here, since 12 is not below 1.
    return comparePart(date, other, monthPart) == -1;
}

bool isAfterMonthOfDate(const QDateTime &date, const QDateTime &other)
{
    return comparePart(date, other, monthPart) == 1;
}

bool isSameYearAsDate(const QDateTime &date, const QDateTime &other)
{
    return comparePart(date, other, yearPart) == 0;
}

bool isBeforeYearOfDate(const QDateTime &date, const QDateTime &other)
{
    return comparePart(date, other, yearPart) == -1;
}

bool isAfterYearOfDate(const QDateTime &date, const QDateTime &other)
{
    return comparePart(date, other, yearPart) == 1;
}

qint64 dayOfMonth(const QDateTime &date)
{
    return date.isValid() ? localParts(date).day : 0;
}

qint64 monthOfYear(const QDateTime &date)
{
    return date.isValid() ? localParts(date).month : 0;
}

qint64 yearOfCommonEra(const QDateTime &date)
{
    // Qt's Gregorian calendar has no year 0, so 0 is free to mean "no date".
    return date.isValid() ? localParts(date).year : 0;
}

} // namespace VLCategory
