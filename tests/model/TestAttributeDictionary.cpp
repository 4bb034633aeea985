/*
 * Checks how items are written to and filled from attribute dictionaries.
 * takeAttributesFromDictionary() is the editing path: it changes the keys given, clears absent
 * ones when allKeys names them, and reports whether anything changed. handleDictionary() is the
 * import path, which also resets attributes the dictionary lacks. clearAttributes() and clone()
 * are tested on items filled through the editing path. Many tests first set dateModified back to
 * longAgo, so that a moved date shows an edit.
 */
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "PictureBytes.h"
#include "model/VLLibraryDefaults.h"
#include "model/VLAlbum.h"
#include "model/VLBook.h"
#include "model/VLComic.h"
#include "model/VLImage.h"
#include "model/VLItem.h"
#include "model/VLLendingContext.h"
#include "model/VLMovie.h"

namespace {

// A past moment planted as dateModified after setup. If it is still there at the end, the tested
// call did not count as an edit.
const QDateTime longAgo(QDate(2001, 2, 3), QTime(4, 5));

QDateTime noonOn(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(12, 0));
}

// A value for every key an item writes into its dictionary.
QVariantMap everyBaseValue()
{
    // The values differ where a mix-up could hide: the price is in EUR and the price paid in GBP,
    // each picture has its own size, and copies is 2 while a new item has 1. The date with flag 2
    // stands at 15 June, and those with flag 1 on the 15th of their month.
    return {
        {"title", "The Long Way Home"},
        {"genre", "Travel"},
        {"source", "Flea market"},
        {"copies", 2},
        {"locale", "DE"},
        {"price", 12.5},
        {"priceLocale", "EUR"},
        {"pricePaid", 3.25},
        {"pricePaidLocale", "GBP"},
        {"notes", "Pencil notes on the maps"},
        {"condition", "Good"},
        {"productDescription", "A journey on foot"},
        {"keywords", QVariantList {"Maps", "Sea"}},
        {"ownedFlag", false},
        {"lockedFlag", true},
        {"signedFlag", true},
        {"location", "Shelf 3"},
        {"dateObtained", noonOn(2010, 5, 15)},
        {"dateObtainedBitFlag", 1},
        {"rating", 4},
        {"series", "Journeys"},
        {"imageSmall", pictureBytes(2, 3)},
        {"imageMedium", pictureBytes(4, 6)},
        {"imageLarge", pictureBytes(8, 12)},
        {"imageUser", pictureBytes(5, 5)},
        {"imageSmallUrl", "http://127.0.0.1/small.jpg"},
        {"imageMediumUrl", "http://127.0.0.1/medium.jpg"},
        {"imageLargeUrl", "http://127.0.0.1/large.jpg"},
        {"language", "German"},
        {"originalLanguage", "English"},
        {"format", "Paperback"},
        {"usedFlag", true},
        {"dateUsed", noonOn(2011, 8, 9)},
        {"dateUsedBitFlag", 0},
        {"datePublished", noonOn(1999, 6, 15)},
        {"datePublishedBitFlag", 2},
        {"originalDatePublished", noonOn(1950, 3, 15)},
        {"originalDatePublishedBitFlag", 1},
    };
}

// Every key of the expected dictionary with its value; the actual one may hold more.
void expectValues(const QVariantMap &actual, const QVariantMap &expected)
{
    // A key missing from actual gives an invalid variant, which does not equal a valid expected
    // value, so missing keys fail too. Qt compares numbers of different types by value, so an int
    // 2 matches a long long 2.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_TRUE(actual.value(it.key()) == it.value()) << it.key().toStdString();
}

void expectSameDictionary(const QVariantMap &actual, const QVariantMap &expected)
{
    // The key lists are compared first, because expectValues() accepts extra keys. Maps keep their
    // keys sorted, so the order of insertion plays no part.
    EXPECT_EQ(actual.keys(), expected.keys());
    expectValues(actual, expected);
}

VLItem *filledItem(const LibraryFixture &library)
{
    VLItem *item = library.insertItem();
    // Filling the item counts as an edit and sets dateModified, so the old date has to be stored
    // afterwards. setStoredValue() does not itself mark the item modified.
    item->takeAttributesFromDictionary(everyBaseValue());
    item->setStoredValue(QStringLiteral("dateModified"), longAgo);
    return item;
}

// No value: nothing at all, or the null text or date a derived key answers without one.
bool holdsNothing(const QVariant &value)
{
    // The type is looked at first because a variant holding a null QString or an invalid QDateTime
    // is itself valid. An empty but non-null text does not pass as nothing.
    if (value.typeId() == QMetaType::QString)
        return value.toString().isNull();
    if (value.typeId() == QMetaType::QDateTime)
        return !value.toDateTime().isValid();
    return !value.isValid();
}

QDateTime dateModified(const VLItem *item)
{
    return item->value(QStringLiteral("dateModified")).toDateTime();
}

TEST(AttributeDictionary, RoundTripsEveryBaseValue)
{
    LibraryFixture library;
    VLItem *item = filledItem(library);
    const QVariantMap written = item->dictionary();
    expectValues(written, everyBaseValue());
    // The oid and the dates of the record stay out of the dictionary, so filling a copy from it
    // cannot carry them over. This item has neither a cover nor a loan.
    for (const char *key : {"oid", "dateAdded", "dateModified", "toCoverImage", "lentToName"})
        EXPECT_FALSE(written.contains(QString::fromLatin1(key))) << key;

    VLItem *copy = library.insertItem();
    EXPECT_TRUE(copy->takeAttributesFromDictionary(written));
    // The second write must match the first key for key, so nothing was lost or added on the way
    // through the copy.
    expectSameDictionary(copy->dictionary(), written);
}

