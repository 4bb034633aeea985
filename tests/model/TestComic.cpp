/*
 * Checks how a comic keeps its values and lists, and what it derives from them. A test inserts a
 * comic into a LibraryFixture, sets data by setter, by key or by dictionary, and reads it back as
 * names, role dictionaries, oids and sort texts. Entries with the same name and credit share one
 * role record, so many checks compare oids and not only texts. Two tests save and look the comic
 * up in a reopened library to see what was stored. Sort texts hold until a comic's next update, so
 * a rename shows only after updateAttributes or updateArtists.
 */
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "ScopedTranslation.h"
#include "model/VLComic.h"
#include "model/VLNamedEntity.h"
#include "model/VLRoleRecord.h"

namespace {

// Entity name of the records that join an artist to a credit. The tests use it to count those
// records and to fetch one by its oid.
const QString artistRole = QStringLiteral("VLGraphicalArtistRole");

// Builds one role dictionary. With no role the key is left out, while a comic hands an uncredited
// entry back with the key present and empty; that is why expectations write credit(name, "") where
// the input was credit(name).
QVariantMap credit(const QString &name, const QVariant &role = {})
{
    QVariantMap dictionary {{QStringLiteral("name"), name}};
    // An empty or blank string is still a valid QVariant, so it goes in; only an omitted role is
    // skipped.
    if (role.isValid())
        dictionary.insert(QStringLiteral("role"), role);
    return dictionary;
}

VLComic *insertComic(const LibraryFixture &library)
{
    return library.context->insertNewObject<VLComic>(QStringLiteral("VLComic"));
}

// Pins the length and order of the scale, from GM at the start to PR at the end. Indexes 2 and 22
// are the third entries from either end of the 25.
TEST(Comic, GradeScale)
{
    const QStringList &grades = VLComic::grades();
    // Ends the test on a wrong size, since at(22) below needs a list at least 23 long.
    ASSERT_EQ(grades.size(), 25);
    EXPECT_EQ(grades.first(), QStringLiteral("GM"));
    EXPECT_EQ(grades.at(2), QStringLiteral("NM/MT"));
    EXPECT_EQ(grades.at(22), QStringLiteral("FR/GD"));
    EXPECT_EQ(grades.last(), QStringLiteral("PR"));
    // A set drops repeats, so equal sizes mean that no grade is listed twice.
    EXPECT_EQ(QSet<QString>(grades.cbegin(), grades.cend()).size(), grades.size());
    // Every grade is a known letter pair, or two joined by a slash, with an optional sign.
    for (const QString &grade : grades)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^(GM|MT|NM|VF|FN|VG|GD|FR|PR)([+-]|/(MT|NM|VF|FN|VG|GD))?$"))
                        .match(grade)
                        .hasMatch())
            << grade.toStdString();
}

TEST(Comic, IssueText)
{
    // An invalid QVariant is an unset value. A missing number shows as a dash if there is a count,
    // and a count of 0 is still a count, giving "7 von 0". With neither value the text is a null
    // string.
    struct Case
    {
        QVariant number;
        QVariant count;
        QString text;
    };
    const Case cases[] = {
        {3, 12, "3 von 12"},
        {3, QVariant(), "3"},
        {QVariant(), 12, "- von 12"},
        {QStringLiteral("7"), 0, "7 von 0"},
        {QVariant(), QVariant(), QString()},
    };
    // The word between the numbers is translated: "von" while this object lives, but "of" in
    // FullDictionarySetsEveryComicValue, which installs no translation.
    const ScopedTranslation german({{QStringLiteral("of"), QStringLiteral("von")}});
    LibraryFixture library;
    VLComic *comic = insertComic(library);
    for (const Case &c : cases) {
        // One comic serves all cases, so both values are set each time; an invalid QVariant clears
        // what the case before left behind.
        comic->setValue(QStringLiteral("issueNumber"), c.number);
        comic->setValue(QStringLiteral("issueCount"), c.count);
        EXPECT_EQ(comic->issueNumberCountString(), c.text) << c.text.toStdString();
        // Qt treats a null and an empty QString as equal, so the comparison above can't tell them
        // apart and nullness is checked separately.
        EXPECT_EQ(comic->issueNumberCountString().isNull(), c.text.isNull()) << c.text.toStdString();
    }
    // The text is derived, so it has to name both values it is made from; grade is stored as it is
    // and names none.
    EXPECT_EQ(VLComic::keyPathsForValuesAffectingValueForKey(QStringLiteral("issueNumberCountString")),
        QStringList({"issueCount", "issueNumber"}));
    EXPECT_TRUE(VLComic::keyPathsForValuesAffectingValueForKey(QStringLiteral("grade")).isEmpty());
}

