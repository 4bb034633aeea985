/*
 * Checks how an item is searched for a text: which attributes take part, how case and accents are
 * treated, and what joined text the item offers for an index. baseContains asks the rules of
 * VLItem alone, and attributes that hold a list are searched as one text joined by spaces. Each
 * test builds its own library and item, usually showing a miss beside a hit so that the hit can be
 * traced to one value.
 */
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "model/VLItem.h"

namespace {

// The common attributes alone, whatever the item's kind searches after them.
bool baseContains(const VLItem *item, const QString &text)
{
    // The qualified name turns virtual dispatch off, so the attributes that a kind adds are left
    // out.
    return item->VLItem::containsString(text);
}

TEST(ItemSearch, CommonKeys)
{
    LibraryFixture library;
    const VLItem *item = library.insertItem();
    // The order counts, as QStringList compares entry by entry; the joined index text also puts
    // its values in this order.
    EXPECT_EQ(item->VLItem::indexKeysSingle(),
        QStringList(
            {"title", "genre", "source", "format", "notes", "condition", "productDescription", "location", "series"}));
    EXPECT_EQ(item->VLItem::indexKeysMultiple(), QStringList({"keywords"}));
}

TEST(ItemSearch, EverySearchedAttributeIsFoundCaseAside)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    const QStringList keys
        = {"title", "genre", "source", "format", "notes", "condition", "productDescription", "location", "series"};
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        // Run before the value is set, this proves that no earlier round left a match behind, so
        // the hits below come from this key.
        EXPECT_FALSE(baseContains(item, QStringLiteral("herbert")));
        item->setValue(key, QStringLiteral("Frank Herbert's"));
        EXPECT_TRUE(baseContains(item, QStringLiteral("herbert")));
        EXPECT_TRUE(baseContains(item, QStringLiteral("HERBERT")));
        EXPECT_TRUE(baseContains(item, QStringLiteral("k H")));
        // The apostrophe in "Herbert's" is not skipped, so the text without it does not match.
        EXPECT_FALSE(baseContains(item, QStringLiteral("herberts")));
        // An invalid QVariant clears the attribute before the next key's turn.
        item->setValue(key, QVariant());
    }
}

TEST(ItemSearch, AccentsCountButTheirSpellingDoesNot)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    item->setValue(QStringLiteral("title"), QStringLiteral("Caf\u00e9 M\u00fcller"));
    struct Case
    {
        QString text;
        bool found;
    };
    // A letter and its accent match in either spelling and either case, but an accent is not
    // dropped and "ü" is not read as "ue".
    const Case cases[] = {
        {QStringLiteral("caf\u00e9"), true},
        {QStringLiteral("CAF\u00c9"), true},
        // The same letter written with a combining accent.
        {QStringLiteral("cafe\u0301"), true},
        {QStringLiteral("CAFE\u0301 MU\u0308LLER"), true},
        {QStringLiteral("cafe"), false},
        {QStringLiteral("muller"), false},
        {QStringLiteral("mueller"), false},
    };
    for (const Case &test : cases)
        EXPECT_EQ(baseContains(item, test.text), test.found) << test.text.toStdString();

    // A value written with combining accents is found by the precomposed letters too.
    item->setValue(QStringLiteral("title"), QStringLiteral("Cafe\u0301"));
    // The stored text is now a plain "e" followed by a combining accent. A search by code units
    // would find "Cafe" in it and miss the single precomposed letter; both answers must be the
    // other way round.
    EXPECT_TRUE(baseContains(item, QStringLiteral("caf\u00e9")));
    EXPECT_FALSE(baseContains(item, QStringLiteral("cafe ")));
    // A plain letter does not match a letter with an accent, however the accent is written.
    EXPECT_FALSE(baseContains(item, QStringLiteral("Cafe")));
}