TEST(AttributeDictionary, MissingValuesAreLeftOut)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    item->setLocale(QString());
    const QVariantMap written = item->dictionary();
    for (const char *key : {"title", "price", "locale", "dateObtained", "imageSmall", "imageLargeUrl"})
        EXPECT_FALSE(written.contains(QString::fromLatin1(key))) << key;
    // A new item's own defaults are values.
    EXPECT_EQ(written.value(QStringLiteral("copies")).toInt(), 1);
    EXPECT_EQ(written.value(QStringLiteral("priceLocale")), QVariant(QStringLiteral("USD")));
    // A list is written even when empty, unlike a single value without content.
    EXPECT_EQ(written.value(QStringLiteral("keywords")), QVariant(QVariantList()));
}

TEST(AttributeDictionary, AnUnchangedDictionaryKeepsTheDateModifiedButRecomputesDerivedValues)
{
    LibraryFixture library;
    VLItem *item = filledItem(library);
    // Plants a wrong sort title. Taking the item's own dictionary reports no change and keeps the
    // date, yet must still rebuild it: The Long Way Home becomes Long Way Home.
    item->setTitleWithoutLeadingArticle(QStringLiteral("stale"));

    EXPECT_FALSE(item->takeAttributesFromDictionary(item->dictionary()));
    EXPECT_EQ(dateModified(item), longAgo);
    EXPECT_EQ(item->titleWithoutLeadingArticle(), QStringLiteral("Long Way Home"));
}

TEST(AttributeDictionary, AChangeMarksTheItemModifiedAndRefreshesTheSortTitle)
{
    LibraryFixture library;
    VLItem *item = filledItem(library);
    // One second of slack, so that a modification time stored without its fraction of a second
    // still passes.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    // With the locale US, Der is not an article and the sort title keeps it.
    EXPECT_TRUE(item->takeAttributesFromDictionary({{"title", "Der Zauberberg"}, {"locale", "US"}}));
    EXPECT_GE(dateModified(item), before);
    EXPECT_EQ(item->titleWithoutLeadingArticle(), QStringLiteral("Der Zauberberg"));

    // Only the locale changes, but the sort title depends on it too: under DE the same title sorts
    // as Zauberberg.
    EXPECT_TRUE(item->takeAttributesFromDictionary({{"locale", "DE"}}));
    EXPECT_EQ(item->titleWithoutLeadingArticle(), QStringLiteral("Zauberberg"));
}

TEST(AttributeDictionary, KeysTheItemLacksChangeNothingButCountAsAChange)
{
    LibraryFixture library;
    VLItem *item = filledItem(library);
    // The fixture's item is a book and has no order attribute. Nothing is stored, but the call
    // returns true and moves dateModified.
    EXPECT_TRUE(item->takeAttributesFromDictionary({{"order", 1}}));
    EXPECT_FALSE(item->value(QStringLiteral("order")).isValid());
    EXPECT_NE(dateModified(item), longAgo);
}

TEST(AttributeDictionary, TheNewCoverAndTheSearchedCodeAreNotApplied)
{
    LibraryFixture library;
    VLItem *item = filledItem(library);
    // Unlike an unknown key, these four are recognised and passed over, so the call returns false
    // and the date stays. The empty allKeys names nothing to clear.
    EXPECT_FALSE(item->takeAttributesFromDictionary({{"image", pictureBytes(20, 30)},
        {"imageUrl", "http://127.0.0.1/cover.png"}, {"originalIsbn", "0140449132"}, {"allKeys", QVariantList()}}));
    EXPECT_EQ(item->coverImage(), nullptr);
    EXPECT_EQ(dateModified(item), longAgo);
}

TEST(AttributeDictionary, TheOidIsNeitherReplacedNorCleared)
{
    LibraryFixture library;
    VLItem *item = filledItem(library);
    const QString oid = item->oid();
    // Neither a direct value nor being named in allKeys while absent may touch the oid, and
    // neither attempt counts as a change.
    EXPECT_FALSE(item->takeAttributesFromDictionary({{"oid", "0000"}}));
    EXPECT_FALSE(item->takeAttributesFromDictionary({{"allKeys", QVariantList {"oid"}}}));
    EXPECT_EQ(item->oid(), oid);
}

// Each case fills a fresh item with before, takes dictionary and then looks at one key. A key
// named in allKeys but absent from the dictionary loses its value; an absent key that is not named
// keeps it. Clearing what is already empty is no change.
TEST(AttributeDictionary, AllKeysClearsTheNamedKeysTheDictionaryLacks)
{
    struct Case
    {
        const char *name;
        QVariantMap before;
        QVariantMap dictionary;
        bool changed;
        const char *key;
        // An invalid variant stands for a cleared single value; a cleared list reads back as an
        // empty QStringList instead.
        QVariant after;
    };
    const QVariantList noteOnly {"notes"};
    const Case cases[] = {
        {"absent key is cleared", {{"notes", "old"}}, {{"allKeys", noteOnly}}, true, "notes", {}},
        {"absent key without a value", {}, {{"allKeys", noteOnly}}, false, "notes", {}},
        {"present key is set", {{"notes", "old"}}, {{"allKeys", noteOnly}, {"notes", "new"}}, true, "notes", "new"},
        {"unnamed absent key stays", {{"notes", "old"}}, {}, false, "notes", "old"},
        {"list is emptied", {{"keywords", QVariantList {"Maps"}}}, {{"allKeys", QVariantList {"keywords"}}}, true,
            "keywords", QStringList()},
        {"empty list stays", {}, {{"allKeys", QVariantList {"keywords"}}}, false, "keywords", QStringList()},
        {"names as a string list", {{"series", "Journeys"}}, {{"allKeys", QStringList {"series", "genre"}}}, true,
            "series", {}},
    };
    for (const Case &test : cases) {
        LibraryFixture library;
        VLItem *item = library.insertItem();
        item->takeAttributesFromDictionary(test.before);
        item->setStoredValue(QStringLiteral("dateModified"), longAgo);

        EXPECT_EQ(item->takeAttributesFromDictionary(test.dictionary), test.changed) << test.name;
        EXPECT_TRUE(item->value(QString::fromLatin1(test.key)) == test.after) << test.name;
        // The date equals longAgo exactly when no change is expected, so the return value and the
        // date have to agree.
        EXPECT_EQ(dateModified(item) == longAgo, !test.changed) << test.name;
    }
}

