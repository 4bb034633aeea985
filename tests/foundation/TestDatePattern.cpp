/*
 * Exercises a formatter driven by letter patterns such as MM-dd-yyyy, in both directions. Writing
 * turns an invalid date into empty text; reading has to match the text from end to end and answers
 * with an invalid date when it cannot. Month, weekday and AM/PM names come from the formatter's
 * locale, which a helper sets to US English for the tests that depend on names. Other tests set
 * the clock used for writing and reading, or the default date that supplies whatever the text
 * leaves out.
 */
#include <gtest/gtest.h>

#include "LocalDates.h"
#include "foundation/VLDatePattern.h"

namespace {

using VLTest::localDate;

VLDatePattern englishPattern(const char *pattern)
{
    VLDatePattern formatter(QString::fromUtf8(pattern));
    // Without a fixed locale the expected names, such as "March" and "PM", would depend on the
    // machine running the tests.
    formatter.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    return formatter;
}

struct FormatCase
{
    const char *pattern;
    QDateTime date;
    const char *expected;
};

TEST(DatePattern, WritesTheFieldsOfThePattern)
{
    // One-digit fields show the padding, and an hour past noon tells H from h: 14 against 2.
    const QDateTime afternoon = localDate(2021, 3, 5, 14, 7, 9);
    // Quoted text is copied without its quotes, and a doubled quote stands for one, inside or
    // outside quoted text. Letters that name no field here, such as Q and x, are copied as they
    // are. For the year 987, "yyyy" pads to 0987 and "y" does not; "yy" keeps the last two digits,
    // so 2000 becomes 00.
    const FormatCase cases[] = {
        {"MM-dd-yyyy", afternoon, "03-05-2021"},
        {"M/d/yy", afternoon, "3/5/21"},
        {"d.M.y", afternoon, "5.3.2021"},
        {"yyyy", localDate(987, 1, 1), "0987"},
        {"y", localDate(987, 1, 1), "987"},
        {"yy", localDate(2000, 1, 1), "00"},
        {"MMM d, yyyy", afternoon, "Mar 5, 2021"},
        {"EEEE, MMMM d", afternoon, "Friday, March 5"},
        {"EEE LLLL", afternoon, "Fri March"},
        {"HH:mm:ss", afternoon, "14:07:09"},
        {"h:mm a", afternoon, "2:07 PM"},
        {"h:mm a", localDate(2021, 3, 5, 0, 30), "12:30 AM"},
        {"yyyyMMdd", afternoon, "20210305"},
        {"'Day' d 'o''clock' H", afternoon, "Day 5 o'clock 14"},
        {"d 'at' h", afternoon, "5 at 2"},
        {"'quoted' d ''", afternoon, "quoted 5 '"},
        {"Q x d", afternoon, "Q x 5"},
        {"", afternoon, ""},
        {"yyyy", QDateTime(), ""},
    };
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(englishPattern(c.pattern).stringFromDate(c.date), QString::fromUtf8(c.expected));
    }
}

