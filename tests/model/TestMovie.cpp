/*
 * Checks how a movie stores its directors and cast and what it derives from them. A cast comes in
 * as a list of dictionaries with a name and perhaps a role; it is turned into role records in the
 * context, and the movie hands back their oids, the dictionaries, and lists of actors and roles.
 * The directors' last-name-first list stays empty after a setter until updateAttributes runs,
 * while handleDictionary and the attribute intake leave the sort lists filled. Each test makes its
 * own library, so records are shared between movies of one test only.
 */
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "model/VLMovie.h"
#include "model/VLRoleRecord.h"

namespace {

const QString actorRole = QStringLiteral("VLActorRole");

// An invalid role leaves the "role" key out altogether, while castMember("Bo Yin", "") stores an
// empty one. The tests need both forms: the first is what comes in, the second what the movie
// gives back.
QVariantMap castMember(const QString &name, const QVariant &role = {})
{
    QVariantMap dictionary {{QStringLiteral("name"), name}};
    if (role.isValid())
        dictionary.insert(QStringLiteral("role"), role);
    return dictionary;
}

VLMovie *insertMovie(const LibraryFixture &library)
{
    return library.context->insertNewObject<VLMovie>(QStringLiteral("VLMovie"));
}

TEST(Movie, NewMovieHasOneMediumAndNoPeople)
{
    LibraryFixture library;
    VLMovie *movie = insertMovie(library);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->value(QStringLiteral("numberOfMedia")).toLongLong(), 1);
    EXPECT_TRUE(movie->directors().isEmpty());
    EXPECT_TRUE(movie->actorRoleDicts().isEmpty());
    // Each of these has to be a null string, not just an empty one, so a movie without people must
    // not fill them with "".
    for (const char *first : {"firstDirector", "firstDirectorByLastNameFirstname", "firstActor",
             "firstActorByLastNameFirstname", "firstRole", "firstRoleByLastNameFirstname"})
        EXPECT_TRUE(movie->value(QString::fromLatin1(first)).toString().isNull()) << first;
}

TEST(Movie, CastRecordsAreSharedByActorAndRole)
{
    LibraryFixture library;
    VLMovie *movie = insertMovie(library);
    // Five entries go in and three oids come out: the member with a blank name and the invalid
    // QVariant are dropped, while each Ann Lee entry keeps its place, even where two lead to the
    // same record.
    movie->setActorRoleDicts({castMember("Ann Lee"), castMember("Ann Lee", " "), castMember("Ann Lee", "Dr. Watson"),
        castMember(" "), QVariant()});
    const QStringList oids = movie->actorRoleOids();
    ASSERT_EQ(oids.size(), 3);
    // An absent and a blank role are both no role.
    EXPECT_EQ(oids.at(0), oids.at(1));
    EXPECT_NE(oids.at(0), oids.at(2));
    const auto *record = dynamic_cast<VLRoleRecord *>(library.context->objectForEntity(actorRole, oids.at(0)));
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->role().isNull());

    // Setting the cast again, or naming the actor in another movie, reuses the records.
    movie->setActorRoleDicts({castMember("Ann Lee", "")});
    EXPECT_EQ(movie->actorRoleOids(), QStringList({oids.at(0)}));
    VLMovie *other = insertMovie(library);
    other->setActorRoleDicts({castMember("Ann Lee", "Dr. Watson")});
    EXPECT_EQ(other->actorRoleOids(), QStringList({oids.at(2)}));
    // After three casts set on two movies there are still two role records: Ann Lee without a role
    // and Ann Lee as Dr. Watson.
    EXPECT_EQ(library.context->oidObjectDictionary().value(actorRole).size(), 2);
    EXPECT_EQ(other->actorOids(), movie->actorOids());
}

TEST(Movie, ActorsAndRolesDropBlanksAndRepeats)
{
    LibraryFixture library;
    VLMovie *movie = insertMovie(library);
    // Bo Yin brings no role, and one actor and one role occur twice, so four cast entries reduce
    // to three actors and two roles. The cast itself keeps all four in order, with the missing
    // role given back as empty text.
    movie->setActorRoleDicts({castMember("Anna Maria Rossi", "Dr. Watson"), castMember("Bo Yin"),
        castMember("Cy Day", "Dr. Watson"), castMember("Anna Maria Rossi", "Al")});
    movie->updateAttributes();

    EXPECT_EQ(movie->actorRoleDicts(),
        QVariantList({castMember("Anna Maria Rossi", "Dr. Watson"), castMember("Bo Yin", ""),
            castMember("Cy Day", "Dr. Watson"), castMember("Anna Maria Rossi", "Al")}));
    EXPECT_EQ(movie->actors(), QStringList({"Anna Maria Rossi", "Bo Yin", "Cy Day"}));
    EXPECT_EQ(movie->roles(), QStringList({"Dr. Watson", "Al"}));
    EXPECT_EQ(movie->actorsByLastNameFirstName(), QStringList({"Rossi, Anna Maria", "Yin, Bo", "Day, Cy"}));
    // "Dr. Watson" is split like a person's name and becomes "Watson, Dr."; "Al" is a single word
    // and stays as it is.
    EXPECT_EQ(movie->rolesByLastNameFirstName(), QStringList({"Watson, Dr.", "Al"}));
    EXPECT_EQ(movie->firstActor(), QStringLiteral("Anna Maria Rossi"));
    EXPECT_EQ(movie->firstActorByLastNameFirstname(), QStringLiteral("Rossi, Anna Maria"));
    EXPECT_EQ(movie->firstRole(), QStringLiteral("Dr. Watson"));
    EXPECT_EQ(movie->firstRoleByLastNameFirstname(), QStringLiteral("Watson, Dr."));
}