// A missing credit and a blank one both mean "no credit" and lead to the same record, while
// "Writer" needs one of its own. The three dictionaries below therefore give the oids plain, plain
// and a different one.
TEST(Comic, ArtistsWithoutCreditShareOneRecord)
{
    LibraryFixture library;
    VLComic *comic = insertComic(library);
    comic->setArtists({QStringLiteral("Jack Kirby")});
    // Made from a plain name; the role dictionaries set next must find this record again instead
    // of adding another.
    const QString plain = comic->artistRoleOids().first();
    comic->setArtistRoleDicts({credit("Jack Kirby"), credit("Jack Kirby", "  "), credit("Jack Kirby", "Writer")});
    const QStringList oids = comic->artistRoleOids();
    ASSERT_EQ(oids.size(), 3);
    EXPECT_EQ(oids.at(0), plain);
    EXPECT_EQ(oids.at(1), plain);
    EXPECT_NE(oids.at(2), plain);
    // Three entries, two records: one without a credit and one for "Writer".
    EXPECT_EQ(library.context->oidObjectDictionary().value(artistRole).size(), 2);
    // The credit of two spaces comes back empty, not as it was typed.
    EXPECT_EQ(comic->artistRoleDicts(),
        QVariantList({credit("Jack Kirby", ""), credit("Jack Kirby", ""), credit("Jack Kirby", "Writer")}));

    comic->updateAttributes();
    // The plain names list a person once, however many role entries name them; the sort texts
    // below don't merge them.
    EXPECT_EQ(comic->artists(), QStringList({"Jack Kirby"}));
    // One entry per record, without the credit.
    EXPECT_EQ(comic->artistsByLastNameFirstName(), QStringList({"Kirby, Jack", "Kirby, Jack", "Kirby, Jack"}));
    EXPECT_EQ(comic->firstArtistByLastNameFirstname(), QStringLiteral("Kirby, Jack"));
    const QStringList artistOids = comic->artistOids();
    ASSERT_EQ(artistOids.size(), 3);
    // The role records differ, but both lead to the same artist, so the three oids are one value
    // repeated.
    EXPECT_EQ(QSet<QString>(artistOids.cbegin(), artistOids.cend()).size(), 1);
}

// Blank names are dropped from both lists and the order of the rest is kept. Repeated stories
// stay: four titles with one empty leave three entries.
TEST(Comic, CharactersAndStories)
{
    LibraryFixture library;
    VLComic *comic = insertComic(library);
    comic->setValue(QStringLiteral("characters"), QStringList({"Reed Richards", " ", "Sue Storm"}));
    comic->setValue(QStringLiteral("stories"), QStringList({"The Coming of Galactus", "", "Epilogue", "Epilogue"}));
    EXPECT_EQ(comic->characters(), QStringList({"Reed Richards", "Sue Storm"}));
    EXPECT_EQ(comic->firstCharacter(), QStringLiteral("Reed Richards"));
    EXPECT_EQ(comic->characterRoleDicts(), QVariantList({credit("Reed Richards", ""), credit("Sue Storm", "")}));
    EXPECT_EQ(comic->characterOids().size(), 2);
    EXPECT_EQ(comic->stories(), QStringList({"The Coming of Galactus", "Epilogue", "Epilogue"}));
    // With the empty title gone, the two "Epilogue" entries sit at 1 and 2 and share one story
    // record.
    EXPECT_EQ(comic->storyOids().at(1), comic->storyOids().at(2));

    // Setting role dictionaries replaces the whole list, so Sue Storm goes and Reed Richards gains
    // a credit.
    comic->setCharacterRoleDicts({credit("Reed Richards", "cameo")});
    EXPECT_EQ(comic->characterRoleDicts(), QVariantList({credit("Reed Richards", "cameo")}));
}

TEST(Comic, ListsSurviveASave)
{
    LibraryFixture library;
    VLComic *comic = insertComic(library);
    comic->setStories({QStringLiteral("Origins")});
    comic->setArtistRoleDicts({credit("Jack Kirby", "Penciller"), credit("Stan Lee", "Writer")});
    comic->setCharacters({QStringLiteral("The Thing")});
    const QString oid = comic->oid();
    ASSERT_TRUE(library.save());

    // A second context reads the saved library, so the checks below see stored data and not the
    // objects still in memory.
    const auto reader = library.reopened();
    // The cast gives null both for an object that wasn't found and for one of another class; the
    // assertion stops the test before it is used.
    const auto *stored = dynamic_cast<VLComic *>(reader->objectForEntity(QStringLiteral("VLComic"), oid));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->stories(), QStringList({"Origins"}));
    EXPECT_EQ(
        stored->artistRoleDicts(), QVariantList({credit("Jack Kirby", "Penciller"), credit("Stan Lee", "Writer")}));
    EXPECT_EQ(stored->characters(), QStringList({"The Thing"}));
    EXPECT_EQ(stored->artistsByLastNameFirstName(), QStringList({"Kirby, Jack", "Lee, Stan"}));
}

