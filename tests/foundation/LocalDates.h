#pragma once

#include <QDateTime>

#include "LocalClock.h"

namespace VLTest {

// A moment on the local clock, the clock every date of the program is composed on.
inline QDateTime localDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
}

} // namespace VLTest