TEST(AttributeDictionary, DatesKeepTheirPrecision)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    // The date in June goes with flag 2, for a year, and the one in March with flag 1, for a
    // month. Dates are stored as given, next to their flags.
    const QDateTime year = noonOn(1984, 6, 15);
    const QDateTime month = noonOn(1990, 3, 15);
    EXPECT_TRUE(item->takeAttributesFromDictionary({{"datePublished", year}, {"datePublishedBitFlag", 2},
        {"originalDatePublished", month}, {"originalDatePublishedBitFlag", 1}}));

    EXPECT_EQ(item->value(QStringLiteral("datePublished")).toDateTime(), year);
    EXPECT_EQ(item->dateBitForKey(QStringLiteral("datePublished")), 2);
    EXPECT_EQ(item->dateBitForKey(QStringLiteral("originalDatePublished")), 1);
    EXPECT_EQ(item->year(), QVariant(1984));
    const QVariantMap written = item->dictionary();
    EXPECT_EQ(written.value(QStringLiteral("datePublishedBitFlag")).toInt(), 2);
    EXPECT_EQ(written.value(QStringLiteral("originalDatePublished")).toDateTime(), month);
}

TEST(AttributeDictionary, KeywordsAreTakenByNameAndShared)
{
    LibraryFixture library;
    VLItem *first = library.insertItem();
    // The blank name is skipped, so the item ends with two keywords, and offering those two again
    // is no change.
    EXPECT_TRUE(first->takeAttributesFromDictionary({{"keywords", QVariantList {"Maps", " ", "Sea"}}}));
    EXPECT_EQ(first->keywords(), (QStringList {"Maps", "Sea"}));
    EXPECT_FALSE(first->takeAttributesFromDictionary({{"keywords", QVariantList {"Maps", "Sea"}}}));

    VLItem *second = library.insertItem();
    second->takeAttributesFromDictionary({{"keywords", QStringList {"Sea"}}});
    // Sea is the last of the first item's keywords, and the second item must point to that same
    // record rather than to a new one with the same name.
    EXPECT_EQ(second->keywordOids(), QStringList {first->keywordOids().last()});
}

TEST(AttributeDictionary, LoanFieldsGoThroughTheLoanAndRefreshTheOverdueFlag)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    // Giving a name to an item that is not lent creates the loan, and the due date goes into the
    // same loan. Being one day past due makes the item overdue.
    EXPECT_TRUE(item->takeAttributesFromDictionary({{"lentToName", "Ada Byron"}, {"dateDue", yesterday}}));
    ASSERT_TRUE(item->isLentOut());
    EXPECT_EQ(item->lendingContext()->nameLastNameFirst(), QStringLiteral("Byron, Ada"));
    EXPECT_TRUE(item->isOverdue());

    // Only the due date is given, so the loan stays and the overdue state has to follow the new
    // date.
    EXPECT_TRUE(item->takeAttributesFromDictionary({{"dateDue", QDateTime::currentDateTime().addDays(3)}}));
    EXPECT_FALSE(item->isOverdue());
}

