#pragma once

#include <QDateTime>
#include <QtGlobal>

// Day, month and year comparisons of dates, taken in local time on the shared Gregorian calendar
// (gregorianCalendar()). An invalid date stands for "no date": a test against it is false and its
// components are 0.
namespace VLCategory {

bool isSameDayAsDate(const QDateTime &date, const QDateTime &other);

// 0 when both fall on the same calendar day, else -1 when date is the earlier moment and 1 when
// it is the later one (an invalid date counts as earlier than any valid one).
int compareByDay(const QDateTime &date, const QDateTime &other);

bool isBeforeDate(const QDateTime &date, const QDateTime &other);
bool isAfterDate(const QDateTime &date, const QDateTime &other);
bool isBeforeOrEqualToDate(const QDateTime &date, const QDateTime &other);
bool isAfterOrEqualToDate(const QDateTime &date, const QDateTime &other);

// The month tests compare only the month numbers, whatever the years: March 2020 is the same month
// as March 2021. Callers that mean one calendar month compare the years as well.
bool isSameMonthAsDate(const QDateTime &date, const QDateTime &other);
bool isBeforeMonthOfDate(const QDateTime &date, const QDateTime &other);
bool isAfterMonthOfDate(const QDateTime &date, const QDateTime &other);

bool isSameYearAsDate(const QDateTime &date, const QDateTime &other);
bool isBeforeYearOfDate(const QDateTime &date, const QDateTime &other);
bool isAfterYearOfDate(const QDateTime &date, const QDateTime &other);

qint64 dayOfMonth(const QDateTime &date);
qint64 monthOfYear(const QDateTime &date);
qint64 yearOfCommonEra(const QDateTime &date);

} // namespace VLCategory
