/*
 * Fills one item of each kind with known values, compares its XML, notes and search text with
 * stored files, and then pins single rules with literals in the code. The kinds table drives the
 * file comparisons: each row names an entity, the stem of its files, its extra notes keys and the
 * function that fills it. filledItem sets the common values, then the kind's own, and calls
 * updateAttributes last, before any text is read. The suite keeps the C locale as the default from
 * its first test to its last, because prices and dates are written by locale.
 */
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "TestSupport.h"
#include "model/VLLibraryDefaults.h"
#include "foundation/VLDateUtil.h"
#include "model/VLImage.h"
#include "model/VLItem.h"

// The text forms of one item of each kind, filled with every kind of value, against the files
// under tests/fixtures/model: "<kind>.xml" (the element with its cover), "<kind>-notes.txt" (one
// "key: text" line per key the exports offer that has a text) and "<kind>-index.txt" (the search
// text and a line feed).

namespace {

// The hour is noon unless a call gives another; minutes and seconds are zero.
QDateTime at(int year, int month, int day, int hour = 12)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::LocalTime);
}

// The values every kind has; each date of its own precision.
void fillCommonValues(LibraryFixture &library, VLItem *item)
{
    // QVariantMap sorts its keys, so the values are set in alphabetical order and not as listed;
    // each date is thus set just before its "BitFlag". The title holds characters that XML must
    // escape, and the description has blanks and a line feed at its ends.
    const QVariantMap values = {
        {"title", "Dune & Sons <Book 1>"},
        {"genre", "Science fiction"},
        {"source", "Corner shop"},
        {"dateObtained", at(2019, 3, 15)},
        {"dateObtainedBitFlag", 1},
        {"language", "English"},
        {"originalLanguage", "French"},
        {"format", "Paperback"},
        {"location", "Shelf 3"},
        {"series", "Chronicles"},
        {"copies", 2},
        {"price", 12.5},
        {"pricePaid", 9.99},
        {"rating", 4},
        {"signedFlag", true},
        {"usedFlag", true},
        {"dateUsed", at(2020, 5, 2, 0)},
        {"dateUsedBitFlag", 0},
        {"datePublished", at(1965, 6, 15)},
        {"datePublishedBitFlag", 2},
        {"originalDatePublished", at(1963, 12, 1, 0)},
        {"originalDatePublishedBitFlag", 3},
        {"dateAdded", at(2021, 3, 4, 9)},
        {"dateModified", at(2022, 11, 28, 23)},
        {"condition", "Good"},
        {"productDescription", "  A sweeping saga.\n"},
        {"notes", "Signed by the author.\nA second line."},
    };
    for (auto it = values.begin(); it != values.end(); ++it)
        item->setValue(it.key(), it.value());
    // The price itself is left in the currency of a new item, so the two prices show different
    // ones.
    item->setPricePaidLocale(QStringLiteral("EUR"));
    item->setKeywords({QStringLiteral("classic"), QStringLiteral("desert")});
    item->setLentToName(QStringLiteral("Ann Lee"));
    item->setLentToEmail(QStringLiteral("ann@example.org"));
    item->setDateLent(at(2024, 1, 10, 0));
    item->setDateDue(at(2024, 2, 10, 0));
    // Created in the library's own context, the one the item lives in. Only a file name is stored;
    // no image file is made.
    auto *cover = library.context->insertNewObject<VLImage>(QStringLiteral("VLImage"));
    // The XML test takes out the cover line by its exact text, so this name must change there and
    // in the stored XML files together.
    cover->setValue(QStringLiteral("filename"), QStringLiteral("2f1c-cover.jpg"));
    item->setCoverImage(cover);
}

// One entry of a role list. An empty role becomes an empty QString and not a null one, so the
// entry has its "role" key in either case.
QVariantMap person(const char *name, const char *role)
{
    return {{QStringLiteral("name"), QString::fromUtf8(name)}, {QStringLiteral("role"), QString::fromUtf8(role)}};
}

