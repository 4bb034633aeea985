/*
 * Builds smart list rules and items as plain maps, evaluates the rules at one fixed moment and
 * compares the verdicts with the expected ones. Nearly all tests are tables of rows handed to one
 * helper, which wraps the item, evaluates the rule and names the row that fails. Together the rows
 * pin down how text, numbers, flags and dates compare, and what a missing value, an empty list,
 * unreadable input or an unknown operator leads to. A rule of an unknown type is checked apart
 * from the tables, because it gives no verdict while a row can only expect true or false. The
 * default locale is process-wide state that one test changes and puts back.
 */
#include <QLocale>
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "FakeLibrary.h"
#include "RuleBuilders.h"
#include "model/VLSmartListRule.h"

namespace {

namespace Op = VLRuleOperator;
using namespace VLTest;

// Leaving out the hour and minute gives midnight, the first moment of the day, which the rows use
// where the time of day should not matter.
QDateTime local(int year, int month, int day, int hour = 0, int minute = 0)
{
    // Items and the moment of evaluation are both in local time, so the calendar days they fall on
    // are the same whatever time zone the machine is set to.
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
}

// Every rule below is evaluated at noon on 20 March 2024.
const QDateTime now = local(2024, 3, 20, 12);

// The rows fill this by position, so the order of the fields must stay name, rule, item, verdict.
// Swapping the two maps would still compile and quietly test nonsense.
struct Case
{
    // Only the pointer is kept, so this has to be a string literal or something else that outlives
    // the row.
    const char *name;
    QVariantMap qualifier;
    // Properties by key. An empty map stands for an item that lacks the property the rule asks
    // about.
    QVariantMap item;
    // A plain bool on purpose of the comparison below: a row can expect a yes or a no, but not the
    // absence of an answer.
    bool holds;
};

// Uses a non-fatal expectation, so one wrong row does not hide the rows after it, and callers can
// rely on getting control back to clean up.
void expectCases(const QList<Case> &cases)
{
    for (const Case &test : cases) {
        // A failure is reported at the same source line for all rows; the trace adds the row's
        // name, without which the failing one could not be told.
        SCOPED_TRACE(test.name);
        const FakeItem item(test.item);
        // The verdict is compared as an optional, so a rule that gives no answer fails the row
        // even where false is expected. The moment is passed in, which keeps the results
        // independent of the day the tests run.
        EXPECT_EQ(VLSmartListRule(test.qualifier).evaluate(item, now), std::optional<bool>(test.holds));
    }
}

const QVariantMap dune = {{"title", "Dune"}};
// Missing and empty are kept as two items, because the evaluator meets them differently, as an
// absent key and as an empty string, yet has to treat them alike when the rule asks for no text.
const QVariantMap noTitle = {};
const QVariantMap emptyTitle = {{"title", ""}};

// The negative operators are the exact opposite of the positive ones, also when the title is
// missing. An unknown operator gives a definite false, not a missing answer.
TEST(SmartListRules, TextOperators)
{
    // Empty search text is the case to watch. QString finds an empty string inside any string, so
    // a bare contains("") on "Dune" would be true, but the rows want false for contains, starts
    // with and ends with, and true for does not contain. With "is", empty text asks whether there
    // is no title: true for a missing or empty one, false for "Dune".
    expectCases({
        {"is ignores case", textRule("title", Op::is, "dune"), dune, true},
        {"is wants the whole text", textRule("title", Op::is, "Dun"), dune, false},
        {"is does not fold diacritics", textRule("title", Op::is, "Düne"), dune, false},
        {"is not", textRule("title", Op::isNot, "DUNE"), dune, false},
        {"is not another title", textRule("title", Op::isNot, "Dune Messiah"), dune, true},
        {"contains", textRule("title", Op::contains, "une"), dune, true},
        {"contains ignores case", textRule("title", Op::contains, "UN"), dune, true},
        {"contains something else", textRule("title", Op::contains, "x"), dune, false},
        {"contains nothing never holds", textRule("title", Op::contains, ""), dune, false},
        {"does not contain", textRule("title", Op::doesNotContain, "UNE"), dune, false},
        {"does not contain nothing always holds", textRule("title", Op::doesNotContain, ""), dune, true},
        {"starts with", textRule("title", Op::startsWith, "DU"), dune, true},
        {"starts with the end", textRule("title", Op::startsWith, "ne"), dune, false},
        {"starts with nothing", textRule("title", Op::startsWith, ""), dune, false},
        {"ends with", textRule("title", Op::endsWith, "NE"), dune, true},
        {"ends with the start", textRule("title", Op::endsWith, "du"), dune, false},
        {"ends with nothing", textRule("title", Op::endsWith, ""), dune, false},
        {"an unknown operator", textRule("title", "matches", "Dune"), dune, false},
        {"is nothing, title missing", textRule("title", Op::is, ""), noTitle, true},
        {"is nothing, title empty", textRule("title", Op::is, ""), emptyTitle, true},
        {"is nothing, title set", textRule("title", Op::is, ""), dune, false},
        {"is not nothing, title missing", textRule("title", Op::isNot, ""), noTitle, false},
        {"contains nothing, title missing", textRule("title", Op::contains, ""), noTitle, false},
        {"does not contain, title missing", textRule("title", Op::doesNotContain, "x"), noTitle, true},
        {"starts with, title missing", textRule("title", Op::startsWith, "x"), noTitle, false},
        {"no value at all in the rule", rule(VLRuleType::text, "title", Op::is, {}), noTitle, true},
    });
}

// For a list, a positive operator holds when at least one name passes, a negative one only when no
// name matches. With "Ann Lee" and "smith", is not "Smith" fails although "Ann Lee" differs;
// testing the negative name by name and accepting the first success would wrongly give true.
TEST(SmartListRules, TextOperatorsOverListsOfNames)
{
    // The match for "Smith" stands second and in lower case, so a rule that looked only at the
    // first name, or minded case, would fail.
    const QVariantMap smiths = {{"authors", QStringList {"Ann Lee", "smith"}}};
    const QVariantMap lee = {{"authors", QStringList {"Ann Lee"}}};
    const QVariantMap none = {};
    // An empty list and an absent key have to give the same verdicts: the positive operators find
    // nothing, the negative ones hold.
    const QVariantMap emptyList = {{"authors", QStringList {}}};
    expectCases({
        {"is holds when one name is", textRule("authors", Op::is, "Smith", true), smiths, true},
        {"is fails when no name is", textRule("authors", Op::is, "Smith", true), lee, false},
        {"is not fails when one name is", textRule("authors", Op::isNot, "Smith", true), smiths, false},
        {"is not holds when no name is", textRule("authors", Op::isNot, "Smith", true), lee, true},
        {"contains one name", textRule("authors", Op::contains, "lee", true), smiths, true},
        {"does not contain fails on one name", textRule("authors", Op::doesNotContain, "lee", true), smiths, false},
        {"does not contain holds on none", textRule("authors", Op::doesNotContain, "bob", true), smiths, true},
        {"starts with one name", textRule("authors", Op::startsWith, "SMI", true), smiths, true},
        {"ends with one name", textRule("authors", Op::endsWith, "LEE", true), smiths, true},
        {"no authors: is not", textRule("authors", Op::isNot, "Smith", true), none, true},
        {"no authors: does not contain", textRule("authors", Op::doesNotContain, "Smith", true), none, true},
        {"no authors: is", textRule("authors", Op::is, "Smith", true), none, false},
        {"no authors: contains", textRule("authors", Op::contains, "Smith", true), none, false},
        {"no authors: is nothing", textRule("authors", Op::is, "", true), none, true},
        {"empty list: is not", textRule("authors", Op::isNot, "Smith", true), emptyList, true},
        {"empty list: is", textRule("authors", Op::is, "Smith", true), emptyList, false},
    });
}

// Rule values arrive as text and are read up to the first character that does not belong to the
// number. For integers "3.7" and " 3 copies" both count as 3; text without a number, and a
// property the item lacks, count as 0, so "many" equals a missing count.
TEST(SmartListRules, NumberOperators)
{
    // 2.5 has an exact binary form, so the equality rows do not hinge on rounding.
    const QVariantMap three = {{"copies", 3}, {"rating", 3}, {"price", 2.5}};
    const QVariantMap none = {};
    // The comma rows show where reading stops. "2,9" is read as 2, so 2.5 is less than it is
    // false, whereas reading it as 2.9 would make the row true. Ranges include both ends: 3 lies
    // in 3 to 5 and in 1 to 3. A range with an empty lower end still holds for 2.5 with 2.5 as its
    // upper end.
    expectCases({
        {"integer is", valueRule(VLRuleType::integer, "copies", Op::is, "3"), three, true},
        {"integer reads a whole number", valueRule(VLRuleType::integer, "copies", Op::is, "3.7"), three, true},
        {"integer reads the leading number", valueRule(VLRuleType::integer, "copies", Op::is, " 3 copies"), three,
            true},
        {"integer is not", valueRule(VLRuleType::integer, "copies", Op::isNot, "3"), three, false},
        {"integer is greater than", valueRule(VLRuleType::integer, "copies", Op::isGreaterThan, "2"), three, true},
        {"integer is greater than itself", valueRule(VLRuleType::integer, "copies", Op::isGreaterThan, "3"), three,
            false},
        {"integer is less than", valueRule(VLRuleType::integer, "copies", Op::isLessThan, "4"), three, true},
        {"integer is less than itself", valueRule(VLRuleType::integer, "copies", Op::isLessThan, "3"), three, false},
        {"greater than or equal", valueRule(VLRuleType::integer, "copies", Op::isGreaterThanOrEqualTo, "3"), three,
            true},
        {"less than or equal", valueRule(VLRuleType::integer, "copies", Op::isLessThanOrEqualTo, "2"), three, false},
        {"an unknown operator", valueRule(VLRuleType::integer, "copies", "is about", "3"), three, false},
        {"missing counts as 0", valueRule(VLRuleType::integer, "copies", Op::is, "0"), none, true},
        {"text without a number is 0", valueRule(VLRuleType::integer, "copies", Op::is, "many"), none, true},
        {"rating range includes the lower end", rangeRule(VLRuleType::rating, "rating", "3", "5"), three, true},
        {"rating range includes the upper end", rangeRule(VLRuleType::rating, "rating", "1", "3"), three, true},
        {"rating range below", rangeRule(VLRuleType::rating, "rating", "4", "5"), three, false},
        {"rating range above", rangeRule(VLRuleType::rating, "rating", "1", "2"), three, false},
        {"float is", valueRule(VLRuleType::floating, "price", Op::is, "2.5"), three, true},
        {"float reads a point, never a comma", valueRule(VLRuleType::floating, "price", Op::is, "2,5"), three, false},
        {"float comma stops the number", valueRule(VLRuleType::floating, "price", Op::isLessThan, "2,9"), three, false},
        {"float less than, no price", valueRule(VLRuleType::floating, "price", Op::isLessThan, "5"), none, true},
        {"float range", rangeRule(VLRuleType::floating, "price", "2.49", "2.51"), three, true},
        {"float range, no lower end", rangeRule(VLRuleType::floating, "price", "", "2.5"), three, true},
        {"a number stored as text", valueRule(VLRuleType::integer, "copies", Op::is, "12"), {{"copies", "12"}}, true},
    });
}

// German writes the decimal sign as a comma and groups digits with a point, so reading "2.5" by
// the default locale would not give two and a half. Rules and stored text must mean the same
// number whatever language the user has chosen.
TEST(SmartListRules, NumbersAreReadTheSameInEveryLanguage)
{
    // A default-constructed QLocale is a copy of the current default, taken here before it is
    // replaced.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    expectCases({
        {"float is", valueRule(VLRuleType::floating, "price", Op::is, "2.5"), {{"price", 2.5}}, true},
        {"float greater", valueRule(VLRuleType::floating, "price", Op::isGreaterThan, "2.25"), {{"price", 2.5}}, true},
        {"stored text", valueRule(VLRuleType::floating, "price", Op::is, "2.5"), {{"price", "2.5"}}, true},
    });
    // The default locale belongs to the whole process, so leaving German in place would carry over
    // into tests that run later. The helper never returns early, so this line is reached even when
    // rows fail.
    QLocale::setDefault(before);
}