// Comics make their artists' sort texts from what each role record keeps for every comic naming
// it: in memory and read back from the store they follow the role dictionaries' names, records
// shared by two comics and a rename after the comics were read.
TEST(Comic, ArtistSortTextsFollowTheArtistRecords)
{
    // The name must come back from the role dictionaries exactly as entered, padding included;
    // only the sort text is trimmed and turned round. The last word counts as the last name, so
    // "Mary Jo Duffy" becomes "Duffy, Mary Jo", and a single word such as "Moebius" stays as it
    // is.
    struct Case
    {
        const char *label;
        QString name;
        QVariant role;
        QString lastNameFirst;
    };
    const Case cases[] = {
        {"credit", "Jack Kirby", "Penciller", "Kirby, Jack"},
        {"no credit", "Moebius", QVariant(), "Moebius"},
        {"blank credit", "Joe Sinnott", " ", "Sinnott, Joe"},
        {"padded", "  Stan Lee ", "Writer", "Lee, Stan"},
        {"three parts", "Mary Jo Duffy", "Writer", "Duffy, Mary Jo"},
        {"non-ASCII", "Herg\u00E9 Remi", "Artist", "Remi, Herg\u00E9"},
        {"repeated", "Jack Kirby", "Penciller", "Kirby, Jack"},
    };
    QVariantList credits;
    for (const Case &c : cases)
        credits.append(credit(c.name, c.role));

    LibraryFixture library;
    VLComic *comic = insertComic(library);
    // The order matters, as results are compared by index below. The last entry repeats the first,
    // so a list that merged repeats would come out one short.
    comic->setArtistRoleDicts(credits);
    comic->updateArtists();
    VLComic *sharing = insertComic(library);
    // Names entries 3 and 0 of the same credits, in reverse order, so this comic shares artists
    // with the first one but must keep its own order.
    sharing->setArtistRoleDicts({credits.at(3), credits.at(0)});
    sharing->updateArtists();
    ASSERT_TRUE(library.save());
    const auto reader = library.reopened();
    const auto read = [&](const VLComic *saved) {
        return dynamic_cast<VLComic *>(reader->objectForEntity(QStringLiteral("VLComic"), saved->oid()));
    };
    VLComic *stored = read(comic);
    VLComic *storedSharing = read(sharing);
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(storedSharing, nullptr);

    // The same checks run on the comic in memory and on the one read back, which must agree.
    for (const VLComic *each : std::initializer_list<const VLComic *> {comic, stored}) {
        const QStringList sorted = each->artistsByLastNameFirstName();
        const QVariantList dictionaries = each->artistRoleDicts();
        // Also keeps cases[i] within bounds in the loop below.
        ASSERT_EQ(sorted.size(), qsizetype(std::size(cases)));
        ASSERT_EQ(dictionaries.size(), sorted.size());
        for (qsizetype i = 0; i < sorted.size(); ++i) {
            EXPECT_EQ(sorted.at(i), cases[i].lastNameFirst) << cases[i].label;
            EXPECT_EQ(dictionaries.at(i).toMap().value("name"), QVariant(cases[i].name)) << cases[i].label;
        }
    }
    EXPECT_EQ(sharing->artistsByLastNameFirstName(), QStringList({"Lee, Stan", "Kirby, Jack"}));
    EXPECT_EQ(storedSharing->artistsByLastNameFirstName(), QStringList({"Lee, Stan", "Kirby, Jack"}));

    // Index 1 of the sharing comic is Jack Kirby, whom the first comic names at both ends of its
    // list.
    auto *record
        = dynamic_cast<VLRoleRecord *>(reader->objectForEntity(artistRole, storedSharing->artistRoleOids().at(1)));
    ASSERT_NE(record, nullptr);
    // The name belongs to the artist and not to the role record, so one change here concerns both
    // comics.
    record->namedEntity()->setName(QStringLiteral("Jacob Kurtzberg"));
    // Kept until the comic's next update.
    EXPECT_EQ(storedSharing->artistsByLastNameFirstName(), QStringList({"Lee, Stan", "Kirby, Jack"}));
    // Makes this comic's sort texts anew from the renamed artist; Stan Lee's is unaffected.
    storedSharing->updateAttributes();
    EXPECT_EQ(storedSharing->artistsByLastNameFirstName(), QStringList({"Lee, Stan", "Kurtzberg, Jacob"}));
    // The other comic has its own texts and needs its own update. Its first and last entries are
    // the renamed artist, so both must change.
    stored->updateArtists();
    EXPECT_EQ(stored->artistsByLastNameFirstName().first(), QStringLiteral("Kurtzberg, Jacob"));
    EXPECT_EQ(stored->artistsByLastNameFirstName().last(), QStringLiteral("Kurtzberg, Jacob"));
}