TEST(ItemSearch, KeywordsAreSearchedAsOneText)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    EXPECT_FALSE(baseContains(item, QStringLiteral("fiction")));
    item->setKeywords({QStringLiteral("Science"), QStringLiteral("Fiction"), QStringLiteral("Space")});
    // The list is searched as "Science Fiction Space", so a text may run across two keywords, as
    // "ce fic" does. The entries keep their order and have no comma between them.
    EXPECT_TRUE(baseContains(item, QStringLiteral("fiction")));
    EXPECT_TRUE(baseContains(item, QStringLiteral("science fiction")));
    EXPECT_TRUE(baseContains(item, QStringLiteral("ce fic")));
    EXPECT_FALSE(baseContains(item, QStringLiteral("fiction science")));
    EXPECT_FALSE(baseContains(item, QStringLiteral("science, fiction")));
}

TEST(ItemSearch, NothingIsFoundWithoutASearchText)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    item->setValue(QStringLiteral("title"), QStringLiteral("Dune"));
    // Any string contains the empty one, so a bare QString::contains would answer true here; a
    // null or empty search text must find nothing.
    EXPECT_FALSE(baseContains(item, QString()));
    EXPECT_FALSE(baseContains(item, QStringLiteral("")));
    EXPECT_FALSE(item->containsString(QString()));
}

TEST(ItemSearch, OnlyTheSearchedAttributesAreSearched)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    item->setValue(QStringLiteral("price"), 12.5);
    item->setValue(QStringLiteral("language"), QStringLiteral("Klingon"));
    item->setValue(QStringLiteral("datePublished"), QDateTime(QDate(1965, 8, 1), QTime(0, 0)));
    item->setLentToName(QStringLiteral("Ann"));
    for (const char *text : {"US", "12", "Klingon", "1965", "Ann"})
        EXPECT_FALSE(baseContains(item, QString::fromLatin1(text))) << text;
    // The same two texts are found once a searched attribute holds them, so the misses above came
    // from the attributes and not from the texts.
    item->setValue(QStringLiteral("notes"), QStringLiteral("Bought in the US for 12 dollars"));
    for (const char *text : {"US", "12"})
        EXPECT_TRUE(baseContains(item, QString::fromLatin1(text))) << text;
}

TEST(ItemSearch, BlankValuesAreSearchedToo)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    item->setValue(QStringLiteral("condition"), QStringLiteral("   "));
    // Blanks are not trimmed before the search: two spaces are found within the three stored.
    EXPECT_TRUE(baseContains(item, QStringLiteral("  ")));
    EXPECT_FALSE(baseContains(item, QStringLiteral("a")));
}

TEST(ItemSearch, IndexedStringJoinsThePresentValues)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    EXPECT_EQ(item->indexedString(), QString());
    // An empty keyword list and the empty notes below add neither text nor a joining space.
    item->setKeywords({});
    item->setValue(QStringLiteral("genre"), QStringLiteral("Science Fiction"));
    item->setValue(QStringLiteral("title"), QStringLiteral(" Dune "));
    item->setValue(QStringLiteral("notes"), QStringLiteral(""));
    item->setValue(QStringLiteral("language"), QStringLiteral("English"));
    // The values follow the key order and not the order of setting, so the title comes before the
    // genre. The two spaces after "Dune" are the title's own last blank and the joining one. The
    // language is not indexed and does not appear.
    EXPECT_EQ(item->indexedString(), QStringLiteral(" Dune  Science Fiction"));
    item->setKeywords({QStringLiteral("Desert"), QStringLiteral("Spice")});
    item->setValue(QStringLiteral("series"), QStringLiteral("Chronicles"));
    item->setValue(QStringLiteral("condition"), QStringLiteral(" "));
    // A blank condition counts as present: its one space between two joining spaces makes the
    // three before "Chronicles". Keywords come after the single values.
    EXPECT_EQ(item->indexedString(), QStringLiteral(" Dune  Science Fiction   Chronicles Desert Spice"));
}

} // namespace
