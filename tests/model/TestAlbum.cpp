/*
 * Checks how an album keeps its artists and tracks as ordered lists of names backed by shared
 * records. Each test makes its own library and inserts albums through insertAlbum(). The lists are
 * then set directly, by key, from a dictionary or from a text row, and read back as names, as oids
 * or from a reopened store.
 */
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "model/VLAlbum.h"

namespace {

VLAlbum *insertAlbum(const LibraryFixture &library)
{
    return library.context->insertNewObject<VLAlbum>(QStringLiteral("VLAlbum"));
}

TEST(Album, NewAlbumHasOneMediumAndNoArtistsOrTracks)
{
    LibraryFixture library;
    VLAlbum *album = insertAlbum(library);
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(album->value(QStringLiteral("numberOfMedia")).toLongLong(), 1);
    EXPECT_TRUE(album->artists().isEmpty());
    EXPECT_TRUE(album->tracks().isEmpty());
    EXPECT_TRUE(album->firstArtist().isNull());
    EXPECT_TRUE(album->firstTrack().isNull());
    EXPECT_EQ(album->valueForKeyPath(QStringLiteral("tracks.@count")).toInt(), 0);
}

TEST(Album, RepeatedTracksShareOneRecordAndKeepTheirPlaces)
{
    LibraryFixture library;
    VLAlbum *album = insertAlbum(library);
    album->setTracks({QStringLiteral("Intro"), QStringLiteral("Song"), QStringLiteral("Intro")});
    const QStringList oids = album->trackOids();
    ASSERT_EQ(oids.size(), 3);
    // Places 0 and 2 both name Intro, so three places need only two track records: the list
    // repeats an oid instead of a record.
    EXPECT_EQ(oids.at(0), oids.at(2));
    EXPECT_EQ(library.context->oidObjectDictionary().value(QStringLiteral("VLTrack")).size(), 2);
    EXPECT_EQ(album->tracks(), QStringList({"Intro", "Song", "Intro"}));
    EXPECT_EQ(album->valueForKeyPath(QStringLiteral("tracks.@count")).toInt(), 3);
    EXPECT_EQ(album->firstTrack(), QStringLiteral("Intro"));

    // Another album with a track of the same title points to the same record.
    VLAlbum *other = insertAlbum(library);
    // Setting by key must find the existing record just as setTracks() does, so Song resolves to
    // the oid at place 1 of the first album.
    other->setValue(QStringLiteral("tracks"), QStringList({"Song"}));
    EXPECT_EQ(other->trackOids(), QStringList({oids.at(1)}));
}

TEST(Album, BlankArtistsAreSkippedAndTheOthersKeptInOrder)
{
    LibraryFixture library;
    VLAlbum *album = insertAlbum(library);
    // Spaces and tabs, a null string and an empty one all count as blank. The spaces around Ray
    // are kept, so wholly blank names are dropped but the others are not trimmed.
    album->setArtists(
        {QStringLiteral("Nina"), QStringLiteral(" \t"), QString(), QStringLiteral(" Ray "), QStringLiteral("")});
    EXPECT_EQ(album->artists(), QStringList({"Nina", " Ray "}));
    EXPECT_EQ(album->value(QStringLiteral("firstArtist")), QVariant(QStringLiteral("Nina")));
}

TEST(Album, ListsSurviveASave)
{
    LibraryFixture library;
    VLAlbum *album = insertAlbum(library);
    album->setArtists({QStringLiteral("Nina")});
    album->setTracks({QStringLiteral("One"), QStringLiteral("Two")});
    album->setValue(QStringLiteral("numberOfMedia"), 2);
    const QString oid = album->oid();
    ASSERT_TRUE(library.save());

    // A second context reads the store afresh, so the checks see what was saved and not the album
    // still in memory.
    const auto reader = library.reopened();
    const auto *stored = dynamic_cast<VLAlbum *>(reader->objectForEntity(QStringLiteral("VLAlbum"), oid));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->artists(), QStringList({"Nina"}));
    EXPECT_EQ(stored->tracks(), QStringList({"One", "Two"}));
    EXPECT_EQ(stored->value(QStringLiteral("numberOfMedia")).toLongLong(), 2);
}

TEST(Album, FullDictionarySetsEveryAlbumValue)
{
    LibraryFixture library;
    VLAlbum *source = insertAlbum(library);
    const QVariantMap values {
        {"upc", "075678317729"}, {"asin", "B000002J09"}, {"label", "Atlantic"}, {"numberOfMedia", 2}};
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        source->setValue(value.key(), value.value());
    source->setArtists({QStringLiteral("Nina"), QStringLiteral("Ray")});
    source->setTracks({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("One")});

    const QVariantMap dictionary = source->dictionary();
    EXPECT_EQ(dictionary.value("artists"), QVariant(QVariantList({"Nina", "Ray"})));
    EXPECT_EQ(dictionary.value("tracks"), QVariant(QVariantList({"One", "Two", "One"})));

    // The copy is in the same library, so its names resolve to the source's records and the oid
    // lists can be compared directly.
    VLAlbum *copy = insertAlbum(library);
    copy->handleDictionary(dictionary);
    // Compared as text, since a number may come back in another integer type than the int 2 put
    // in.
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        EXPECT_EQ(copy->value(value.key()).toString(), value.value().toString()) << value.key().toStdString();
    EXPECT_EQ(copy->artistOids(), source->artistOids());
    EXPECT_EQ(copy->trackOids(), source->trackOids());

    // Absent keys clear the values, the number of media included, and empty the lists.
    copy->handleDictionary({});
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        EXPECT_FALSE(copy->value(value.key()).isValid()) << value.key().toStdString();
    EXPECT_TRUE(copy->artists().isEmpty());
    EXPECT_TRUE(copy->tracks().isEmpty());
}

TEST(Album, ClearingLeavesTheNumberOfMedia)
{
    LibraryFixture library;
    VLAlbum *album = insertAlbum(library);
    for (const char *key : {"upc", "asin", "label"})
        album->setValue(QString::fromLatin1(key), QStringLiteral("v"));
    album->setValue(QStringLiteral("numberOfMedia"), 3);
    album->setArtists({QStringLiteral("Nina")});
    album->setTracks({QStringLiteral("One")});

    // The number of media is named here too, yet it must stay 3, while handleDictionary() with an
    // absent key clears it.
    album->clearAttributes({"upc", "asin", "label", "tracks", "artists", "numberOfMedia"});
    for (const char *key : {"upc", "asin", "label"})
        EXPECT_FALSE(album->value(QString::fromLatin1(key)).isValid()) << key;
    EXPECT_TRUE(album->artists().isEmpty());
    EXPECT_TRUE(album->tracks().isEmpty());
    EXPECT_EQ(album->value(QStringLiteral("numberOfMedia")).toLongLong(), 3);
}

TEST(Album, ARowWithoutTracksEmptiesTheTracks)
{
    LibraryFixture library;
    VLAlbum *album = insertAlbum(library);
    album->setTracks({QStringLiteral("One")});
    // A row without a Tracks column converts to a dictionary without the tracks key, and
    // handleDictionary() takes the absent key as an empty list, so the track set before is lost.
    const QVariantMap row = album->dictionaryFromDisplayDictionary({{"Artists", QStringList({"Nina"})}});
    EXPECT_FALSE(row.contains("tracks"));
    album->handleDictionary(row);
    EXPECT_TRUE(album->tracks().isEmpty());
    EXPECT_EQ(album->artists(), QStringList({"Nina"}));
}

} // namespace