// Sends a comic's dictionary() into a second comic's handleDictionary and expects the same
// content, then passes an empty dictionary and expects nothing to remain.
TEST(Comic, FullDictionarySetsEveryComicValue)
{
    LibraryFixture library;
    VLComic *source = insertComic(library);
    const QVariantMap values {{"gcdn", "12345"}, {"cbdbn", "678"}, {"upc", "75960605965800111"}, {"isbn", "0785112871"},
        {"publisher", "Marvel"}, {"pages", 36}, {"grade", "VF/NM"}, {"issueNumber", 48}, {"issueCount", 416}};
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        source->setValue(value.key(), value.value());
    source->setStories({QStringLiteral("Origins")});
    source->setArtistRoleDicts({credit("Jack Kirby", "Penciller"), credit("Joe Sinnott")});
    source->setCharacterRoleDicts({credit("Silver Surfer", "first appearance")});

    const QVariantMap dictionary = source->dictionary();
    // QVariant compares the held type too, so the expected list must be a QVariantList and not a
    // QStringList.
    EXPECT_EQ(dictionary.value("stories"), QVariant(QVariantList({"Origins"})));
    EXPECT_EQ(dictionary.value("artistRoleDicts"),
        QVariant(QVariantList({credit("Jack Kirby", "Penciller"), credit("Joe Sinnott", "")})));
    EXPECT_EQ(
        dictionary.value("characterRoleDicts"), QVariant(QVariantList({credit("Silver Surfer", "first appearance")})));

    VLComic *copy = insertComic(library);
    copy->handleDictionary(dictionary);
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        EXPECT_EQ(copy->value(value.key()).toString(), value.value().toString()) << value.key().toStdString();
    // Both comics live in one context, so equal names and credits must find the existing records;
    // equal oids show that no duplicates were made.
    EXPECT_EQ(copy->storyOids(), source->storyOids());
    EXPECT_EQ(copy->artistRoleOids(), source->artistRoleOids());
    EXPECT_EQ(copy->characterRoleOids(), source->characterRoleOids());
    EXPECT_EQ(copy->artistsByLastNameFirstName(), QStringList({"Kirby, Jack", "Sinnott, Joe"}));
    EXPECT_EQ(copy->issueNumberCountString(), QStringLiteral("48 of 416"));

    // A key missing from the dictionary clears its value instead of leaving it alone, unlike
    // clearAttributes, which touches nothing when given no keys.
    copy->handleDictionary({});
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        EXPECT_FALSE(copy->value(value.key()).isValid()) << value.key().toStdString();
    EXPECT_TRUE(copy->stories().isEmpty());
    EXPECT_TRUE(copy->artistRoleOids().isEmpty());
    EXPECT_TRUE(copy->characterRoleOids().isEmpty());
    EXPECT_TRUE(copy->artistsByLastNameFirstName().isEmpty());
}