TEST(AttributeDictionary, NewItemsAreMadeFromADictionary)
{
    LibraryFixture library;
    VLItem *item = VLItem::itemFromAttributeDictionary(
        {{"title", "The Hobbit"}}, library.context.get(), QStringLiteral("VLMovie"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->entityName(), QStringLiteral("VLMovie"));
    EXPECT_EQ(item->title(), QStringLiteral("The Hobbit"));
    EXPECT_EQ(item->titleWithoutLeadingArticle(), QStringLiteral("Hobbit"));
    EXPECT_FALSE(item->oid().isEmpty());

    // Names that are not one of the item kinds give null: another entity, VLItem itself and an
    // unknown name. A null context gives null as well.
    for (const char *entity : {"VLImage", "VLItem", "VLNoSuchKind"})
        EXPECT_EQ(VLItem::itemFromAttributeDictionary({}, library.context.get(), QString::fromLatin1(entity)), nullptr)
            << entity;
    EXPECT_EQ(VLItem::itemFromAttributeDictionary({}, nullptr, QStringLiteral("VLBook")), nullptr);
}

// --- The kinds ------------------------------------------------------------------------------------------

const QVariantList authorRoles {
    QVariantMap {{"name", "Jane Austen"}, {"role", ""}}, QVariantMap {{"name", "Tony Tanner"}, {"role", "ed."}}};

// The base values with each kind's own values and lists.
const struct
{
    const char *entity;
    // Only the kind's own keys; withBaseValues() adds the rest. The sum is compared key for key
    // with what the item writes, so a key the kind starts writing must be added here too.
    QVariantMap values;
} kindValues[] = {
    {"VLBook",
        {{"isbn", "0140449132"}, {"lccn", "2001012345"}, {"pages", 320}, {"publisher", "Penguin"},
            {"locClassification", "PR4034 .P7"}, {"deweyClassNumber", "823.7"}, {"volumeNumber", "Vol. 2"},
            {"editionNumber", "3rd"}, {"placePublished", "London"},
            {"locSubjects", QVariantList {"Courtship -- Fiction"}}, {"authorRoleDicts", authorRoles}}},
    {"VLAlbum",
        {{"upc", "075678100123"}, {"asin", "B000002ADT"}, {"label", "Atlantic"}, {"numberOfMedia", 2},
            {"artists", QVariantList {"Miles Davis", "John Coltrane"}},
            {"tracks", QVariantList {"So What", "Blue in Green"}}}},
    {"VLMovie",
        {{"upc", "715515012317"}, {"asin", "B00004Z4VS"}, {"studio", "Criterion"}, {"audienceRating", "PG"},
            {"aspectRatio", "1.37:1"}, {"regionCode", "1"}, {"duration", 207}, {"numberOfMedia", 1},
            {"directors", QVariantList {"Akira Kurosawa"}},
            {"actorRoleDicts",
                QVariantList {QVariantMap {{"name", "Toshiro Mifune"}, {"role", "Kikuchiyo"}},
                    QVariantMap {{"name", "Takashi Shimura"}, {"role", ""}}}}}},
    {"VLComic",
        {{"gcdn", "12345"}, {"cbdbn", "678"}, {"upc", "759606012345"}, {"isbn", "1401207529"}, {"publisher", "DC"},
            {"pages", 32}, {"grade", "VF"}, {"issueNumber", 4}, {"issueCount", 12},
            {"stories", QVariantList {"Origin"}},
            {"artistRoleDicts", QVariantList {QVariantMap {{"name", "Jack Kirby"}, {"role", "pencils"}}}},
            {"characterRoleDicts", QVariantList {QVariantMap {{"name", "Bruce Wayne"}, {"role", "Batman"}}}}}},
};

QVariantMap withBaseValues(const QVariantMap &kindOwn)
{
    QVariantMap all = everyBaseValue();
    all.insert(kindOwn);
    return all;
}

// Follows one item of each kind along three ways: back out of the item itself, into a clone in a
// second library, and through a save into a new context.
TEST(AttributeDictionary, EachKindRoundTripsThroughTheStoreAndIntoAnotherLibrary)
{
    for (const auto &kind : kindValues) {
        const QString entity = QString::fromLatin1(kind.entity);
        const QVariantMap values = withBaseValues(kind.values);
        LibraryFixture library;
        VLItem *item = VLItem::itemFromAttributeDictionary(values, library.context.get(), entity);
        ASSERT_NE(item, nullptr) << kind.entity;
        expectSameDictionary(item->dictionary(), values);
        // Taking the values it already has must report no change, lists and name-and-role
        // dictionaries included.
        EXPECT_FALSE(item->takeAttributesFromDictionary(values)) << kind.entity;

        LibraryFixture other;
        VLItem *copy = item->clone(other.context.get());
        ASSERT_NE(copy, nullptr) << kind.entity;
        EXPECT_EQ(copy->entityName(), entity);
        expectSameDictionary(copy->dictionary(), values);

        ASSERT_TRUE(library.save());
        const auto reopened = library.reopened();
        const QList<VLStoredObject *> read = reopened->fetch({entity});
        ASSERT_EQ(read.size(), 1) << kind.entity;
        // The carried pictures live in memory only.
        QVariantMap stored = values;
        // The stored item is expected to lack these keys altogether, as values without content are
        // left out of the dictionary.
        for (const QString &key : VLItem::carriedImageKeys)
            stored.remove(key);
        expectSameDictionary(dynamic_cast<VLItem *>(read.first())->dictionary(), stored);
    }
}

TEST(AttributeDictionary, EachKindMakesItsOwnItems)
{
    LibraryFixture library;
    VLObjectContext *context = library.context.get();
    const QVariantMap title {{"title", "Made"}};
    // Here the class through which the function is called decides the entity; no entity name is
    // passed. The order must match entities below.
    const QList<VLItem *> made
        = {VLBook::itemFromAttributeDictionary(title, context), VLAlbum::itemFromAttributeDictionary(title, context),
            VLMovie::itemFromAttributeDictionary(title, context), VLComic::itemFromAttributeDictionary(title, context)};
    const QStringList entities = {"VLBook", "VLAlbum", "VLMovie", "VLComic"};
    for (qsizetype i = 0; i < made.size(); ++i) {
        ASSERT_NE(made.at(i), nullptr) << entities.at(i).toStdString();
        EXPECT_EQ(made.at(i)->entityName(), entities.at(i));
        EXPECT_EQ(made.at(i)->title(), QStringLiteral("Made"));
    }
}

TEST(AttributeDictionary, ListsAreTakenByNamesAndByNameAndRoleDictionaries)
{
    LibraryFixture library;
    auto *book
        = VLBook::itemFromAttributeDictionary({{"authors", QVariantList {"Jane Austen", " "}}}, library.context.get());
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->authors(), QStringList {"Jane Austen"});
    EXPECT_FALSE(book->takeAttributesFromDictionary({{"authors", QVariantList {"Jane Austen"}}}));

    // The dictionaries replace the whole list. The second author joins with a role, shown in
    // brackets after the name, while the empty role of the first author adds nothing to the name.
    EXPECT_TRUE(book->takeAttributesFromDictionary({{"authorRoleDicts", authorRoles}}));
    EXPECT_EQ(book->authorRoleDicts(), authorRoles);
    EXPECT_EQ(book->authorsWithTypes(), (QStringList {"Jane Austen", "Tony Tanner (ed.)"}));
    EXPECT_FALSE(book->takeAttributesFromDictionary({{"authorRoleDicts", authorRoles}}));

    auto *movie = VLMovie::itemFromAttributeDictionary(
        {{"directors", QStringList {"Agnès Varda"}},
            {"actorRoleDicts", QVariantList {QVariantMap {{"name", "Corinne Marchand"}, {"role", "Cléo"}}}}},
        library.context.get());
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->directors(), QStringList {"Agnès Varda"});
    EXPECT_EQ(movie->actorRoleDicts(), (QVariantList {QVariantMap {{"name", "Corinne Marchand"}, {"role", "Cléo"}}}));
}

