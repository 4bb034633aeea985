/*
 * Sorts lists of oids with VLItemSorter and checks the order by title, by page number and against
 * a plain std::stable_sort. The fixture creates items in a library and keeps them in a map by oid;
 * each sorter is given a function that returns this map, and looks up the values behind the oids
 * through it. A sorter keeps the orders it has made, so a changed item calls for itemsChanged()
 * before the next sort. The last test opens a library for each document kind and compares texts
 * read directly from the items with the answers of value().
 */
#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>

#include "EveryKind.h"
#include "LibraryFixture.h"
#include "WindowLibrary.h"
#include "document/VLDocumentColumns.h"
#include "document/VLDocumentSortKeys.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "window/VLItemSorter.h"

namespace {

// Items in a fixture library, each with a title and a number of pages, resolved by their oid.
class ItemSorter : public ::testing::Test
{
protected:
    // The default locale is global to the process and decides how texts compare, so it is fixed
    // for each test and set back to the system's afterwards, also after a test that changes it
    // again.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // Creates an item and returns its oid. A null title is passed on as it is, while invalid pages
    // are not set at all, so tests can make items that lack either value.
    QString add(const QVariant &title, const QVariant &pages = {})
    {
        VLItem *item = library.insertItem();
        item->setValue(QStringLiteral("title"), title);
        if (pages.isValid())
            item->setValue(QStringLiteral("pages"), pages);
        items.insert(item->oid(), item);
        return item->oid();
    }

    // A sorter over the items as they are now.
    VLItemSorter makeSorter()
    {
        // The function builds a new hash on each call because the sorter wants base class
        // pointers, and a hash of VLItem pointers does not convert to that. It captures the
        // fixture, so a sorter must not outlive it.
        return VLItemSorter([this] {
            QHash<QString, VLManagedObject *> all;
            for (auto entry = items.cbegin(); entry != items.cend(); ++entry)
                all.insert(entry.key(), entry.value());
            return all;
        });
    }

    // Makes a new sorter for each call, so no order kept from an earlier sort can answer a later
    // one. The oids are sorted in place, and the result gives the old row of each new row.
    std::vector<int> sort(QStringList &oids, const QList<VLSortKey> &keys) { return makeSorter().sort(oids, keys); }

    QStringList titles(const QStringList &oids) const
    {
        QStringList result;
        // An oid without an item reads as "?", which sets it apart from an item without a title,
        // which reads as an empty string.
        for (const QString &oid : oids)
            result.append(items.value(oid) ? items.value(oid)->value(QStringLiteral("title")).toString() : "?");
        return result;
    }

