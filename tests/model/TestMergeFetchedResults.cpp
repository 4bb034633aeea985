/*
 * Merges lookup results from several sites into one dictionary and checks which value each key
 * ends up with. A lower order number means a more preferred site, and a second dictionary
 * remembers the order behind each merged key, so both have to be passed on from one merge to the
 * next. The tests cover the base's keys first, then price and currency, then the keys of albums,
 * books, comics and movies. The last test compares two forms of the merge, one reading a
 * dictionary with orders by key and one reading sorted entries with orders by slot, and expects
 * the same outcome from both.
 */
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "model/VLAlbum.h"
#include "model/VLBook.h"
#include "model/VLComic.h"
#include "model/VLItem.h"
#include "model/VLMovie.h"

namespace {

// The dictionary assembled for one item from results of several sites, and the order of the
// result behind each of its keys.
using Transfer = void (*)(const QVariantMap &, QVariantMap &, QVariantMap &, qint64);

// Keeps the destination and its orders together between merges, since a later result can only be
// judged against the orders left by earlier ones. It is an aggregate: tests brace-initialise it in
// member order, transfer first, then a destination and orders that are already filled.
struct Merge
{
    // The base's function is the default; tests of one kind put that kind's function here.
    Transfer transfer = &VLItem::transferDataFromSourceDictionary;
    QVariantMap destination = {};
    QVariantMap orders = {};

