#include "foundation/CalendarCategory.h"

#include <limits>

namespace VLCategory {

namespace {

// Far beyond any date a person types, yet small enough that no sum below can overflow.
constexpr qint64 kComponentLimit = qint64(1) << 40;
constexpr qint64 kSecondsPerDay = 24 * 60 * 60;

// Division that rounds towards minus infinity, so that -1 seconds is the last second of the day
// before and month 0 the December of the year before.
qint64 floorDivide(qint64 value, qint64 divisor)
{
    const qint64 quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

bool withinLimit(qint64 value)
{
    return value > -kComponentLimit && value < kComponentLimit;
}

} // namespace

QCalendar gregorianCalendar()
{
    static const QCalendar calendar(QCalendar::System::Gregorian);
    return calendar;
}

QDateTime dateWithYear(
    const QCalendar &calendar, qint64 year, qint64 month, qint64 day, qint64 hour, qint64 minute, qint64 second)
{
    for (qint64 component : {year, month, day, hour, minute, second}) {
        if (!withinLimit(component))
            return {};
    }
    const qint64 monthsPerYear = calendar.maximumMonthsInYear();
    const qint64 monthIndex = month - 1;
    const qint64 monthYear = year + floorDivide(monthIndex, monthsPerYear);
    if (monthYear <= std::numeric_limits<int>::min() || monthYear >= std::numeric_limits<int>::max())
        return {};
    const int firstOfMonthIndex = int(monthIndex - floorDivide(monthIndex, monthsPerYear) * monthsPerYear);
    const QDate firstOfMonth = calendar.dateFromParts(int(monthYear), firstOfMonthIndex + 1, 1);
    if (!firstOfMonth.isValid())
        return {};

    const qint64 secondsIntoDay = hour * 3600 + minute * 60 + second;
    const qint64 dayCarry = floorDivide(secondsIntoDay, kSecondsPerDay);
    const qint64 secondOfDay = secondsIntoDay - dayCarry * kSecondsPerDay;
    const QDate date = firstOfMonth.addDays(day - 1 + dayCarry);
    if (!date.isValid())
        return {};

    const QDateTime moment(date, QTime::fromMSecsSinceStartOfDay(int(secondOfDay * 1000)), Qt::LocalTime);
    if (moment.isValid())
        return moment;
    // The clock skipped this time: count the seconds from the day's first moment instead.
    return date.startOfDay(Qt::LocalTime).addSecs(secondOfDay);
}

QDateTime dateInMiddleOfYear(const QCalendar &calendar, qint64 year)
{
    return dateWithYear(calendar, year, 6, 15, 12, 0, 0);
}

QDateTime dateAtMiddayWithYear(const QCalendar &calendar, qint64 year, qint64 month, qint64 day)
{
    return dateWithYear(calendar, year, month, day, 12, 0, 0);
}

} // namespace VLCategory