void fillBook(VLItem *item)
{
    item->setValue(QStringLiteral("isbn"), QStringLiteral("9780441013593"));
    item->setValue(QStringLiteral("lccn"), QStringLiteral("2005283859"));
    // The roles include an empty one and "ed." in two spellings, small and capital, so the stored
    // texts also fix how each of these is written.
    item->setValue(QStringLiteral("authorRoleDicts"),
        QVariantList {person("Frank Herbert", ""), person("Brian Herbert", "ed."), person("Jo Smith", "trans."),
            person("Acme Press", "ent."), person("Kim Lo", "Ed.")});
    item->setValue(QStringLiteral("publisher"), QStringLiteral("Ace"));
    item->setValue(QStringLiteral("placePublished"), QStringLiteral("New York"));
    item->setValue(QStringLiteral("volumeNumber"), QStringLiteral("Vol. 1"));
    item->setValue(QStringLiteral("editionNumber"), QStringLiteral("2nd"));
    item->setValue(QStringLiteral("deweyClassNumber"), QStringLiteral("813.54"));
    item->setValue(QStringLiteral("locClassification"), QStringLiteral("PS3558.E63"));
    // A plain list of names without roles, unlike the authors above.
    item->setValue(QStringLiteral("locSubjects"), QStringList {"Science fiction", "Desert ecology"});
    item->setValue(QStringLiteral("pages"), 604);
}

void fillAlbum(VLItem *item)
{
    item->setValue(QStringLiteral("upc"), QStringLiteral("074646493526"));
    item->setValue(QStringLiteral("asin"), QStringLiteral("B000002ADT"));
    // An album's artists are set directly as names, while a comic's come from a list of names with
    // roles.
    item->setValue(QStringLiteral("artists"), QStringList {"Miles Davis", "John Coltrane"});
    item->setValue(QStringLiteral("tracks"), QStringList {"So What", "Freddie Freeloader", "Blue in Green"});
    item->setValue(QStringLiteral("label"), QStringLiteral("Columbia"));
    // Differs from the 1 that a new album starts with, so the stored text shows that the set value
    // was used.
    item->setValue(QStringLiteral("numberOfMedia"), 2);
}

void fillMovie(VLItem *item)
{
    item->setValue(QStringLiteral("upc"), QStringLiteral("024543617907"));
    item->setValue(QStringLiteral("asin"), QStringLiteral("B00005JLZK"));
    item->setValue(QStringLiteral("directors"), QStringList {"Ridley Scott"});
    // One actor stands here twice with two roles, and another has none. The list of actors names
    // the first only once, while both of her roles stay in the stored entries.
    item->setValue(QStringLiteral("actorRoleDicts"),
        QVariantList {person("Sigourney Weaver", "Ripley"), person("Tom Skerritt", "Dallas"),
            person("Sigourney Weaver", "Ellen Ripley"), person("Jones", "")});
    item->setValue(QStringLiteral("studio"), QStringLiteral("20th Century Fox"));
    item->setValue(QStringLiteral("audienceRating"), QStringLiteral("R"));
    item->setValue(QStringLiteral("aspectRatio"), QStringLiteral("2.39:1"));
    item->setValue(QStringLiteral("regionCode"), QStringLiteral("2"));
    item->setValue(QStringLiteral("duration"), 117);
    // A new movie has the same number, so the stored files cannot tell this value from the
    // default.
    item->setValue(QStringLiteral("numberOfMedia"), 1);
}

void fillComic(VLItem *item)
{
    // The codes are texts and not numbers, which keeps leading zeros such as those in the movie's
    // upc; pages and issue numbers are set as integers.
    item->setValue(QStringLiteral("upc"), QStringLiteral("75960608936800311"));
    item->setValue(QStringLiteral("isbn"), QStringLiteral("9780785158288"));
    item->setValue(QStringLiteral("gcdn"), QStringLiteral("12345"));
    item->setValue(QStringLiteral("cbdbn"), QStringLiteral("678"));
    item->setValue(QStringLiteral("pages"), 32);
    item->setValue(QStringLiteral("issueNumber"), 3);
    item->setValue(QStringLiteral("issueCount"), 12);
    item->setValue(QStringLiteral("publisher"), QStringLiteral("Marvel"));
    item->setValue(QStringLiteral("grade"), QStringLiteral("NM"));
    item->setValue(QStringLiteral("stories"), QStringList {"Origin", "The Return"});
    // Artists and characters are two separate role lists, and each has one entry with an empty
    // role.
    item->setValue(QStringLiteral("artistRoleDicts"),
        QVariantList {person("Stan Lee", "Writer"), person("Jack Kirby", "ed."), person("Joe Sinnott", "")});
    item->setValue(QStringLiteral("characterRoleDicts"),
        QVariantList {person("Reed Richards", "Mister Fantastic"), person("Ben Grimm", "")});
}

// The keys the exports offer for every kind, then for each kind.
const QStringList commonNotesKeys = {"title", "cover", "series", "price", "pricePaid", "format", "genre", "source",
    "location", "locale", "rating", "copies", "dateObtained", "dateAdded", "dateModified", "ownedFlag", "signedFlag",
    "lentOutFlag", "lentToName", "lentToEmail", "dateLent", "dateDue", "language", "originalLanguage", "keywords",
    "condition", "notes", "productDescription", "usedFlag", "dateUsed", "datePublished", "originalDatePublished"};