// Every case starts with both codes set. A given code replaces the old one, a code made of blanks
// clears it, and an absent one is kept unless allKeys names it. In the last case isbn is named and
// absent, so it goes; lccn is named but given, so it becomes 99.
TEST(AttributeDictionary, CodesAreKeptUnlessGivenOrNamedForClearing)
{
    const struct
    {
        const char *name;
        QVariantMap dictionary;
        QVariant isbn;
        QVariant lccn;
    } cases[] = {
        {"absent codes are kept", {{"title", "Emma"}}, "0140449132", "2001012345"},
        {"a new code is taken", {{"isbn", "0679783261"}}, "0679783261", "2001012345"},
        {"a code of blanks is no code", {{"isbn", " \t"}}, {}, "2001012345"},
        {"named codes are cleared", {{"allKeys", QVariantList {"isbn", "lccn"}}, {"lccn", "99"}}, {}, "99"},
    };
    for (const auto &test : cases) {
        LibraryFixture library;
        VLItem *book = VLBook::itemFromAttributeDictionary(
            {{"isbn", "0140449132"}, {"lccn", "2001012345"}}, library.context.get());
        book->takeAttributesFromDictionary(test.dictionary);
        EXPECT_TRUE(book->value(QStringLiteral("isbn")) == test.isbn) << test.name;
        EXPECT_TRUE(book->value(QStringLiteral("lccn")) == test.lccn) << test.name;
    }
}

TEST(AttributeDictionary, KindsRefreshTheirSortKeysAfterTakingADictionary)
{
    LibraryFixture library;
    auto *book = VLBook::itemFromAttributeDictionary({}, library.context.get());
    book->takeAttributesFromDictionary({{"volumeNumber", "Vol. 9"}, {"locClassification", "PR4034 .P7"}});
    // The expected keys are computed by the same static functions, so this checks that the sort
    // keys are refreshed, not how they look.
    EXPECT_EQ(book->volumeNumberSortable(), VLBook::sortableVolumeNumber(QStringLiteral("Vol. 9")));
    EXPECT_EQ(book->locClassificationSortable(), VLBook::sortableLocClassification(QStringLiteral("PR4034 .P7")));
}

// --- Imported items ---------------------------------------------------------------------------------------

TEST(AttributeDictionary, AnEmptyImportGivesDefaultsAndClearsTheRest)
{
    LibraryFixture library;
    VLItem *item = filledItem(library);
    const QDateTime added = item->value(QStringLiteral("dateAdded")).toDateTime();
    // With no keys at all, values fall back to the import defaults or to nothing. The locale DE
    // becomes US, and the currencies EUR and GBP both become USD.
    item->handleDictionary({});

    EXPECT_EQ(item->locale(), QStringLiteral("US"));
    EXPECT_EQ(item->priceLocale(), QStringLiteral("USD"));
    EXPECT_EQ(item->pricePaidLocale(), QStringLiteral("USD"));
    EXPECT_NE(item->object(QStringLiteral("toPriceLocale")), nullptr);
    for (const char *key : {"title", "genre", "copies", "price", "notes", "dateObtained", "series", "imageSmall",
             "imageLargeUrl", "datePublished"})
        EXPECT_TRUE(holdsNothing(item->value(QString::fromLatin1(key)))) << key;
    EXPECT_EQ(item->value(QStringLiteral("rating")).toInt(), 0);
    // The flags become a real false, not a missing value, which would be an invalid variant and
    // not equal.
    for (const char *key : {"ownedFlag", "lockedFlag", "signedFlag", "usedFlag"})
        EXPECT_EQ(item->value(QString::fromLatin1(key)), QVariant(false)) << key;
    for (const char *key :
        {"dateObtainedBitFlag", "dateUsedBitFlag", "datePublishedBitFlag", "originalDatePublishedBitFlag"})
        EXPECT_EQ(item->value(QString::fromLatin1(key)).toInt(), 0) << key;
    EXPECT_TRUE(item->keywords().isEmpty());
    EXPECT_TRUE(item->titleWithoutLeadingArticle().isEmpty());
    EXPECT_EQ(item->value(QStringLiteral("dateAdded")).toDateTime(), added);
    // The import path leaves both dates of the record alone, even though the values have changed.
    EXPECT_EQ(dateModified(item), longAgo);
}

TEST(AttributeDictionary, AnImportTakesEveryValue)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    item->handleDictionary(everyBaseValue());
    expectValues(item->dictionary(), everyBaseValue());
    EXPECT_EQ(item->titleWithoutLeadingArticle(), QStringLiteral("Long Way Home"));
}

TEST(AttributeDictionary, AnImportPrefersRecordsToCodes)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    VLObjectContext *context = library.context.get();
    // A record wins over a code: the FR record is taken although the code says DE. The price paid
    // has a record only, and the unknown price code falls back to the default currency record.
    item->handleDictionary(
        {{"toLocale", QVariant::fromValue(VLItem::localeForLocaleCode("FR", context))}, {"locale", "DE"},
            {"toPricePaidLocale", QVariant::fromValue(VLItem::priceLocaleForPriceLocaleCode("GBP", context))},
            {"priceLocale", "NOSUCHCODE"}});
    EXPECT_EQ(item->locale(), QStringLiteral("FR"));
    EXPECT_EQ(item->pricePaidLocale(), QStringLiteral("GBP"));
    EXPECT_EQ(item->object(QStringLiteral("toPriceLocale")), VLItem::defaultPriceLocaleInManagedObjectContext(context));
}

