/*
 * Exercises the update calls of VLFetcher, which cut a piece of text out between markers, convert
 * it and store it in the fetcher's dictionary under a key. A table of fixed cases pins exact
 * results, and a seeded random run checks that results stay within bounds for input nobody would
 * write by hand. Both set the requested keys on a fresh ScriptedFetcher, make one update call and
 * then read dict(), so no result depends on an earlier call. A call that finds nothing usable
 * leaves the dictionary as it was.
 */
#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>

#include "ScriptedFetcher.h"
#include "foundation/CalendarCategory.h"
#include "foundation/StringCategory.h"

namespace {

const QString key = QStringLiteral("k");
// Date updates store a second entry under the key with BitFlag appended. It tells how much of the
// date was read: 0 for a full day, 1 for year and month, 2 for the year alone.
const QString flagKey = QStringLiteral("kBitFlag");

// Builds the expected dates. Parts the text lacks are filled with the middle of the period, so
// 1999 is expected as 15 June 1999 and 1999-03 as 15 March 1999, both at midday.
QDateTime midday(int year, int month, int day)
{
    return VLCategory::dateAtMiddayWithYear(VLCategory::gregorianCalendar(), year, month, day);
}

// One row of the table. The last two members have defaults, so a row names them only when it
// starts from a filled dictionary or leaves the key unrequested.
struct FieldCase
{
    const char *name;
    std::function<void(VLFetcher &)> extract;
    // The whole dictionary after the call, not just the value under the key, so a stray extra
    // entry fails the case as well.
    QVariantMap expected;
    QVariantMap before = {};
    bool requested = true;
};

using S = QString;

TEST(FetcherFields, EveryMemberCutsCleansAndWritesOnlyUsablePieces)
{
    // The first row shows the order of cleaning for strings: the cut piece loses its tags and
    // outer spaces, and the doubly escaped letter is resolved down to a single e with an acute
    // accent. Null markers take the whole text for a string but yield nothing for a list.
    const FieldCase cases[] = {
        // Strings
        {"string, flattened and trimmed",
            [](VLFetcher &f) { f.updateStringForKey(key, "<td> <b>Caf&amp;eacute;</b> </td>", "<td>", "</td>"); },
            {{key, S("Caf\u00e9")}}},
        {"string not requested", [](VLFetcher &f) { f.updateStringForKey(key, "<td>x</td>", "<td>", "</td>"); }, {}, {},
            false},
        {"string markers missing keeps the earlier value",
            [](VLFetcher &f) { f.updateStringForKey(key, "<td>x", "<td>", "</td>"); }, {{key, S("old")}},
            {{key, S("old")}}},
        {"string of white space", [](VLFetcher &f) { f.updateStringForKey(key, "<td> \t\n</td>", "<td>", "</td>"); },
            {}},
        {"string with null markers is the whole text",
            [](VLFetcher &f) { f.updateStringForKey(key, "  whole  ", QString(), QString()); }, {{key, S("whole")}}},
        {"string with sub markers",
            [](VLFetcher &f) {
                // The outer markers cut the div block first and the sub markers search only inside
                // it, so Inner is found and the span behind the block is not.
                f.updateStringForKey(
                    key, "<div><span>Inner</span></div><span>Outer</span>", "<div>", "</div>", "<span>", "</span>");
            },
            {{key, S("Inner")}}},
        {"string with a blank block",
            [](VLFetcher &f) { f.updateStringForKey(key, "<div> </div>", "<div>", "</div>", QString(), QString()); },
            {}},
        // Lists
        {"list of three, the middle one blank",
            [](VLFetcher &f) {
                // The blank item is dropped instead of being stored as an empty string, and B is
                // trimmed even though flattening is off.
                f.updateMultipleStringForKey(key, "<li>A</li><li> </li><li> B </li>", "<li>", "</li>", false);
            },
            {{key, QStringList({"A", "B"})}}},
        {"list flattened",
            [](VLFetcher &f) { f.updateMultipleStringForKey(key, "<li><i>A</i> &amp; B</li>", "<li>", "</li>", true); },
            {{key, QStringList({"A & B"})}}},
        {"list not flattened",
            [](VLFetcher &f) { f.updateMultipleStringForKey(key, "<li><i>A</i></li>", "<li>", "</li>", false); },
            {{key, QStringList({"<i>A</i>"})}}},
        {"list whose start marker never occurs",
            [](VLFetcher &f) { f.updateMultipleStringForKey(key, "<p>A</p>", "<li>", "</li>", false); }, {}},
        {"list with a null marker",
            [](VLFetcher &f) { f.updateMultipleStringForKey(key, "<li>A</li>", QString(), "</li>", false); }, {}},
        {"list with sub markers",
            [](VLFetcher &f) {
                // Only items inside the ul block count, so 0 before it and 3 after it are left
                // out.
                f.updateMultipleStringForKey(
                    key, "<li>0</li><ul><li>1</li><li>2</li></ul><li>3</li>", "<ul>", "</ul>", "<li>", "</li>", false);
            },
            {{key, QStringList({"1", "2"})}}},
        // Prices
        {"price with cents", [](VLFetcher &f) { f.updatePriceForKey(key, "<b>$1,234.56</b>", "<b>", "</b>", 100.0); },
            {{key, 1234.56}}},
        {"price of 10000 or more",
            [](VLFetcher &f) { f.updatePriceForKey(key, "<b>$10,000.00</b>", "<b>", "</b>", 100.0); }, {}},
        {"price of zero", [](VLFetcher &f) { f.updatePriceForKey(key, "<b>0,00 EUR</b>", "<b>", "</b>", 100.0); },
            {{key, 0.0}}},
        {"price without digits", [](VLFetcher &f) { f.updatePriceForKey(key, "<b>free</b>", "<b>", "</b>", 100.0); },
            {}},
        {"price without a divisor",
            [](VLFetcher &f) { f.updatePriceForKey(key, "<b>980 yen</b>", "<b>", "</b>", std::nullopt); },
            {{key, 980.0}}},
        {"price with sub markers",
            [](VLFetcher &f) {
                // The 9 lies outside the div block. In 12,99 the digits 1299 over the divisor
                // 100.0 give 12.99, with comma or point alike; without a divisor the digits stand
                // as they are, as with 980 yen.
                f.updatePriceForKey(key, "<p>9</p><div><p>12,99</p></div>", "<div>", "</div>", "<p>", "</p>", 100.0);
            },
            {{key, 12.99}}},
        // Years
        {"year of a full date",
            [](VLFetcher &f) { f.updateYearForKey(key, "<y> 2001-05-01 </y>", "<y>", "</y>", false); }, {{key, 2001}}},
        {"year from the end of a full date",
            [](VLFetcher &f) { f.updateYearForKey(key, "<y>2001-05-01</y>", "<y>", "</y>", true); }, {{key, 5}}},
        {"year after an abbreviation",
            [](VLFetcher &f) { f.updateYearForKey(key, "<y>ca. 1999</y>", "<y>", "</y>", true); }, {{key, 1999}}},
        {"year not at the start",
            [](VLFetcher &f) { f.updateYearForKey(key, "<y>ca. 1999</y>", "<y>", "</y>", false); }, {}},
        {"year too short", [](VLFetcher &f) { f.updateYearForKey(key, "<y>999</y>", "<y>", "</y>", false); }, {}},
        {"year with sub markers",
            [](VLFetcher &f) { f.updateYearForKey(key, "<d> <y>1987</y> </d>", "<d>", "</d>", "<y>", "</y>", false); },
            {{key, 1987}}},
        // Integers
        {"integer followed by a word",
            [](VLFetcher &f) { f.updateIntegerForKey(key, "<n>384 pages</n>", "<n>", "</n>"); }, {{key, 384}}},
        {"integer with a separator", [](VLFetcher &f) { f.updateIntegerForKey(key, "<n>1,234</n>", "<n>", "</n>"); },
            {{key, 1234}}},
        {"integer of 100000", [](VLFetcher &f) { f.updateIntegerForKey(key, "<n>100000</n>", "<n>", "</n>"); }, {}},
        {"integer of zero", [](VLFetcher &f) { f.updateIntegerForKey(key, "<n>0</n>", "<n>", "</n>"); }, {}},
        {"integer of 12000 with sub markers",
            [](VLFetcher &f) { f.updateIntegerForKey(key, "<d><n>12000</n></d>", "<d>", "</d>", "<n>", "</n>"); }, {}},
        {"integer with sub markers",
            [](VLFetcher &f) { f.updateIntegerForKey(key, "<d><n>9999</n></d>", "<d>", "</d>", "<n>", "</n>"); },
            {{key, 9999}}},
        // Dates
        {"date of a year", [](VLFetcher &f) { f.updateDateForKey(key, "<t>1999</t>", "<t>", "</t>"); },
            {{key, midday(1999, 6, 15)}, {flagKey, 2}}},
        {"date of a month", [](VLFetcher &f) { f.updateDateForKey(key, "<t>1999-03</t>", "<t>", "</t>"); },
            {{key, midday(1999, 3, 15)}, {flagKey, 1}}},
        {"date of a day", [](VLFetcher &f) { f.updateDateForKey(key, "<t>1999-03-07</t>", "<t>", "</t>"); },
            {{key, midday(1999, 3, 7)}, {flagKey, 0}}},
        {"date with month 13", [](VLFetcher &f) { f.updateDateForKey(key, "<t>1999-13-07</t>", "<t>", "</t>"); },
            {{key, midday(1999, 6, 15)}, {flagKey, 2}}},
        {"date with a time behind the day",
            [](VLFetcher &f) { f.updateDateForKey(key, "<t>1999-03-03 10:00:00</t>", "<t>", "</t>"); },
            {{key, midday(1999, 3, 15)}, {flagKey, 1}}},
        {"date of 31 February carries over",
            [](VLFetcher &f) { f.updateDateForKey(key, "<t>2001-02-31</t>", "<t>", "</t>"); },
            {{key, midday(2001, 3, 3)}, {flagKey, 0}}},
        {"date with a two-digit year", [](VLFetcher &f) { f.updateDateForKey(key, "<t>99-03-07</t>", "<t>", "</t>"); },
            {}},
        {"date with sub markers",
            [](VLFetcher &f) { f.updateDateForKey(key, "<d> <t>2010-10</t> </d>", "<d>", "</d>", "<t>", "</t>"); },
            {{key, midday(2010, 10, 15)}, {flagKey, 1}}},
    };
    for (const FieldCase &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedFetcher fetcher;
        // An unrequested case asks for another key instead of none, which shows that the key
        // itself is compared.
        fetcher.setRequestedFetchKeys(c.requested ? QStringList({key}) : QStringList({QStringLiteral("other")}));
        // Filled before the call so that a row can prove an earlier value survives when the
        // markers are not found.
        fetcher.dict() = c.before;
        c.extract(fetcher);
        EXPECT_EQ(fetcher.dict(), c.expected);
    }
}

// Random texts and markers from a small alphabet of markup, through every member: nothing but the
// requested keys is ever written, and every value is within its member's range.
TEST(FetcherFields, RandomTextsWriteOnlyRequestedKeysWithinRange)
{
    // Few and short pieces make it likely that a random marker really occurs in the random text.
    // Digits, separators, an escaped ampersand and a no-break space reach the number, entity and
    // white space handling.
    const QStringList alphabet = {"<", ">", "a", "1", "9", " ", "-", "&amp;", "<b>", "</b>", "0", ".", ",", "\u00a0"};
    // The fixed seed repeats the same sequence on each run, so a failing round can be reproduced.
    // Adding, removing or reordering a draw changes all rounds after it.
    QRandomGenerator random(4711);
    const auto randomText = [&](int maxPieces) {
        QString text;
        // The upper bound of bounded is exclusive, hence the 1 added; zero pieces is a possible
        // draw.
        const int pieces = random.bounded(maxPieces + 1);
        for (int i = 0; i < pieces; ++i)
            text += alphabet.at(random.bounded(int(alphabet.size())));
        return text;
    };
    // Null comes up on purpose once in eight draws, and also when randomText draws no pieces,
    // since a QString nothing was appended to is still null.
    const auto marker = [&] { return random.bounded(8) == 0 ? QString() : randomText(2); };

    for (int round = 0; round < 1500; ++round) {
        const QString text = randomText(40);
        const QString start = marker();
        const QString end = marker();
        const QString subStart = marker();
        const QString subEnd = marker();
        // Has a different meaning per call: flattening for the lists, whether there is a divisor
        // for the plain price, and reading from the end for the years.
        const bool flag = random.bounded(2) == 1;
        const bool requested = random.bounded(4) != 0;
        SCOPED_TRACE(QStringLiteral("text '%1' markers '%2' '%3' '%4' '%5'")
                         .arg(text, start, end, subStart, subEnd)
                         .toStdString());
        // All twelve calls get the same input within a round. Even numbers are the forms with one
        // pair of markers, odd numbers the forms with sub markers. The switch below, the range
        // checks and the key count all depend on this numbering, so a new call has to be added to
        // each of them.
        for (int member = 0; member < 12; ++member) {
            ScriptedFetcher fetcher;
            fetcher.setRequestedFetchKeys(requested ? QStringList({key}) : QStringList());
            switch (member) {
            case 0:
                fetcher.updateStringForKey(key, text, start, end);
                break;
            case 1:
                fetcher.updateStringForKey(key, text, start, end, subStart, subEnd);
                break;
            case 2:
                fetcher.updateMultipleStringForKey(key, text, start, end, flag);
                break;
            case 3:
                fetcher.updateMultipleStringForKey(key, text, start, end, subStart, subEnd, flag);
                break;
            case 4:
                fetcher.updatePriceForKey(key, text, start, end, flag ? std::optional(100.0) : std::nullopt);
                break;
            case 5:
                fetcher.updatePriceForKey(key, text, start, end, subStart, subEnd, 100.0);
                break;
            case 6:
                fetcher.updateYearForKey(key, text, start, end, flag);
                break;
            case 7:
                fetcher.updateYearForKey(key, text, start, end, subStart, subEnd, flag);
                break;
            case 8:
                fetcher.updateIntegerForKey(key, text, start, end);
                break;
            case 9:
                fetcher.updateIntegerForKey(key, text, start, end, subStart, subEnd);
                break;
            case 10:
                fetcher.updateDateForKey(key, text, start, end);
                break;
            case 11:
                fetcher.updateDateForKey(key, text, start, end, subStart, subEnd);
                break;
            }
            const QVariantMap &written = fetcher.dict();
            // Writing nothing is a valid outcome for random text, so the range checks apply only
            // when something was stored.
            if (!requested || written.isEmpty()) {
                EXPECT_TRUE(written.isEmpty()) << member;
                continue;
            }
            const QVariant value = written.value(key);
            switch (member) {
            case 0:
            case 1:
                EXPECT_TRUE(VLCategory::containsNonWhitespace(value.toString())) << member;
                break;
            case 2:
            case 3:
                // When no usable piece is left the key must stay absent; an empty list is not
                // stored.
                EXPECT_FALSE(value.toStringList().isEmpty()) << member;
                for (const QString &piece : value.toStringList())
                    EXPECT_TRUE(VLCategory::containsNonWhitespace(piece)) << member;
                break;
            case 4:
            case 5:
                // Zero is a valid price, as 0,00 EUR in the table shows, whereas years and
                // integers start at 1.
                EXPECT_GE(value.toDouble(), 0.0) << member;
                EXPECT_LT(value.toDouble(), 10000.0) << member;
                break;
            case 6:
            case 7:
                // The range is wider than plausible years because the table's results fit a
                // reading of four characters from either end: the last four of 2001-05-01 are
                // 5-01, which gives 5.
                EXPECT_GE(value.toLongLong(), 1) << member;
                EXPECT_LE(value.toLongLong(), 9999) << member;
                break;
            case 8:
            case 9:
                EXPECT_GE(value.toLongLong(), 1) << member;
                // The limit depends on the form: the plain one refuses 100000, the one with sub
                // markers already refuses 12000 and accepts 9999.
                EXPECT_LT(value.toLongLong(), member == 8 ? 100000 : 10000) << member;
                break;
            case 10:
            case 11:
                // An impossible day still gives a valid date because it carries over: February
                // 2001 has 28 days, so its 31st becomes 3 March. A month of 13 falls back to the
                // year alone, with flag 2.
                EXPECT_TRUE(value.toDateTime().isValid()) << member;
                EXPECT_GE(written.value(flagKey).toInt(), 0) << member;
                EXPECT_LE(written.value(flagKey).toInt(), 2) << member;
                break;
            }
            // Dates write the value and its flag together, the other calls a single entry.
            const int keyCount = member >= 10 ? 2 : 1;
            EXPECT_EQ(written.size(), keyCount) << member;
        }
    }
}

} // namespace