// Numbers in lists differ from names in lists: one passing element is enough for the negative
// operator too. For 1 and 5, is not 5 holds because of the 1, while the same question about names
// would fail on the matching one.
TEST(SmartListRules, NumberOperatorsOverLists)
{
    const QVariantMap numbers = {{"issueNumbers", QVariantList {1, 5}}};
    // With no elements there is nothing to pass, so the list is compared as the number 0, just
    // like a missing property. That is why it also lies in the range 0 to 0.
    const QVariantMap emptyList = {{"issueNumbers", QVariantList {}}};
    expectCases({
        {"one element suffices", valueRule(VLRuleType::integer, "issueNumbers", Op::is, "5", true), numbers, true},
        {"no element", valueRule(VLRuleType::integer, "issueNumbers", Op::is, "3", true), numbers, false},
        {"is not: one element suffices", valueRule(VLRuleType::integer, "issueNumbers", Op::isNot, "5", true), numbers,
            true},
        {"empty list is 0", valueRule(VLRuleType::integer, "issueNumbers", Op::is, "0", true), emptyList, true},
        {"empty list in the range", rangeRule(VLRuleType::integer, "issueNumbers", "0", "0"), emptyList, true},
        {"missing list is 0", valueRule(VLRuleType::integer, "issueNumbers", Op::is, "0", true), {}, true},
    });
}

