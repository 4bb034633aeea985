/*
 * Tests the cache that counts the values of a library's items, attribute by attribute, and answers
 * with sorted values, tags, counts and filter rows. The fixture keeps the items by oid and the
 * list of oids, and hands the cache a lookup function to read them through. A rebuild only takes
 * in the oids and the lookup; items are read once an attribute is asked for, so the lookup must
 * stay usable after the rebuild. Several tests change items, report the change to the cache and
 * then compare it with a second cache rebuilt from the same list, which serves as the standard.
 */
#include <QHash>
#include <gtest/gtest.h>
#include <memory>

#include "ValueItem.h"
#include "document/VLDocumentFilters.h"
#include "document/VLDocumentValueCache.h"

namespace {

// Read when a test runs: the tag is a static of the library, made after this file's statics may be.
QString empty()
{
    return VLDocumentValueCache::emptyTag;
}

// Items by oid ("1", "2", ...) over four attributes, one of each group.
class ValueCache : public ::testing::Test
{
protected:
    QString add(const QVariantMap &values)
    {
        // Counts from 1: the first item gets "1", the second "2". Tests that start over must clear
        // both the items and the oids, or the numbers would no longer match the expected ones.
        const QString oid = QString::number(items.size() + 1);
        items.insert(oid, std::make_shared<ValueItem>(values));
        oids << oid;
        return oid;
    }

    void rebuild() { cache.rebuild(oids, lookup()); }

    VLDocumentValueCache::ItemLookup lookup() const
    {
        // An unknown oid gives an empty shared_ptr and so a null pointer. For a known one the hash
        // keeps its own share, which keeps the raw pointer valid after the temporary is gone.
        return [this](const QString &oid) -> const VLStoredObject * { return items.value(oid).get(); };
    }

    // The lookup, counting each call.
    VLDocumentValueCache::ItemLookup countedLookup(int &lookups) const
    {
        // Holds the counter by reference, so the counter must live as long as the cache may still
        // read through this lookup.
        return [this, &lookups](const QString &oid) -> const VLStoredObject * {
            ++lookups;
            return items.value(oid).get();
        };
    }

    QVariantMap counts(const QString &key) const
    {
        return cache.cacheDictionary().value(VLDocumentValueCache::countKey).toMap().value(key).toMap();
    }