TEST(Movie, DirectorsLastNameFirst)
{
    LibraryFixture library;
    VLMovie *movie = insertMovie(library);
    // Directors are kept exactly as given: the spaces stay, and "Al" is listed twice, unlike the
    // actors, whose repeats are dropped.
    movie->setValue(QStringLiteral("directors"), QStringList({" Jean-Luc  Godard ", "Al", "Agnès Varda", "Al"}));
    // The sort lists wait for the caller's update.
    EXPECT_TRUE(movie->directorsByLastNameFirstName().isEmpty());
    movie->updateAttributes();
    EXPECT_EQ(movie->directors(), QStringList({" Jean-Luc  Godard ", "Al", "Agnès Varda", "Al"}));
    // The last word goes first and the rest follows the comma. For " Jean-Luc  Godard " the
    // leading space is lost but one remains at the end, so callers must not expect a trimmed
    // result.
    EXPECT_EQ(movie->directorsByLastNameFirstName(), QStringList({"Godard, Jean-Luc ", "Al", "Varda, Agnès", "Al"}));
    EXPECT_EQ(movie->firstDirector(), QStringLiteral(" Jean-Luc  Godard "));
    EXPECT_EQ(movie->firstDirectorByLastNameFirstname(), QStringLiteral("Godard, Jean-Luc "));
}

TEST(Movie, AFetchedCastIsStored)
{
    // The movie sites hand the cast over as "actorRoles", the role only where they give one.
    const QVariantList fetched {castMember("Ann Lee", "Dr. Watson"), castMember("Bo Yin")};
    const QVariantList expected {castMember("Ann Lee", "Dr. Watson"), castMember("Bo Yin", "")};

    LibraryFixture library;
    VLMovie *byName = insertMovie(library);
    byName->setValue(QStringLiteral("actorRoles"), fetched);
    EXPECT_EQ(byName->actorRoleDicts(), expected);
    EXPECT_EQ(byName->value(QStringLiteral("actorRoles")), QVariant(expected));

    VLMovie *imported = insertMovie(library);
    imported->handleDictionary({{"actorRoles", fetched}});
    EXPECT_EQ(imported->actorRoleDicts(), expected);
    EXPECT_EQ(imported->actors(), QStringList({"Ann Lee", "Bo Yin"}));
    EXPECT_EQ(imported->actorRoleOids(), byName->actorRoleOids());

    // The cast under its own key wins.
    imported->handleDictionary({{"actorRoles", fetched}, {"actorRoleDicts", QVariantList({castMember("Cy Day")})}});
    EXPECT_EQ(imported->actors(), QStringList({"Cy Day"}));

    // The movie is looked up in another context after the save, so it is matched by its oid and
    // not by pointer.
    const QString oid = byName->oid();
    ASSERT_TRUE(library.save());
    const auto reader = library.reopened();
    const auto *stored = dynamic_cast<VLMovie *>(reader->objectForEntity(QStringLiteral("VLMovie"), oid));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->actorRoleDicts(), expected);
    // The test never calls updateAttributes on this movie, so the list has to be filled without
    // that call by the time it is read back.
    EXPECT_EQ(stored->rolesByLastNameFirstName(), QStringList({"Watson, Dr."}));
}

TEST(Movie, FullDictionarySetsEveryMovieValue)
{
    LibraryFixture library;
    VLMovie *source = insertMovie(library);
    // These values go out of one movie and into another, so a key forgotten in either direction
    // shows on the copy. numberOfMedia is 2 because a new movie already has 1, which would hide a
    // lost value.
    const QVariantMap values {{"upc", "883929106417"}, {"asin", "B004LWZW4W"}, {"studio", "Warner"},
        {"audienceRating", "PG-13"}, {"aspectRatio", "2.39:1"}, {"regionCode", "ALL"}, {"duration", 152},
        {"numberOfMedia", 2}};
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        source->setValue(value.key(), value.value());
    source->setDirectors({QStringLiteral("Agnès Varda")});
    source->setActorRoleDicts({castMember("Ann Lee", "Dr. Watson"), castMember("Bo Yin")});

    const QVariantMap dictionary = source->dictionary();
    EXPECT_EQ(dictionary.value("directors"), QVariant(QVariantList({"Agnès Varda"})));
    EXPECT_EQ(dictionary.value("actorRoleDicts"),
        QVariant(QVariantList({castMember("Ann Lee", "Dr. Watson"), castMember("Bo Yin", "")})));
    EXPECT_FALSE(dictionary.contains("actorRoles"));

    VLMovie *copy = insertMovie(library);
    copy->handleDictionary(dictionary);
    // Comparing as text lets the number 152 match "152", so this checks values and not their
    // types.
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        EXPECT_EQ(copy->value(value.key()).toString(), value.value().toString()) << value.key().toStdString();
    EXPECT_EQ(copy->directorOids(), source->directorOids());
    // The empty role read back is no role again, so the same records are found.
    EXPECT_EQ(copy->actorRoleOids(), source->actorRoleOids());
    EXPECT_EQ(copy->directorsByLastNameFirstName(), QStringList({"Varda, Agnès"}));
    EXPECT_EQ(copy->actorsByLastNameFirstName(), QStringList({"Lee, Ann", "Yin, Bo"}));

    // An empty dictionary replaces everything checked here rather than changing nothing: even
    // numberOfMedia becomes invalid, though a new movie has it as 1.
    copy->handleDictionary({});
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        EXPECT_FALSE(copy->value(value.key()).isValid()) << value.key().toStdString();
    EXPECT_TRUE(copy->directors().isEmpty());
    EXPECT_TRUE(copy->actorRoleOids().isEmpty());
    EXPECT_TRUE(copy->actorsByLastNameFirstName().isEmpty());
}