// A missing flag reads as false, and a number other than a bool is converted, so 1 counts as set.
// An unknown operator behaves as "is not set": true for an unset flag and false for a set one,
// unlike text, number and date rules, where it gives false.
TEST(SmartListRules, BooleanOperators)
{
    const QVariantMap signedItem = {{"signedFlag", true}};
    const QVariantMap unsignedItem = {{"signedFlag", false}};
    expectCases({
        {"is set", booleanRule("signedFlag", Op::isSet), signedItem, true},
        {"is set, false", booleanRule("signedFlag", Op::isSet), unsignedItem, false},
        {"is set, missing", booleanRule("signedFlag", Op::isSet), {}, false},
        {"is not set", booleanRule("signedFlag", Op::isNotSet), signedItem, false},
        {"is not set, false", booleanRule("signedFlag", Op::isNotSet), unsignedItem, true},
        {"is not set, missing", booleanRule("signedFlag", Op::isNotSet), {}, true},
        {"a number as flag", booleanRule("signedFlag", Op::isSet), {{"signedFlag", 1}}, true},
        {"an unknown operator reads as not set", booleanRule("signedFlag", "is on"), unsignedItem, true},
        {"an unknown operator on a set flag", booleanRule("signedFlag", "is on"), signedItem, false},
    });
}