TEST(AttributeDictionary, AnImportWithADateUsedIsUsed)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    // The date alone makes the item used, without usedFlag. The next import has the flag but no
    // date and gives the same result; with neither, the item is unused.
    item->handleDictionary({{"dateUsed", noonOn(2020, 1, 2)}});
    EXPECT_TRUE(item->isUsed());
    item->handleDictionary({{"usedFlag", true}});
    EXPECT_TRUE(item->isUsed());
    item->handleDictionary({});
    EXPECT_FALSE(item->isUsed());
}

TEST(AttributeDictionary, DelimitedTextRowsAreReadByColumnTitle)
{
    // The default currency is not part of the fixture's library, so it is put back at the end. The
    // checks in between are non-fatal, so a failing one does not skip that.
    const QString previousCurrency = VLLibraryDefaults::defaultCurrencyCode();
    VLLibraryDefaults::setDefaultCurrencyCode(QStringLiteral("EUR"));
    LibraryFixture library;
    VLItem *item = library.insertItem();
    const QVariantMap row {{"Title", "Dune"}, {"Obtained From", "Gift"}, {"Price", 9.5}, {"Description", "Sand"},
        {"Keywords", QVariantList {"SF"}}, {"Locale", "GB"}, {"Owned", true}, {"Unknown Column", "x"}};

    // The qualified call runs the base version whatever the kind of the item, so only the common
    // columns are converted.
    const QVariantMap converted = item->VLItem::dictionaryFromDisplayDictionary(row);
    // Column titles differ from keys in places: Obtained From becomes source and Description
    // becomes productDescription. The unknown column is dropped. Both currencies come from the
    // default set above, and lockedFlag is 0 though the row has no such column.
    const QVariantMap expected {{"title", "Dune"}, {"source", "Gift"}, {"price", 9.5}, {"productDescription", "Sand"},
        {"keywords", QVariantList {"SF"}}, {"locale", "GB"}, {"ownedFlag", true}, {"priceLocale", "EUR"},
        {"pricePaidLocale", "EUR"}, {"lockedFlag", 0}};
    expectSameDictionary(converted, expected);

    item->handleDisplayDictionary(row);
    EXPECT_EQ(item->title(), QStringLiteral("Dune"));
    EXPECT_EQ(item->keywords(), QStringList {"SF"});
    EXPECT_EQ(item->locale(), QStringLiteral("GB"));
    EXPECT_EQ(item->priceLocale(), QStringLiteral("EUR"));
    EXPECT_TRUE(item->isOwned());
    VLLibraryDefaults::setDefaultCurrencyCode(previousCurrency);
}

// --- Clearing ---------------------------------------------------------------------------------------------

TEST(AttributeDictionary, ClearingEmptiesTheNamedAttributes)
{
    LibraryFixture library;
    VLItem *item = filledItem(library);
    // A due date in the past makes the item overdue, so that the clearing below has an overdue
    // state to remove.
    item->takeAttributesFromDictionary({{"lentToName", "Ada Byron"}, {"lentToEmail", "ada@example.org"},
        {"dateLent", noonOn(2020, 1, 1)}, {"dateDue", noonOn(2020, 2, 1)}});
    ASSERT_TRUE(item->takeInCover({}, pictureBytes(10, 10), {}, QStringLiteral("PNG"), true));
    VLImage *cover = item->coverImage();
    item->setStoredValue(QStringLiteral("dateModified"), longAgo);
    ASSERT_TRUE(item->isOverdue());

    item->clearAttributes(
        {"price", "pricePaid", "title", "format", "series", "productDescription", "notes", "condition", "datePublished",
            "originalDatePublished", "lentToName", "lentToEmail", "dateLent", "dateDue", "cover", "noSuchName"});

    for (const char *key : {"price", "pricePaid", "title", "format", "series", "productDescription", "notes",
             "condition", "datePublished", "originalDatePublished", "lentToName", "lentToEmail", "dateLent", "dateDue"})
        EXPECT_TRUE(holdsNothing(item->value(QString::fromLatin1(key)))) << key;
    // The currencies go back to the dollar, whatever the default currency.
    EXPECT_EQ(item->priceLocale(), QStringLiteral("USD"));
    EXPECT_EQ(item->pricePaidLocale(), QStringLiteral("USD"));
    EXPECT_EQ(item->dateBitForKey(QStringLiteral("datePublished")), 0);
    EXPECT_EQ(item->dateBitForKey(QStringLiteral("originalDatePublished")), 0);
    EXPECT_TRUE(item->titleWithoutLeadingArticle().isEmpty());
    // The loan itself stays even with its name and dates gone; without a due date it is no longer
    // overdue.
    EXPECT_TRUE(item->isLentOut());
    EXPECT_FALSE(item->isOverdue());
    EXPECT_EQ(item->coverImage(), nullptr);
    EXPECT_FALSE(item->hasCoverImage());
    // The cover is not just unlinked: its record is deleted and its file name is noted in the
    // context's imagesDeleted().
    EXPECT_TRUE(cover->isDeleted());
    EXPECT_TRUE(library.context->imagesDeleted().contains(cover->filename()));
    // Names not listed are kept, and clearing is not an edit of its own.
    EXPECT_EQ(item->value(QStringLiteral("genre")), QVariant(QStringLiteral("Travel")));
    EXPECT_EQ(item->dateBitForKey(QStringLiteral("dateObtained")), 1);
    EXPECT_EQ(dateModified(item), longAgo);

    const QVariantMap before = item->dictionary();
    item->clearAttributes({});
    expectSameDictionary(item->dictionary(), before);
}

