#include "platform/store/VLLocalTime.h"

#include <QHash>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// Enough for the distinct dates a large library reads; past it, the table starts again rather than
// growing without end.
constexpr qsizetype largestTable = 1 << 16;
constexpr qint64 millisecondsPerDay = 24 * 60 * 60 * 1000;
const qint64 julianDayOf1970 = QDate(1970, 1, 1).toJulianDay();

struct Tables
{
    // The TZ variable the answers were found under (zoneSet false: there was none).
    std::string zone;
    bool zoneSet = false;
    bool filled = false;
    QHash<qint64, QDateTime> localByUtc;
    // By the local wall-clock time and whether it is daylight-saving time: a wall-clock time that
    // comes twice (when the clocks go back) is told apart by the second.
    QHash<std::pair<qint64, bool>, qint64> utcByLocal;

    void clear()
    {
        localByUtc.clear();
        utcByLocal.clear();
        filled = false;
    }

    // Drops the answers found under another TZ variable than the present one.
    void checkZone()
    {
        const char *present = std::getenv("TZ");
        const bool presentSet = present != nullptr;
        if (filled && presentSet == zoneSet && (!presentSet || zone == present))
            return;
        clear();
        zoneSet = presentSet;
        zone = presentSet ? present : "";
        filled = true;
    }
};

Tables &tables()
{
    thread_local Tables kept;
    return kept;
}

template <class Table> void makeRoom(Table &table)
{
    if (table.size() >= largestTable)
        table.clear();
}

} // namespace

QDateTime VLLocalTime::toLocalTime(const QDateTime &date)
{
    if (!date.isValid() || date.timeSpec() != Qt::UTC)
        return date.toLocalTime();
    Tables &kept = tables();
    kept.checkZone();
    const qint64 utc = date.toMSecsSinceEpoch();
    if (const auto found = kept.localByUtc.constFind(utc); found != kept.localByUtc.cend())
        return *found;
    const QDateTime local = date.toLocalTime();
    makeRoom(kept.localByUtc);
    kept.localByUtc.insert(utc, local);
    return local;
}

qint64 VLLocalTime::toMSecsSinceEpoch(const QDateTime &date)
{
    if (!date.isValid() || date.timeSpec() != Qt::LocalTime)
        return date.toMSecsSinceEpoch();
    Tables &kept = tables();
    kept.checkZone();
    // The wall-clock time as the date holds it, read without a conversion.
    const std::pair key(
        (date.date().toJulianDay() - julianDayOf1970) * millisecondsPerDay + date.time().msecsSinceStartOfDay(),
        date.isDaylightTime());
    if (const auto found = kept.utcByLocal.constFind(key); found != kept.utcByLocal.cend())
        return *found;
    const qint64 utc = date.toMSecsSinceEpoch();
    makeRoom(kept.utcByLocal);
    kept.utcByLocal.insert(key, utc);
    return utc;
}

void VLLocalTime::clear()
{
    tables().clear();
}

void VLLocalTime::nameSystemZoneFile()
{
    // An empty TZ means UTC to glibc, and stays.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
}