// Rule dates are written month-day-year. Both sides are cut to the calendar day before they are
// compared, so equality and the two strict comparisons agree about the same day.
TEST(SmartListRules, DateOperatorsAtFullPrecisionIgnoreTheTimeOfDay)
{
    // The evening hour matters: were the time compared, 18:30 would come after midnight of 15
    // June, and "is after the same day" would hold while "is" and "less or equal" would fail.
    const QVariantMap added = {{"dateAdded", local(1999, 6, 15, 18, 30)}};
    // The last two rows give the rule a date that cannot be used, one in year-month-day order and
    // one on 30 February. Neither may be bent into a nearby date; the comparison simply fails.
    expectCases({
        {"is", dateRule("dateAdded", Op::is, "06-15-1999"), added, true},
        {"is the next day", dateRule("dateAdded", Op::is, "06-16-1999"), added, false},
        {"is not", dateRule("dateAdded", Op::isNot, "06-16-1999"), added, true},
        {"is not the same day", dateRule("dateAdded", Op::isNot, "06-15-1999"), added, false},
        {"is after", dateRule("dateAdded", Op::isAfter, "06-14-1999"), added, true},
        {"is after the same day", dateRule("dateAdded", Op::isAfter, "06-15-1999"), added, false},
        {"is before", dateRule("dateAdded", Op::isBefore, "06-16-1999"), added, true},
        {"is before the same day", dateRule("dateAdded", Op::isBefore, "06-15-1999"), added, false},
        {"greater or equal", dateRule("dateAdded", Op::isGreaterThanOrEqualTo, "06-15-1999"), added, true},
        {"less or equal", dateRule("dateAdded", Op::isLessThanOrEqualTo, "06-15-1999"), added, true},
        {"less or equal, the day before", dateRule("dateAdded", Op::isLessThanOrEqualTo, "06-14-1999"), added, false},
        {"in the range, both ends on the day", rangeRule(VLRuleType::date, "dateAdded", "06-15-1999", "06-15-1999"),
            added, true},
        {"in the range, ending the day before", rangeRule(VLRuleType::date, "dateAdded", "06-01-1999", "06-14-1999"),
            added, false},
        {"an unknown operator", dateRule("dateAdded", "is around", "06-15-1999"), added, false},
        {"a date written another way", dateRule("dateAdded", Op::is, "1999-06-15"), added, false},
        {"a date that does not exist", dateRule("dateAdded", Op::is, "02-30-1999"), added, false},
    });
}