    // Both dictionaries go in by reference and are updated in place, so the sequence of add calls
    // is the arrival order of the results.
    void add(const QVariantMap &result, qint64 order) { transfer(result, destination, orders, order); }
};

// Follows keys through three merges. The title is taken at 3, replaced at 1 and refused at 2. The
// format is taken at 3, is absent from the result at 1, and is replaced at 2. The series comes
// from the third site alone and stays, because the better sites have none.
TEST(MergeFetchedResults, TheMostPreferredSiteWinsEachKeyWhateverTheArrivalOrder)
{
    const QVariantMap third {{"title", "Third"}, {"series", "Only third"}, {"format", "Third format"}};
    const QVariantMap first {{"title", "First"}, {"language", "First language"}};
    const QVariantMap second {{"title", "Second"}, {"format", "Second format"}, {"language", "Second language"}};
    // Worst, best, then middle: the second merge has to overwrite and the third has to be refused,
    // which a sorted arrival would not exercise together.
    const QList<qint64> arrival = {3, 1, 2};

    Merge merge;
    for (qint64 order : arrival)
        merge.add(order == 1 ? first : (order == 2 ? second : third), order);

    EXPECT_EQ(merge.destination,
        (QVariantMap {{"title", "First"}, {"language", "First language"}, {"format", "Second format"},
            {"series", "Only third"}}));
    EXPECT_EQ(merge.orders,
        (QVariantMap {{"title", qint64(1)}, {"language", qint64(1)}, {"format", qint64(2)}, {"series", qint64(3)}}));
}

// An equal order does not replace a value, not even an empty one: the empty productDescription
// stays although the later text is longer. The series is still taken from the second result,
// because nothing had claimed that key.
TEST(MergeFetchedResults, BetweenEqualOrdersTheFirstMergedKeepsItsValues)
{
    Merge merge;
    merge.add({{"title", "Earlier"}, {"productDescription", ""}}, 2);
    merge.add({{"title", "Later"}, {"productDescription", "Long text"}, {"series", "Later series"}}, 2);
    EXPECT_EQ(merge.destination,
        (QVariantMap {{"title", "Earlier"}, {"productDescription", ""}, {"series", "Later series"}}));
}

TEST(MergeFetchedResults, EmptyValuesCountAsSupplied)
{
    Merge merge;
    merge.add({{"title", ""}}, 4);
    // The comparison is with an empty string and not an invalid QVariant, so the key has to be
    // present for this to hold.
    EXPECT_EQ(merge.destination.value(QStringLiteral("title")), QVariant(QStringLiteral("")));
    // Order 0 is a real order, better than 4, and must not be mistaken for a missing one.
    merge.add({{"title", "Better"}}, 0);
    EXPECT_EQ(merge.destination.value(QStringLiteral("title")), QVariant(QStringLiteral("Better")));
}

TEST(MergeFetchedResults, OnlyTheMergedKeysMove)
{
    // The result mixes merged keys with others. It has a priceLocale but no price, so the currency
    // is expected to stay behind, while locale is merged as a key of its own.
    const QVariantMap result {{"title", "T"}, {"language", "L"}, {"originalLanguage", "O"}, {"series", "S"},
        {"datePublished", QDateTime(QDate(2000, 6, 15), QTime(12, 0))}, {"datePublishedBitFlag", 2},
        {"originalDatePublished", QDateTime(QDate(1990, 1, 15), QTime(12, 0))}, {"originalDatePublishedBitFlag", 1},
        {"format", "F"}, {"productDescription", "P"}, {"locale", "GB"}, {"imageUrl", "http://127.0.0.1/a.jpg"},
        {"image", QByteArray("bytes")}, {"genre", "G"}, {"notes", "N"}, {"rating", 5}, {"order", 1},
        {"originalIsbn", "0140449132"}, {"priceLocale", "GBP"}};
    Merge merge;
    merge.add(result, 1);

    // The expectation is the input less the unmerged keys, so the remaining values, dates and
    // bytes included, must arrive unchanged.
    QVariantMap expected = result;
    for (const char *key : {"genre", "notes", "rating", "order", "originalIsbn", "priceLocale"})
        expected.remove(QString::fromLatin1(key));
    EXPECT_EQ(merge.destination, expected);
    // QVariantMap lists its keys in ascending order, so the two lists can be compared directly.
    // Each merged key must have an order recorded.
    EXPECT_EQ(merge.orders.keys(), expected.keys());
}

// The two keys do not move as a pair. The result at 1 replaces the picture but has no address, so
// the address at 3 is still open to the result at 2, and the row ends with values from two
// different results.
TEST(MergeFetchedResults, PictureAndAddressAreOrderedOnTheirOwn)
{
    Merge merge;
    merge.add({{"image", QByteArray("worse picture")}, {"imageUrl", "http://127.0.0.1/worse.jpg"}}, 3);
    merge.add({{"image", QByteArray("better picture")}}, 1);
    merge.add({{"imageUrl", "http://127.0.0.1/middle.jpg"}}, 2);
    EXPECT_EQ(merge.destination.value(QStringLiteral("image")), QVariant(QByteArray("better picture")));
    EXPECT_EQ(
        merge.destination.value(QStringLiteral("imageUrl")), QVariant(QStringLiteral("http://127.0.0.1/middle.jpg")));
}

// The currency follows the price that wins. A result's own priceLocale comes first, so GBP beats
// the locale DE; otherwise the locale gives it, DE leading to EUR. A locale with no known
// currency, such as XX, removes the one already held, so that 4.0 is not shown as CAD. With
// neither key the old currency stays.
TEST(MergeFetchedResults, ThePriceBringsItsCurrency)
{
    const struct
    {
        const char *name;
        // Results with their orders, merged in the sequence listed.
        QList<std::pair<QVariantMap, qint64>> results;
        // An invalid QVariant, written {}, stands for a missing key here and in currency, because
        // value() returns one for a key the dictionary lacks.
        QVariant price;
        QVariant currency;
    } cases[] = {
        {"own currency", {{{{"price", 12.5}, {"priceLocale", "GBP"}, {"locale", "DE"}}, 1}}, 12.5, "GBP"},
        {"the country's currency", {{{{"price", 9.0}, {"locale", "DE"}}, 1}}, 9.0, "EUR"},
        {"a country without a currency drops a worse one",
            {{{{"price", 5.0}, {"priceLocale", "CAD"}}, 3}, {{{"price", 4.0}, {"locale", "XX"}}, 1}}, 4.0, {}},
        {"neither keeps the currency", {{{{"price", 5.0}, {"priceLocale", "CAD"}}, 3}, {{{"price", 4.0}}, 1}}, 4.0,
            "CAD"},
        {"a currency without a price changes nothing", {{{{"priceLocale", "JPY"}, {"locale", "JP"}}, 0}}, {}, {}},
        {"a worse price leaves the better one",
            {{{{"price", 7.0}, {"locale", "US"}}, 1}, {{{"price", 6.0}, {"priceLocale", "GBP"}}, 2}}, 7.0, "USD"},
        {"an equal price leaves the first",
            {{{{"price", 7.0}, {"locale", "US"}}, 1}, {{{"price", 6.0}, {"priceLocale", "GBP"}}, 1}}, 7.0, "USD"},
    };
    for (const auto &test : cases) {
        Merge merge;
        for (const auto &[result, order] : test.results)
            merge.add(result, order);
        EXPECT_TRUE(merge.destination.value(QStringLiteral("price")) == test.price) << test.name;
        EXPECT_TRUE(merge.destination.value(QStringLiteral("priceLocale")) == test.currency) << test.name;
        // A price order is recorded only when a price was taken; a currency alone, even at order
        // 0, leaves no trace.
        EXPECT_EQ(merge.orders.contains(QStringLiteral("price")), test.price.isValid()) << test.name;
        // The currency has no order of its own, since the order of the price decides for both.
        EXPECT_FALSE(merge.orders.contains(QStringLiteral("priceLocale"))) << test.name;
    }
}

// The key set passed in limits what moves: genre is not in it and is ignored. Pages stays at order
// 2 because the better result does not supply it.
TEST(MergeFetchedResults, KindsUseTheSameRuleForTheirKeys)
{
    Merge merge;
    const VLMergedKeys keys({"publisher", "pages"});
    VLItem::transferKeys(keys, {{"publisher", "Worse"}, {"pages", 100}}, merge.destination, merge.orders, 2);
    VLItem::transferKeys(keys, {{"publisher", "Better"}, {"genre", "G"}}, merge.destination, merge.orders, 1);
    EXPECT_EQ(merge.destination, (QVariantMap {{"publisher", "Better"}, {"pages", 100}}));
    // The test is strict: pages, held at 2, may be taken at 1 but not at 2, and publisher, held at
    // 1, may not be taken at 1 again.
    EXPECT_TRUE(VLItem::mayTransferKey(QStringLiteral("pages"), merge.orders, 1));
    EXPECT_FALSE(VLItem::mayTransferKey(QStringLiteral("pages"), merge.orders, 2));
    EXPECT_FALSE(VLItem::mayTransferKey(QStringLiteral("publisher"), merge.orders, 1));
}

TEST(MergeFetchedResults, EachKindMergesItsOwnKeysAfterTheBase)
{
    const struct
    {
        const char *kind;
        Transfer transfer;
        QStringList keys;
        // A key the kind's function leaves out, put into the worse result to show that it does not
        // reach the destination.
        const char *unmerged;
    } kinds[] = {
        {"album", &VLAlbum::transferDataFromSourceDictionary,
            {"label", "artists", "upc", "asin", "numberOfMedia", "tracks"}, "asinOriginal"},
        {"book", &VLBook::transferDataFromSourceDictionary,
            {"publisher", "volumeNumber", "editionNumber", "placePublished", "pages", "locClassification",
                "deweyClassNumber", "isbn", "lccn", "locSubjects"},
            "authorRoleDicts"},
        {"comic", &VLComic::transferDataFromSourceDictionary,
            {"publisher", "pages", "issueNumber", "stories", "artistRoles", "artistRoleDicts", "characterRoles",
                "characterRoleDicts", "upc"},
            "characters"},
        {"movie", &VLMovie::transferDataFromSourceDictionary,
            {"studio", "directors", "actorRoles", "upc", "asin", "audienceRating", "aspectRatio", "regionCode",
                "duration", "numberOfMedia"},
            "actorRoleDicts"},
    };
    for (const auto &kind : kinds) {
        // The values are plain strings even for keys such as pages or tracks, and they are
        // expected back as they went in.
        QVariantMap worse {{"title", "Worse"}, {QString::fromLatin1(kind.unmerged), "not merged"}};
        for (const QString &key : kind.keys)
            worse.insert(key, QStringLiteral("worse ") + key);
        // The better result supplies only this key and the title, so the list needs at least two
        // keys for the last one to keep the worse order.
        const QString firstKey = kind.keys.first();
        const QVariantMap better {{"title", "Better"}, {firstKey, "better"}};

        Merge merge {kind.transfer};
        merge.add(worse, 5);
        merge.add(better, 1);

        QVariantMap expected = worse;
        expected.remove(QString::fromLatin1(kind.unmerged));
        // Inserting a map replaces values under equal keys, so the title and the first key become
        // the better ones. For an album, label then has order 1 while tracks keeps 5.
        expected.insert(better);
        EXPECT_EQ(merge.destination, expected) << kind.kind;
        EXPECT_EQ(merge.orders.value(firstKey).toLongLong(), 1) << kind.kind;
        EXPECT_EQ(merge.orders.value(kind.keys.last()).toLongLong(), 5) << kind.kind;
    }
}

// Starts from a filled row instead of an empty one. A value without an order gives way to any
// result, while an order without a value still holds its place: series at 1 refuses the result at
// 2 and stays absent. An invalid QVariant neither replaces a value nor changes an order, even when
// it comes from the better site.
TEST(MergeFetchedResults, AResultTakesItsPlaceAmongWhatTheRowAlreadyHolds)
{
    // A book's keys lie between the base's in key order ("isbn" after "imageUrl", "pages" after
    // "originalLanguage"), and the row may hold values and orders on either side of the result's.
    const QVariantList roles {QVariantMap {{"name", "Best Author"}, {"role", ""}}};
    const struct
    {
        const char *name;
        QVariantMap destination;
        // May name keys the destination lacks: the order of a book's authors is kept under
        // authors, while the value is held under authorRoleDicts.
        QVariantMap orders;
        QVariantMap result;
        qint64 order;
        QVariantMap expected;
        QVariantMap expectedOrders;
    } cases[] = {
        {"a first result takes its merged keys only", {}, {},
            {{"genre", "G"}, {"imageUrl", "http://127.0.0.1/c.jpg"}, {"isbn", "0140449132"}, {"language", "en"},
                {"order", 3}, {"originalIsbn", "0140449132"}, {"pages", 300}, {"publisher", "P"}, {"title", "T"}},
            3,
            {{"imageUrl", "http://127.0.0.1/c.jpg"}, {"isbn", "0140449132"}, {"language", "en"}, {"pages", 300},
                {"publisher", "P"}, {"title", "T"}},
            {{"imageUrl", 3}, {"isbn", 3}, {"language", 3}, {"pages", 3}, {"publisher", 3}, {"title", 3}}},
        {"values without an order give way, the others stay around them",
            {{"aaa", "kept first"}, {"format", "Old format"}, {"notes", "kept between"}, {"title", "Old"},
                {"zzz", "kept last"}},
            {}, {{"format", "F"}, {"pages", 12}, {"title", "T"}}, 2,
            {{"aaa", "kept first"}, {"format", "F"}, {"notes", "kept between"}, {"pages", 12}, {"title", "T"},
                {"zzz", "kept last"}},
            {{"format", 2}, {"pages", 2}, {"title", 2}}},
        {"better and equal orders keep their keys, worse ones give way",
            {{"format", "Best format"}, {"language", "Equal language"}, {"pages", 1}, {"series", "Worse series"},
                {"title", "Worse title"}},
            {{"format", 1}, {"language", 2}, {"pages", 0}, {"series", 5}, {"title", 4}},
            {{"format", "F"}, {"language", "L"}, {"pages", 99}, {"series", "S"}, {"title", "T"}, {"volumeNumber", "V"}},
            2,
            {{"format", "Best format"}, {"language", "Equal language"}, {"pages", 1}, {"series", "S"}, {"title", "T"},
                {"volumeNumber", "V"}},
            {{"format", 1}, {"language", 2}, {"pages", 0}, {"series", 2}, {"title", 2}, {"volumeNumber", 2}}},
        {"no value is taken and claims nothing", {{"title", "Kept"}}, {{"title", 3}},
            {{"pages", 5}, {"series", QVariant()}, {"title", QVariant()}}, 1, {{"pages", 5}, {"title", "Kept"}},
            {{"pages", 1}, {"title", 3}}},
        {"orders of keys the row holds under other keys", {{"authorRoleDicts", roles}, {"title", "Worse"}},
            {{"authors", 1}, {"title", 4}},
            {{"authors", QVariantList {"Other Author"}}, {"language", "L"}, {"title", "T"}}, 2,
            {{"authorRoleDicts", roles}, {"language", "L"}, {"title", "T"}},
            {{"authors", 1}, {"language", 2}, {"title", 2}}},
        {"orders without values: the values are placed anew, a better order kept", {}, {{"series", 1}, {"title", 4}},
            {{"format", "F"}, {"series", "S"}, {"title", "T"}}, 2, {{"format", "F"}, {"title", "T"}},
            {{"format", 2}, {"series", 1}, {"title", 2}}},
        {"everything the row holds sorts after the result", {{"zzz", "kept"}}, {{"zzz", 1}},
            {{"format", "F"}, {"title", "T"}}, 3, {{"format", "F"}, {"title", "T"}, {"zzz", "kept"}},
            {{"format", 3}, {"title", 3}, {"zzz", 1}}},
    };
    // The tables write orders as plain ints; this turns them into qint64, the type a merge is
    // given, for both the starting and the expected orders.
    const auto orders = [](const QVariantMap &numbers) {
        QVariantMap orders;
        for (auto entry = numbers.cbegin(); entry != numbers.cend(); ++entry)
            orders.insert(entry.key(), entry.value().toLongLong());
        return orders;
    };
    for (const auto &test : cases) {
        Merge merge {&VLBook::transferDataFromSourceDictionary, test.destination, orders(test.orders)};
        merge.add(test.result, test.order);
        EXPECT_EQ(merge.destination, test.expected) << test.name;
        EXPECT_EQ(merge.orders, orders(test.expectedOrders)) << test.name;
    }
}

// Names arrive under authors and are stored as name and role dictionaries under authorRoleDicts.
// The result at 1 replaces the one at 4, and the later ones at 1 and 2 are refused.
TEST(MergeFetchedResults, BookAuthorsBecomeRoleDictionariesOfTheBestSite)
{
    Merge merge {&VLBook::transferDataFromSourceDictionary};
    merge.add({{"authors", QVariantList {"Worse Author"}}}, 4);
    // The names come as a QStringList here and as a QVariantList in the other results; both forms
    // have to be accepted.
    merge.add({{"authors", QStringList {"Jane Austen", "Tony Tanner"}}, {"price", 8.0}, {"locale", "GB"}}, 1);
    merge.add({{"authors", QVariantList {"Same Place"}}}, 1);
    merge.add({{"authors", QVariantList {"Worse Again"}}}, 2);

    const QVariantList expected {
        QVariantMap {{"name", "Jane Austen"}, {"role", ""}}, QVariantMap {{"name", "Tony Tanner"}, {"role", ""}}};
    EXPECT_EQ(merge.destination.value(QStringLiteral("authorRoleDicts")), QVariant(expected));
    EXPECT_FALSE(merge.destination.contains(QStringLiteral("authors")));
    // The order stays under the incoming key and not the stored one, so later authors must be
    // checked against authors.
    EXPECT_EQ(merge.orders.value(QStringLiteral("authors")).toLongLong(), 1);
    EXPECT_FALSE(merge.orders.contains(QStringLiteral("authorRoleDicts")));
    // The base's keys are merged too.
    EXPECT_EQ(merge.destination.value(QStringLiteral("priceLocale")), QVariant(QStringLiteral("GBP")));
}

} // namespace

