#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace VLTest {

// A moment on the local clock, the clock every date of the program is composed on.
inline QDateTime localDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
}

// Clock changes are tested on the clock the test run pins; a run by hand elsewhere skips them.
inline bool localClockIsBerlin()
{
    return QTimeZone::systemTimeZoneId() == "Europe/Berlin";
}

} // namespace VLTest

#define VL_SKIP_UNLESS_BERLIN()                                                                                        \
    if (!VLTest::localClockIsBerlin())                                                                                 \
    GTEST_SKIP() << "needs the local time zone Europe/Berlin (TZ=Europe/Berlin, as CTest sets it)"