// An item's date can be known only to the month or the year, as a number stored beside it under
// the same key with "BitFlag" added: 1 for the month, 2 for the year. Both the item's date and the
// rule's date are then compared at that precision.
TEST(SmartListRules, DateOperatorsAtYearAndMonthPrecision)
{
    // The day and month stored here are only filler at year precision, so 1 January 1999 equals
    // this date and 31 December 1999 is not later than it.
    const QVariantMap year = {{"datePublished", local(1999, 6, 15, 12)}, {"datePublishedBitFlag", 2}};
    const QVariantMap month = {{"datePublished", local(1999, 6, 15, 12)}, {"datePublishedBitFlag", 1}};
    // Numbers outside the range are taken to its nearest end: 7 acts as 2, a whole year, and -3 as
    // a full date. Here 1 January therefore matches 15 June.
    const QVariantMap beyondYear = {{"datePublished", local(1999, 6, 15, 12)}, {"datePublishedBitFlag", 7}};
    // With day precision 16 June does not match 15 June; at month or year precision it would, so
    // the row tells the cases apart.
    const QVariantMap belowDay = {{"datePublished", local(1999, 6, 15, 12)}, {"datePublishedBitFlag", -3}};
    // Only the four partial dates have a precision; any other date counts to the day.
    const QVariantMap otherKey = {{"dateDue", local(1999, 6, 15, 12)}, {"dateDueBitFlag", 2}};
    // The month rows that cross a year check that the year is weighed first. June 1999 is after
    // December 1998 although 6 is less than 12, and before January 2000 although 6 is greater than
    // 1. For strict operators the whole period is one point: a date known as 1999 is not after
    // 01-01-1999, because both sides are just 1999.
    expectCases({
        {"year: is the day stored", dateRule("datePublished", Op::is, "06-15-1999"), year, true},
        {"year: is any day of the year", dateRule("datePublished", Op::is, "01-01-1999"), year, true},
        {"year: is another year", dateRule("datePublished", Op::is, "12-31-1998"), year, false},
        {"year: is not within the year", dateRule("datePublished", Op::isNot, "03-03-1999"), year, false},
        {"year: is after its own year", dateRule("datePublished", Op::isAfter, "01-01-1999"), year, false},
        {"year: is after the year before", dateRule("datePublished", Op::isAfter, "12-31-1998"), year, true},
        {"year: is before the next year", dateRule("datePublished", Op::isBefore, "01-01-2000"), year, true},
        {"year: greater or equal", dateRule("datePublished", Op::isGreaterThanOrEqualTo, "12-31-1999"), year, true},
        {"year: less or equal", dateRule("datePublished", Op::isLessThanOrEqualTo, "01-01-1999"), year, true},
        {"month: is any day of the month", dateRule("datePublished", Op::is, "06-01-1999"), month, true},
        {"month: is the same month of another year", dateRule("datePublished", Op::is, "06-15-2000"), month, false},
        {"month: is the next month", dateRule("datePublished", Op::is, "07-01-1999"), month, false},
        {"month: is after the month before", dateRule("datePublished", Op::isAfter, "05-31-1999"), month, true},
        {"month: is after its own month", dateRule("datePublished", Op::isAfter, "06-01-1999"), month, false},
        {"month: later year, earlier month", dateRule("datePublished", Op::isAfter, "12-01-1998"), month, true},
        {"month: earlier year, later month", dateRule("datePublished", Op::isBefore, "01-15-2000"), month, true},
        {"month: is before its own month", dateRule("datePublished", Op::isBefore, "06-30-1999"), month, false},
        {"month: greater or equal", dateRule("datePublished", Op::isGreaterThanOrEqualTo, "06-30-1999"), month, true},
        {"month: less or equal", dateRule("datePublished", Op::isLessThanOrEqualTo, "05-31-1999"), month, false},
        {"month: in the range of its month", rangeRule(VLRuleType::date, "datePublished", "06-20-1999", "06-20-1999"),
            month, true},
        {"a precision above 2 counts as a year", dateRule("datePublished", Op::is, "01-01-1999"), beyondYear, true},
        {"a precision below 0 counts as a day", dateRule("datePublished", Op::is, "06-16-1999"), belowDay, false},
        {"other dates count to the day", dateRule("dateDue", Op::is, "01-01-1999"), otherKey, false},
    });
}

