/*
 * Turns a shortcut key and a moment into a date, on one of two paths. With a precision, resolve()
 * returns a date plus a dateBit of 0, 1 or 2; without one, it looks the key up in a table of moves
 * and counts from the start of the day. It reads no clock itself: the caller passes the moment,
 * which currentDate() can supply from the replaceable clock.
 */
#include "widgets/VLDateShortcut.h"

#include <QCalendar>

#include "foundation/CalendarCategory.h"

namespace {

const QString today = QStringLiteral("today");
const QString yesterday = QStringLiteral("yesterday");
const QString tomorrow = QStringLiteral("tomorrow");
const QString thisMonth = QStringLiteral("this month");
const QString thisYear = QStringLiteral("this year");
const QString lastWeek = QStringLiteral("last week");
const QString lastMonth = QStringLiteral("last month");
const QString lastYear = QStringLiteral("last year");
const QString nextWeek = QStringLiteral("next week");
const QString nextMonth = QStringLiteral("next month");
const QString nextYear = QStringLiteral("next year");

// Midnight at the start of the day `days` days, `months` months and `years` years after `now`'s
// day; a day the target month lacks (31 March less a month) falls back to the month's last day.
QDateTime startOfDayMoved(const QDateTime &now, int days, int months, int years)
{
    const QCalendar calendar = VLCategory::gregorianCalendar();
    // resolve() passes at most one non-zero step, so the order of the steps does not matter there.
    // 29 February 2024 less a year gives 28 February 2023.
    const QDate day = now.date().addYears(years, calendar).addMonths(months, calendar).addDays(days);
    return day.startOfDay();
}

// Half the days of now's month (at least 1), at 12:00: the stored form of a date held to its month.
QDateTime middleOfMonth(const QDateTime &now)
{
    const QCalendar calendar = VLCategory::gregorianCalendar();
    const QDate date = now.date();
    const QDate first(date.year(calendar), date.month(calendar), 1, calendar);
    // Counted from the first of one month to the first of the next: 31 days give day 15, 28 give
    // day 14.
    const qint64 days = first.daysTo(first.addMonths(1, calendar));
    return VLCategory::dateAtMiddayWithYear(
        calendar, date.year(calendar), date.month(calendar), std::max<qint64>(days / 2, 1));
}

// The one clock of the process, built on first use and handed out by reference so that setClock()
// can replace it. While it is empty, currentDate() asks the system.
VLDateShortcut::Clock &shortcutClock()
{
    static VLDateShortcut::Clock current;
    return current;
}

} // namespace

QDateTime VLDateShortcut::currentDate()
{
    return shortcutClock() ? shortcutClock()() : QDateTime::currentDateTime();
}

void VLDateShortcut::setClock(Clock clock)
{
    shortcutClock() = std::move(clock);
}

const QStringList &VLDateShortcut::keysWithPrecision()
{
    static const QStringList keys = {today, yesterday, thisMonth, thisYear};
    return keys;
}

const QStringList &VLDateShortcut::lendingKeys()
{
    static const QStringList keys
        = {today, yesterday, tomorrow, lastWeek, lastMonth, lastYear, nextWeek, nextMonth, nextYear};
    return keys;
}

std::optional<VLDateShortcut::Result> VLDateShortcut::resolve(
    const QString &key, const QDateTime &now, bool withPrecision)
{
    // Yesterday keeps the time of day here: from 10 May 15:30 it gives 9 May 15:30, where the
    // table below gives 9 May 00:00.
    if (withPrecision) {
        const QCalendar calendar = VLCategory::gregorianCalendar();
        if (key == today)
            return Result {now, 0};
        if (key == yesterday)
            return Result {now.addDays(-1), 0};
        if (key == thisMonth)
            return Result {middleOfMonth(now), 1};
        if (key == thisYear)
            return Result {VLCategory::dateInMiddleOfYear(calendar, now.date().year(calendar)), 2};
        return std::nullopt;
    }
    struct Move
    {
        const QString &key;
        int days, months, years;
    };
    static const Move moves[] = {
        {yesterday, -1, 0, 0},
        {tomorrow, 1, 0, 0},
        {lastWeek, -7, 0, 0},
        {lastMonth, 0, -1, 0},
        {lastYear, 0, 0, -1},
        {nextWeek, 7, 0, 0},
        {nextMonth, 0, 1, 0},
        {nextYear, 0, 0, 1},
    };
    if (key == today)
        return Result {now, std::nullopt};
    for (const Move &move : moves) {
        if (move.key == key)
            return Result {startOfDayMoved(now, move.days, move.months, move.years), std::nullopt};
    }
    return std::nullopt;
}