    // Must stay declared before the cache, which is constructed from it: members are initialised
    // in the order of their declaration.
    VLCacheableAttributes attributes {.string = {"genre", "language", "originalLanguage"},
        .array = {"keywords"},
        .number = {"year"},
        .boolean = {"isSigned"},
        .all = {}};
    VLDocumentValueCache cache {attributes};
    QHash<QString, std::shared_ptr<ValueItem>> items;
    // The order of the library's list. An oid may stand in it more than once.
    QStringList oids;
};

TEST_F(ValueCache, BlankAndMissingTextsCountUnderTheEmptyTag)
{
    add({{"genre", "Fiction"}});
    add({{"genre", "Fiction"}});
    add({{"genre", " \n\t"}});
    add({});
    rebuild();

    EXPECT_EQ(cache.values("genre"), QVariantList {"Fiction"});
    // Two items have no usable genre, one with nothing but white space and one without the
    // attribute. They show up in the counts but neither among the values nor among the tags.
    EXPECT_EQ(counts("genre"), (QVariantMap {{"Fiction", 2}, {empty(), 2}}));
    const QVariantList tags = cache.tagDictionary().value("genre").toList();
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(tags.first().toMap(), (QVariantMap {{"tag", "Fiction"}, {"count", 2}}));
}

TEST_F(ValueCache, AnItemCountsOncePerDistinctElementOfAList)
{
    add({{"keywords", QStringList {"a", "a", "b"}}});
    add({{"keywords", QStringList {}}});
    add({{"keywords", QStringList {"b", " "}}});
    rebuild();

    EXPECT_EQ(cache.values("keywords"), (QVariantList {"a", "b"}));
    // "a" stands twice in the first item and counts once; "b" is in the first and the third. The
    // empty tag gets 2, from the empty list and from the blank element beside "b".
    EXPECT_EQ(counts("keywords"), (QVariantMap {{"a", 1}, {"b", 2}, {empty(), 2}}));
}

TEST_F(ValueCache, TruthValuesAreYesOrNoAndNeverEmpty)
{
    add({{"isSigned", true}});
    add({{"isSigned", false}});
    add({});
    rebuild();

    EXPECT_EQ(cache.values("isSigned"), (QVariantList {"Yes", "No"}));
    // The item without the attribute counts as "No" along with the false one, which makes 2.
    EXPECT_EQ(counts("isSigned"), (QVariantMap {{"Yes", 1}, {"No", 2}}));
}

TEST_F(ValueCache, NumbersSortByValueAndTextsInLanguageOrder)
{
    for (const int year : {10, 9, 100})
        add({{"year", year}});
    for (const char *genre : {"b", "A", "a2"})
        add({{"genre", genre}});
    // A double equal to an int already there must join it: the value 10 counts 2 and is listed
    // once.
    add({{"year", 10.0}});
    rebuild();

    // Sorted as text these would read 10, 100, 9.
    EXPECT_EQ(cache.values("year"), (QVariantList {9, 10, 100}));
    EXPECT_EQ(cache.count("year", 10), 2);
    EXPECT_EQ(cache.values("genre"), (QVariantList {"A", "a2", "b"}));
}

// One value by its index is the value there among them all, for each group, and nothing outside
// them, before and after the values are cleared.
TEST_F(ValueCache, AValueByItsIndexIsTheValueThereAmongThemAll)
{
    for (const int year : {10, 9, 100})
        add({{"year", year}});
    for (const char *genre : {"b", "A", "a2"})
        add({{"genre", genre}});
    add({{"keywords", QStringList {"x", "w"}}});
    add({{"isSigned", false}});
    add({{"isSigned", true}});
    rebuild();

    const auto valuesByIndex = [this](const QString &key) {
        QVariantList values;
        for (qsizetype index = 0; index < cache.valueCount(key); ++index)
            values.append(cache.valueAt(key, index));
        return values;
    };
    // "language" is a known attribute without values here and "unknown" is no attribute at all;
    // both must act like an empty list.
    for (const QString key : {"year", "genre", "keywords", "isSigned", "language", "unknown"}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(valuesByIndex(key), cache.values(key));
        EXPECT_FALSE(cache.valueAt(key, -1).isValid());
        EXPECT_FALSE(cache.valueAt(key, cache.valueCount(key)).isValid());
    }
    EXPECT_EQ(cache.valueCount("genre"), 3);
    // Clearing the values must reach the access by index too, not just the full list.
    cache.clearValues();
    EXPECT_EQ(cache.valueCount("genre"), 0);
    EXPECT_FALSE(cache.valueAt("genre", 0).isValid());
}

TEST_F(ValueCache, NoItemsLeaveEveryKeyEmpty)
{
    rebuild();
    const QVariantMap dictionary = cache.cacheDictionary();
    const QVariantMap tags = cache.tagDictionary();
    for (const QString key : {"genre", "keywords", "year", "isSigned"}) {
        EXPECT_TRUE(dictionary.value(key).toList().isEmpty()) << key.toStdString();
        EXPECT_TRUE(tags.value(key).toList().isEmpty()) << key.toStdString();
        // Without items there is not even a "No" or an empty tag with a count of 0.
        EXPECT_TRUE(counts(key).isEmpty()) << key.toStdString();
    }
    EXPECT_TRUE(cache.allLanguages().isEmpty());
}

TEST_F(ValueCache, OidsWithoutAnItemReadAsItemsWithoutValues)
{
    // The lookup answers null for this oid, and the cache must still count it: under the empty tag
    // for a text and as "No" for a truth value.
    oids << "gone";
    rebuild();
    EXPECT_EQ(counts("genre"), (QVariantMap {{empty(), 1}}));
    EXPECT_EQ(counts("isSigned"), (QVariantMap {{"No", 1}}));
}

TEST_F(ValueCache, LanguagesJoinBothLanguageAttributes)
{
    add({{"language", "German"}, {"originalLanguage", "English"}});
    add({{"language", "english"}});
    rebuild();
    // Words that differ only in case are kept apart, though they sort next to each other.
    EXPECT_EQ(cache.allLanguages(), (QStringList {"English", "english", "German"}));
}

// A changed item is taken in as a rebuild would take it, values coming and going.
TEST_F(ValueCache, UpdatingOneItemMatchesARebuild)
{
    const QString first = add({{"genre", "Fiction"}, {"keywords", QStringList {"a"}}, {"year", 1999}});
    add({{"genre", "Poetry"}, {"keywords", QStringList {"a", "c"}}, {"isSigned", true}});
    add({{"genre", "Fiction"}});
    rebuild();

    // The four changes touch each group once. Setting an invalid QVariant takes the year away, so
    // 1999 has to vanish from the cache.
    items[first]->setValue("genre", "Drama");
    items[first]->setValue("keywords", QStringList {"b"});
    items[first]->setValue("year", QVariant());
    items[first]->setValue("isSigned", true);
    // The item already holds its new values at this point, so the cache has to take back the old
    // ones from what it counted before.
    cache.updateItem(first, items[first].get());
    const QString added = add({{"genre", "Art"}});
    // updateItem() also accepts an oid the cache has not seen, and takes it in as a new item.
    cache.updateItem(added, items[added].get());

    VLDocumentValueCache rebuilt(attributes);
    rebuilt.rebuild(oids, lookup());
    EXPECT_EQ(cache.cacheDictionary(), rebuilt.cacheDictionary());
    EXPECT_EQ(cache.tagDictionary(), rebuilt.tagDictionary());
    EXPECT_EQ(cache.values("genre"), (QVariantList {"Art", "Drama", "Fiction", "Poetry"}));

    cache.removeItem(added);
    oids.removeAll(added);
    rebuilt.rebuild(oids, lookup());
    EXPECT_EQ(cache.cacheDictionary(), rebuilt.cacheDictionary());
}

// The items are read for an attribute when it is first asked for, once per distinct item, and not
// again until the next rebuild.
TEST_F(ValueCache, AnAttributeIsReadWhenFirstAskedFor)
{
    add({{"genre", "Fiction"}, {"year", 1999}});
    add({{"genre", "Poetry"}});
    // Lists the first item twice, to set the number of listings apart from the number of items
    // read.
    oids << oids.first();
    int lookups = 0;
    cache.rebuild(oids, countedLookup(lookups));
    EXPECT_EQ(lookups, 0);
    EXPECT_EQ(cache.values("genre"), (QVariantList {"Fiction", "Poetry"}));
    // Counts follow the listings: Fiction comes to 2 from one item listed twice, while the lookups
    // below stay at 2 for the two distinct items.
    EXPECT_EQ(cache.count("genre", "Fiction"), 2);
    EXPECT_EQ(lookups, 2);
    EXPECT_EQ(cache.count("genre", "Poetry"), 1);
    EXPECT_EQ(lookups, 2);
    EXPECT_EQ(cache.values("year"), QVariantList {1999});
    // The second attribute costs another reading of both items, 2 + 2.
    EXPECT_EQ(lookups, 4);
}

// The oids handed over are let go of when their list is about to grow: the cache reads as it would
// have, still lazily, and no longer shares the list's array. Another array is no concern of it.
TEST_F(ValueCache, OidsLetGoOfBeforeTheirListGrowsReadAsKept)
{
    add({{"genre", "Fiction"}});
    add({{"genre", "Poetry"}});
    oids << oids.first();
    int lookups = 0;
    cache.rebuild(oids, countedLookup(lookups));
    // An equal list with an array of its own must change nothing, so oids is still shared with the
    // cache on the next line.
    cache.letGoOf(QStringList(oids.cbegin(), oids.cend()));
    EXPECT_FALSE(oids.isDetached());
    cache.letGoOf(oids);
    // With no other holder of the array, the list can grow without Qt copying it first.
    EXPECT_TRUE(oids.isDetached());
    EXPECT_EQ(lookups, 0);

    const QString added = add({{"genre", "Drama"}});
    cache.addNewItem(added, items.value(added).get());
    EXPECT_EQ(cache.values("genre"), (QVariantList {"Drama", "Fiction", "Poetry"}));
    EXPECT_EQ(cache.count("genre", "Fiction"), 2);
    EXPECT_EQ(cache.count("genre", "Drama"), 1);
    // Two distinct older items and the new one, each read once.
    EXPECT_EQ(lookups, 3);
}

// With a source, the oids let go of are not copied: they are read from their list when taken in,
// the items added since among them, and each item counts once whatever happened in between.
TEST_F(ValueCache, OidsLetGoOfWithASourceAreReadFromTheirListAsItIsThen)
{
    enum class Then { Add, AddTwice, AddThenRemove, ReadThenAdd };
    for (const Then then : {Then::Add, Then::AddTwice, Then::AddThenRemove, Then::ReadThenAdd}) {
        SCOPED_TRACE(int(then));
        items.clear();
        oids.clear();
        add({{"genre", "Fiction"}});
        add({{"genre", "Poetry"}, {"year", 1999}});
        int lookups = 0;
        // The third argument is the source: a function giving the list as it stands when the cache
        // asks for it.
        cache.rebuild(oids, countedLookup(lookups), [this] { return oids; });
        if (then == Then::ReadThenAdd) {
            EXPECT_EQ(cache.values("genre"), (QVariantList {"Fiction", "Poetry"}));
        }
        const auto addInFront = [&](const QVariantMap &values) {
            // Comes before the list changes: once oids has detached, the cache could no longer
            // tell it for the list it shares.
            cache.letGoOf(oids);
            const QString added = add(values);
            // Puts the new oid in front, so the cache cannot rely on new items standing at the end
            // of the list.
            oids.move(oids.size() - 1, 0);
            cache.addNewItem(added, items.value(added).get());
        };
        addInFront({{"genre", "Drama"}});
        EXPECT_TRUE(oids.isDetached());
        if (then == Then::AddTwice)
            addInFront({{"genre", "Fiction"}, {"year", 2001}});
        if (then == Then::AddThenRemove) {
            // The item leaves the list before the cache hears of it, so a list read late no longer
            // contains it.
            oids.removeAll(QStringLiteral("1"));
            cache.removeItem(QStringLiteral("1"));
        }

        VLDocumentValueCache rebuilt {attributes};
        rebuilt.rebuild(oids, lookup());
        EXPECT_EQ(cache.cacheDictionary(), rebuilt.cacheDictionary());
        EXPECT_EQ(cache.values("genre"), rebuilt.values("genre"));
    }
}

// However much was read before items changed, the cache ends as a rebuild over the changed items.
TEST_F(ValueCache, ChangesBeforeOrAfterTheFirstReadMatchARebuild)
{
    enum class Read { Nothing, OneAttribute, Everything };
    enum class Change { Edit, Add, Remove, EditListedTwice, EditThenRemove, AddNew, AddNewThenEdit, AddNewThenRemove };
    struct Case
    {
        const char *name;
        Read read;
        Change change;
    };
    const Case cases[] = {
        {"edit, nothing read", Read::Nothing, Change::Edit},
        {"edit, genre read", Read::OneAttribute, Change::Edit},
        {"edit, all read", Read::Everything, Change::Edit},
        {"add, nothing read", Read::Nothing, Change::Add},
        {"add, genre read", Read::OneAttribute, Change::Add},
        {"remove, nothing read", Read::Nothing, Change::Remove},
        {"remove, genre read", Read::OneAttribute, Change::Remove},
        {"remove, all read", Read::Everything, Change::Remove},
        {"edit listed twice, nothing read", Read::Nothing, Change::EditListedTwice},
        {"edit listed twice, genre read", Read::OneAttribute, Change::EditListedTwice},
        {"edit then remove, genre read", Read::OneAttribute, Change::EditThenRemove},
        // A new item taken in without the index of the oids, before or after it is made.
        {"add new, nothing read", Read::Nothing, Change::AddNew},
        {"add new, genre read", Read::OneAttribute, Change::AddNew},
        {"add new, all read", Read::Everything, Change::AddNew},
        {"add new then edit, nothing read", Read::Nothing, Change::AddNewThenEdit},
        {"add new then remove, nothing read", Read::Nothing, Change::AddNewThenRemove},
    };
    for (const Case &test : cases) {
        items.clear();
        oids.clear();
        VLDocumentValueCache lazy(attributes);
        const QString first = add({{"genre", "Fiction"}, {"keywords", QStringList {"a"}}, {"year", 1999}});
        const QString second = add({{"genre", "Poetry"}, {"keywords", QStringList {"a", "c"}}, {"isSigned", true}});
        add({{"genre", "Fiction"}, {"language", "German"}});
        if (test.change == Change::EditListedTwice)
            oids << second;
        lazy.rebuild(oids, lookup());
        // The three degrees of reading put the change before all counting, in the middle of it, or
        // after all of it.
        if (test.read == Read::OneAttribute)
            lazy.values("genre");
        else if (test.read == Read::Everything)
            lazy.cacheDictionary();

        const auto edit = [&](const QString &oid) {
            // Year is left alone, so 1999 must survive an edit of the first item. The keyword "a"
            // loses that item but stays, as the second one has it too.
            items[oid]->setValue("genre", "Drama");
            items[oid]->setValue("keywords", QStringList {"b"});
            items[oid]->setValue("isSigned", false);
            lazy.updateItem(oid, items[oid].get());
        };
        switch (test.change) {
        case Change::Edit:
            edit(first);
            break;
        case Change::Add: {
            const QString added = add({{"genre", "Art"}, {"year", 2001}});
            // Adds through updateItem(), where the AddNew cases use addNewItem() for the same end.
            lazy.updateItem(added, items[added].get());
            break;
        }
        case Change::AddNew:
        case Change::AddNewThenEdit:
        case Change::AddNewThenRemove: {
            const QString added = add({{"genre", "Art"}, {"keywords", QStringList {"a", "d"}}, {"year", 2001}});
            lazy.addNewItem(added, items[added].get());
            if (test.change == Change::AddNewThenEdit)
                edit(added);
            if (test.change == Change::AddNewThenRemove) {
                lazy.removeItem(added);
                oids.removeAll(added);
            }
            break;
        }
        case Change::Remove:
            lazy.removeItem(first);
            // The list must follow the removal, as the comparison below is rebuilt from it.
            oids.removeAll(first);
            break;
        case Change::EditListedTwice:
            edit(second);
            break;
        case Change::EditThenRemove:
            edit(first);
            // Removing after an edit has to take back the edited values, not the ones first
            // counted.
            lazy.removeItem(first);
            oids.removeAll(first);
            break;
        }

        VLDocumentValueCache rebuilt(attributes);
        rebuilt.rebuild(oids, lookup());
        EXPECT_EQ(lazy.cacheDictionary(), rebuilt.cacheDictionary()) << test.name;
        EXPECT_EQ(lazy.tagDictionary(), rebuilt.tagDictionary()) << test.name;
        EXPECT_EQ(lazy.allLanguages(), rebuilt.allLanguages()) << test.name;
    }
}

TEST_F(ValueCache, ClearedValuesKeepTagsAndCounts)
{
    add({{"genre", "Fiction"}});
    rebuild();
    // Taken before the clearing, to compare with afterwards.
    const QVariantMap tags = cache.tagDictionary();
    cache.clearValues();
    EXPECT_TRUE(cache.values("genre").isEmpty());
    EXPECT_EQ(cache.tagDictionary(), tags);
    EXPECT_EQ(counts("genre"), (QVariantMap {{"Fiction", 1}}));
}

TEST_F(ValueCache, FilterRowsFollowTheBrowsersColumn)
{
    add({{"genre", "Fiction"}, {"isSigned", true}});
    add({{"genre", "Art"}});
    add({});
    rebuild();

    struct Case
    {
        const char *name;
        VLFilterEntry entry;
        // The expected counts from top to bottom. For the genre the row for items without a value
        // comes first with 1, then Art and Fiction with 1 each; prohibitNone drops that first row.
        // Signed gives 1 for Yes and 2 for No, and an unknown key leaves only a first row of 0.
        QList<qint64> rows;
    };
    const Case cases[] = {
        {"none row first", {.titleKey = "Genre", .type = VLValueType::Text, .key = "genre"}, {1, 1, 1}},
        {"no none row", {.titleKey = "Genre", .type = VLValueType::Text, .key = "genre", .prohibitNone = true}, {1, 1}},
        {"yes and no", {.titleKey = "Signed", .type = VLValueType::Boolean, .key = "isSigned"}, {1, 2}},
        {"unknown key", {.titleKey = "X", .type = VLValueType::Text, .key = "nothing"}, {0}},
    };
    for (const Case &test : cases)
        EXPECT_EQ(cache.filterRowCounts(test.entry), test.rows) << test.name;
}

} // namespace