// The period runs from the day that lies the given count before the moment of evaluation up to and
// including today, by whole days. Two weeks before 20 March is 6 March: 08:00 on that day is in
// although it is more than 14 times 24 hours ago, 23:00 on 5 March is out, later today is in,
// tomorrow is out.
TEST(SmartListRules, DatesInTheLastDaysWeeksMonthsAndYears)
{
    // These items carry no precision number, so their dates count to the day.
    const auto added = [](const QDateTime &date) { return QVariantMap {{"dateAdded", date}}; };
    // The last 2 days begin on 18 March, so the stored 15th alone would be out. It passes because
    // at month precision both the item and the period are just March 2024.
    const QVariantMap thisMonth = {{"datePublished", local(2024, 3, 15, 12)}, {"datePublishedBitFlag", 1}};
    // The stored day lies in the future, yet a date known only as 2024 must count as this year and
    // so fall in the last month.
    const QVariantMap thisYear = {{"datePublished", local(2024, 6, 15, 12)}, {"datePublishedBitFlag", 2}};
    // The last month began on 20 February 2024, so at year precision the period covers 2024 alone
    // and 2023 stays outside it.
    const QVariantMap lastYear = {{"datePublished", local(2023, 6, 15, 12)}, {"datePublishedBitFlag", 2}};
    // Months and years follow the calendar, not a fixed number of days. A period of 30 days would
    // start on 19 February and wrongly let that day in; one of 365 days would start on 21 March
    // 2023 and miss the 20th, because of the leap day. A count that is no number leaves only
    // today. The enormous count does not fit 32 bits and must neither wrap round nor produce an
    // invalid start, but reach back past 1900.
    expectCases({
        {"2 weeks: exactly 14 days ago", periodRule("dateAdded", Op::isInTheLast, "2", "weeks"),
            added(local(2024, 3, 6, 8)), true},
        {"2 weeks: 15 days ago", periodRule("dateAdded", Op::isInTheLast, "2", "weeks"), added(local(2024, 3, 5, 23)),
            false},
        {"2 weeks: later today", periodRule("dateAdded", Op::isInTheLast, "2", "weeks"), added(local(2024, 3, 20, 23)),
            true},
        {"2 weeks: tomorrow", periodRule("dateAdded", Op::isInTheLast, "2", "weeks"), added(local(2024, 3, 21)), false},
        {"not in the last 2 weeks: 15 days ago", periodRule("dateAdded", Op::isNotInTheLast, "2", "weeks"),
            added(local(2024, 3, 5)), true},
        {"not in the last 2 weeks: today", periodRule("dateAdded", Op::isNotInTheLast, "2", "weeks"),
            added(local(2024, 3, 20)), false},
        {"3 days: 3 days ago", periodRule("dateAdded", Op::isInTheLast, "3", "days"), added(local(2024, 3, 17)), true},
        {"3 days: 4 days ago", periodRule("dateAdded", Op::isInTheLast, "3", "days"), added(local(2024, 3, 16, 23)),
            false},
        {"1 month: a calendar month ago", periodRule("dateAdded", Op::isInTheLast, "1", "months"),
            added(local(2024, 2, 20, 8)), true},
        {"1 month: a day more", periodRule("dateAdded", Op::isInTheLast, "1", "months"), added(local(2024, 2, 19, 23)),
            false},
        {"1 year: a calendar year ago", periodRule("dateAdded", Op::isInTheLast, "1", "years"),
            added(local(2023, 3, 20)), true},
        {"1 year: a day more", periodRule("dateAdded", Op::isInTheLast, "1", "years"), added(local(2023, 3, 19)),
            false},
        {"an unknown unit counts years", periodRule("dateAdded", Op::isInTheLast, "1", "fortnights"),
            added(local(2023, 3, 20)), true},
        {"month precision: this month is in the last 2 days", periodRule("datePublished", Op::isInTheLast, "2", "days"),
            thisMonth, true},
        {"year precision: this year is in the last month", periodRule("datePublished", Op::isInTheLast, "1", "months"),
            thisYear, true},
        {"year precision: last year is not in the last month",
            periodRule("datePublished", Op::isNotInTheLast, "1", "months"), lastYear, true},
        {"a count that is no number is 0 days", periodRule("dateAdded", Op::isInTheLast, "some", "days"),
            added(local(2024, 3, 20, 1)), true},
        {"an enormous count reaches back to any date",
            periodRule("dateAdded", Op::isInTheLast, "99999999999999", "weeks"), added(local(1900, 1, 1)), true},
    });
}