TEST(DatePattern, WritesInTheChosenClock)
{
    // The expected texts hold just for Berlin, where summer time is two hours ahead of UTC: 00:30
    // on 1 July is 22:30 on 30 June.
    VL_SKIP_UNLESS_BERLIN();
    // The Z is quoted, so it is plain text and picks no clock. That choice is made by setTimeSpec
    // alone, and the local text below ends in Z too.
    VLDatePattern stamp(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
    stamp.setTimeSpec(Qt::UTC);
    EXPECT_EQ(stamp.stringFromDate(localDate(2021, 7, 1, 0, 30)), QStringLiteral("2021-06-30T22:30:00Z"));
    // Reading uses the same clock as writing, so the UTC text gives back the local moment it came
    // from.
    EXPECT_EQ(stamp.dateFromString(QStringLiteral("2021-06-30T22:30:00Z")), localDate(2021, 7, 1, 0, 30));
    stamp.setTimeSpec(Qt::LocalTime);
    EXPECT_EQ(stamp.stringFromDate(localDate(2021, 7, 1, 0, 30)), QStringLiteral("2021-07-01T00:30:00Z"));
}

struct ParseCase
{
    const char *pattern;
    const char *text;
    QDateTime expected; // invalid: refused
};

TEST(DatePattern, ReadsTextsThatMatchThePattern)
{
    // With a separator the count of letters is not a strict width: "M" also reads 03. Fields that
    // touch are cut by width, so yyyyMMdd splits 20210305 into 2021, 03 and 05. Names match in
    // either case, and "MMM" also takes a full name. Spaces around the text are dropped, but other
    // leftovers refuse it. On the 12-hour clock 12 AM is hour 0, 12 PM is hour 12 and 13 is
    // refused. A pattern without fields yields no date even when its text matches.
    const ParseCase cases[] = {
        {"MM-dd-yyyy", "03-05-2021", localDate(2021, 3, 5)},
        {"M/d/yyyy", "3/5/2021", localDate(2021, 3, 5)},
        {"M/d/yyyy", "03/05/2021", localDate(2021, 3, 5)},
        {"M/d/yyyy", " 3/5/2021 ", localDate(2021, 3, 5)},
        {"dd.MM.yyyy", "٠٥.٠٣.٢٠٢١", localDate(2021, 3, 5)},
        {"yyyyMMdd", "20210305", localDate(2021, 3, 5)},
        {"MMMM d, yyyy", "march 5, 2021", localDate(2021, 3, 5)},
        {"MMM d, yyyy", "Mar 5, 2021", localDate(2021, 3, 5)},
        {"d MMM yyyy", "5  September 2021", localDate(2021, 9, 5)},
        {"EEEE, MMMM d, yyyy", "Friday, March 5, 2021", localDate(2021, 3, 5)},
        {"yyyy-MM-dd HH:mm:ss", "2021-03-05 14:07:09", localDate(2021, 3, 5, 14, 7, 9)},
        {"h:mm a", "2:07 pm", localDate(2000, 1, 1, 14, 7)},
        {"h:mm a", "12:30 AM", localDate(2000, 1, 1, 0, 30)},
        {"h:mm a", "12:30 PM", localDate(2000, 1, 1, 12, 30)},
        {"'Day' d 'of' M, yyyy", "Day 5 of 3, 2021", localDate(2021, 3, 5)},
        {"MM/yyyy", "03/2021", localDate(2021, 3, 1)},
        {"yyyyyyyyyyMMdd", "00000020210305", localDate(2021, 3, 5)}, // a wide field takes its width
        // Two-digit years: "yy" places them near today, other year fields take them as typed.
        {"M/d/yy", "3/5/05", localDate(2005, 3, 5)},
        {"M/d/yy", "3/5/99", localDate(1999, 3, 5)},
        {"M/d/yy", "3/5/2021", localDate(2021, 3, 5)},
        {"M/d/yyyy", "3/5/05", localDate(5, 3, 5)},
        {"M/d/y", "3/5/21", localDate(21, 3, 5)},
        // Refused.
        {"M/d/yyyy", "", QDateTime()},
        {"M/d/yyyy", "   ", QDateTime()},
        {"M/d/yyyy", "3/5", QDateTime()},
        {"M/d/yyyy", "3-5-2021", QDateTime()},
        {"M/d/yyyy", "3/5/2021 extra", QDateTime()},
        {"M/d/yyyy", "4/31/2021", QDateTime()},
        {"M/d/yyyy", "2/29/2021", QDateTime()},
        {"M/d/yyyy", "13/1/2021", QDateTime()},
        {"M/d/yyyy", "0/1/2021", QDateTime()},
        {"M/d/yyyy", "1/1/0", QDateTime()},
        {"HH:mm", "24:00", QDateTime()},
        {"h:mm a", "13:00 PM", QDateTime()},
        {"MMMM yyyy", "Marchember 2021", QDateTime()},
        {"'literal only'", "literal only", QDateTime()},
        {"yyyyyyyyyyd", "99999999995", QDateTime()}, // more than a number holds
        {"yyyyyyyyyyyyyyyyyyyy", "99999999999999999999", QDateTime()},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " reading '" << c.text << "'");
        const QDateTime date = englishPattern(c.pattern).dateFromString(QString::fromUtf8(c.text));
        // Compared before the value, so a row meant to be refused fails if a date comes back.
        EXPECT_EQ(date.isValid(), c.expected.isValid());
        if (c.expected.isValid()) {
            EXPECT_EQ(date, c.expected);
        }
    }
}

TEST(DatePattern, MissingFieldsComeFromTheDefaultDate)
{
    VLDatePattern month(QStringLiteral("MM.yyyy"));
    // The text supplies month and year; the 15th and the noon hour are taken from this date.
    month.setDefaultDate(localDate(1990, 8, 15, 12));
    EXPECT_EQ(month.dateFromString(QStringLiteral("02.2021")), localDate(2021, 2, 15, 12));

    VLDatePattern clock(QStringLiteral("HH:mm"));
    // The 59 minutes are replaced by the 45 in the text, while the 30 seconds stay because the
    // pattern has no field for them.
    clock.setDefaultDate(localDate(2021, 3, 5, 9, 59, 30));
    EXPECT_EQ(clock.dateFromString(QStringLiteral("18:45")), localDate(2021, 3, 5, 18, 45, 30));

    // Without a default date, what the text lacks is the start of 2000.
    EXPECT_EQ(englishPattern("HH:mm").dateFromString(QStringLiteral("18:45")), localDate(2000, 1, 1, 18, 45));
    EXPECT_EQ(englishPattern("yyyy").dateFromString(QStringLiteral("1999")), localDate(1999, 1, 1));
}

TEST(DatePattern, WrittenDatesReadBack)
{
    const char *patterns[] = {"M/d/yyyy", "dd.MM.yyyy", "yyyy-MM-dd HH:mm:ss", "EEEE d MMMM yyyy h:mm:ss a"};
    // These are awkward days: 03:00:01 on 28 March 2021 comes just after Berlin skips an hour, 31
    // October is the day its clocks go back, 29 February needs a leap year, and 1850 lies before
    // standard time zones.
    const QDateTime dates[] = {localDate(2021, 3, 28, 3, 0, 1), localDate(2020, 2, 29, 23, 59, 59),
        localDate(1850, 12, 1), localDate(2021, 10, 31, 12)};
    for (const char *pattern : patterns) {
        const VLDatePattern formatter = englishPattern(pattern);
        for (const QDateTime &date : dates) {
            SCOPED_TRACE(testing::Message() << pattern << " " << date.toString(Qt::ISODate).toStdString());
            const QString text = formatter.stringFromDate(date);
            const QDateTime back = formatter.dateFromString(text);
            ASSERT_TRUE(back.isValid()) << text.toStdString();
            // The texts are compared because a pattern may drop the time: under M/d/yyyy, 23:59:59
            // does not survive the trip, so the dates themselves could differ.
            EXPECT_EQ(formatter.stringFromDate(back), text);
        }
    }
}

} // namespace
