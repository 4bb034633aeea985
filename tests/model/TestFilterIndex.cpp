/*
 * Checks the index that lists, for each filter attribute, the values found among a list's items,
 * how many items have each and which ones. A test fills a FakeDocument, takes a VLLibrarySnapshot
 * for some oids and passes both to filterDictionary; expectAttribute then compares one attribute's
 * values, counts and oids. The snapshot must come after the items are filled, as later changes
 * don't reach it. Borrowers' names cover the whole library and not just the list.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "FakeLibrary.h"
#include "TestSupport.h"
#include "model/VLLibraryDefaults.h"
#include "model/VLLibrarySnapshot.h"
#include "model/VLListFilterIndex.h"
#include "platform/VLAddressBook.h"
#include "platform/VLPropertyList.h"

namespace {

using VLTest::FakeDocument;

// Key for the items that have no value. It appears among counts and oids, but not in the list of
// values.
const QString &empty = VLListFilterIndex::emptyTag;

// The group a name is in tells how its values are treated. A new attribute goes into one of the
// four typed lists, and "all" picks it up from there.
QVariantMap attributeGroups()
{
    const QStringList string = {"genre", "language", "originalLanguage", "lentToNameLastNameFirst"};
    const QStringList array = {"keywords"};
    const QStringList number = {"year", "rating", "copies"};
    const QStringList boolean = {"isLentOut", "isOverdue"};
    return {{"string", string}, {"array", array}, {"number", number}, {"boolean", boolean},
        {"all", string + array + number + boolean}};
}

QStringList attributeNames()
{
    return attributeGroups().value(QStringLiteral("all")).toStringList();
}

// The entries of one attribute: value -> (count, oids).
struct Entries
{
    QStringList values;
    QList<std::tuple<QString, int, QStringList>> entries;
};

// The order of values is checked, but that of the entries is not, as they go into maps. Empty
// Entries still require the attribute to be present, with an empty list and empty maps.
void expectAttribute(const QVariantMap &index, const QString &name, const Entries &expected)
{
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(index.value(name), QVariant(expected.values));
    QVariantMap counts;
    QVariantMap oids;
    for (const auto &[value, count, oidsOfValue] : expected.entries) {
        // The index keeps counts as text, so 2 is expected as "2".
        counts.insert(value, QString::number(count));
        oids.insert(value, oidsOfValue);
    }
    EXPECT_EQ(index.value(VLListFilterIndex::countKey).toMap().value(name), QVariant(counts));
    EXPECT_EQ(index.value(VLListFilterIndex::oidKey).toMap().value(name), QVariant(oids));
}

class FilterIndex : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // People of the address book who have borrowed nothing must never reach the index.
        VLLibraryDefaults::loadPeopleFromAddressBook(VLAddressBook(VLTest::fixturePath(QStringLiteral("contacts/everybody"))));
        // Proves that the address book was really loaded; otherwise the checks that its people
        // stay out would pass without testing anything.
        ASSERT_TRUE(VLLibraryDefaults::peopleFromAddressBook().contains(QStringLiteral("Ada Lovelace")));
        document.setCacheableAttributes(attributeGroups());
    }

    // The index as the sharing export builds it: from a snapshot of the items taken beforehand.
    QVariantMap indexOf(const QStringList &itemOids) const
    {
        return VLListFilterIndex::filterDictionary(itemOids, VLLibrarySnapshot(document, itemOids));
    }

    FakeDocument document;
};

// The list names one item twice and one that doesn't exist, so it has four entries. For "genre"
// that gives Fantasy 2, as the repeated item counts twice, and 2 without a value: the blank genre
// and the unknown item.
TEST_F(FilterIndex, CountsEveryValueOfTheListsItemsAndTheItemsWithoutOne)
{
    // The repeated keyword "magic" counts once for each listing of the item, so its total is 2 and
    // not 4.
    const QString lent
        = document
              .addItem({{"genre", "Fantasy"}, {"keywords", QStringList {"magic", "dragons", "magic"}}, {"rating", 0},
                  {"copies", 10}, {"year", 1999}, {"isLentOut", true}, {"isOverdue", false}, {"lentToName", "Ann Lee"},
                  {"lentToNameLastNameFirst", "Lee, Ann"}, {"language", "English"}})
              .itemOid();
    const QString blank
        = document
              .addItem({{"genre", "   "}, {"keywords", QVariantList {" ", "Magic"}}, {"rating", 3}, {"copies", 9},
                  {"isLentOut", false}, {"language", "German"}, {"originalLanguage", "French"}})
              .itemOid();
    // This item and the next aren't in the list, so "Poetry" must not appear. "zoe Park" still
    // does, as a borrower, while the blank name is left out.
    document.addItem({{"genre", "Poetry"}, {"lentToName", "zoe Park"}, {"isLentOut", true}});
    document.addItem({{"lentToName", "  "}});
    const QString gone = QStringLiteral("no-such-item");

    const QVariantMap index = indexOf({lent, blank, gone, lent});

    expectAttribute(index, "genre", {{"Fantasy"}, {{"Fantasy", 2, {lent, lent}}, {empty, 2, {blank, gone}}}});
    // A blank keyword is listed with no items; its item counts as having none.
    expectAttribute(index, "keywords",
        {{" ", "dragons", "Magic", "magic"},
            {{" ", 0, {}}, {"dragons", 2, {lent, lent}}, {"Magic", 1, {blank}}, {"magic", 2, {lent, lent}},
                {empty, 2, {blank, gone}}}});
    expectAttribute(index, "year", {{"1999"}, {{"1999", 2, {lent, lent}}, {empty, 2, {blank, gone}}}});
    // A rating of 0 is a value of its own and doesn't count as missing.
    expectAttribute(index, "rating", {{"0", "3"}, {{"0", 2, {lent, lent}}, {"3", 1, {blank}}, {empty, 1, {gone}}}});
    // Numbers are ordered as text, which puts "10" before "9".
    expectAttribute(index, "copies", {{"10", "9"}, {{"10", 2, {lent, lent}}, {"9", 1, {blank}}, {empty, 1, {gone}}}});
    // Yes/no attributes have no entry for missing values: the unknown item counts as "No". "Yes"
    // comes first, and an answer that no item gives is left out, as the next line shows.
    expectAttribute(index, "isLentOut", {{"Yes", "No"}, {{"Yes", 2, {lent, lent}}, {"No", 2, {blank, gone}}}});
    expectAttribute(index, "isOverdue", {{"No"}, {{"No", 4, {lent, blank, gone, lent}}}});
    expectAttribute(index, "originalLanguage", {{"French"}, {{"French", 1, {blank}}, {empty, 3, {lent, gone, lent}}}});
    expectAttribute(
        index, "lentToNameLastNameFirst", {{"Lee, Ann"}, {{"Lee, Ann", 2, {lent, lent}}, {empty, 2, {blank, gone}}}});

    // Joins language and originalLanguage into one sorted list, which is where "French" comes
    // from.
    EXPECT_EQ(index.value(VLListFilterIndex::allLanguagesKey), QVariant(QStringList({"English", "French", "German"})));
    // Borrowers of the whole library, not only of this list; nobody else from the address book.
    EXPECT_EQ(index.value(VLListFilterIndex::personNameKey), QVariant(QStringList({"Ann Lee", "zoe Park"})));

    QStringList keys = attributeNames()
        + QStringList {VLListFilterIndex::personNameKey, VLListFilterIndex::allLanguagesKey,
            VLListFilterIndex::countKey, VLListFilterIndex::oidKey};
    // QMap returns its keys sorted, so the expected names are sorted to match; an extra key would
    // fail as well.
    keys.sort();
    EXPECT_EQ(index.keys(), keys);
    // The phone reads it as a property list.
    EXPECT_TRUE(VLPropertyList::isPropertyListValue(index));
}

TEST_F(FilterIndex, ValuesCountsAndOidsNameTheSameEntriesForEveryAttribute)
{
    document.addItem({{"genre", "Drama"}, {"keywords", QStringList {"b", "  ", "a"}}, {"copies", 2}});
    document.addItem({{"genre", "drama"}, {"copies", 2}, {"isOverdue", true}});
    const QVariantMap index = indexOf(document.mainList()->itemOids());
    for (const QString &name : attributeNames()) {
        SCOPED_TRACE(name.toStdString());
        QStringList values = index.value(name).toStringList();
        EXPECT_FALSE(values.contains(empty));
        QStringList counted = index.value(VLListFilterIndex::countKey).toMap().value(name).toMap().keys();
        QStringList oids = index.value(VLListFilterIndex::oidKey).toMap().value(name).toMap().keys();
        // The list of values leaves this tag out, so it is taken off both sides before they are
        // compared.
        counted.removeAll(empty);
        oids.removeAll(empty);
        // The values have a display order of their own, while map keys come sorted by character
        // code.
        values.sort();
        EXPECT_EQ(values, counted);
        EXPECT_EQ(values, oids);
        for (const QVariant &count : index.value(VLListFilterIndex::countKey).toMap().value(name).toMap())
            EXPECT_EQ(count.typeId(), QMetaType::QString);
    }
}

TEST_F(FilterIndex, AnEmptyListHasEmptyEntriesAndStillTheBorrowers)
{
    document.addItem({{"lentToName", "Ben Ode"}, {"genre", "Poetry"}});
    document.addItem({{"lentToName", "ann Lee"}});
    document.addItem({{"lentToName", "Ben Ode"}});
    const QVariantMap index = indexOf({});
    for (const QString &name : attributeNames())
        expectAttribute(index, name, {});
    EXPECT_EQ(index.value(VLListFilterIndex::allLanguagesKey), QVariant(QStringList()));
    // A borrower of two items is listed once, and the order ignores case: "ann Lee" comes before
    // "Ben Ode".
    EXPECT_EQ(index.value(VLListFilterIndex::personNameKey), QVariant(QStringList({"ann Lee", "Ben Ode"})));
}

TEST_F(FilterIndex, ASnapshotKeepsTheValuesItWasTakenWith)
{
    VLTest::FakeItem &item = document.addItem({{"genre", "Fantasy"}, {"keywords", QStringList {"magic"}},
        {"isLentOut", true}, {"lentToName", "Ann Lee"}, {"year", 1999}});
    const QString oid = item.itemOid();
    // Covers a single item, before any of the changes below.
    const VLLibrarySnapshot library(document, {oid});
    item.set("genre", "Poetry");
    item.set("keywords", QStringList {"verse"});
    item.set("isLentOut", false);
    item.set("lentToName", "Bo Yin");
    item.set("year", QVariant());
    const QString later = document.addItem({{"genre", "Drama"}, {"lentToName", "Cy Dee"}}).itemOid();

    // What changed after the snapshot, and the item it does not cover, stay unseen.
    const QVariantMap index = VLListFilterIndex::filterDictionary({oid, later}, library);
    // The later item is in the list but not in the snapshot, so it counts as having no genre, and
    // further down as not lent out.
    expectAttribute(index, "genre", {{"Fantasy"}, {{"Fantasy", 1, {oid}}, {empty, 1, {later}}}});
    expectAttribute(index, "keywords", {{"magic"}, {{"magic", 1, {oid}}, {empty, 1, {later}}}});
    expectAttribute(index, "isLentOut", {{"Yes", "No"}, {{"Yes", 1, {oid}}, {"No", 1, {later}}}});
    expectAttribute(index, "year", {{"1999"}, {{"1999", 1, {oid}}, {empty, 1, {later}}}});
    // Borrowers are fixed by the snapshot too, so neither the changed name nor the later item's
    // borrower shows.
    EXPECT_EQ(index.value(VLListFilterIndex::personNameKey), QVariant(QStringList({"Ann Lee"})));

    // The list's own index is taken afresh.
    const QVariantMap now = document.mainList()->filterDictionaryFromDocument(document);
    EXPECT_EQ(now.value("genre"), QVariant(QStringList({"Drama", "Poetry"})));
    EXPECT_EQ(now.value(VLListFilterIndex::personNameKey), QVariant(QStringList({"Bo Yin", "Cy Dee"})));
}

} // namespace