TEST(MergeFetchedResults, AResultHeldAsItsEntriesMergesAsItsDictionaryDoes)
{
    // A fetch session merges a waiting result from its entries in key order, never made a
    // dictionary: each merge must leave the attributes and orders its dictionary would.
    const QVariantList roles {QVariantMap {{"name", "Held"}, {"role", ""}}};
    // Each case gives a starting row and a single result, which is merged once in each form.
    const struct
    {
        const char *name;
        QVariantMap destination;
        QVariantMap orders;
        QVariantMap result;
        qint64 order;
    } cases[] = {
        {"a first result", {}, {},
            {{"authors", QVariantList {"A", "B"}}, {"genre", "G"}, {"order", 2}, {"originalIsbn", "1"}, {"pages", 3},
                {"title", "T"}},
            2},
        {"around what the row holds, better orders kept",
            {{"aaa", "first"}, {"authorRoleDicts", roles}, {"title", "Old"}, {"zzz", "last"}},
            {{"authors", qint64(1)}, {"title", qint64(4)}},
            {{"authors", QVariantList {"Worse"}}, {"format", "F"}, {"series", QVariant()}, {"title", "T"}}, 2},
        {"a price with its own currency", {}, {}, {{"locale", "US"}, {"price", 5.0}, {"priceLocale", "CAD"}}, 1},
        {"a price with its country's currency", {{"priceLocale", "EUR"}}, {}, {{"locale", "GB"}, {"price", 5.0}}, 1},
        {"a country without a currency", {{"priceLocale", "EUR"}}, {}, {{"locale", "XX"}, {"price", 5.0}}, 1},
        {"a worse price", {{"price", 7.0}, {"priceLocale", "USD"}}, {{"price", qint64(1)}},
            {{"price", 6.0}, {"priceLocale", "GBP"}}, 2},
        {"nothing at all", {{"title", "Kept"}}, {{"title", qint64(0)}}, {}, 3},
    };
    for (const auto &test : cases) {
        // The dictionary form supplies the expected outcome, so this test checks agreement and
        // leaves the rules themselves to the tests above.
        Merge asDictionary {&VLBook::transferDataFromSourceDictionary, test.destination, test.orders};
        asDictionary.add(test.result, test.order);

        // Iterating a QVariantMap yields ascending keys, which gives the entries the key order
        // this form of the merge works from.
        std::vector<std::pair<QString, QVariant>> entries;
        for (auto entry = test.result.cbegin(); entry != test.result.cend(); ++entry)
            entries.emplace_back(entry.key(), entry.value());
        // The orders by slot, as a fetch session holds them, read back as a dictionary.
        const VLMergedKeys &keys = VLBook::mergedKeys();
        // One slot for each merged key, filled with noOrder because 0 is a valid order and cannot
        // mark an empty slot.
        std::vector<qint64> slots(size_t(keys.count()), VLMergedKeys::noOrder);
        // The slot found is used directly as an index, so a case may record orders only for keys
        // that belong to the book's merged keys.
        for (auto recorded = test.orders.cbegin(); recorded != test.orders.cend(); ++recorded)
            slots[size_t(keys.slotOf(keys.find(recorded.key())))] = recorded.value().toLongLong();
        // A copy, because the merge changes it in place and the case is const.
        QVariantMap destination = test.destination;
        VLItem::transferKeys(keys, entries, destination, slots, test.order);
        QVariantMap orders;
        for (qsizetype slot = 0; slot < keys.count(); ++slot) {
            // Empty slots are skipped, since the dictionary form has no entry for a key without an
            // order. A title held at 0, as in the last case, must still be carried over.
            if (slots[size_t(slot)] != VLMergedKeys::noOrder)
                orders.insert(keys.keyAt(slot), slots[size_t(slot)]);
        }

        EXPECT_EQ(destination, asDictionary.destination) << test.name;
        EXPECT_EQ(orders, asDictionary.orders) << test.name;
    }
}
