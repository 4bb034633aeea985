/*
 * Runs three checks in turn, on the zone's name, its zone data and the offsets the clock really
 * gives in January and July, and returns the reason for the first that fails.
 */
#include "LocalClock.h"

#include <QDateTime>
#include <QTimeZone>

namespace VLTest {

namespace {
const QByteArray berlin = QByteArrayLiteral("Europe/Berlin");

// Hours east of UTC on the local clock at midday of a day well away from any clock change.
int localHoursAheadOfUtc(QDate day)
{
    // Whole hours are enough here: 3600 s gives 1 and 7200 s gives 2.
    return QDateTime(day, QTime(12, 0), Qt::LocalTime).offsetFromUtc() / 3600;
}
} // namespace

QString whyLocalClockIsNotBerlin()
{
    const QString needs = QStringLiteral("needs the local clock Europe/Berlin (CTest runs the tests with "
                                         "TZ=Europe/Berlin): ");
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    if (zone != berlin)
        return needs + QStringLiteral("the local time zone is %1").arg(QString::fromUtf8(zone));
    if (!QTimeZone(berlin).isValid())
        return needs + QStringLiteral("this machine has no zone data for it (install tzdata)");
    // Both seasons are needed: a clock fixed at UTC+1 matches in January and differs only in July,
    // 1 against 2.
    const int winter = localHoursAheadOfUtc(QDate(2021, 1, 15));
    const int summer = localHoursAheadOfUtc(QDate(2021, 7, 15));
    if (winter != 1 || summer != 2)
        return needs
            + QStringLiteral("the local clock runs %1 h ahead of UTC in winter and %2 h in summer instead of 1 h "
                             "and 2 h (is tzdata installed?)")
                  .arg(winter)
                  .arg(summer);
    return {};
}

} // namespace VLTest