// Follows a display row with column titles as keys through dictionaryFromDisplayDictionary into
// handleDictionary. The blank artist is dropped on the way, leaving one record.
TEST(Comic, ARowsArtistsAndCharactersAreStored)
{
    LibraryFixture library;
    VLComic *comic = insertComic(library);
    const QVariantMap row = comic->dictionaryFromDisplayDictionary(
        {{"Artists", QStringList({"Jack Kirby", " "})}, {"Characters", QStringList({"The Thing"})}, {"Grade", "FN+"}});
    // Role dictionaries win over plain names, so a row that has only names must not carry these
    // keys.
    EXPECT_FALSE(row.contains("artistRoleDicts"));
    EXPECT_FALSE(row.contains("characterRoleDicts"));

    comic->handleDictionary(row);
    // Plain names, as a delimited-text row gives them, become records without a credit.
    EXPECT_EQ(comic->artistRoleDicts(), QVariantList({credit("Jack Kirby", "")}));
    EXPECT_EQ(comic->characters(), QStringList({"The Thing"}));
    EXPECT_EQ(comic->artistsByLastNameFirstName(), QStringList({"Kirby, Jack"}));
    EXPECT_EQ(comic->value(QStringLiteral("grade")), QVariant(QStringLiteral("FN+")));
    const auto *record
        = dynamic_cast<VLRoleRecord *>(library.context->objectForEntity(artistRole, comic->artistRoleOids().first()));
    ASSERT_NE(record, nullptr);
    // The record itself holds a null credit; the role dictionary shows it as empty text.
    EXPECT_TRUE(record->role().isNull());

    // Role dictionaries win when a dictionary has both.
    comic->handleDictionary(
        {{"artists", QStringList({"Jack Kirby"})}, {"artistRoleDicts", QVariantList({credit("Stan Lee", "Writer")})}});
    EXPECT_EQ(comic->artists(), QStringList({"Stan Lee"}));
}

TEST(Comic, ClearingEmptiesValuesAndLists)
{
    LibraryFixture library;
    VLComic *comic = insertComic(library);
    const QStringList texts = {"upc", "isbn", "gcdn", "cbdbn", "publisher", "grade"};
    for (const QString &key : texts)
        comic->setValue(key, QStringLiteral("1"));
    for (const char *key : {"pages", "issueNumber", "issueCount"})
        comic->setValue(QString::fromLatin1(key), 4);
    comic->setStories({QStringLiteral("Origins")});
    comic->setArtists({QStringLiteral("Jack Kirby")});
    comic->setCharacters({QStringLiteral("The Thing")});
    // Run before the clearing so that there are sort texts to lose.
    comic->updateAttributes();

    // No keys given means nothing is cleared.
    comic->clearAttributes({});
    EXPECT_EQ(comic->artists(), QStringList({"Jack Kirby"}));

    // The sort texts aren't named here but must go together with "artists", from which they are
    // made.
    comic->clearAttributes(
        texts + QStringList({"pages", "issueNumber", "issueCount", "stories", "artists", "characters"}));
    for (const QString &key : texts + QStringList({"pages", "issueNumber", "issueCount"}))
        EXPECT_FALSE(comic->value(key).isValid()) << key.toStdString();
    EXPECT_TRUE(comic->stories().isEmpty());
    EXPECT_TRUE(comic->artists().isEmpty());
    EXPECT_TRUE(comic->artistsByLastNameFirstName().isEmpty());
    EXPECT_TRUE(comic->characters().isEmpty());
    EXPECT_TRUE(comic->issueNumberCountString().isNull());
}

TEST(Comic, PlainNamesOfAFetchOrAnImportReachTheComic)
{
    LibraryFixture library;
    // The names arrive as a QVariantList here and as a QStringList in the row test above; both
    // forms must be accepted.
    VLComic *comic = VLComic::itemFromAttributeDictionary(
        {{"artists", QVariantList({"Jack Kirby", "Stan Lee"})}, {"characters", QVariantList({"The Thing"})}},
        library.context.get());
    ASSERT_NE(comic, nullptr);
    EXPECT_EQ(comic->artistRoleDicts(), QVariantList({credit("Jack Kirby", ""), credit("Stan Lee", "")}));
    EXPECT_EQ(comic->artistsByLastNameFirstName(), QStringList({"Kirby, Jack", "Lee, Stan"}));
    EXPECT_EQ(comic->characters(), QStringList({"The Thing"}));

    // A delimited-text row keeps its artists and characters too.
    VLItem *imported = library.insertItem(QStringLiteral("VLComic"));
    // Called through a VLItem pointer and read back by key, so the comic's own handling must be
    // reached without the caller knowing the class.
    imported->handleDisplayDictionary({{"Title", "Fantastic Four"}, {"Artists", QVariantList({"Jack Kirby"})},
        {"Characters", QVariantList({"The Thing", "Sue Storm"})}});
    EXPECT_EQ(imported->value(QStringLiteral("artists")), QVariant(QStringList({"Jack Kirby"})));
    EXPECT_EQ(imported->value(QStringLiteral("characters")), QVariant(QStringList({"The Thing", "Sue Storm"})));
    // Both comics are in one context, so the imported Jack Kirby must be the record the first
    // comic already has at index 0.
    EXPECT_EQ(imported->value(QStringLiteral("artistRoleOids")),
        comic->value(QStringLiteral("artistRoleOids")).toStringList().mid(0, 1));
}

} // namespace
