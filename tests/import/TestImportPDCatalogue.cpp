/*
 * Checks how another program's catalogue is found on disk and turned into records for import. A
 * catalogue is either a database store or a property list, and the tests write one into folders
 * set up for them, let the finder locate it, and then count or read it through the location found.
 * A reading carries records, each with attributes and a cover, and a failure text that is empty
 * when the reading went well. The same kind of value can follow different rules in the two
 * formats, so the expectations of one must not be copied to the other. The parsing of price texts
 * is also tested by itself.
 */
#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include "OtherProgramFixtures.h"
#include "import/readers/VLImportPDCatalogue.h"
#include "import/readers/VLImportRecordValues.h"
#include "model/VLAttributeKeys.h"

namespace {

using namespace OtherProgramFixtures;
using Location = VLImportPDCatalogue::Location;

// These are the file names the finder looks for. When one folder holds both, the store is taken
// before the list.
const QString storeName = QStringLiteral("Database.pediadata");
const QString listName = QStringLiteral("info.xml");
// Store dates are seconds counted from the start of 1 January 2001 in UTC, so 86400 is exactly one
// day later.
const QDateTime secondDay(QDate(2001, 1, 2), QTime(0, 0), Qt::UTC);

// Returns the first record with that title, or an empty map if there is none. On an empty map a
// check that a key is absent passes as well, so pair such checks with one for a value that must be
// there.
QVariantMap byTitle(const VLImportReading &reading, const QString &title)
{
    for (const auto &record : reading.records) {
        if (record.attributes.value(VLAttributeKey::title) == title)
            return record.attributes;
    }
    return {};
}

// --- Finding the catalogue ------------------------------------------------------------------------

class PDFinding : public ::testing::Test
{
protected:
    // Declared first because the initialisers below call it, and members are initialised in the
    // order of their declaration.
    SearchedFolders folders;
    QString dataFolder = folders.pdFolder("Book");
    QString storeFolder = folders.path("elsewhere");

    // The content is a mere "x", which is enough because finding goes by file name and does not
    // open the catalogue as a store or list.
    void write(const QString &folder, const QString &name) { writeFile(QDir(folder).filePath(name), "x"); }
};

TEST_F(PDFinding, TheFolderThePreferencesNameWinsAndInItTheStoreWins)
{
    // Three candidates exist: both files in the folder named by the preferences, and a store in
    // the data folder. One result thus settles both the choice of folder and the choice of file.
    write(storeFolder, storeName);
    write(storeFolder, listName);
    write(dataFolder, storeName);
    folders.writePdPreferences("Book", storeFolder);
    const std::optional<Location> found = VLImportPDCatalogue::find("Book");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->folderPath, storeFolder);
    EXPECT_EQ(found->filePath, QDir(storeFolder).filePath(storeName));
}

TEST_F(PDFinding, APreferencesFolderWithoutACatalogueFallsBackToTheDataFolder)
{
    // The folder is created but left empty, so the search moves on because no catalogue is in it,
    // not because the folder is missing.
    QDir().mkpath(storeFolder);
    write(dataFolder, listName);
    folders.writePdPreferences("Book", storeFolder);
    const std::optional<Location> found = VLImportPDCatalogue::find("Book");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->folderPath, dataFolder);
    EXPECT_TRUE(VLImportPDCatalogue::isPropertyList(*found));
    // Each kind has its own folder.
    EXPECT_FALSE(VLImportPDCatalogue::find("Movie"));
    EXPECT_FALSE(VLImportPDCatalogue::find("Comic"));
}

TEST_F(PDFinding, AStoreFolderUnderTheHomeFolderIsNamedWithATilde)
{
    // HOME belongs to the whole process. It is put back straight after the search and before the
    // assertion, which could otherwise leave the test early and pass the changed value on to later
    // tests.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", folders.path("home").toUtf8());
    write(folders.path("home/Catalogues"), storeName);
    folders.writePdPreferences("Album", "~/Catalogues");
    const std::optional<Location> found = VLImportPDCatalogue::find("Album");
    qputenv("HOME", home);
    ASSERT_TRUE(found);
    // The tilde from the preferences has been replaced by the home folder set above.
    EXPECT_EQ(found->filePath, folders.path("home/Catalogues/") + storeName);
}