    LibraryFixture library;
    // The pointers belong to the library above; clearing this map leaves the items themselves in
    // place.
    QHash<QString, VLItem *> items;
};

VLSortKey key(const char *name, bool ascending = true)
{
    return {QString::fromLatin1(name), ascending, 0};
}

TEST_F(ItemSorter, TextsFollowTheLanguageWithoutRegardToCase)
{
    // By character code "Cherry" would come first, since capitals precede small letters; the
    // language puts it between "banana" and "date".
    QStringList oids {add("banana"), add("Cherry"), add("apple"), add("Éclair"), add("date")};
    sort(oids, {key("title")});
    EXPECT_EQ(titles(oids), (QStringList {"apple", "banana", "Cherry", "date", "Éclair"}));
    sort(oids, {key("title", false)});
    EXPECT_EQ(titles(oids), (QStringList {"Éclair", "date", "Cherry", "banana", "apple"}));
}

// Without a language (the C locale), texts still compare without regard to case.
TEST_F(ItemSorter, TextsIgnoreCaseInTheCLocaleToo)
{
    QLocale::setDefault(QLocale::c());
    // "A" and "a" compare equal and so do "b" and "B", so each pair keeps the order it had in the
    // input.
    QStringList oids {add("b"), add("A"), add("a"), add("B"), add("C")};
    sort(oids, {key("title")});
    EXPECT_EQ(titles(oids), (QStringList {"A", "a", "b", "B", "C"}));
}

TEST_F(ItemSorter, NothingComesFirstAscendingAndLastDescending)
{
    // The item without a title shows up as "" in the expected lists. Its place turns round with
    // the direction, like that of any other value.
    QStringList oids {add("B"), add(QVariant()), add("A")};
    sort(oids, {key("title")});
    EXPECT_EQ(titles(oids), (QStringList {"", "A", "B"}));
    sort(oids, {key("title", false)});
    EXPECT_EQ(titles(oids), (QStringList {"B", "A", ""}));
}

TEST_F(ItemSorter, ItemsEqualUnderAKeyAreOrderedByTheNext)
{
    // The two missing titles count as equal, so their pages decide: 2 before 1, descending. Then
    // comes "Other" with 5, and the two items named "Same" with 30 and 10.
    QStringList oids {add("Same", 30), add("Other", 5), add("Same", 10), add(QVariant(), 2), add(QVariant(), 1)};
    sort(oids, {key("title"), key("pages", false)});
    QStringList pages;
    for (const QString &oid : oids)
        pages.append(items.value(oid)->value(QStringLiteral("pages")).toString());
    EXPECT_EQ(pages, (QStringList {"2", "1", "5", "30", "10"}));
}

TEST_F(ItemSorter, NumbersCompareAsNumbersNotAsText)
{
    // Compared as text, "100" would come before "20" and "20" before "9", which is the reverse of
    // the order expected here.
    QStringList oids {add("a", 100), add("b", 9), add("c", 20)};
    sort(oids, {key("pages")});
    EXPECT_EQ(titles(oids), (QStringList {"b", "c", "a"}));
}

// A key with an accessor of the item's class (the title without its article) reads as the item
// gives it, beside one the item only stores.
TEST_F(ItemSorter, DerivedKeysReadThroughTheItemsAccessors)
{
    QStringList oids {add("A Cherry", 2), add("The Apple", 1), add("Banana", 3)};
    // The derived title is brought up to date for each item after its title was set, before the
    // sort reads it.
    for (const QString &oid : std::as_const(oids))
        items.value(oid)->updateTitleWithoutLeadingArticle();
    // The texts compared are "Apple", "Banana" and "Cherry"; by their full titles "A Cherry" would
    // come first.
    sort(oids, {key("titleWithoutLeadingArticle")});
    EXPECT_EQ(titles(oids), (QStringList {"The Apple", "Banana", "A Cherry"}));
    sort(oids, {key("pages", false)});
    EXPECT_EQ(titles(oids), (QStringList {"Banana", "A Cherry", "The Apple"}));
}

TEST_F(ItemSorter, EqualItemsKeepTheirOrderAndTheOrderTellsWhereEachRowCameFrom)
{
    const QString first = add("Same");
    const QString second = add("Same");
    const QString early = add("Aardvark");
    // The same oid listed twice: both rows move, and each new row names its own old row.
    QStringList oids {first, second, early, first};
    const std::vector<int> order = sort(oids, {key("title")});
    EXPECT_EQ(oids, (QStringList {early, first, second, first}));
    // Each entry is the old row of the item now at that place: "Aardvark" came from row 2, and the
    // equal rows 0, 1 and 3 follow in the order they had.
    EXPECT_EQ(order, (std::vector<int> {2, 0, 1, 3}));
}

TEST_F(ItemSorter, UnknownOidsSortAsItemsWithoutValues)
{
    // The unknown oid counts as an item without a title, so it stands before "Ant" when ascending,
    // and it stays in the list.
    QStringList oids {add("Zebra"), QStringLiteral("no-such-item"), add("Ant")};
    sort(oids, {key("title")});
    EXPECT_EQ(titles(oids), (QStringList {"?", "Ant", "Zebra"}));
}

TEST_F(ItemSorter, AKeptOrderServesUntilTheItemsChange)
{
    const QString a = add("Alpha");
    const QString b = add("Beta");
    // One sorter serves the whole test here, unlike in sort(), since what it keeps between calls
    // is the point.
    VLItemSorter sorter = makeSorter();
    QStringList oids {b, a};
    std::vector<int> indexes;
    sorter.sort(oids, indexes, {key("title")});
    EXPECT_EQ(oids, (QStringList {a, b}));
    EXPECT_TRUE(sorter.hasOrderForKey("title"));
    EXPECT_EQ(indexes.size(), 2u);

    // With the kept titles "Alpha" and "Beta", descending gives b, a. With the new title "Zulu" it
    // gives a, b, which is what comes out once itemsChanged() has dropped the order.
    items.value(a)->setValue(QStringLiteral("title"), QStringLiteral("Zulu"));
    // Until told, the sorter keeps the order it made.
    sorter.sort(oids, indexes, {key("title", false)});
    EXPECT_EQ(oids, (QStringList {b, a}));
    sorter.itemsChanged();
    EXPECT_FALSE(sorter.hasOrderForKey("title"));
    sorter.sort(oids, indexes, {key("title", false)});
    EXPECT_EQ(oids, (QStringList {a, b}));
}

// Many titles that share long beginnings, differ in case or punctuation only, or are missing,
// with a second key of numbers, each sorted as a plain stable sort by the collator orders them.
// The rows start shuffled, and some oids are listed twice.
TEST_F(ItemSorter, ManyRowsSortAsAStableSortByTheCollator)
{
    struct Case
    {
        const char *name;
        // Titles are made by joining a few of these, so that many share a beginning or differ in
        // little.
        QStringList pieces;
    };
    const Case cases[] = {
        {"ASCII",
            {"Chronicles of the ", "chronicles OF THE ", "a", "B", "ab", "a-b", "a b", "", "Zz", "10", "9", "x.y"}},
        {"beyond ASCII", {"Chronicles of the ", "Éclair ", "eclair ", "Ærø", "a", "B", "", "ß", "ss"}},
    };
    for (const Case &c : cases) {
        // The sorter then sees the items of the current case alone.
        items.clear();
        // The fixed seed makes the engine give the same numbers on each run, so a failure can be
        // repeated.
        std::mt19937 random(7);
        QStringList oids;
        for (int index = 0; index < 300; ++index) {
            QVariant title;
            if (random() % 10 != 0) {
                QString text;
                // The condition draws a new number before each pass. The first pass always
                // happens, since 0 is below 1, and a fourth never does, since 3 is not below 1 +
                // 2; a title thus has one to three pieces.
                for (int piece = 0; piece < 1 + int(random() % 3); ++piece)
                    text += c.pieces.at(qsizetype(random() % std::size_t(c.pieces.size())));
                title = text;
            }
            // Five page values for 300 items make ties in both keys likely, and those ties show
            // whether the sort is stable.
            oids.append(add(title, int(random() % 5)));
        }
        // Adds 20 repeated oids, which makes 320 rows; the modulus of 300 picks from the first
        // 300.
        for (int index = 0; index < 20; ++index)
            oids.append(oids.at(qsizetype(random() % 300)));
        std::shuffle(oids.begin(), oids.end(), random);

        // A collator made this way takes the default locale, which SetUp has set to US English.
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const auto titleOf = [this](const QString &oid) { return items.value(oid)->value(QStringLiteral("title")); };
        const auto pagesOf
            = [this](const QString &oid) { return items.value(oid)->value(QStringLiteral("pages")).toInt(); };
        for (const bool ascending : {true, false}) {
            // Both sorts must start from the same order, because rows equal under both keys are
            // expected to keep it.
            QStringList expected = oids;
            std::stable_sort(expected.begin(), expected.end(), [&](const QString &a, const QString &b) {
                const QVariant titleA = titleOf(a);
                const QVariant titleB = titleOf(b);
                int result = 0;
                // A missing title comes before any text. If both are missing the result stays 0
                // and the pages decide.
                if (titleA.isNull() != titleB.isNull())
                    result = titleA.isNull() ? -1 : 1;
                else if (!titleA.isNull())
                    result = collator.compare(titleA.toString(), titleB.toString());
                // Descending turns the comparison round instead of reversing the sorted list, so
                // equal rows keep their order in both directions.
                if (result != 0)
                    return ascending ? result < 0 : result > 0;
                // Pages run from high to low whatever the direction of the titles, as the second
                // key asks below.
                return pagesOf(a) > pagesOf(b);
            });
            QStringList sorted = oids;
            sort(sorted, {key("title", ascending), key("pages", false)});
            EXPECT_EQ(sorted, expected) << c.name << (ascending ? " ascending" : " descending");
        }
    }
}

TEST_F(ItemSorter, ListsCycleThroughNameAndCountOrders)
{
    VLList *small = VLList::createInManagedObjectContext(*library.context, 0);
    small->setValue(VLList::nameKey, QStringLiteral("beta"));
    small->setItemOids({add("x")});
    VLList *large = VLList::createInManagedObjectContext(*library.context, 1);
    large->setValue(VLList::nameKey, QStringLiteral("Alpha"));
    large->setItemOids({add("y"), add("z")});
    struct Case
    {
        int flag;
        QList<VLList *> expected;
    };
    // Flags 0 and 1 order by name, ascending then descending; 2 and 3 order by count, the larger
    // list first and then the smaller. "Alpha" holds two items and "beta" one.
    const Case cases[] = {{0, {large, small}}, {1, {small, large}}, {2, {large, small}}, {3, {small, large}}};
    for (const Case &c : cases) {
        QList<VLList *> lists {small, large};
        // Each case starts from the opposite of the order it expects, so a call that changed
        // nothing would fail.
        if (c.flag == 0 || c.flag == 2)
            lists = {small, large};
        else
            lists = {large, small};
        VLItemSorter::sortLists(lists, c.flag);
        EXPECT_EQ(lists, c.expected) << c.flag;
    }
}

} // namespace

