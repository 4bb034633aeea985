#pragma once

#include <QCalendar>
#include <QDateTime>
#include <QtGlobal>

// Calendar helpers. Every date of the program's own is composed in local time (the process's time
// zone), so a date written and read back on the same machine keeps its calendar day.
namespace VLCategory {

// The one Gregorian calendar the program composes and takes apart its dates with.
QCalendar gregorianCalendar();

// The local moment with these components in the calendar. Values outside their range carry over
// as a calendar composes them: day 31 of April is 1 May, month 13 the January after, hour 24 the
// next midnight. A time that a clock change skips moves forward by the length of the skip.
// Nothing (an invalid date) when the result has no place in the calendar, such as a year 0.
QDateTime dateWithYear(
    const QCalendar &calendar, qint64 year, qint64 month, qint64 day, qint64 hour, qint64 minute, qint64 second);

// The stored form of a date known only to its year: 15 June at 12:00:00.
QDateTime dateInMiddleOfYear(const QCalendar &calendar, qint64 year);

// That day at 12:00:00; with day 15, the stored form of a date known to its month.
QDateTime dateAtMiddayWithYear(const QCalendar &calendar, qint64 year, qint64 month, qint64 day);

} // namespace VLCategory
