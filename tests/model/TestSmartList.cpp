/*
 * Exercises smart lists, which choose their items by rules. The rules passed to setQualifiers
 * decide itemBelongsOnList and what handleItems keeps, and also drive the expiration date and the
 * description. The fixture tests work on one list with a fixed clock, while the store tests write
 * a library in one context and read it through a second one. Rules have to go through
 * updateQualifierData before a save, or the reopened list has none.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "FakeLibrary.h"
#include "LibraryFolder.h"
#include "ListUpdates.h"
#include "RuleBuilders.h"
#include "foundation/VLDateUtil.h"
#include "model/VLSmartList.h"
#include "platform/VLPropertyList.h"
#include "platform/store/VLFetchRequest.h"

namespace {

namespace Op = VLRuleOperator;
using namespace VLTest;

// Builds times in the local zone, the same kind the fixed clock returns, so expected and computed
// dates can be compared directly.
QDateTime local(int year, int month, int day, int hour = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::LocalTime);
}

// Gives each test a fresh list and two items that the rules can tell apart.
class SmartList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Time stands still at noon on 20 March 2024, so a date worked out from the present has
        // one exact expected value.
        VLSmartList::setClock([] { return local(2024, 3, 20, 12); });
        list = context.insertNewObject<VLSmartList>(VLSmartList::entityName);
        // A fatal failure in SetUp keeps the test body from running, so the tests use the list
        // without checking it again.
        ASSERT_NE(list, nullptr);
    }

    // The clock belongs to the class and not to one list, so it would outlive the fixture and
    // reach later tests if it were not reset.
    void TearDown() override { VLSmartList::setClock({}); }

    void setRules(const QVariantList &qualifiers, bool any = false)
    {
        list->setQualifiers(qualifiers);
        // The stored flag is true for "any", the opposite sense of shouldUseAndQualifier.
        list->setValue(VLSmartList::andOrFlagKey, any);
    }

    VLManagedObjectContext context;
    // Created through the context above; the fixture itself never deletes it.
    VLSmartList *list = nullptr;
    // Title and copy count split the two items in opposite ways: a rule for the title Dune admits
    // only this one, a rule for one copy only Emma.
    FakeItem dune {{{"title", "Dune"}, {"copies", 3}}};
    FakeItem emma {{{"title", "Emma"}, {"copies", 1}}};
};

TEST_F(SmartList, ANewSmartListHasNoRulesStoredAndAdmitsEveryItem)
{
    EXPECT_TRUE(list->qualifiers().isEmpty());
    // A new list already stores an encoded empty list, which differs from having no rule data.
    EXPECT_EQ(
        VLPropertyList::fromData(list->value(VLSmartList::qualifierDataKey).toByteArray()), QVariant(QVariantList()));
    EXPECT_EQ(list->value(VLSmartList::andOrFlagKey), QVariant(false));
    EXPECT_TRUE(list->shouldUseAndQualifier());
    EXPECT_FALSE(list->allowsItemDrop());
    EXPECT_EQ(list->value(VLList::nameKey), QStringLiteral("untitled list"));
    EXPECT_TRUE(list->itemBelongsOnList(dune));
}

TEST_F(SmartList, AllOrAnyRule)
{
    // The lower-case "dune" has to match the stored title "Dune", so the comparison ignores case.
    const QVariantMap isDune = textRule("title", Op::is, "dune");
    const QVariantMap oneCopy = valueRule(VLRuleType::integer, "copies", Op::is, "1");
    // The rule type "colour" is not a known one. Such a rule must not sway the outcome: it counts
    // as true when all rules must hold and as false when any is enough, which leaves the decision
    // to the other rules.
    const QVariantMap unknown = valueRule("colour", "title", Op::is, "red");
    struct Case
    {
        const char *name;
        QVariantList rules;
        bool any;
        bool duneBelongs;
        bool emmaBelongs;
    };
    const QList<Case> cases = {
        {"all of no rules", {}, false, true, true},
        {"any of no rules", {}, true, false, false},
        {"all of one", {isDune}, false, true, false},
        {"all of two that never meet", {isDune, oneCopy}, false, false, false},
        {"any of two", {isDune, oneCopy}, true, true, true},
        {"all: an unknown rule passes", {unknown}, false, true, true},
        {"any: an unknown rule fails", {unknown}, true, false, false},
        {"all: an unknown rule beside one that fails", {unknown, oneCopy}, false, false, true},
        {"any: an unknown rule beside one that holds", {unknown, isDune}, true, true, false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // The same list serves all rows, so both the rules and the flag are replaced each time.
        setRules(test.rules, test.any);
        EXPECT_EQ(list->shouldUseAndQualifier(), !test.any);
        EXPECT_EQ(list->itemBelongsOnList(dune), test.duneBelongs);
        EXPECT_EQ(list->itemBelongsOnList(emma), test.emmaBelongs);
    }
}

TEST_F(SmartList, HandlingItemsKeepsTheirOrderAndAlwaysAnnouncesTheList)
{
    FakeItem dunePartTwo({{"title", "Dune Part Two"}});
    setRules({textRule("title", Op::startsWith, "dune")});
    // Set up after the rules, so the updates it records come from handleItems alone.
    ListUpdates updates;
    // Emma sits between the two matches and drops out, while the others keep the order in which
    // they were passed.
    list->handleItems({&dunePartTwo, &emma, &dune});
    EXPECT_EQ(list->itemOids(), QStringList({dunePartTwo.itemOid(), dune.itemOid()}));
    EXPECT_EQ(updates.oids, QStringList {list->oid()});

    // Handling no items is not skipped: it clears the earlier members, stores an empty list and
    // sends a second update.
    list->handleItems({});
    EXPECT_TRUE(list->itemOids().isEmpty());
    EXPECT_EQ(VLPropertyList::fromData(list->value(VLList::toItemDataKey).toByteArray()), QVariant(QVariantList()));
    EXPECT_EQ(updates.oids.size(), 2);
}

TEST_F(SmartList, ExpiresADayAheadOnlyWhileADateRuleCountsBackFromToday)
{
    const QVariantMap lastTwoWeeks = periodRule("dateAdded", Op::isInTheLast, "2", "weeks");
    const QVariantMap notLastYear = periodRule("dateAdded", Op::isNotInTheLast, "1", "years");
    const QVariantMap onDay = dateRule("dateAdded", Op::is, "06-15-1999");
    // Uses the counting-back operator in a text rule, to show that the rule's type matters as well
    // as its operator.
    const QVariantMap titled = textRule("title", Op::isInTheLast, "2");
    struct Case
    {
        const char *name;
        QVariantList rules;
        bool expires;
    };
    const QList<Case> cases = {
        {"in the last", {titled, lastTwoWeeks}, true},
        {"not in the last", {notLastYear}, true},
        {"a plain date rule", {onDay}, false},
        {"a text rule that names the operator", {titled}, false},
        {"no rules", {}, false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // An old date is put in first, so rows that should not expire prove that the date is
        // cleared and not just left unset.
        list->setValue(VLSmartList::expirationDateKey, local(2000, 1, 1));
        list->setQualifiers(test.rules);
        list->updateExpirationDate();
        // The expected date is the fixed clock plus one day with the hour kept: noon on 20 March
        // becomes noon on 21 March.
        EXPECT_EQ(
            list->value(VLSmartList::expirationDateKey), test.expires ? QVariant(local(2024, 3, 21, 12)) : QVariant());
    }
}

TEST_F(SmartList, DescriptionNamesEachRule)
{
    const FakeDocument document;
    // Stands for the 06-15-1999 used in the rules, not for the clock's day. Going through the
    // formatter keeps the expected text in step with the date format in use.
    const QString today = VLDateUtil::standardDateFormatter().stringFromDate(local(1999, 6, 15));
    const QString christmas = VLDateUtil::standardDateFormatter().stringFromDate(local(2000, 12, 25));
    struct Case
    {
        const char *name;
        QVariantMap rule;
        QString phrase;
    };
    // Integers are cut down to their leading whole number, so "3.9 copies" reads as 3, and an
    // empty rating shows 0. Floats keep the text as written, but an empty end shows 0.00. A date
    // that cannot be read leaves empty quotes.
    const QList<Case> cases = {
        {"text", textRule("title", Op::contains, "dune"), "title contains \"dune\""},
        {"boolean", booleanRule("signedFlag", Op::isSet), "signedFlag is set"},
        {"integer", valueRule(VLRuleType::integer, "copies", Op::isGreaterThan, "3.9 copies"),
            "copies is greater than 3"},
        {"integer range", rangeRule(VLRuleType::integer, "copies", "1", "12"), "copies is in the range 1 to 12"},
        {"rating without a value", valueRule(VLRuleType::rating, "rating", Op::is, ""), "rating is 0"},
        {"float as written", valueRule(VLRuleType::floating, "price", Op::isLessThan, "5.5"), "price is less than 5.5"},
        {"float without a value", valueRule(VLRuleType::floating, "price", Op::is, ""), "price is 0.00"},
        {"float range with an empty lower end", rangeRule(VLRuleType::floating, "price", "", "9.99"),
            "price is in the range 0.00 to 9.99"},
        {"float range without ends", rule(VLRuleType::floating, "price", Op::isInTheRange, {}),
            "price is in the range 0.00 to 0.00"},
        {"period", periodRule("dateAdded", Op::isInTheLast, "2", "weeks"), "dateAdded is in the last 2 weeks"},
        {"date", dateRule("dateAdded", Op::isAfter, "06-15-1999"), "dateAdded is after " + today},
        {"date range", rangeRule(VLRuleType::date, "dateAdded", "06-15-1999", "12-25-2000"),
            "dateAdded is in the range " + today + " to " + christmas},
        {"unreadable date", dateRule("dateAdded", Op::is, "someday"), "dateAdded is \"\""},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        setRules({test.rule});
        // The count in the first line comes from the list's stored members, which are still empty
        // here, and not from the rules.
        EXPECT_EQ(list->descriptorForDocument(document), "0 books\n" + test.phrase);
    }

    QVariantMap titled = textRule("title", Op::is, "Emma");
    // A label on the left-hand side replaces the attribute key in the text, so the phrase begins
    // with "Title" and not "title".
    titled.insert(VLRuleKey::lhs, QStringLiteral("Title"));
    // The unknown rule in the middle leaves no trace, not even a second "or".
    setRules({titled, valueRule("colour", "title", Op::is, "red"), booleanRule("ownedFlag", Op::isNotSet)}, true);
    list->setItemOids({"a"});
    EXPECT_EQ(list->descriptorForDocument(document), "1 book\nTitle is \"Emma\" or ownedFlag is not set");
    setRules({}, false);
    // Without rules the line break after the count remains.
    EXPECT_EQ(list->descriptorForDocument(document), "1 book\n");
}

TEST(SmartListStore, RulesFlagMembersAndExpirationSurviveASave)
{
    LibraryFolder library;
    const QVariantList rules = {textRule("authors", Op::isNot, "Smith", true),
        rangeRule(VLRuleType::rating, "rating", "3", "5"), periodRule("dateAdded", Op::isInTheLast, "2", "weeks")};
    const QDateTime expires = local(2030, 5, 1, 9);
    {
        // The inner block ends this context before the library is opened again, so the values
        // checked later come from the saved file.
        auto context = library.open();
        auto *list = context->insertNewObject<VLSmartList>(VLSmartList::entityName);
        list->setValue(VLList::nameKey, QStringLiteral("Recent"));
        list->setQualifiers(rules);
        // Copies the rules into the stored attribute; setQualifiers alone changes only the list in
        // memory.
        list->updateQualifierData();
        list->setValue(VLSmartList::andOrFlagKey, true);
        list->setValue(VLSmartList::expirationDateKey, expires);
        // Deliberately not in alphabetical order, so a store that sorted the members would fail
        // the check below.
        list->setItemOids({"b", "a"});
        list->updateListData();
        // Goes through the same save without updateQualifierData, so its name survives and its
        // rules do not.
        auto *unsaved = context->insertNewObject<VLSmartList>(VLSmartList::entityName);
        unsaved->setValue(VLList::nameKey, QStringLiteral("Rules never stored"));
        unsaved->setQualifiers(rules);
        ASSERT_TRUE(context->save());
    }
    auto context = library.open();
    // Gives null unless exactly one list has the name, so a duplicate fails the same way as a
    // missing list.
    const auto named = [&context](const QString &name) {
        const QList<VLStoredObject *> found
            = context->fetch({VLSmartList::entityName, VLFetchRequest::keyEquals(VLList::nameKey, name)});
        return found.size() == 1 ? dynamic_cast<VLSmartList *>(found.first()) : nullptr;
    };
    VLSmartList *list = named(QStringLiteral("Recent"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->qualifiers(), rules);
    EXPECT_FALSE(list->shouldUseAndQualifier());
    EXPECT_EQ(list->value(VLSmartList::expirationDateKey).toDateTime(), expires);
    EXPECT_EQ(list->itemOids(), QStringList({"b", "a"}));
    ASSERT_NE(named(QStringLiteral("Rules never stored")), nullptr);
    EXPECT_TRUE(named(QStringLiteral("Rules never stored"))->qualifiers().isEmpty());
}

TEST(SmartListStore, UnreadableRulesReadAsNone)
{
    LibraryFolder library;
    {
        auto context = library.open();
        auto *list = context->insertNewObject<VLSmartList>(VLSmartList::entityName);
        // Written straight to the attribute, because setQualifiers could not produce bytes that
        // fail to decode.
        list->setValue(VLSmartList::qualifierDataKey, QByteArray("not a property list"));
        ASSERT_TRUE(context->save());
    }
    auto context = library.open();
    const QList<VLStoredObject *> lists = context->fetch({VLSmartList::entityName});
    ASSERT_EQ(lists.size(), 1);
    auto *list = dynamic_cast<VLSmartList *>(lists.first());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->qualifiers().isEmpty());
    // With its rules read as none and the default of "all", the list admits even an item without
    // attributes.
    EXPECT_TRUE(list->itemBelongsOnList(FakeItem()));
}

TEST(SmartListStore, RulesTestTheStoredAttributesOfTheLibrarysItems)
{
    LibraryFolder library;
    {
        auto context = library.open();
        // Only Dune meets both rules below. Emma is early enough but has the wrong title, and Dune
        // Messiah has the right title but appeared in June 1969, after the limit.
        const QList<std::pair<QString, QDateTime>> books = {{"Dune", local(1965, 8, 1, 12)},
            {"Emma", local(1815, 12, 23, 12)}, {"Dune Messiah", local(1969, 6, 15, 12)}};
        for (const auto &[title, published] : books) {
            VLStoredObject *book = context->insertNewObject(QStringLiteral("VLBook"));
            book->setValue(QStringLiteral("title"), title);
            book->setValue(QStringLiteral("datePublished"), published);
            book->setValue(QStringLiteral("datePublishedBitFlag"), 2);
        }
        ASSERT_TRUE(context->save());
    }
    auto context = library.open();
    auto *list = context->insertNewObject<VLSmartList>(VLSmartList::entityName);
    // The flag is left at its default, so both rules must hold. Joined by "any", they would admit
    // all three books.
    list->setQualifiers(
        {textRule("title", Op::startsWith, "dune"), dateRule("datePublished", Op::isBefore, "01-01-1969")});
    QList<VLManagedObject *> books;
    // Fetching yields stored objects, while handleItems takes managed ones, hence the cast.
    for (VLStoredObject *book : context->fetch({QStringLiteral("VLBook")}))
        books.append(dynamic_cast<VLManagedObject *>(book));
    ASSERT_EQ(books.size(), 3);
    list->handleItems(books);
    // Takes the first fetched book to be Dune, so the check relies on books coming back in the
    // order they were inserted.
    EXPECT_EQ(list->itemOids(), QStringList {books.first()->oid()});
}

} // namespace
