/*
 * Checks how rows of an SQLite store become item records and covers. Each test builds a store from
 * the shared schema, or from a smaller one of its own, and reads it back through count or read
 * with a library kind. The kind is translated to the store's own word and picks the rows. Most
 * field rules are covered by one table of cases, each of which gets a store with a single row,
 * while the remaining tests cover row selection, covers and stores that lack tables.
 */
#include <QDateTime>
#include <gtest/gtest.h>

#include "OtherProgramFixtures.h"
#include "import/readers/VLImportLMStore.h"
#include "model/VLAttributeKeys.h"

namespace {

using namespace OtherProgramFixtures;

// A store of the rows, each given as its columns and their SQL values.
class LMStore : public ::testing::Test
{
protected:
    SearchedFolders folders;

    void writeRows(const QString &rows) { writeStore(folders.lmStore(), QString::fromLatin1(lmSchema) + rows); }

    // The record of a store of one row of the kind, with the columns given their values.
    QVariantMap recordOf(const QString &itemType, const QString &columns, const QString &values)
    {
        // The store has its own words for the kinds: "Album" finds the rows marked 'Music'.
        const QString type = VLImportLMStore::storeType(itemType);
        // Columns and values go in as SQL text, so a value can be an expression such as 'One' ||
        // char(10) || 'Two', and a text has to bring its own quotes. Z_ENT 6 is the entity the
        // reader accepts; a row with another number is ignored.
        writeRows(QStringLiteral("INSERT INTO ZABSTRACTAMAZONATTRIBUTESHOLDER (Z_ENT, ZTYPE, %1) VALUES (6, '%2', %3);")
                      .arg(columns, type, values));
        const VLImportReading reading = VLImportLMStore::read(folders.lmStore(), itemType);
        // Not fatal, as a function that returns a value can't use ASSERT. With no record, value(0)
        // gives an empty one.
        EXPECT_TRUE(reading.failure.isEmpty()) << reading.failure.toStdString();
        EXPECT_EQ(reading.records.size(), 1);
        // Removed so that the next case starts without a store and can create the tables anew.
        QFile::remove(folders.lmStore());
        return reading.records.value(0).attributes;
    }
};

TEST_F(LMStore, CountsAndReadsOnlyTheRowsOfTheLibrarysKindInStoreOrder)
{
    // Rows 1 and 4 are the only albums. Row 5 has the right kind but another entity, and row 6
    // differs in case, which counts as another kind.
    writeRows(R"(
INSERT INTO ZABSTRACTAMAZONATTRIBUTESHOLDER (Z_PK, Z_ENT, ZTYPE, ZTITLE) VALUES (1, 6, 'Music', 'First Album');
INSERT INTO ZABSTRACTAMAZONATTRIBUTESHOLDER (Z_PK, Z_ENT, ZTYPE, ZTITLE) VALUES (2, 6, 'Book', 'A Book');
INSERT INTO ZABSTRACTAMAZONATTRIBUTESHOLDER (Z_PK, Z_ENT, ZTYPE, ZTITLE) VALUES (3, 6, 'Movie', 'A Movie');
INSERT INTO ZABSTRACTAMAZONATTRIBUTESHOLDER (Z_PK, Z_ENT, ZTYPE, ZTITLE) VALUES (4, 6, 'Music', 'Second Album');
INSERT INTO ZABSTRACTAMAZONATTRIBUTESHOLDER (Z_PK, Z_ENT, ZTYPE, ZTITLE) VALUES (5, 5, 'Music', 'Another Entity');
INSERT INTO ZABSTRACTAMAZONATTRIBUTESHOLDER (Z_PK, Z_ENT, ZTYPE, ZTITLE) VALUES (6, 6, 'music', 'Other Case');
)");
    EXPECT_EQ(VLImportLMStore::count(folders.lmStore(), "Album"), 2);
    EXPECT_EQ(VLImportLMStore::count(folders.lmStore(), "Book"), 1);
    EXPECT_EQ(VLImportLMStore::count(folders.lmStore(), "Movie"), 1);
    EXPECT_EQ(VLImportLMStore::count(folders.lmStore(), "Comic"), 0);

    const VLImportReading reading = VLImportLMStore::read(folders.lmStore(), "Album");
    QStringList titles;
    for (const VLImportRecord &record : reading.records)
        titles.append(record.attributes.value(VLAttributeKey::title).toString());
    EXPECT_EQ(titles, QStringList({"First Album", "Second Album"}));
    const QVariantMap first = reading.records.value(0).attributes;
    // The row sets only its title, so these three values are given by the reader to each of its
    // items, whatever the store holds.
    EXPECT_EQ(first.value(VLAttributeKey::copies), 1);
    EXPECT_EQ(first.value(VLAttributeKey::ownedFlag), true);
    EXPECT_EQ(first.value(VLAttributeKey::lockedFlag), false);
    // Read as NULL: no rating is 0 and the flags are off.
    EXPECT_EQ(first.value(VLAttributeKey::rating), 0);
    EXPECT_EQ(first.value(VLAttributeKey::signedFlag), false);
    EXPECT_EQ(first.value(VLAttributeKey::usedFlag), false);
    // A kind the store doesn't know gives no records, just as it counts 0.
    EXPECT_TRUE(VLImportLMStore::read(folders.lmStore(), "Comic").records.isEmpty());
}

struct FieldCase
{
    // The kind can decide whether a column is read at all: two media are kept for a movie and
    // ignored for a book, and an EAN gives an isbn for a book but not for an album.
    const char *itemType;
    // May name several columns, separated by commas, with the values in the same order. That is
    // how the cases pair a field with the one it takes precedence over, such as ZISBN over ZASIN.
    const char *columns;
    // SQL expressions, not plain texts. X'C328' is malformed UTF-8, since 28 can't follow C3 in a
    // two-byte character, and such a title is left out instead of being repaired.
    const char *values;
    QString key;
    // Dates count seconds from the start of 2001 in UTC: 86400.9 is one day and a fraction, which
    // is cut to midnight UTC on 2 January 2001. The export's dates are local instead.
    QVariant expected; // invalid: the record has no such key
};

// Ratings are cut to whole numbers and held between 0 and 5: 3.9 gives 3, 7.5 gives 5 and -2 gives
// 0. A flag is on only for exactly 1, so 2 reads as off. A title of blanks is kept as it is,
// whereas a blank condition or genre is dropped.
TEST_F(LMStore, ReadsEachFieldByItsRule)
{
    namespace Key = VLAttributeKey;
    // 'Fantasy, Horror' over 'Crime' splits into two parts either way, so the tie takes the whole
    // first line. 'Region 2 and 4' reads as 24, which is no region, so the search goes on to
    // 'region 99'; 'Widescreen 1.85:1 Region 2' reads as 18512 and gives none. Unlike in the
    // export, 15000 yen is kept.
    const FieldCase cases[] = {
        // Genres: the first of a comma list or of the lines, whichever splits more; a tie takes the line.
        {"Book", "ZGENRESCOMPOSITESTRING", "'Fantasy, Horror'", Key::genre, "Fantasy"},
        {"Book", "ZGENRESCOMPOSITESTRING", "'Fantasy' || char(10) || 'Horror'", Key::genre, "Fantasy"},
        {"Book", "ZGENRESCOMPOSITESTRING", "'Fantasy, Horror' || char(10) || 'Crime'", Key::genre, "Fantasy, Horror"},
        {"Book", "ZGENRESCOMPOSITESTRING", "'  '", Key::genre, {}},
        // Languages.
        {"Book", "ZLANGUAGESCOMPOSITESTRING", "' English (Original)' || char(10) || 'German  (Published, 1990)'",
            Key::language, "German"},
        {"Book", "ZLANGUAGESCOMPOSITESTRING", "'German (Published)' || char(10) || ' English (Original)'",
            Key::originalLanguage, "English"},
        {"Book", "ZLANGUAGESCOMPOSITESTRING", "' French, mostly '", Key::language, " French, mostly "},
        {"Book", "ZLANGUAGESCOMPOSITESTRING", "'Italian (Original text)'", Key::originalLanguage, "Italian"},
        {"Book", "ZLANGUAGESCOMPOSITESTRING", "'Italian (Original text)'", Key::language, {}},
        // Prices are read as written.
        {"Book", "ZPRICE", "'$12.99'", Key::price, 12.99},
        {"Book", "ZPRICE", "'$12.99'", Key::priceLocale, "USD"},
        {"Book", "ZPRICE", "'£5'", Key::price, 5.0},
        {"Book", "ZPRICE", "'£5'", Key::priceLocale, "GBP"},
        {"Book", "ZPRICE", "'$12'", Key::price, 12.0},
        {"Book", "ZPRICE", "'¥1500'", Key::price, 1500.0},
        {"Book", "ZPRICE", "'¥1500'", Key::priceLocale, "JPY"},
        {"Book", "ZPRICE", "'￥15000'", Key::price, 15000.0},
        {"Book", "ZPRICE", "'EUR 7,50'", Key::price, 7.5},
        {"Book", "ZPRICE", "'EUR 7,50'", Key::priceLocale, "EUR"},
        {"Book", "ZPRICE", "'12.99'", Key::price, 12.99},
        {"Book", "ZPRICE", "'12.99'", Key::priceLocale, "USD"},
        {"Book", "ZPRICE", "'$'", Key::price, {}},
        {"Book", "ZPRICE", "'$'", Key::priceLocale, {}},
        {"Book", "ZBUYPRICE", "'£3.20'", Key::pricePaid, 3.2},
        {"Book", "ZBUYPRICE", "'£3.20'", Key::pricePaidLocale, "GBP"},
        // Movie features.
        {"Movie", "ZFEATURESCOMPOSITESTRING", "'Widescreen' || char(10) || 'Region 1'", Key::regionCode, "1"},
        {"Movie", "ZFEATURESCOMPOSITESTRING", "'Region 2 and 4'", Key::regionCode, {}},
        {"Movie", "ZFEATURESCOMPOSITESTRING", "'Region 2 and 4' || char(10) || 'region 99'", Key::regionCode, "99"},
        {"Movie", "ZFEATURESCOMPOSITESTRING", "'REGION 0'", Key::regionCode, "0"},
        // One line gives both; the region is the number of all its digits.
        {"Movie", "ZFEATURESCOMPOSITESTRING", "'Region 2: widescreen'", Key::regionCode, "2"},
        {"Movie", "ZFEATURESCOMPOSITESTRING", "'Region 2: widescreen'", Key::aspectRatio, "Region 2: widescreen"},
        {"Movie", "ZFEATURESCOMPOSITESTRING", "'Widescreen 1.85:1 Region 2'", Key::regionCode, {}},
        {"Movie", "ZFEATURESCOMPOSITESTRING", "'Widescreen 1.85:1 Region 2'", Key::aspectRatio,
            "Widescreen 1.85:1 Region 2"},
        {"Movie", "ZFEATURESCOMPOSITESTRING", "' 16:9 ' || char(10) || '4:3'", Key::aspectRatio, " 16:9 "},
        // Ratings and flags.
        {"Book", "ZRATING", "3.9", Key::rating, 3},
        {"Book", "ZRATING", "7.5", Key::rating, 5},
        {"Book", "ZRATING", "-2", Key::rating, 0},
        {"Book", "ZRATING", "NULL", Key::rating, 0},
        {"Book", "ZISSIGNED", "2", Key::signedFlag, false},
        {"Book", "ZISSIGNED", "1", Key::signedFlag, true},
        {"Book", "ZHASEXPERIENCED", "1", Key::usedFlag, true},
        // Book numbers.
        {"Book", "ZASIN", "'B00ASIN123'", Key::isbn, "B00ASIN123"},
        {"Book", "ZASIN, ZISBN", "'B00ASIN123', '0306406152'", Key::isbn, "0306406152"},
        {"Book", "ZEAN", "'9780306406157'", Key::isbn, "0306406152"},
        {"Book", "ZEAN", "'9780306406157'", Key::upc, "9780306406157"},
        {"Book", "ZEAN", "'9791034304783'", Key::isbn, "9791034304783"},
        {"Book", "ZEAN", "'9791034304784'", Key::isbn, {}},
        {"Book", "ZEAN", "'4006381333931'", Key::isbn, {}},
        {"Album", "ZEAN", "'9780306406157'", Key::isbn, {}},
        // People, one a line, trimmed, blank lines dropped.
        {"Book", "ZCREATORSCOMPOSITESTRING, ZILLUSTRATORSCOMPOSITESTRING",
            "'Ann One' || char(10) || '   ' || char(10) || '  Bob Two  ', 'Ivy Ink'", Key::authorRoleDicts,
            roles({{"Ann One", ""}, {"Bob Two", ""}, {"Ivy Ink", "ill."}})},
        {"Book", "ZCREATORSCOMPOSITESTRING", "' ' || char(10) || ' '", Key::authorRoleDicts, {}},
        {"Album", "ZCREATORSCOMPOSITESTRING, ZTRACKSCOMPOSITESTRING",
            "'The Band', 'One' || char(13) || char(10) || ' Two '", Key::tracks, QStringList({"One", "Two"})},
        {"Album", "ZCREATORSCOMPOSITESTRING", "'The Band' || char(10) || 'Guest'", Key::artists,
            QStringList({"The Band", "Guest"})},
        {"Movie", "ZCREATORSCOMPOSITESTRING", "'Di Rector'", Key::directors, QStringList({"Di Rector"})},
        {"Movie", "ZACTORSCOMPOSITESTRING", "'Ac Tor' || char(10) || ' Ac Tress'", Key::actorRoleDicts,
            roles({{"Ac Tor", ""}, {"Ac Tress", ""}})},
        // Numbers kept only above 0, and only for the kinds that have them.
        {"Book", "ZPAGES", "0", Key::pages, {}},
        {"Book", "ZPAGES", "320", Key::pages, 320},
        {"Movie", "ZMINUTES", "95", Key::duration, 95},
        {"Movie", "ZMINUTES", "0", Key::duration, {}},
        {"Movie", "ZNUMBEROFMEDIA", "2", Key::numberOfMedia, 2},
        {"Book", "ZNUMBEROFMEDIA", "2", Key::numberOfMedia, {}},
        // Texts.
        {"Book", "ZTITLE", "'  '", Key::title, "  "},
        {"Book", "ZTITLE", "X'C328'", Key::title, {}},
        {"Book", "ZCONDITIONSINGULARSTRING", "'Fine'", Key::condition, "Fine"},
        {"Book", "ZCONDITIONSINGULARSTRING", "' '", Key::condition, {}},
        {"Movie", "ZPUBLISHERSCOMPOSITESTRING", "'Studio A' || char(10) || 'Studio B'", Key::studio,
            "Studio A\nStudio B"},
        {"Book", "ZCOUNTRYCODE", "'de'", Key::locale, "DE"},
        {"Book", "ZCOUNTRYCODE", "'xx'", Key::locale, {}},
        {"Book", "ZDEWEYDECIMAL, ZLIBRARYOFCONGRESSCALLNUMBER", "'823.914', 'PR6058'", Key::locClassification,
            "PR6058"},
        {"Movie", "ZAUDIENCERECOMMENDEDAGESINGULARSTRING", "'PG-13'", Key::audienceRating, "PG-13"},
        {"Book", "ZPURCHASEDATE", "86400.9", Key::dateObtained, QDateTime(QDate(2001, 1, 2), QTime(0, 0), Qt::UTC)},
        {"Book", "ZPURCHASEDATE", "86400.9", Key::dateObtainedBitFlag, 0},
        {"Book", "ZCOVERIMAGE", "7", "_coverImageOid", {}},
    };
    // For book numbers, 9780306406157 loses its 978 and gets a new check digit, giving 0306406152.
    // A 979 number has no ten-digit form and stays whole: 9791034304783 is kept, but the same
    // number ending in 4 fails its check digit and gives no isbn. 4006381333931 has no book
    // prefix, so it gives none either.
    for (const FieldCase &field : cases) {
        const QVariantMap record = recordOf(field.itemType, field.columns, field.values);
        SCOPED_TRACE(QStringLiteral("%1 %2 = %3").arg(field.itemType, field.columns, field.values).toStdString());
        // The last case expects _coverImageOid to be absent even though the row has a cover
        // number: the number must not end up among the item's attributes.
        expectValue(record, field.key, field.expected);
    }
}

TEST_F(LMStore, CoversComeFromTheirTableThroughTheRowsCoverNumber)
{
    // Six ways a cover number can go: 7 and 10 have images, 0 and NULL stand for no cover, 8 has
    // no row in the image table and 9 has an empty one. Blue comes after the four without an
    // image, so covers matched by position instead of by number would show up there.
    writeRows(QStringLiteral(R"(
INSERT INTO ZABSTRACTAMAZONATTRIBUTESHOLDER (Z_ENT, ZTYPE, ZTITLE, ZCOVERIMAGE) VALUES (6, 'Book', 'Red', 7);
INSERT INTO ZABSTRACTAMAZONATTRIBUTESHOLDER (Z_ENT, ZTYPE, ZTITLE, ZCOVERIMAGE) VALUES (6, 'Book', 'Zero', 0);
INSERT INTO ZABSTRACTAMAZONATTRIBUTESHOLDER (Z_ENT, ZTYPE, ZTITLE, ZCOVERIMAGE) VALUES (6, 'Book', 'Null', NULL);
INSERT INTO ZABSTRACTAMAZONATTRIBUTESHOLDER (Z_ENT, ZTYPE, ZTITLE, ZCOVERIMAGE) VALUES (6, 'Book', 'Lost', 8);
INSERT INTO ZABSTRACTAMAZONATTRIBUTESHOLDER (Z_ENT, ZTYPE, ZTITLE, ZCOVERIMAGE) VALUES (6, 'Book', 'Empty', 9);
INSERT INTO ZABSTRACTAMAZONATTRIBUTESHOLDER (Z_ENT, ZTYPE, ZTITLE, ZCOVERIMAGE) VALUES (6, 'Book', 'Blue', 10);
INSERT INTO ZLAZYCOVERIMAGEDATA (ZCOVERIMAGE, ZCOMPRESSEDIMAGEDATA) VALUES (7, %1);
INSERT INTO ZLAZYCOVERIMAGEDATA (ZCOVERIMAGE, ZCOMPRESSEDIMAGEDATA) VALUES (9, X'');
INSERT INTO ZLAZYCOVERIMAGEDATA (ZCOVERIMAGE, ZCOMPRESSEDIMAGEDATA) VALUES (10, %2);
)")
                  .arg(blobLiteral(jpeg(Qt::red)), blobLiteral(jpeg(Qt::blue))));
    const VLImportReading reading = VLImportLMStore::read(folders.lmStore(), "Book");
    // Fatal, because the loop uses the same index for the six expected entries and relies on the
    // rows coming back in the order they were inserted.
    ASSERT_EQ(reading.records.size(), 6);
    const struct
    {
        const char *title;
        QByteArray cover;
    } expected[]
        = {{"Red", jpeg(Qt::red)}, {"Zero", {}}, {"Null", {}}, {"Lost", {}}, {"Empty", {}}, {"Blue", jpeg(Qt::blue)}};
    for (qsizetype index = 0; index < reading.records.size(); ++index) {
        const VLImportRecord &record = reading.records.at(index);
        EXPECT_EQ(record.attributes.value(VLAttributeKey::title), expected[index].title);
        EXPECT_EQ(record.cover.data, expected[index].cover) << expected[index].title;
        // The type is set only together with image data; an item without a cover has both empty.
        EXPECT_EQ(record.cover.type, expected[index].cover.isEmpty() ? QString() : QStringLiteral("JPEG"));
    }
}

TEST_F(LMStore, AStoreWithoutCoversGivesItemsWithoutThem)
{
    // This schema has no image table and lacks most of the item columns, yet the row points to
    // cover 3. The item has to be read without a failure and simply lack its cover.
    writeStore(folders.lmStore(),
        "CREATE TABLE ZABSTRACTAMAZONATTRIBUTESHOLDER (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, ZTYPE VARCHAR, "
        "ZTITLE VARCHAR, ZCOVERIMAGE INTEGER);"
        "INSERT INTO ZABSTRACTAMAZONATTRIBUTESHOLDER (Z_ENT, ZTYPE, ZTITLE, ZCOVERIMAGE) VALUES (6, 'Movie', 'M', 3);");
    const VLImportReading reading = VLImportLMStore::read(folders.lmStore(), "Movie");
    EXPECT_TRUE(reading.failure.isEmpty()) << reading.failure.toStdString();
    ASSERT_EQ(reading.records.size(), 1);
    EXPECT_TRUE(reading.records.first().cover.data.isEmpty());
}

TEST_F(LMStore, AStoreWithoutItsTableIsAFailureNamingIt)
{
    // A valid database, so opening it works and the error can come only from the missing table.
    writeStore(folders.lmStore(), "CREATE TABLE ZOTHER (Z_PK INTEGER PRIMARY KEY);");
    QString failure;
    // Unset rather than 0, so that an unreadable store isn't taken for one without books.
    EXPECT_FALSE(VLImportLMStore::count(folders.lmStore(), "Book", &failure).has_value());
    EXPECT_TRUE(failure.contains(QFileInfo(folders.lmStore()).fileName())) << failure.toStdString();
    const VLImportReading reading = VLImportLMStore::read(folders.lmStore(), "Book");
    EXPECT_TRUE(reading.records.isEmpty());
    // The text from read is checked for the missing table, and the one from count above for the
    // store's file name.
    EXPECT_TRUE(reading.failure.contains("ZABSTRACTAMAZONATTRIBUTESHOLDER")) << reading.failure.toStdString();
}

} // namespace