TEST(Movie, ClearingLeavesTheRunningTimeAndMedia)
{
    LibraryFixture library;
    VLMovie *movie = insertMovie(library);
    const QStringList texts = {"upc", "asin", "studio", "audienceRating", "aspectRatio", "regionCode"};
    for (const QString &key : texts)
        movie->setValue(key, QStringLiteral("v"));
    movie->setValue(QStringLiteral("duration"), 90);
    movie->setDirectors({QStringLiteral("Agnès Varda")});
    movie->setActorRoleDicts({castMember("Ann Lee")});
    movie->updateAttributes();

    // With no keys named nothing is cleared, the opposite of an empty dictionary given to
    // handleDictionary.
    movie->clearAttributes({});
    EXPECT_EQ(movie->value(QStringLiteral("upc")), QVariant(QStringLiteral("v")));

    // The duration and numberOfMedia keys are named here too, yet keep 90 and 1. The sort lists
    // are not named but are emptied along with the people they come from.
    movie->clearAttributes(texts + QStringList({"directors", "actorRoles", "duration", "numberOfMedia"}));
    for (const QString &key : texts)
        EXPECT_FALSE(movie->value(key).isValid()) << key.toStdString();
    EXPECT_TRUE(movie->directors().isEmpty());
    EXPECT_TRUE(movie->directorsByLastNameFirstName().isEmpty());
    EXPECT_TRUE(movie->actorRoleDicts().isEmpty());
    EXPECT_TRUE(movie->actorsByLastNameFirstName().isEmpty());
    EXPECT_EQ(movie->value(QStringLiteral("duration")).toLongLong(), 90);
    EXPECT_EQ(movie->value(QStringLiteral("numberOfMedia")).toLongLong(), 1);
}

TEST(Movie, ARowYieldsActorsAndRolesButNoCast)
{
    LibraryFixture library;
    VLMovie *movie = insertMovie(library);
    // Display names are mapped to model keys, such as "Viewed" to "usedFlag". Two separate lists
    // do not say who played which role, so they cannot yield a cast.
    const QVariantMap row = movie->dictionaryFromDisplayDictionary(
        {{"Actors", QStringList({"Ann Lee"})}, {"Roles", QStringList({"Dr. Watson"})}, {"Viewed", true}});
    EXPECT_EQ(row.value("actors"), QVariant(QStringList({"Ann Lee"})));
    EXPECT_EQ(row.value("roles"), QVariant(QStringList({"Dr. Watson"})));
    EXPECT_EQ(row.value("usedFlag"), QVariant(true));
    EXPECT_FALSE(row.contains("actorRoleDicts"));
}

TEST(Movie, AFetchedResultsCastReachesTheMovie)
{
    LibraryFixture library;
    VLMovie *movie = VLMovie::itemFromAttributeDictionary(
        {{"title", "Rope"}, {"actorRoles", QVariantList({castMember("Ann Lee", "Dr. Watson"), castMember("Bo Yin")})}},
        library.context.get());
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->actorRoleDicts(), QVariantList({castMember("Ann Lee", "Dr. Watson"), castMember("Bo Yin", "")}));
    // The sort lists are rebuilt at the end of the intake.
    EXPECT_EQ(movie->actorsByLastNameFirstName(), QStringList({"Lee, Ann", "Yin, Bo"}));
    EXPECT_EQ(movie->rolesByLastNameFirstName(), QStringList({"Watson, Dr."}));
    EXPECT_EQ(movie->dictionary().value("actorRoleDicts"), QVariant(movie->actorRoleDicts()));

    // A result that names the cast among its keys but brings none clears it.
    EXPECT_TRUE(movie->takeAttributesFromDictionary({{"allKeys", QVariantList({"actorRoles"})}}));
    EXPECT_TRUE(movie->actorRoleDicts().isEmpty());
    EXPECT_TRUE(movie->actorsByLastNameFirstName().isEmpty());
}

} // namespace