// One row of the table below. The entity is what insertItem takes, the name is the stem of the
// stored files, and fill runs after the common values are set. The order of notesKeys is the order
// of the lines in the notes file, so moving a key changes the expected text.
struct Kind
{
    const char *entity;
    const char *name;
    QStringList notesKeys;
    void (*fill)(VLItem *);
};

// The lists of people appear under the names the exports use, such as "authors", and not under the
// role list keys that the fill functions set. The movie's row has no "actors", so the stored movie
// notes do not cover them; the test of the kinds' lists does. A new kind needs a row here and its
// three files.
const Kind kinds[] = {
    {"VLBook", "book",
        {"isbn", "lccn", "authors", "placePublished", "publisher", "pages", "volumeNumber", "editionNumber",
            "deweyClassNumber", "locClassification", "locSubjects"},
        &fillBook},
    {"VLAlbum", "album", {"upc", "asin", "artists", "label", "numberOfMedia", "tracks"}, &fillAlbum},
    {"VLMovie", "movie",
        {"upc", "asin", "directors", "studio", "audienceRating", "aspectRatio", "regionCode", "duration",
            "numberOfMedia"},
        &fillMovie},
    {"VLComic", "comic",
        {"upc", "gcdn", "cbdbn", "isbn", "artists", "characters", "stories", "publisher", "grade", "pages",
            "issueNumber", "issueCount"},
        &fillComic},
};

QString golden(const QString &name)
{
    // Decoded as UTF-8, because the notes hold characters beyond ASCII, such as the rating's
    // stars. The comparisons are exact down to the last line feed.
    return QString::fromUtf8(VLTest::fixtureData(QStringLiteral("model/") + name));
}

// The prices and the notes' dates are written as a user of the C locale sees them, the locale the
// test run pins.
class ItemTextForms : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QLocale::setDefault(QLocale::c());
        // Called for its side effect: the currency formatters are made once per process and keep
        // the separators of that moment, so this must follow the change of the default locale.
        VLLibraryDefaults::formatterForLocale(QStringLiteral("USD"));
    }

    // The default locale belongs to the whole process; without this the suites that run later
    // would inherit the C locale.
    static void TearDownTestSuite() { QLocale::setDefault(QLocale::system()); }

    // Each call adds a new item, so within one test the items of earlier kinds stay in the same
    // library.
    VLItem *filledItem(const Kind &kind)
    {
        VLItem *item = library.insertItem(QString::fromLatin1(kind.entity));
        fillCommonValues(library, item);
        kind.fill(item);
        // Must come after both fills, since texts such as the authors are drawn from the role
        // lists set there.
        item->updateAttributes();
        return item;
    }

    LibraryFixture library;
};

TEST_F(ItemTextForms, XMLElementOfEachKind)
{
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const VLItem *item = filledItem(kind);
        EXPECT_EQ(item->formatXMLWithImage(), golden(QString::fromLatin1(kind.name) + QStringLiteral(".xml")));
        // Without the cover line, the same element.
        QString withoutCover = item->formatXMLWithImage();
        // The text must match to the character, with its five leading spaces and its line feed.
        // remove does nothing when it finds no match; the cover line would then stay and the
        // comparison below would fail.
        withoutCover.remove(QStringLiteral("     <imageFilename>2f1c-cover.jpg</imageFilename>\n"));
        EXPECT_EQ(item->formatXML(), withoutCover);
    }
}

TEST_F(ItemTextForms, NotesOfEachKind)
{
    // QLocale::setDefault does not change what QLocale::system answers, so the C locale set for
    // the suite does not reach dates written by the system's format. Where the two short formats
    // differ, the stored notes could not match, and the test is skipped instead of failing.
    if (QLocale::system().dateFormat(QLocale::ShortFormat) != QLocale::c().dateFormat(QLocale::ShortFormat))
        GTEST_SKIP() << "needs the dates of the C locale (LC_ALL=C.UTF-8, as CTest sets it)";
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const VLItem *item = filledItem(kind);
        QString notes;
        // The common keys come first and the kind's own after them, which fixes the order of the
        // lines in the file.
        for (const QString &key : commonNotesKeys + kind.notesKeys) {
            // Only a null text drops the key. An empty text that is not null would still write its
            // line, with nothing after the colon.
            if (const QString text = item->exportToIPodStringForKey(key); !text.isNull())
                notes += key + QStringLiteral(": ") + text + u'\n';
        }
        EXPECT_EQ(notes, golden(QString::fromLatin1(kind.name) + QStringLiteral("-notes.txt")));
    }
}