// --- Prices ---------------------------------------------------------------------------------------

TEST(PDPrices, AmountsAreReadAsWrittenWithTheirCurrency)
{
    const struct
    {
        QString text;
        std::optional<double> amount;
        QString currency;
    } cases[] = {
        {"$12.99", 12.99, "USD"},
        {"12", 12, "USD"},
        {"\u00a37,50", 7.5, "GBP"},
        {"EUR 15,00", 15, "EUR"},
        {"\u00a51500", 1500, "JPY"},
        {"\u00a51,500", 1500, "JPY"},
        {"\uffe5980", 980, "JPY"},
        {"12.5", 12.5, "USD"},
        {"$12000", std::nullopt, {}},
        {" \t ", std::nullopt, {}},
        {"n/a", std::nullopt, {}},
        {"$", std::nullopt, {}},
    };
    for (const auto &expected : cases) {
        const std::optional<VLImportRecordValues::Price> price = VLImportRecordValues::price(expected.text);
        // Must hold before the values are compared, as only then do the price read and the price
        // expected either both exist or both not.
        ASSERT_EQ(price.has_value(), expected.amount.has_value()) << expected.text.toStdString();
        if (price) {
            EXPECT_DOUBLE_EQ(price->amount, *expected.amount) << expected.text.toStdString();
            EXPECT_EQ(price->currency, expected.currency) << expected.text.toStdString();
        }
    }
}

// --- The store ------------------------------------------------------------------------------------

class PDStore : public ::testing::Test
{
protected:
    SearchedFolders folders;

    // Builds a store from the schema plus the given INSERT statements and reads it through the
    // finder, so each store test covers the search as well. If nothing is found, the reading
    // returned has no records and no failure text either, so tests should check for records or
    // values.
    VLImportReading read(const QString &itemType, const QString &rows)
    {
        const QString folder = folders.pdFolder(itemType);
        writeStore(QDir(folder).filePath(storeName), QString::fromLatin1(pdSchema) + rows);
        // Written for each store, whether or not an entry uses it. An entry gets it as its cover
        // when its ZUID is "front".
        writeFile(folder + "/Covers/front.jpg", jpeg());
        const std::optional<Location> found = VLImportPDCatalogue::find(itemType);
        EXPECT_TRUE(found);
        return found ? VLImportPDCatalogue::read(*found, itemType) : VLImportReading {};
    }
};