// When either the item or the rule has no usable date, nothing can be compared: the positive
// operators fail and the negative ones hold. A date is never filled in with a default, unlike
// numbers, where a missing value counts as 0.
TEST(SmartListRules, MissingDates)
{
    const QVariantMap added = {{"dateAdded", local(1999, 6, 15, 18, 30)}};
    // An absent item date fails even a range of two hundred years. A date range with one end empty
    // holds for nothing, whereas the float range with an empty lower end still holds.
    expectCases({
        {"no date: is", dateRule("dateAdded", Op::is, "06-15-1999"), {}, false},
        {"no date: is not", dateRule("dateAdded", Op::isNot, "06-15-1999"), {}, true},
        {"no date: is after", dateRule("dateAdded", Op::isAfter, "06-15-1999"), {}, false},
        {"no date: is before", dateRule("dateAdded", Op::isBefore, "06-15-1999"), {}, false},
        {"no date: in the last", periodRule("dateAdded", Op::isInTheLast, "2", "weeks"), {}, false},
        {"no date: not in the last", periodRule("dateAdded", Op::isNotInTheLast, "2", "weeks"), {}, true},
        {"no date: in the range", rangeRule(VLRuleType::date, "dateAdded", "01-01-1900", "01-01-2100"), {}, false},
        {"no rule date: is", dateRule("dateAdded", Op::is, ""), added, false},
        {"no rule date: is not", dateRule("dateAdded", Op::isNot, ""), added, true},
        {"no rule date: is after", dateRule("dateAdded", Op::isAfter, ""), added, false},
        {"unreadable rule date: is before", dateRule("dateAdded", Op::isBefore, "soon"), added, false},
        {"half a range", rangeRule(VLRuleType::date, "dateAdded", "01-01-1900", ""), added, false},
    });
}

// A date rule over a list holds as soon as one element passes, and an empty list is treated as a
// missing date, so "is" fails on it and "is not" holds.
TEST(SmartListRules, DatesInListsNeedOnePassingElement)
{
    // The date asked for is the second element, so stopping after the first would fail the test.
    const QVariantMap dates = {{"readDates", QVariantList {local(1999, 6, 15), local(2001, 1, 1)}}};
    const QVariantMap emptyList = {{"readDates", QVariantList {}}};
    QVariantMap toManyDate = dateRule("readDates", Op::is, "01-01-2001");
    // The mark for a list property is set in the map directly, since the rule comes from the
    // builder without it.
    toManyDate.insert(VLRuleKey::toMany, 1);
    QVariantMap toManyIsNot = dateRule("readDates", Op::isNot, "01-01-2001");
    toManyIsNot.insert(VLRuleKey::toMany, 1);
    expectCases({
        {"one date is", toManyDate, dates, true},
        {"empty list is no date", toManyDate, emptyList, false},
        {"empty list is not", toManyIsNot, emptyList, true},
    });
}

// An unknown type has to be told apart from a rule that fails: the caller gets no value instead of
// false. An unknown operator within a known type does give a definite verdict.
TEST(SmartListRules, ARuleOfAnUnknownTypeHasNoAnswer)
{
    // The title would satisfy the first rule if it were read as text, so only its type can be the
    // reason for the missing answer.
    const FakeItem item({{"title", "Dune"}});
    EXPECT_EQ(VLSmartListRule(valueRule("colour", "title", Op::is, "Dune")).evaluate(item, now), std::nullopt);
    // An empty rule names no type at all and is answered the same way.
    EXPECT_EQ(VLSmartListRule({}).evaluate(item, now), std::nullopt);
}

} // namespace