TEST_F(ItemTextForms, SearchTextOfEachKind)
{
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const VLItem *item = filledItem(kind);
        // The index text has no line feed of its own at the end, while the stored file has one.
        EXPECT_EQ(item->indexedString() + u'\n', golden(QString::fromLatin1(kind.name) + QStringLiteral("-index.txt")));
    }
}

TEST_F(ItemTextForms, NewMovieWithOnlyATitle)
{
    // Shows which elements an item writes when almost nothing is set: flags, counts and the rating
    // appear with their defaults, while unset texts such as the genre leave no element at all.
    VLItem *movie = library.insertItem(QStringLiteral("VLMovie"));
    movie->setValue(QStringLiteral("title"), QStringLiteral("Alien"));
    movie->setValue(QStringLiteral("dateAdded"), at(2021, 3, 4, 9));
    movie->setValue(QStringLiteral("dateModified"), at(2021, 3, 4, 9));
    // Dates are written month first and without the hour, so 4 March 2021 at nine becomes
    // 03-04-2021. The order of the elements is part of the expected text.
    EXPECT_EQ(movie->formatXML(),
        QStringLiteral("<movie>\n"
                       "     <title>Alien</title>\n"
                       "     <locale>US</locale>\n"
                       "     <copies>1</copies>\n"
                       "     <rating>0</rating>\n"
                       "     <signed>false</signed>\n"
                       "     <owned>true</owned>\n"
                       "     <locked>false</locked>\n"
                       "     <dateAdded type=\"day\">03-04-2021</dateAdded>\n"
                       "     <dateModified type=\"day\">03-04-2021</dateModified>\n"
                       "     <lentOut>false</lentOut>\n"
                       "     <hasCoverImage>false</hasCoverImage>\n"
                       "     <numberOfMedia>1</numberOfMedia>\n"
                       "     <viewed>false</viewed>\n"
                       "</movie>\n"));
    // With no cover there is no image line to add, so both forms must be equal.
    EXPECT_EQ(movie->formatXMLWithImage(), movie->formatXML());
}

TEST_F(ItemTextForms, EachKindsIndexKeys)
{
    struct Case
    {
        const char *entity;
        QStringList single;
        QStringList multiple;
    };
    const QStringList common
        = {"title", "genre", "source", "format", "notes", "condition", "productDescription", "location", "series"};
    // Each kind puts its own keys after the common ones, and "keywords" stays first among the
    // lists. The order matters because the lists are compared entry by entry and the stored search
    // texts depend on it.
    const Case cases[] = {
        {"VLBook", common + QStringList {"publisher", "locClassification", "isbn", "lccn"},
            {"keywords", "authors", "locSubjects"}},
        {"VLAlbum", common + QStringList {"label", "upc", "asin"}, {"keywords", "artists", "tracks"}},
        {"VLMovie", common + QStringList {"studio", "upc", "asin"}, {"keywords", "directors", "actors", "roles"}},
        {"VLComic", common + QStringList {"publisher", "gcdn", "cbdbn", "isbn", "upc"},
            {"keywords", "artists", "characters", "stories"}},
    };
    for (const Case &test : cases) {
        const VLItem *item = library.insertItem(QString::fromLatin1(test.entity));
        EXPECT_EQ(item->indexKeysSingle(), test.single) << test.entity;
        EXPECT_EQ(item->indexKeysMultiple(), test.multiple) << test.entity;
    }
}