TEST_F(PDStore, BookEntriesWithTheirValuesAndCovers)
{
    // The first entry mixes good values with ones that must be left out, the second holds values
    // out of range and a loan, and the third leaves most columns null.
    const auto reading = read("Book", R"(
INSERT INTO ZENTRY (Z_PK, ZTITLE, ZUID, ZRATING, ZSIGNED, ZPAGES, ZDATEADDED, ZRELEASEDATE, ZAUTHOR, ZEDITOR, ZSUBJECTS,
    ZPRICE, ZPAID, ZBORROWEDBY, ZISBN)
    VALUES (1, 'Book One', 'front', '7', 1, '-1', '86400.5', '86400', 'Ann One, Bob Two', 'Ed Itor', 'Sea
 
Ships', '$12.99', 'n/a', '   ', '9780000000001');
INSERT INTO ZENTRY (Z_PK, ZTITLE, ZUID, ZRATING, ZSIGNED, ZPAGES, ZPRICE, ZBORROWEDBY, ZBORROWEDON, ZDUEDATE)
    VALUES (2, 'Book Two', '../Covers/front', '-2', 2, '250', '$12000', ' Reader ', '0', '86400');
INSERT INTO ZENTRY (Z_PK, ZTITLE, ZUID, ZRATING, ZPRICE) VALUES (3, 'Book Three', 'absent', 'many', '12.5');
)");
    ASSERT_TRUE(reading.failure.isEmpty()) << reading.failure.toStdString();
    ASSERT_EQ(reading.records.size(), 3);
    EXPECT_EQ(reading.records.at(0).cover.data, jpeg());
    // The ZUID of this entry is a path that would lead back to the same picture, but it is not
    // followed as one, so the cover stays empty. The third entry names a picture that does not
    // exist.
    EXPECT_TRUE(reading.records.at(1).cover.data.isEmpty());
    EXPECT_TRUE(reading.records.at(2).cover.data.isEmpty());

    const QVariantMap one = byTitle(reading, "Book One");
    // Ratings are held between 0 and 5: 7 becomes 5, and in the other entries -2 becomes 0 and the
    // text "many" becomes 0.
    EXPECT_EQ(one.value(VLAttributeKey::rating), 5);
    EXPECT_EQ(one.value(VLAttributeKey::signedFlag), true);
    // A page count of -1 leaves the key out altogether instead of storing a zero.
    EXPECT_FALSE(one.contains(VLAttributeKey::pages));
    // The stored 86400.5 loses its half second, so it equals the release date stored as 86400.
    EXPECT_EQ(one.value(VLAttributeKey::dateAdded).toDateTime(), secondDay);
    EXPECT_EQ(one.value(VLAttributeKey::datePublished).toDateTime(), secondDay);
    // For a book the release is the publication date, whereas the movie test expects it under the
    // original date.
    EXPECT_FALSE(one.contains(VLAttributeKey::originalDatePublished));
    // Names are split at the comma and given an empty role. The editor joins the same list after
    // the authors, with the role "ed.".
    EXPECT_EQ(one.value(VLAttributeKey::authorRoleDicts).toList(),
        QVariantList({QVariantMap {{"name", "Ann One"}, {"role", ""}}, QVariantMap {{"name", "Bob Two"}, {"role", ""}},
            QVariantMap {{"name", "Ed Itor"}, {"role", "ed."}}}));
    // Subjects are separated by line breaks, and the line between them that holds just a space
    // yields no subject.
    EXPECT_EQ(one.value(VLAttributeKey::locSubjects).toStringList(), QStringList({"Sea", "Ships"}));
    EXPECT_DOUBLE_EQ(one.value(VLAttributeKey::price).toDouble(), 12.99);
    EXPECT_EQ(one.value(VLAttributeKey::priceLocale), "USD");
    EXPECT_FALSE(one.contains(VLAttributeKey::pricePaid));
    // A borrower made of spaces means no loan, but a real name keeps the spaces around it, as "
    // Reader " in the second entry shows.
    EXPECT_FALSE(one.contains(VLAttributeKey::lentToName));
    EXPECT_EQ(one.value(VLAttributeKey::isbn), "9780000000001");

    const QVariantMap two = byTitle(reading, "Book Two");
    EXPECT_EQ(two.value(VLAttributeKey::rating), 0);
    // A stored 1 means signed, while 2 does not. The property list treats the number 2 as signed.
    EXPECT_EQ(two.value(VLAttributeKey::signedFlag), false);
    EXPECT_EQ(two.value(VLAttributeKey::pages), 250);
    // $12000 gives no price, in line with the table of price texts above.
    EXPECT_FALSE(two.contains(VLAttributeKey::price));
    EXPECT_EQ(two.value(VLAttributeKey::lentToName), " Reader ");
    EXPECT_EQ(two.value(VLAttributeKey::dateDue).toDateTime(), secondDay);

    const QVariantMap three = byTitle(reading, "Book Three");
    EXPECT_EQ(three.value(VLAttributeKey::rating), 0);
    EXPECT_EQ(three.value(VLAttributeKey::signedFlag), false);
    EXPECT_DOUBLE_EQ(three.value(VLAttributeKey::price).toDouble(), 12.5);
}

TEST_F(PDStore, AlbumTracksComeInTheOrderOfTheirPositions)
{
    // The tracks are inserted out of order, so the expected list can come from their positions
    // alone. A track without a name, one without an entry and one whose entry 9 does not exist
    // must all disappear.
    const auto reading = read("Album", R"(
INSERT INTO ZENTRY (Z_PK, ZTITLE, ZDISCS, ZARTIST) VALUES (1, 'Album One', '0', 'One, Two');
INSERT INTO ZENTRY (Z_PK, ZTITLE) VALUES (2, 'Album Two');
INSERT INTO ZENTRY (Z_PK, ZTITLE, ZDISCS) VALUES (3, 'Album Three', '2');
INSERT INTO ZTRACK (ZENTRY, ZNAME, ZPOSITION) VALUES (1, 'Third', 3);
INSERT INTO ZTRACK (ZENTRY, ZNAME, ZPOSITION) VALUES (1, 'First', 1);
INSERT INTO ZTRACK (ZENTRY, ZNAME, ZPOSITION) VALUES (1, 'Second', 2);
INSERT INTO ZTRACK (ZENTRY, ZNAME, ZPOSITION) VALUES (1, NULL, 4);
INSERT INTO ZTRACK (ZENTRY, ZNAME, ZPOSITION) VALUES (NULL, 'Nobody''s', 1);
INSERT INTO ZTRACK (ZENTRY, ZNAME, ZPOSITION) VALUES (9, 'Orphan', 1);
)");
    const QVariantMap one = byTitle(reading, "Album One");
    EXPECT_EQ(one.value(VLAttributeKey::tracks).toStringList(), QStringList({"First", "Second", "Third"}));
    // At least one disc is assumed: both 0 and a missing value become 1, while the 2 of the third
    // album stays.
    EXPECT_EQ(one.value(VLAttributeKey::numberOfMedia), 1);
    EXPECT_EQ(one.value(VLAttributeKey::artists).toStringList(), QStringList({"One", "Two"}));
    EXPECT_FALSE(byTitle(reading, "Album Two").contains(VLAttributeKey::tracks));
    EXPECT_EQ(byTitle(reading, "Album Two").value(VLAttributeKey::numberOfMedia), 1);
    EXPECT_EQ(byTitle(reading, "Album Three").value(VLAttributeKey::numberOfMedia), 2);
}

TEST_F(PDStore, MovieCastComesByPositionAndTheReleaseStandsForTheTheatricalDate)
{
    // The first movie has no theatrical date and the second has one, so the two together show when
    // the release date is used in its place.
    const auto reading = read("Movie", R"(
INSERT INTO ZENTRY (Z_PK, ZTITLE, ZRELEASEDATE, ZDURATION, ZMEDIA, ZDIRECTOR)
    VALUES (1, 'Movie One', '86400.5', '-5', 'DVD', 'Di Rector');
INSERT INTO ZENTRY (Z_PK, ZTITLE, ZRELEASEDATE, ZTHEATRICAL, ZDURATION) VALUES (2, 'Movie Two', '86400', '0', '95');
INSERT INTO ZCREDIT (ZENTRY, ZNAME, ZROLE, ZPOSITION) VALUES (1, 'Star Two', 'Villain', 2);
INSERT INTO ZCREDIT (ZENTRY, ZNAME, ZROLE, ZPOSITION) VALUES (1, 'Star One', 'Hero', 1);
INSERT INTO ZCREDIT (ZENTRY, ZNAME, ZPOSITION) VALUES (1, 'Star Three', 3);
)");
    const QVariantMap one = byTitle(reading, "Movie One");
    // The credits were inserted with the second star first. One without a role has no role key at
    // all, unlike the authors of a book, who get an empty one.
    EXPECT_EQ(one.value(VLAttributeKey::actorRoleDicts).toList(),
        QVariantList({QVariantMap {{"name", "Star One"}, {"role", "Hero"}},
            QVariantMap {{"name", "Star Two"}, {"role", "Villain"}}, QVariantMap {{"name", "Star Three"}}}));
    EXPECT_EQ(one.value(VLAttributeKey::originalDatePublished).toDateTime(), secondDay);
    // A negative duration is left out, while the 95 of the second movie is kept.
    EXPECT_FALSE(one.contains(VLAttributeKey::duration));
    EXPECT_EQ(one.value(VLAttributeKey::format), "DVD");
    EXPECT_EQ(one.value(VLAttributeKey::directors).toStringList(), QStringList({"Di Rector"}));
    const QVariantMap two = byTitle(reading, "Movie Two");
    // The theatrical value 0 is a real date, 1 January 2001, and not a sign for "none". It
    // therefore wins over the release date of a day later.
    EXPECT_EQ(two.value(VLAttributeKey::originalDatePublished).toDateTime(),
        QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(two.value(VLAttributeKey::duration), 95);
    // The count comes from a new search of the same folder and must agree with the two entries
    // inserted.
    EXPECT_EQ(VLImportPDCatalogue::count(*VLImportPDCatalogue::find("Movie")), 2);
}

TEST_F(PDStore, AnEmptyCatalogueCountsNoneAndReadsNone)
{
    // The store has its tables but no rows. That is a valid, empty catalogue, so it gives no
    // failure text.
    const auto reading = read("Book", "");
    EXPECT_TRUE(reading.failure.isEmpty());
    EXPECT_TRUE(reading.records.isEmpty());
    EXPECT_EQ(VLImportPDCatalogue::count(*VLImportPDCatalogue::find("Book")), 0);
}

// --- The property list ----------------------------------------------------------------------------

class PDPropertyList : public ::testing::Test
{
protected:
    SearchedFolders folders;

    // Writes the entries under the "Tracks" key, as an array or a dictionary and as XML or binary,
    // then finds and reads the file. Repeated calls in one test write to the same path, so each
    // reading belongs to the latest call.
    VLImportReading read(
        const QString &itemType, const QVariant &tracks, VLPropertyList::Format format = VLPropertyList::Format::Xml)
    {
        const QString folder = folders.pdFolder(itemType);
        QDir().mkpath(folder);
        EXPECT_TRUE(
            VLPropertyList::writeToFile(QDir(folder).filePath(listName), QVariantMap {{"Tracks", tracks}}, format));
        writeFile(folder + "/Covers/front.jpg", jpeg());
        const std::optional<Location> found = VLImportPDCatalogue::find(itemType);
        // Makes sure that the location found is the list just written, so the rules tested are
        // those of the property list.
        EXPECT_TRUE(found && VLImportPDCatalogue::isPropertyList(*found));
        if (!found)
            return {};
        // The count is compared on each call, for dictionaries as well as arrays. The two types
        // need different conversions to give their size.
        EXPECT_EQ(VLImportPDCatalogue::count(*found),
            tracks.typeId() == QMetaType::QVariantMap ? tracks.toMap().size() : tracks.toList().size());
        return VLImportPDCatalogue::read(*found, itemType);
    }
};

TEST_F(PDPropertyList, EntriesOfAnArrayOrOfADictionaryInKeyOrder)
{
    // Both encodings go through the same checks, as the reader must not depend on how the list was
    // written.
    for (const auto format : {VLPropertyList::Format::Xml, VLPropertyList::Format::Binary}) {
        const auto fromArray
            = read("Book", QVariantList {QVariantMap {{"Title", "A"}}, QVariantMap {{"Title", "B"}}}, format);
        ASSERT_EQ(fromArray.records.size(), 2);
        EXPECT_EQ(fromArray.records.at(1).attributes.value(VLAttributeKey::title), "B");
        // The keys are given out of order, but QVariantMap sorts them, and the records must come
        // out as k1, k2, k3.
        const auto fromDictionary = read("Book",
            QVariantMap {{"k2", QVariantMap {{"Title", "Second"}}}, {"k1", QVariantMap {{"Title", "First"}}},
                {"k3", QVariantMap {{"Title", "Third"}}}},
            format);
        QStringList titles;
        for (const auto &record : fromDictionary.records)
            titles.append(record.attributes.value(VLAttributeKey::title).toString());
        EXPECT_EQ(titles, QStringList({"First", "Second", "Third"}));
    }
}

TEST_F(PDPropertyList, EachKeyIsReadByItsRule)
{
    const QDateTime march20(QDate(2010, 3, 20), QTime(18, 0), Qt::UTC);
    // The first entry shows which keys stand in for missing or blank ones, the second which key
    // wins when two compete, and the third what happens to values of the wrong type.
    const QVariantList entries = {
        QVariantMap {{"Album", "  Album Title \n"}, {"PurchasedAt", "Shop"}, {"Release", march20}, {"MyRating", 7},
            {"Signed", 2}, {"Discs", "0"}, {"Songs", QVariantList {"One", "Two"}}, {"Image", "front.jpg"},
            {"Asin", "B000ASIN"}, {"AspectRatio", "  "}, {"PictureFormat", "16:9"}, {"Format", "CD"},
            {"Media", "Vinyl"}, {"Author", "Ann One, Bob Two"}, {"Editor", "Ed Itor"}, {"ListPrice", "\u00a51,500"},
            {"PaidPrice", 12.5}, {"Locale", "de"}},
        QVariantMap {{"Title", "Title Wins"}, {"Album", "Album Loses"}, {"PurchasedOn", march20}, {"Asin", "B000ASIN"},
            {"ISBN", "9780000000002"}, {"AspectRatio", "2.35:1"}, {"PictureFormat", "16:9"}, {"LastRead", march20},
            {"Image", "../front.jpg"}, {"Locale", "XX"}},
        // Values of the wrong type are left out; a number stands as text where text belongs.
        QVariantMap {{"Title", 1984}, {"Pages", "many"}, {"Duration", "95 min"}, {"Songs", QVariantList {"One", 2}},
            {"Release", "2010"}, {"Image", "/etc/passwd"}, {"Author", QVariantList {"Ann"}}, {"Signed", "yes"}},
    };
    const auto album = read("Album", entries);
    ASSERT_EQ(album.records.size(), 3);
    const QVariantMap first = album.records.at(0).attributes;
    // With no "Title" key the album name is used, trimmed of its spaces and line break.
    EXPECT_EQ(first.value(VLAttributeKey::title), "Album Title");
    EXPECT_EQ(first.value(VLAttributeKey::copies), 1);
    // A place of purchase marks the item as owned, and so does a purchase date in the second
    // entry. The third has neither and gets no owned flag at all.
    EXPECT_EQ(first.value(VLAttributeKey::ownedFlag), true);
    // In a music library a release counts for its month: 20 March at 18:00 becomes the 15th at
    // noon, local time, and the flag beside it is 1.
    EXPECT_EQ(first.value(VLAttributeKey::datePublished).toDateTime(), QDateTime(QDate(2010, 3, 15), QTime(12, 0)));
    EXPECT_EQ(first.value(VLAttributeKey::datePublishedBitFlag), 1);
    // The rating stays 7 here, though the store reader would lower it to 5.
    EXPECT_EQ(first.value(VLAttributeKey::rating), 7);
    EXPECT_EQ(first.value(VLAttributeKey::signedFlag), true);
    // The disc count stays 0 here, where the store reader would make it 1.
    EXPECT_EQ(first.value(VLAttributeKey::numberOfMedia), 0);
    EXPECT_EQ(first.value(VLAttributeKey::tracks).toStringList(), QStringList({"One", "Two"}));
    EXPECT_EQ(album.records.at(0).cover.data, jpeg());
    // Without an ISBN the ASIN is used in both places. The second entry has both, and there the
    // ISBN keeps its own value.
    EXPECT_EQ(first.value(VLAttributeKey::isbn), "B000ASIN");
    EXPECT_EQ(first.value(VLAttributeKey::asin), "B000ASIN");
    // An aspect ratio of blanks counts as missing, so the picture format takes its place. The
    // second entry has a real ratio, which wins.
    EXPECT_EQ(first.value(VLAttributeKey::aspectRatio), "16:9");
    // "Media" goes before "Format" when an entry has both.
    EXPECT_EQ(first.value(VLAttributeKey::format), "Vinyl");
    EXPECT_EQ(first.value(VLAttributeKey::authorRoleDicts).toList(),
        QVariantList({QVariantMap {{"name", "Ann One"}, {"role", ""}}, QVariantMap {{"name", "Bob Two"}, {"role", ""}},
            QVariantMap {{"name", "Ed Itor"}, {"role", "ed."}}}));
    EXPECT_DOUBLE_EQ(first.value(VLAttributeKey::price).toDouble(), 1500);
    EXPECT_EQ(first.value(VLAttributeKey::priceLocale), "JPY");
    // A price may also be a plain number instead of text.
    EXPECT_DOUBLE_EQ(first.value(VLAttributeKey::pricePaid).toDouble(), 12.5);
    EXPECT_EQ(first.value(VLAttributeKey::locale), "DE");

    const QVariantMap second = album.records.at(1).attributes;
    EXPECT_EQ(second.value(VLAttributeKey::title), "Title Wins");
    EXPECT_EQ(second.value(VLAttributeKey::ownedFlag), true);
    EXPECT_EQ(second.value(VLAttributeKey::isbn), "9780000000002");
    EXPECT_EQ(second.value(VLAttributeKey::aspectRatio), "2.35:1");
    // A date of last reading sets the used flag as well as the date.
    EXPECT_EQ(second.value(VLAttributeKey::usedFlag), true);
    EXPECT_EQ(second.value(VLAttributeKey::dateUsed).toDateTime(), march20);
    EXPECT_TRUE(album.records.at(1).cover.data.isEmpty());
    // XX names no country, so the key is left out, while "de" in the first entry became "DE".
    EXPECT_FALSE(second.contains(VLAttributeKey::locale));

    const QVariantMap third = album.records.at(2).attributes;
    EXPECT_EQ(third.value(VLAttributeKey::title), "1984");
    EXPECT_FALSE(third.contains(VLAttributeKey::ownedFlag));
    // The leading number of "95 min" is taken as the duration, but "many" holds no number and
    // leaves the pages out.
    EXPECT_EQ(third.value(VLAttributeKey::duration), 95);
    // One wrong element spoils a list: the songs "One" and the number 2 give no tracks at all, not
    // a list of one. The text "2010" is no date, and an array is no author.
    for (const QString &key : {VLAttributeKey::pages, VLAttributeKey::tracks, VLAttributeKey::datePublished,
             VLAttributeKey::authorRoleDicts, VLAttributeKey::signedFlag})
        EXPECT_FALSE(third.contains(key)) << key.toStdString();
    EXPECT_TRUE(album.records.at(2).cover.data.isEmpty());

    // Outside a music library a release is the day itself.
    const auto movie = read("Movie", QVariantList {QVariantMap {{"Title", "Film"}, {"Release", march20}}});
    EXPECT_EQ(movie.records.at(0).attributes.value(VLAttributeKey::datePublished).toDateTime(), march20);
    // The flag is 0 when the date stands for the exact day, in contrast to the 1 of the album
    // above.
    EXPECT_EQ(movie.records.at(0).attributes.value(VLAttributeKey::datePublishedBitFlag), 0);
}

TEST_F(PDPropertyList, AFileThatIsNoPropertyListIsAFailureThatNamesIt)
{
    const QString path = QDir(folders.pdFolder("Book")).filePath(listName);
    // The list breaks off after a key, with no value and no closing tags, so it can't be parsed.
    writeFile(path, "<plist><dict><key>Tracks</key>");
    // The search still succeeds, since it goes by name; the damage shows when the file is counted
    // or read.
    const std::optional<Location> found = VLImportPDCatalogue::find("Book");
    ASSERT_TRUE(found);
    QString failure;
    EXPECT_FALSE(VLImportPDCatalogue::count(*found, &failure));
    // Counting reports through the optional string and reading through the result itself, and both
    // messages must name the file.
    EXPECT_TRUE(failure.contains("info.xml"));
    const auto reading = VLImportPDCatalogue::read(*found, "Book");
    EXPECT_TRUE(reading.records.isEmpty());
    EXPECT_TRUE(reading.failure.contains("info.xml"));
}

} // namespace
