#include <QDateTime>
#include <QList>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <time.h>

#include "platform/store/VLLocalTime.h"

namespace {

// Runs each test under a time zone of its own and puts the process's zone back afterwards.
class LocalTime : public testing::Test
{
protected:
    void SetUp() override
    {
        m_hadZone = qEnvironmentVariableIsSet("TZ");
        m_zone = qgetenv("TZ");
    }

    void TearDown() override
    {
        if (m_hadZone)
            qputenv("TZ", m_zone);
        else
            qunsetenv("TZ");
        tzset();
        VLLocalTime::clear();
    }

    static void useZone(const char *zone)
    {
        qputenv("TZ", zone);
        tzset();
    }

    // Everything a reader of the date can see of it.
    static void expectSame(const QDateTime &kept, const QDateTime &expected, const QString &what)
    {
        EXPECT_EQ(kept.timeSpec(), expected.timeSpec()) << what.toStdString();
        EXPECT_EQ(kept.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch()) << what.toStdString();
        EXPECT_EQ(kept.toString(Qt::ISODateWithMs), expected.toString(Qt::ISODateWithMs)) << what.toStdString();
        EXPECT_EQ(kept.toString(), expected.toString()) << what.toStdString();
        EXPECT_EQ(kept.isDaylightTime(), expected.isDaylightTime()) << what.toStdString();
        EXPECT_EQ(kept.offsetFromUtc(), expected.offsetFromUtc()) << what.toStdString();
    }

private:
    bool m_hadZone = false;
    QByteArray m_zone;
};

struct Transition
{
    const char *zone;
    // A UTC moment a few hours before the clocks change.
    QDateTime before;
};

// The clocks going forward and back in zones north and south of the equator, and one that moves
// them by half an hour.
const QList<Transition> transitions {
    {"Europe/Berlin", QDateTime(QDate(2024, 3, 31), QTime(0, 0), Qt::UTC)},
    {"Europe/Berlin", QDateTime(QDate(2024, 10, 27), QTime(0, 0), Qt::UTC)},
    {"America/New_York", QDateTime(QDate(2024, 3, 10), QTime(4, 0), Qt::UTC)},
    {"America/New_York", QDateTime(QDate(2024, 11, 3), QTime(3, 0), Qt::UTC)},
    {"Australia/Lord_Howe", QDateTime(QDate(2024, 4, 6), QTime(12, 0), Qt::UTC)},
    {"Australia/Lord_Howe", QDateTime(QDate(2024, 10, 5), QTime(12, 0), Qt::UTC)},
};

TEST_F(LocalTime, UtcDatesTurnLocalAsQtTurnsThemAcrossEveryChangeOfTheClocks)
{
    for (const Transition &transition : transitions) {
        useZone(transition.zone);
        // Every quarter of an hour over six hours, asked twice: found, then kept.
        for (int round = 0; round < 2; ++round) {
            for (int quarter = 0; quarter < 24; ++quarter) {
                const QDateTime utc = transition.before.addSecs(qint64(quarter) * 15 * 60);
                const QString what = QStringLiteral("%1 %2 (round %3)")
                                         .arg(QString::fromLatin1(transition.zone), utc.toString(Qt::ISODate))
                                         .arg(round);
                expectSame(VLLocalTime::toLocalTime(utc), utc.toLocalTime(), what);
            }
        }
    }
}

TEST_F(LocalTime, LocalDatesGiveTheirMomentAsQtGivesItAcrossEveryChangeOfTheClocks)
{
    for (const Transition &transition : transitions) {
        useZone(transition.zone);
        QList<QDateTime> locals;
        for (int quarter = 0; quarter < 24; ++quarter) {
            // From the moment: a wall-clock time that comes twice is there once for each moment.
            const QDateTime utc = transition.before.addSecs(qint64(quarter) * 15 * 60);
            locals << utc.toLocalTime();
            // From the wall-clock time, including those the clocks skip.
            const QDateTime local = transition.before.toLocalTime().addSecs(qint64(quarter) * 15 * 60);
            locals << QDateTime(local.date(), local.time(), Qt::LocalTime);
        }
        for (int round = 0; round < 2; ++round) {
            for (const QDateTime &local : std::as_const(locals)) {
                EXPECT_EQ(VLLocalTime::toMSecsSinceEpoch(local), local.toMSecsSinceEpoch())
                    << transition.zone << " " << local.toString(Qt::ISODate).toStdString() << " dst "
                    << local.isDaylightTime() << " round " << round;
            }
        }
    }
}

TEST_F(LocalTime, AnswersFollowAChangeOfTheZone)
{
    const QDateTime summer(QDate(2024, 7, 1), QTime(12, 0), Qt::UTC);
    const QDateTime noonInBerlin = summer.addSecs(-2 * 60 * 60);
    useZone("Europe/Berlin");
    const QDateTime inBerlin = VLLocalTime::toLocalTime(summer);
    const QDateTime localNoon(QDate(2024, 7, 1), QTime(12, 0), Qt::LocalTime);
    EXPECT_EQ(inBerlin.time(), QTime(14, 0));
    EXPECT_EQ(VLLocalTime::toMSecsSinceEpoch(localNoon), noonInBerlin.toMSecsSinceEpoch());

    useZone("America/New_York");
    const QDateTime inNewYork = VLLocalTime::toLocalTime(summer);
    expectSame(inNewYork, summer.toLocalTime(), QStringLiteral("New York"));
    EXPECT_EQ(inNewYork.time(), QTime(8, 0));
    const QDateTime localNoonThere(QDate(2024, 7, 1), QTime(12, 0), Qt::LocalTime);
    EXPECT_EQ(VLLocalTime::toMSecsSinceEpoch(localNoonThere), summer.addSecs(4 * 60 * 60).toMSecsSinceEpoch());

    // Back to the first zone: its answers are found afresh, not taken from before.
    useZone("Europe/Berlin");
    EXPECT_EQ(VLLocalTime::toLocalTime(summer).time(), QTime(14, 0));
    VLLocalTime::clear();
    EXPECT_EQ(VLLocalTime::toLocalTime(summer).time(), QTime(14, 0));
}

TEST_F(LocalTime, OtherDatesAreConvertedAsTheyAre)
{
    useZone("Europe/Berlin");
    const QDateTime offset(QDate(2024, 1, 15), QTime(9, 30), Qt::OffsetFromUTC, 5 * 60 * 60);
    expectSame(VLLocalTime::toLocalTime(offset), offset.toLocalTime(), QStringLiteral("offset"));
    EXPECT_EQ(VLLocalTime::toMSecsSinceEpoch(offset), offset.toMSecsSinceEpoch());
    const QDateTime local(QDate(2024, 1, 15), QTime(9, 30), Qt::LocalTime);
    expectSame(VLLocalTime::toLocalTime(local), local, QStringLiteral("local"));
    const QDateTime utc(QDate(2024, 1, 15), QTime(9, 30), Qt::UTC);
    EXPECT_EQ(VLLocalTime::toMSecsSinceEpoch(utc), utc.toMSecsSinceEpoch());
    EXPECT_FALSE(VLLocalTime::toLocalTime(QDateTime()).isValid());
    EXPECT_EQ(VLLocalTime::toMSecsSinceEpoch(QDateTime()), QDateTime().toMSecsSinceEpoch());
}

} // namespace

// The application names the system's zone file where the environment names no zone, and leaves a
// zone that is named (UTC for an empty one) as it is; local dates read alike either way.
TEST_F(LocalTime, TheSystemsZoneFileIsNamedOnlyWhereNoZoneIs)
{
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(1700000000123LL, Qt::UTC);
    qunsetenv("TZ");
    tzset();
    VLLocalTime::clear();
    const QDateTime unnamed = moment.toLocalTime();
    const QByteArray systemZone = QTimeZone::systemTimeZoneId();
    VLLocalTime::nameSystemZoneFile();
    EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    expectSame(VLLocalTime::toLocalTime(moment), unnamed, QStringLiteral("the system's zone, named"));
    EXPECT_EQ(QTimeZone::systemTimeZoneId(), systemZone);

    for (const char *named : {"Europe/Berlin", ""}) {
        useZone(named);
        VLLocalTime::nameSystemZoneFile();
        EXPECT_EQ(qgetenv("TZ"), QByteArray(named));
        EXPECT_TRUE(qEnvironmentVariableIsSet("TZ")) << named;
    }
}
