#pragma once

#include "foundation/VLDateFormatObject.h"
#include "foundation/VLDatePattern.h"

#include <QString>

// The user's date order and the formatters that show and read partial dates in it.
//
// The order comes from the short date pattern of the system's locale. Every formatter made here is
// new and belongs to its caller, so a change of the system's settings shows at the next call.
// A formatter for a month reads a date as the 15th of the month at 12:00 and one for a year as
// 15 June at 12:00, the stored forms of such dates; a formatter for a day reads midnight.
class VLDateUtil
{
public:
    // The system locale's short date pattern, in Qt's date-format letters ("M/d/yy", "dd.MM.yy").
    static QString systemShortDatePattern();

    // The format derived from systemShortDatePattern().
    static VLDateFormatObject dateFormatObject();

    // The format derived from a short date pattern: its day, month and year fields (two-letter and
    // four-letter years both written "yyyy"), the one character between them and their order. A
    // pattern that cannot be taken apart that way ("d MMM yyyy", "yy. M. d.") gives
    // "dd", "MM", "yyyy" and "/" in the order its day, month and year letters stand; without those
    // letters month-day-year. Patterns that can be taken apart are kept for the life of the program.
    static VLDateFormatObject dateFormatObject(const QString &shortDatePattern);

    // The day-precision pattern of dateFormatObject(), under its three names.
    static QString dateFormatString();
    static QString standardDateFormatString();
    static QString standardDateWithYearMonthDayFormatString();

    static VLDatePattern standardDateFormatter();
    static VLDatePattern standardDateWithYearMonthDayFormatter();
    static VLDatePattern standardDateWithYearMonthFormatter();
    static VLDatePattern standardDateWithYearFormatter();

    // The formatter of a precision; negative date bits, and bits above VLDateBitYear, mean a year.
    static VLDatePattern standardDateFormatterForDateBit(qint64 dateBit);
    static VLDatePattern standardDateFormatterForDateBit(qint64 dateBit, const VLDateFormatObject &format);

    // The hint shown beside a date field of that precision.
    static QString standardDateFormatStringForDateBit(qint64 dateBit);
};