// --- Cloning ----------------------------------------------------------------------------------------------

// Gives the item a cover staged in its library, as the editor does.
VLImage *stageCover(VLItem *item, const QByteArray &bytes)
{
    // A non-fatal check, because the ASSERT macros return without a value and cannot be used in a
    // function that has a result.
    EXPECT_TRUE(item->takeInCover({}, bytes, {}, QStringLiteral("PNG"), true));
    return item->coverImage();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives empty bytes, so a comparison with the bytes of a picture
    // fails.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(AttributeDictionary, ClonesIntoAnotherLibraryWithKeywordsCoverAndLoan)
{
    LibraryFixture source;
    LibraryFixture target;
    VLItem *item = filledItem(source);
    item->takeAttributesFromDictionary({{"lentToName", "Ada Byron"}, {"dateDue", noonOn(2020, 2, 1)}});
    const QByteArray coverBytes = pictureBytes(30, 40);
    VLImage *cover = stageCover(item, coverBytes);
    cover->setValue(QStringLiteral("url"), QStringLiteral("http://127.0.0.1/cover.png"));
    // Saved before cloning, so the cover is no longer just staged when it is copied. The next test
    // clones while the cover is still staged.
    ASSERT_TRUE(source.save());
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    VLItem *copy = item->clone(target.context.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->context(), target.context.get());
    EXPECT_EQ(copy->entityName(), item->entityName());
    // The copy is a record of its own, though the dictionaries agree: the oid and the dates are
    // not written into them.
    EXPECT_NE(copy->oid(), item->oid());
    expectSameDictionary(copy->dictionary(), item->dictionary());
    EXPECT_GE(copy->value(QStringLiteral("dateAdded")).toDateTime(), before);
    EXPECT_EQ(copy->value(QStringLiteral("dateAdded")), copy->value(QStringLiteral("dateModified")));
    EXPECT_EQ(target.context->oidObjectDictionary().value(QStringLiteral("VLKeyword")).size(), 2);
    EXPECT_TRUE(copy->hasCoverImage());
    EXPECT_TRUE(copy->isOverdue());
    EXPECT_EQ(copy->lentToName(), QStringLiteral("Ada Byron"));
    EXPECT_NE(copy->lendingContext(), item->lendingContext());

    VLImage *copiedCover = copy->coverImage();
    ASSERT_NE(copiedCover, nullptr);
    EXPECT_NE(copiedCover->filename(), cover->filename());
    EXPECT_EQ(QFileInfo(copiedCover->filename()).suffix(), QStringLiteral("png"));
    EXPECT_EQ(copiedCover->value(QStringLiteral("url")), cover->value(QStringLiteral("url")));
    ASSERT_TRUE(target.save());

    const auto reopened = target.reopened();
    const QList<VLStoredObject *> items = reopened->fetch({QStringLiteral("VLBook")});
    ASSERT_EQ(items.size(), 1);
    auto *read = dynamic_cast<VLItem *>(items.first());
    EXPECT_EQ(read->keywords(), (QStringList {"Maps", "Sea"}));
    EXPECT_EQ(read->lentToName(), QStringLiteral("Ada Byron"));
    ASSERT_NE(read->coverImage(), nullptr);
    // Compares the file in the target library, found through a new context, so the picture itself
    // has to have been written, not only its record.
    EXPECT_EQ(fileBytes(read->coverImage()->path()), coverBytes);
}

TEST(AttributeDictionary, ClonesWithinALibraryCopyAStagedCover)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    item->takeAttributesFromDictionary({{"title", "Original"}, {"keywords", QVariantList {"Maps"}}});
    const QByteArray coverBytes = pictureBytes(12, 8);
    VLImage *cover = stageCover(item, coverBytes);

    VLItem *copy = item->clone(library.context.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->title(), QStringLiteral("Original"));
    // Within one library the keywords are shared: the copy has the same oids, in the same order.
    EXPECT_EQ(copy->keywordOids(), item->keywordOids());
    EXPECT_FALSE(copy->isLentOut());
    ASSERT_NE(copy->coverImage(), nullptr);
    ASSERT_TRUE(library.save());
    // One save has to write both files, and neither cover may take the place of the other.
    EXPECT_EQ(fileBytes(cover->path()), coverBytes);
    EXPECT_EQ(fileBytes(copy->coverImage()->path()), coverBytes);
    EXPECT_NE(copy->coverImage()->path(), cover->path());
    EXPECT_EQ(item->clone(nullptr), nullptr);
}

TEST(AttributeDictionary, ACloneWhoseCoverFileCannotBeCopiedHasNoCover)
{
    LibraryFixture source;
    LibraryFixture target;
    VLItem *item = source.insertItem();
    item->takeAttributesFromDictionary({{"title", "Original"}});
    stageCover(item, pictureBytes(12, 8));
    ASSERT_TRUE(source.save());
    target.context->setFileCopier([](const QString &, const QString &, QString *) { return false; });

    VLItem *copy = item->clone(target.context.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->title(), QStringLiteral("Original"));
    EXPECT_EQ(copy->coverImage(), nullptr);
    EXPECT_FALSE(copy->hasCoverImage());
    // The target must still be able to save, and the store must hold no image record for the cover
    // that was not copied.
    ASSERT_TRUE(target.save());

    const auto reopened = target.reopened();
    EXPECT_TRUE(reopened->fetch({QStringLiteral("VLImage")}).isEmpty());
    const QList<VLStoredObject *> items = reopened->fetch({QStringLiteral("VLBook")});
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(dynamic_cast<VLItem *>(items.first())->coverImage(), nullptr);
}