namespace {

// The sort reads a text an item keeps by reference where the item keeps it, and every other value
// through value(): over every sortable column of each kind's sample items, the text read in place
// is the text value() answers.
class SortValueReading : public ::testing::TestWithParam<const VLDocumentKind *>
{
protected:
    WindowLibrary library {*GetParam()};
};

TEST_P(SortValueReading, TextsReadInPlaceAreTheValuesTheItemsAnswer)
{
    ASSERT_NE(library.open(), nullptr);
    const VLDocument &document = *library.document;
    ASSERT_NE(document.columnTables(), nullptr);
    ASSERT_NE(document.sortKeyTables(), nullptr);
    // Counts the comparisons made, so that the test cannot pass by skipping each key; there must
    // be at least as many as there are oids.
    int readInPlace = 0;
    const QStringList oids = document.mainList()->itemOids();
    for (const QString &column : document.columnTables()->columns().keys()) {
        // The key a column sorts by can differ from the identifier of the column.
        const QString key = document.sortKeyTables()->sortKeyForColumn(column);
        for (const QString &oid : oids) {
            const VLItem *item = document.itemForOid(oid);
            ASSERT_NE(item, nullptr);
            // Keys without an entry, or whose entry has no text reader, are left to value() and
            // skipped here.
            const VLKeyTable::Entry *entry = item->keyTable().find(key);
            if (!entry || !entry->text)
                continue;
            const QVariant value = item->value(key);
            // The type is checked as well, because toString() would also turn a number or a date
            // into text and hide the difference.
            EXPECT_EQ(value.metaType(), QMetaType::fromType<QString>()) << key.toStdString();
            EXPECT_EQ(entry->text(*item).toString(), value.toString()) << key.toStdString();
            ++readInPlace;
        }
    }
    // The title without its article is one of them.
    EXPECT_GE(readInPlace, oids.size());
}

INSTANTIATE_TEST_SUITE_P(Kinds, SortValueReading, EveryKind::values(), EveryKind::name);

} // namespace