TEST_F(ItemTextForms, EachKindSearchesItsOwnAttributes)
{
    struct Case
    {
        const char *entity;
        const char *key;
        QVariant value;
        const char *text;
        bool found;
    };
    // Shared by the author rows: the first has an empty role and the second "ed.", so one value
    // can show both a found name and a role that is not found.
    const QVariantList twoAuthors = {person("Frank Herbert", ""), person("Brian Smith", "ed.")};
    // Kinds differ in whether a role is searched: a movie finds "ripley", but a book does not find
    // "ed." and a comic does not find "fantastic". The rows that expect false otherwise name
    // attributes outside the index keys, such as the place published or the grade. "what blue"
    // matches because "So What" and "Blue in Green" are joined by one space.
    const Case cases[] = {
        {"VLBook", "authorRoleDicts", twoAuthors, "herbert", true},
        {"VLBook", "authorRoleDicts", twoAuthors, "HERBERT", true},
        // A list is searched as its entries joined by spaces.
        {"VLBook", "authorRoleDicts", twoAuthors, "herbert brian", true},
        {"VLBook", "authorRoleDicts", twoAuthors, "ed.", false},
        {"VLBook", "isbn", "9780441013593", "44101", true},
        {"VLBook", "locSubjects", QStringList {"Desert ecology"}, "ecology", true},
        {"VLBook", "publisher", "Ace Books", "ace", true},
        {"VLBook", "placePublished", "New York", "york", false},
        {"VLBook", "deweyClassNumber", "813.54", "813", false},
        {"VLAlbum", "tracks", QStringList {"So What", "Blue in Green"}, "what blue", true},
        {"VLAlbum", "label", "Columbia", "colum", true},
        {"VLAlbum", "asin", "B000002ADT", "b000002", true},
        {"VLMovie", "actorRoleDicts", QVariantList {person("Sigourney Weaver", "Ripley")}, "ripley", true},
        {"VLMovie", "directors", QStringList {"Ridley Scott"}, "scott", true},
        {"VLMovie", "studio", "Fox", "fox", true},
        {"VLMovie", "regionCode", "2", "2", false},
        {"VLMovie", "aspectRatio", "2.39:1", "2.39", false},
        {"VLComic", "characterRoleDicts", QVariantList {person("Reed Richards", "Mister Fantastic")}, "richards", true},
        {"VLComic", "characterRoleDicts", QVariantList {person("Reed Richards", "Mister Fantastic")}, "fantastic",
            false},
        {"VLComic", "stories", QStringList {"Origin"}, "origin", true},
        {"VLComic", "gcdn", "12345", "234", true},
        {"VLComic", "grade", "NM", "nm", false},
        {"VLComic", "issueNumber", 3, "3", false},
    };
    for (const Case &test : cases) {
        // The trace names entity, key and text, since several rows share the first two and a
        // failure could not be told apart without the third.
        SCOPED_TRACE(std::string(test.entity) + " " + test.key + " " + test.text);
        VLItem *item = library.insertItem(QString::fromLatin1(test.entity));
        // The new item must not match yet, so a later hit can only come from the value set below.
        EXPECT_FALSE(item->containsString(QString::fromLatin1(test.text)));
        item->setValue(QString::fromLatin1(test.key), test.value);
        // Run between setting and searching, so that names drawn from a role list are up to date
        // when containsString looks at them.
        item->updateAttributes();
        EXPECT_EQ(item->containsString(QString::fromLatin1(test.text)), test.found);
        // Asked while a value is present: a null search text finds nothing in a filled item
        // either.
        EXPECT_FALSE(item->containsString(QString()));
    }
}

TEST_F(ItemTextForms, NotesOfTheKindsLists)
{
    VLItem *book = library.insertItem(QStringLiteral("VLBook"));
    // A list with no entries gives null, so the export leaves the key out.
    EXPECT_TRUE(book->exportToIPodStringForKey(QStringLiteral("authors")).isNull());
    EXPECT_TRUE(book->exportToIPodStringForKey(QStringLiteral("locSubjects")).isNull());
    book->setValue(QStringLiteral("authorRoleDicts"), QVariantList {person("Ann", "ed."), person("Bea", "")});
    book->updateAttributes();
    // A role follows its name in brackets, and an empty role adds none: "Ann" with "ed." and "Bea"
    // without a role become "Ann (ed.), Bea", in the order of the list.
    EXPECT_EQ(book->exportToIPodStringForKey(QStringLiteral("authors")), QStringLiteral("Ann (ed.), Bea"));

    const VLItem *album = library.insertItem(QStringLiteral("VLAlbum"));
    // Nothing was set on the album, so this is the default of a new one; its tracks have no
    // default and give null.
    EXPECT_EQ(album->exportToIPodStringForKey(QStringLiteral("numberOfMedia")), QStringLiteral("1"));
    EXPECT_TRUE(album->exportToIPodStringForKey(QStringLiteral("tracks")).isNull());

    VLItem *movie = library.insertItem(QStringLiteral("VLMovie"));
    movie->setValue(QStringLiteral("actorRoleDicts"),
        QVariantList {person("Sigourney Weaver", "Ripley"), person("Sigourney Weaver", "Ellen Ripley")});
    // Two entries with the same name give it once, and without the roles. Unlike the authors
    // above, this is expected with no call to updateAttributes in between.
    EXPECT_EQ(movie->exportToIPodStringForKey(QStringLiteral("actors")), QStringLiteral("Sigourney Weaver"));
}

} // namespace