TEST(AttributeDictionary, StoreLinksAndOidListsAreNeitherSetNorCleared)
{
    LibraryFixture library;
    VLItem *item = filledItem(library);
    item->takeAttributesFromDictionary({{"lentToName", "Ada Byron"}});
    const QByteArray coverBytes = pictureBytes(10, 14);
    stageCover(item, coverBytes);
    ASSERT_TRUE(library.save());

    VLItem *other = library.insertItem();
    // Each value here has to differ from the item's own. The item has DE, EUR and GBP, so the
    // other gets US, USD and EUR; the other also gets its own keyword, authors, loan and cover.
    other->takeAttributesFromDictionary({{"locale", "US"}, {"priceLocale", "USD"}, {"pricePaidLocale", "EUR"},
        {"keywords", QVariantList {"Rivers"}}, {"authorRoleDicts", authorRoles}, {"lentToName", "Mary Shelley"}});
    stageCover(other, pictureBytes(6, 6));

    const QStringList keys = {"toCoverImage", "toLendingContext", "toLocale", "toPriceLocale", "toPricePaidLocale",
        "toKeywordData", "toAuthorData"};
    for (const QString &key : keys) {
        const QVariant before = item->value(key);
        // Without a difference, a refused link and an accepted one would look the same, so the
        // test stops here.
        ASSERT_FALSE(item->value(key) == other->value(key)) << key.toStdString();
        // Offering another item's link or oid list, and naming it in allKeys without a value, both
        // count as no change, while an unknown key such as order does count.
        EXPECT_FALSE(item->takeAttributesFromDictionary({{key, other->value(key)}})) << key.toStdString();
        EXPECT_TRUE(item->value(key) == before) << key.toStdString();
        EXPECT_FALSE(item->takeAttributesFromDictionary({{"allKeys", QVariantList {key}}})) << key.toStdString();
        EXPECT_TRUE(item->value(key) == before) << key.toStdString();
    }
    EXPECT_EQ(item->keywords(), (QStringList {"Maps", "Sea"}));
    EXPECT_EQ(item->lentToName(), QStringLiteral("Ada Byron"));

    // The editor's form of a change: a new title, with the cover's link named among the keys.
    EXPECT_TRUE(
        item->takeAttributesFromDictionary({{"title", "New"}, {"allKeys", QVariantList {"title", "toCoverImage"}}}));
    // The store is read again to show that naming the link did not remove the cover, its record or
    // its file.
    ASSERT_TRUE(library.save());
    const auto reopened = library.reopened();
    bool found = false;
    for (VLStoredObject *object : reopened->fetch({QStringLiteral("VLBook")})) {
        auto *read = dynamic_cast<VLItem *>(object);
        if (read->oid() != item->oid())
            continue;
        found = true;
        EXPECT_EQ(read->title(), QStringLiteral("New"));
        ASSERT_NE(read->coverImage(), nullptr);
        EXPECT_EQ(fileBytes(read->coverImage()->path()), coverBytes);
    }
    // Guards against a loop that did not meet the item and so checked nothing.
    EXPECT_TRUE(found);
}

} // namespace

// An item made for an import leaves the new-item defaults to handleDictionary(), which sets them
// whatever the dictionary holds: it ends as one made with every default and then filled.
TEST(AttributeDictionary, AnItemMadeForADictionaryEndsAsANewItemFilledWithIt)
{
    struct Case
    {
        const char *name;
        QVariantMap dictionary;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"every base value", everyBaseValue()},
        {"a few values",
            {{"title", "The Sea"}, {"copies", 3}, {"locale", "fr"}, {"dateUsed", noonOn(2020, 1, 2)},
                {"authors", QVariantList {"Ann Lee", "Bo Park"}}}},
    };
    const auto withoutDates = [](QVariantMap dictionary) {
        dictionary.remove(QStringLiteral("dateAdded"));
        dictionary.remove(QStringLiteral("dateModified"));
        return dictionary;
    };
    for (const char *entity : {"VLBook", "VLAlbum", "VLMovie", "VLComic"}) {
        for (const Case &each : cases) {
            LibraryFixture library;
            VLObjectContext *context = library.context.get();
            const QString entityName = QString::fromLatin1(entity);
            // This item is made with the new-item defaults, the other without them. Both then go
            // through handleDictionary() with the same dictionary in the same context.
            VLItem *filled = VLItem::itemFromAttributeDictionary({}, context, entityName);
            VLItem *made = VLItem::newItemForDictionary(context, entityName);
            ASSERT_NE(made, nullptr) << entity;
            filled->handleDictionary(each.dictionary);
            made->handleDictionary(each.dictionary);
            EXPECT_EQ(withoutDates(made->dictionary()), withoutDates(filled->dictionary())) << entity << each.name;
            EXPECT_EQ(made->titleWithoutLeadingArticle(), filled->titleWithoutLeadingArticle()) << entity << each.name;
            for (const char *relationship : {"toLocale", "toPriceLocale", "toPricePaidLocale"}) {
                // Compared as record pointers, which works because both items share one context.
                EXPECT_EQ(
                    made->object(QString::fromLatin1(relationship)), filled->object(QString::fromLatin1(relationship)))
                    << entity << each.name << relationship;
            }
            EXPECT_TRUE(made->value(QStringLiteral("dateAdded")).toDateTime().isValid()) << entity << each.name;
            EXPECT_FALSE(made->oid().isEmpty()) << entity << each.name;
        }
    }
    LibraryFixture library;
    // VLList is not one of the item kinds, so it gives null, as a null context does.
    EXPECT_EQ(VLItem::newItemForDictionary(library.context.get(), QStringLiteral("VLList")), nullptr);
    EXPECT_EQ(VLItem::newItemForDictionary(nullptr, QStringLiteral("VLBook")), nullptr);
}
