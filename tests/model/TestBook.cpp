/*
 * Checks how a book derives its sort keys, Dewey label, author texts, lists and dictionaries.
 * Tests that need a book insert it into the context of a LibraryFixture, set values by name or
 * through the list setters, and then call updateAttributes, updateAuthors or save before reading
 * what was derived. Author links lead from the book through shared role records to named entities,
 * so a change to one record shows in several books, but not before each book's next update. Tests
 * of stored data save first and then look the same oids up in a reopened context, which has to
 * rebuild the texts from the store. The sort key functions and the Dewey table are static and are
 * checked without a library.
 */
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "ScopedTranslation.h"
#include "model/VLBook.h"
#include "model/VLNamedEntity.h"
#include "model/VLRoleRecord.h"

namespace {

// Entity name under which role records are looked up by oid and counted in the context's object
// dictionary.
const QString authorRole = QStringLiteral("VLAuthorRole");

// Builds one entry for setAuthorRoleDicts. Without a second argument the result has no role key at
// all, while author("Ann Lee", "") carries an empty role, and the tests below depend on that
// difference.
QVariantMap author(const QString &name, const QVariant &role = {})
{
    QVariantMap dictionary {{QStringLiteral("name"), name}};
    // A default QVariant is invalid, but one made from an empty string is valid, so the test is
    // for validity and not for emptiness.
    if (role.isValid())
        dictionary.insert(QStringLiteral("role"), role);
    return dictionary;
}

// The book belongs to the fixture's context, so the library must outlive the returned pointer's
// use.
VLBook *insertBook(const LibraryFixture &library)
{
    return library.context->insertNewObject<VLBook>(QStringLiteral("VLBook"));
}

TEST(Book, NewBookHasEmptyListsAndNoSortKeys)
{
    LibraryFixture library;
    VLBook *book = insertBook(library);
    // ASSERT rather than EXPECT, because every later line dereferences the pointer.
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->authorRoleOids().isEmpty());
    EXPECT_TRUE(book->subjectOids().isEmpty());
    EXPECT_TRUE(book->authorsWithTypes().isEmpty());
    EXPECT_TRUE(book->authorsWithTypesByLastNameFirstName().isEmpty());
    EXPECT_TRUE(book->firstAuthor().isNull());
    EXPECT_TRUE(book->firstAuthorByLastNameFirstname().isNull());
    EXPECT_TRUE(book->firstLocSubject().isNull());
    EXPECT_TRUE(book->volumeNumberSortable().isNull());
    EXPECT_TRUE(book->locClassificationSortable().isNull());
    EXPECT_TRUE(book->deweyClassNumberDisplayString().isNull());
    // The item defaults still apply.
    EXPECT_EQ(book->locale(), QStringLiteral("US"));
    EXPECT_TRUE(book->isOwned());
}

// The key is the number at the end of the trimmed text, padded to six digits, followed by the text
// that stood before it. "Part XII" ends in the roman numeral 12 and gives "000012" plus "Part ",
// with the space kept. A text that doesn't end in a number above zero comes back unchanged, so
// "Vol. 0", "Book A" and "Tome 2b" sort as plain text.
TEST(Book, VolumeSortKeyPutsTheNumberFirst)
{
    struct Case
    {
        QString volume;
        QString key;
    };
    const Case cases[] = {
        {"IV", "000004"},
        {"Part XII", "000012Part "},
        {"part xii", "000012part "},
        {"12", "000012"},
        {"Vol. 9", "000009Vol. "},
        {"Vol. 10", "000010Vol. "},
        {" Vol.  3 ", "000003Vol.  "},
        // Letters that happen to be roman numerals count by their value: d is 500.
        {"Band", "000500Ban"},
        {"Vol. 0", "Vol. 0"},
        {"Book A", "Book A"},
        {"Tome 2b", "Tome 2b"},
        {"   ", "   "},
        {"", ""},
        // A million or more keeps all its digits.
        {"Vol. 1234567", "1234567Vol. "},
    };
    // Going by the rows, the ends are trimmed but inner spaces stay: " Vol.  3 " gives "000003Vol.
    // " with both spaces after the dot. A blank text has nothing to convert and keeps its three
    // spaces.
    for (const Case &c : cases)
        EXPECT_EQ(VLBook::sortableVolumeNumber(c.volume), c.key) << c.volume.toStdString();
    // A null QString compares equal to an empty one, so the row for "" can't show that null stays
    // null. This needs its own check.
    EXPECT_TRUE(VLBook::sortableVolumeNumber(QString()).isNull());
    // The padding makes text order agree with number order: "000009Vol. " sorts before "000010Vol.
    // ", whereas an unpadded 9 would sort after 10.
    EXPECT_LT(VLBook::sortableVolumeNumber("Vol. 9"), VLBook::sortableVolumeNumber("Vol. 10"));
    EXPECT_LT(VLBook::sortableVolumeNumber("IV"), VLBook::sortableVolumeNumber("XII"));
}

TEST(Book, LibraryOfCongressSortKeyPadsTheClassNumber)
{
    struct Case
    {
        QString classification;
        QString key;
    };
    const Case cases[] = {
        {"QA76.73.C15 S55", "QA 0076 .73.C15 S55"},
        {"E185.97.K5", "E 0185 .97.K5"},
        {"QA", "QA 0000 "},
        {"QA   ", "QA 0000 "},
        {"QA 76.9", "QA 0076 .9"},
        {"KFX12345.6", "KFX 12345 .6"},
        {"ÉA76", "ÉA 0076 "},
        // No digit before the first other character, or no letter first: no class at all.
        {"QA.76", "  QA.76"},
        {"823.914", "  823.914"},
        // The character after "vol." separates it from the number.
        {"PS3545.I345 vol. 12", "PS 3545 .I345 vol. 0012"},
        {"PS3545 vol.12", "PS 3545 vol.10002"},
        {"PS3545 Vol. 3 1999", "PS 3545 Vol. 1999"},
        {"PS3545 vol.", "PS 3545 0000"},
        {"Q", "Q"},
        {"", ""},
    };
    // Padding sets a least width and cuts nothing off: KFX12345.6 keeps its five digits. Texts
    // without a class get two spaces in front, which sorts them before those that start with a
    // letter.
    for (const Case &c : cases)
        EXPECT_EQ(VLBook::sortableLocClassification(c.classification), c.key) << c.classification.toStdString();
    EXPECT_TRUE(VLBook::sortableLocClassification(QString()).isNull());
    // Compared raw, QA76 would follow QA100 because 7 is greater than 1. The keys compare 0076
    // with 0100 instead.
    EXPECT_LT(VLBook::sortableLocClassification("QA76"), VLBook::sortableLocClassification("QA100"));
}

// The sort keys are values of their own beside the attributes they come from. setValue on the
// source attribute leaves them alone, and updateAttributes recomputes both, setting a key to null
// when its source has been cleared.
TEST(Book, SortKeysFollowTheAttributesThroughUpdateAttributes)
{
    LibraryFixture library;
    VLBook *book = insertBook(library);
    book->setValue(QStringLiteral("volumeNumber"), QStringLiteral("Part XII"));
    book->setValue(QStringLiteral("locClassification"), QStringLiteral("QA 76.9"));
    // Setting by name alone leaves the keys for the writer to refresh.
    EXPECT_TRUE(book->volumeNumberSortable().isNull());
    book->updateAttributes();
    // Read by name here and through the getters further down, so both ways of access are shown to
    // reach the same key.
    EXPECT_EQ(book->value(QStringLiteral("volumeNumberSortable")), QVariant(QStringLiteral("000012Part ")));
    EXPECT_EQ(book->value(QStringLiteral("locClassificationSortable")), QVariant(QStringLiteral("QA 0076 .9")));

    // Either key is kept while the other is cleared, and a book with neither answers none.
    book->setValue(QStringLiteral("volumeNumber"), QString());
    book->updateAttributes();
    EXPECT_TRUE(book->volumeNumberSortable().isNull());
    EXPECT_EQ(book->locClassificationSortable(), QStringLiteral("QA 0076 .9"));
    book->setValue(QStringLiteral("volumeNumber"), QStringLiteral("Vol. 2"));
    book->setValue(QStringLiteral("locClassification"), QString());
    book->updateAttributes();
    EXPECT_EQ(book->volumeNumberSortable(), QStringLiteral("000002Vol. "));
    EXPECT_TRUE(book->locClassificationSortable().isNull());
    book->setValue(QStringLiteral("volumeNumber"), QString());
    book->updateAttributes();
    EXPECT_TRUE(book->volumeNumberSortable().isNull());
    EXPECT_TRUE(book->locClassificationSortable().isNull());
}

TEST(Book, DeweyTableHoldsTheMainClassesAndDivisions)
{
    const QVariantMap &table = VLBook::ddsDictionary();
    // An empty table would pass the loop below without a single check, so it has to be ruled out
    // first.
    ASSERT_FALSE(table.isEmpty());
    // Three digits ending in zero: the hundreds are the main classes and the tens their divisions.
    // A key such as 823 would fail here, which is why the next test expects 823 to have no
    // caption.
    const QRegularExpression division(QStringLiteral("^[0-9][0-9]0$"));
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry) {
        EXPECT_TRUE(division.match(entry.key()).hasMatch()) << entry.key().toStdString();
        const QString caption = entry.value().toString();
        EXPECT_FALSE(caption.isEmpty()) << entry.key().toStdString();
        // The display string joins number and caption with a single space, so stray spaces around
        // a caption would show up in it.
        EXPECT_EQ(caption, caption.trimmed()) << entry.key().toStdString();
    }
    // The main classes are padded to three digits to match the keys, so 0 is looked up as "000"
    // and not as "0".
    for (int mainClass = 0; mainClass < 1000; mainClass += 100)
        EXPECT_TRUE(table.contains(QStringLiteral("%1").arg(mainClass, 3, 10, QLatin1Char('0')))) << mainClass;
}

// The prefix is the run of digits before the first other character: "823.914" gives 823 and "3a"
// gives 3. The display string adds the caption when the table has that prefix as a key, and is
// null when there are no digits to show.
TEST(Book, DeweyPrefixAndCaption)
{
    // The captions are taken from the table, so rewording one there doesn't break this test.
    const QString caption820 = VLBook::ddsDictionary().value(QStringLiteral("820")).toString();
    const QString caption500 = VLBook::ddsDictionary().value(QStringLiteral("500")).toString();
    ASSERT_FALSE(caption820.isEmpty());
    struct Case
    {
        QVariant number;
        QString prefix;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("820.9"), "820", "820 " + caption820},
        {QStringLiteral("500"), "500", "500 " + caption500},
        // A section without a caption of its own shows its number alone.
        {QStringLiteral("823.914"), "823", "823"},
        {QStringLiteral("5"), "5", "5"},
        {QStringLiteral("3a"), "3", "3"},
        {QStringLiteral("ab"), "", QString()},
        {QStringLiteral("   "), "   ", QString()},
        {QVariant(), QString(), QString()},
    };
    LibraryFixture library;
    VLBook *book = insertBook(library);
    // One book serves every row, so each row also checks that nothing of the previous number
    // lingers. The last row sets an invalid value and so clears the number.
    for (const Case &c : cases) {
        book->setValue(QStringLiteral("deweyClassNumber"), c.number);
        const std::string label = c.number.toString().toStdString();
        EXPECT_EQ(book->deweyClassNumberPrefix(), c.prefix) << label;
        // Null and empty differ here: "ab" has an empty prefix that is not null, and only a
        // missing number gives a null one. Comparing the strings can't tell the two apart.
        EXPECT_EQ(book->deweyClassNumberPrefix().isNull(), !c.number.isValid()) << label;
        EXPECT_EQ(book->deweyClassNumberDisplayString(), c.shown) << label;
        EXPECT_EQ(book->deweyClassNumberDisplayString().isNull(), c.shown.isNull()) << label;
    }
}

// Each author gives two texts, the name with the role in parentheses and the same with the last
// word moved to the front before a comma. The role "ent." marks a corporate name, which is neither
// turned round nor followed by its role. Names of one word have nothing to move.
TEST(Book, AuthorDisplayListsShowRolesAndLastNamesFirst)
{
    struct Case
    {
        QString name;
        QVariant role;
        QString shown;
        QString lastNameFirst;
    };
    const Case cases[] = {
        {"Mary Ann Evans", "ed.", "Mary Ann Evans (ed.)", "Evans, Mary Ann (ed.)"},
        {"Acme Publishing Group", "ent.", "Acme Publishing Group", "Acme Publishing Group"},
        {"Plato", QVariant(), "Plato", "Plato"},
        {"  Jo Li  ", " trans. ", "Jo Li (trans.)", "Li, Jo (trans.)"},
        {"Al", "ill.", "Al (ill.)", "Al (ill.)"},
        {"Ann\nLee", "", "Ann\nLee", "Ann\nLee"},
        {"Ana\u00A0Ruiz", "Foreword", "Ana\u00A0Ruiz (Foreword)", "Ruiz, Ana (Foreword)"},
    };
    QVariantList dictionaries;
    // The entries keep the order of the rows, which lets the loop below match results to rows by
    // index. The rows also show that a no-break space separates words while a line break does not,
    // so "Ann\nLee" stays whole.
    for (const Case &c : cases)
        dictionaries.append(author(c.name, c.role));

    LibraryFixture library;
    VLBook *book = insertBook(library);
    book->setAuthorRoleDicts(dictionaries);
    // The lists wait for the caller's update.
    EXPECT_TRUE(book->authorsWithTypes().isEmpty());
    book->updateAuthors();

    const QStringList shown = book->authorsWithTypes();
    const QStringList lastNameFirst = book->authorsWithTypesByLastNameFirstName();
    // The loop indexes both lists and the table with the same number, so a wrong size must end the
    // test here instead of reading out of range.
    ASSERT_EQ(shown.size(), std::size(cases));
    ASSERT_EQ(lastNameFirst.size(), std::size(cases));
    for (qsizetype i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown.at(i), cases[i].shown);
        EXPECT_EQ(lastNameFirst.at(i), cases[i].lastNameFirst);
    }
    // The first author texts are the first entries of the two lists, formatted in the same way.
    EXPECT_EQ(book->firstAuthor(), QStringLiteral("Mary Ann Evans (ed.)"));
    EXPECT_EQ(book->firstAuthorByLastNameFirstname(), QStringLiteral("Evans, Mary Ann (ed.)"));
}

// Books that name one author share its role record; the texts they rebuild follow every later
// change of the author's name, the record's role or its link.
TEST(Book, RebuiltAuthorTextsFollowChangesOfSharedRecords)
{
    LibraryFixture library;
    VLBook *first = insertBook(library);
    VLBook *second = insertBook(library);
    // Neither entry has a role, so both books ask for the same pair of name and role and are
    // linked to one record.
    first->setAuthorRoleDicts({author("Mary Ann Evans")});
    second->setAuthorRoleDicts({author("Mary Ann Evans")});
    first->updateAuthors();
    // The rest of the test changes a single record and expects both books to follow, which holds
    // only if they share it.
    ASSERT_EQ(first->authorRoleOids(), second->authorRoleOids());
    auto *record
        = dynamic_cast<VLRoleRecord *>(library.context->objectForEntity(authorRole, first->authorRoleOids().first()));
    ASSERT_NE(record, nullptr);

    // The name belongs to the entity behind the record, not to the record or the books, so one
    // change here reaches everything linked to it.
    record->namedEntity()->setName(QStringLiteral("George Eliot"));
    // Rebuilt only when asked.
    EXPECT_EQ(first->authorsWithTypes(), QStringList({"Mary Ann Evans"}));
    first->updateAuthors();
    second->updateAuthors();
    EXPECT_EQ(first->authorsWithTypes(), QStringList({"George Eliot"}));
    EXPECT_EQ(second->authorsWithTypesByLastNameFirstName(), QStringList({"Eliot, George"}));

    // Only the second book is updated from here on. The name is still George Eliot, so the new
    // text shows that the role was read from the record again.
    record->setRole(QStringLiteral("ed."));
    second->updateAuthors();
    EXPECT_EQ(second->authorsWithTypes(), QStringList({"George Eliot (ed.)"}));

    VLNamedEntity *other = library.context->insertNewObject<VLNamedEntity>(QStringLiteral("VLAuthor"));
    other->setName(QStringLiteral("Rosemary Ashton"));
    // Points the shared record at another entity. The role stays with the record, so "ed." now
    // follows the new name.
    record->setNamedEntity(other);
    second->updateAuthors();
    EXPECT_EQ(second->authorsWithTypesByLastNameFirstName(), QStringList({"Ashton, Rosemary (ed.)"}));

    // An author dropped before it was saved leaves its records without a name.
    library.context->deleteObject(other);
    second->updateAuthors();
    // The record is still linked, so the list keeps one entry: an empty name followed by the space
    // and the role.
    EXPECT_EQ(second->authorsWithTypes(), QStringList({" (ed.)"}));
}

// A book read from the store makes its author texts from what each role record keeps for every
// book naming it; they read exactly as those of the book in memory, and as its role dictionaries.
TEST(Book, AuthorTextsReadBackAsTheBookInMemoryHadThem)
{
    struct Case
    {
        // Names the row in failure messages, because several rows share or resemble a name.
        const char *label;
        QString name;
        QVariant role;
        QString shown;
        QString lastNameFirst;
    };
    // The corporate role is recognised after trimming but with regard to case: " ent. " hides the
    // role and leaves the name unturned, whereas "Ent." is shown like any other role. A role of
    // nothing but whitespace counts as none.
    const Case cases[] = {
        {"no role", "Plato", QVariant(), "Plato", "Plato"},
        {"empty role", "Mary Ann Evans", "", "Mary Ann Evans", "Evans, Mary Ann"},
        {"role", "Rosemary Ashton", "ed.", "Rosemary Ashton (ed.)", "Ashton, Rosemary (ed.)"},
        {"corporate", "Acme Publishing Group", "ent.", "Acme Publishing Group", "Acme Publishing Group"},
        {"corporate padded", " Acme ", " ent. ", "Acme", "Acme"},
        {"corporate in capitals", "Ent Smith", "Ent.", "Ent Smith (Ent.)", "Smith, Ent (Ent.)"},
        {"whitespace-only role", "Jo Li", " \t ", "Jo Li", "Li, Jo"},
        {"padded name and role", "  Ann Lee  ", " trans. ", "Ann Lee (trans.)", "Lee, Ann (trans.)"},
        {"non-ASCII", "\u00C9mile Zola", "trad.", "\u00C9mile Zola (trad.)", "Zola, \u00C9mile (trad.)"},
        {"non-Latin", "\u6751\u4E0A \u6625\u6A39", "", "\u6751\u4E0A \u6625\u6A39", "\u6625\u6A39, \u6751\u4E0A"},
    };
    QVariantList dictionaries;
    for (const Case &c : cases)
        dictionaries.append(author(c.name, c.role));
    // Linking the same records in the opposite order shows that a text goes with its record and
    // not with its position in a list.
    QVariantList reversed = dictionaries;
    std::reverse(reversed.begin(), reversed.end());

    LibraryFixture library;
    VLBook *book = insertBook(library);
    book->setAuthorRoleDicts(dictionaries);
    book->updateAuthors();
    // The same records in another book, the other way round.
    VLBook *sharing = insertBook(library);
    sharing->setAuthorRoleDicts(reversed);
    sharing->updateAuthors();
    ASSERT_TRUE(library.save());
    const auto reader = library.reopened();
    const auto *stored = dynamic_cast<VLBook *>(reader->objectForEntity(QStringLiteral("VLBook"), book->oid()));
    const auto *storedSharing
        = dynamic_cast<VLBook *>(reader->objectForEntity(QStringLiteral("VLBook"), sharing->oid()));
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(storedSharing, nullptr);

    const qsizetype count = std::size(cases);
    // The two books in memory and the two read back go through the same expectations. The list's
    // type is spelled out because its elements mix const and non-const pointers, from which no
    // common type would be deduced.
    for (const VLBook *read : std::initializer_list<const VLBook *> {book, sharing, stored, storedSharing}) {
        const bool isReversed = read == sharing || read == storedSharing;
        const QStringList shown = read->authorsWithTypes();
        const QStringList lastNameFirst = read->authorsWithTypesByLastNameFirstName();
        const QVariantList roles = read->authorRoleDicts();
        ASSERT_EQ(shown.size(), count);
        ASSERT_EQ(lastNameFirst.size(), count);
        ASSERT_EQ(roles.size(), count);
        for (qsizetype i = 0; i < count; ++i) {
            // Turns the index round for the sharing books: with ten rows, entry 0 of a reversed
            // book is row 9.
            const Case &c = cases[isReversed ? count - 1 - i : i];
            EXPECT_EQ(shown.at(i), c.shown) << c.label;
            EXPECT_EQ(lastNameFirst.at(i), c.lastNameFirst) << c.label;
            // The dictionaries return the name as it was entered, padding included. Trimming
            // happens just in the display texts, so "  Ann Lee  " is kept here but shown as "Ann
            // Lee".
            EXPECT_EQ(roles.at(i).toMap().value("name"), QVariant(c.name)) << c.label;
        }
    }
    EXPECT_EQ(stored->firstAuthor(), QStringLiteral("Plato"));
    EXPECT_EQ(storedSharing->firstAuthorByLastNameFirstname(), QStringLiteral("\u6625\u6A39, \u6751\u4E0A"));
}

// A book read from the store finds its authors' records by the bits of their oids while its list
// is still the stored data, and by the texts once they are made or where an oid is no UUID; either
// way the same records in the same order, and a list changed before its texts were ever read saves
// what was set.
TEST(Book, AuthorsReadBackAreFoundByTheirOidsBitsOrTexts)
{
    LibraryFixture library;
    VLBook *book = insertBook(library);
    book->setAuthorRoleDicts({author("Mary Ann Evans"), author("Rosemary Ashton", "ed."), author("Plato")});
    const QStringList uuids = book->authorRoleOids();
    VLBook *madeUp = insertBook(library);
    // An order unlike that of the first book, with an oid in the middle that is no UUID and has no
    // record.
    const QStringList withMadeUp {uuids.at(2), QStringLiteral("made-up"), uuids.at(0)};
    // Writes the oid list directly. setAuthorRoleDicts links records by name and role and so
    // couldn't produce a link to a record that doesn't exist.
    madeUp->writeOidArray(withMadeUp, QStringLiteral("toAuthorData"));
    VLBook *edited = insertBook(library);
    edited->setAuthorRoleDicts({author("Plato")});
    ASSERT_TRUE(library.save());

    struct Case
    {
        const char *label;
        const VLBook *saved;
        // What the list must hold and what it shows can differ: the made-up oid stays in the list
        // but gives no text.
        QStringList oids;
        QStringList shown;
    };
    const Case cases[] = {
        {"every oid a UUID", book, uuids, {"Mary Ann Evans", "Rosemary Ashton (ed.)", "Plato"}},
        {"an oid that is no UUID", madeUp, withMadeUp, {"Plato", "Mary Ann Evans"}},
    };
    const auto reader = library.reopened();
    for (const Case &c : cases) {
        auto *read = dynamic_cast<VLBook *>(reader->objectForEntity(QStringLiteral("VLBook"), c.saved->oid()));
        ASSERT_NE(read, nullptr) << c.label;
        // The order of these calls matters. The texts are read and rebuilt first, while the list
        // is still stored data. authorRoleOids then makes the oid texts, and the last update has
        // to find the same records through those. Asking for the oids earlier would leave the
        // first way untested.
        EXPECT_EQ(read->authorsWithTypes(), c.shown) << c.label;
        read->updateAuthors();
        EXPECT_EQ(read->authorsWithTypes(), c.shown) << c.label;
        EXPECT_EQ(read->authorRoleOids(), c.oids) << c.label;
        read->updateAuthors();
        EXPECT_EQ(read->authorsWithTypes(), c.shown) << c.label << ", texts made";
    }

    auto *readEdited = dynamic_cast<VLBook *>(reader->objectForEntity(QStringLiteral("VLBook"), edited->oid()));
    ASSERT_NE(readEdited, nullptr);
    // Nothing has read this book's authors yet, so the new list replaces stored data that was
    // never turned into texts.
    readEdited->setAuthorRoleDicts({author("Plato"), author("Rosemary Ashton", "ed.")});
    ASSERT_TRUE(reader->save());
    const auto rereader = library.reopened();
    const auto *reread
        = dynamic_cast<VLBook *>(rereader->objectForEntity(QStringLiteral("VLBook"), edited->oid()));
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->authorsWithTypes(), QStringList({"Plato", "Rosemary Ashton (ed.)"}));
    // Both pairs already had records in the library, so the edit in the second context links those
    // by their old oids instead of making new ones.
    EXPECT_EQ(reread->authorRoleOids(), QStringList({uuids.at(2), uuids.at(1)}));
}

// The texts a record keeps for its books follow the record and the translation: books read from
// the store take a rename or a new translation at their next update, and leave out a record that
// no longer exists, as their role dictionaries do.
TEST(Book, AuthorTextsOfBooksReadBackFollowLaterChanges)
{
    LibraryFixture library;
    VLBook *book = insertBook(library);
    book->setAuthorRoleDicts({author("Mary Ann Evans"), author("Rosemary Ashton", "ed.")});
    VLBook *other = insertBook(library);
    other->setAuthorRoleDicts({author("Rosemary Ashton", "ed.")});
    VLBook *missing = insertBook(library);
    // The unknown oid stands between two real ones, so leaving it out must close the gap without
    // losing the entry after it.
    missing->writeOidArray(
        {book->authorRoleOids().at(0), QStringLiteral("no-such-record"), book->authorRoleOids().at(1)},
        QStringLiteral("toAuthorData"));
    ASSERT_TRUE(library.save());

    const auto reader = library.reopened();
    const auto read = [&](const VLBook *saved) {
        return dynamic_cast<VLBook *>(reader->objectForEntity(QStringLiteral("VLBook"), saved->oid()));
    };
    VLBook *first = read(book);
    VLBook *second = read(other);
    VLBook *withMissing = read(missing);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(withMissing, nullptr);
    EXPECT_EQ(withMissing->authorsWithTypes(), QStringList({"Mary Ann Evans", "Rosemary Ashton (ed.)"}));
    // The first author was set without a role, and the dictionary read back gives the role as an
    // empty string.
    EXPECT_EQ(
        withMissing->authorRoleDicts(), QVariantList({author("Mary Ann Evans", ""), author("Rosemary Ashton", "ed.")}));

    // A translation installed after the books were read, the library's names unchanged.
    {
        // The translation lasts to the end of this block. The update inside it must pick up
        // "Hrsg." although neither record nor name has changed, and the update after the block
        // must return to "ed.".
        const ScopedTranslation german({{QStringLiteral("ed."), QStringLiteral("Hrsg.")}});
        second->updateAuthors();
        EXPECT_EQ(second->authorsWithTypes(), QStringList({"Rosemary Ashton (Hrsg.)"}));
        EXPECT_EQ(second->authorsWithTypesByLastNameFirstName(), QStringList({"Ashton, Rosemary (Hrsg.)"}));
    }
    second->updateAuthors();
    EXPECT_EQ(second->authorsWithTypes(), QStringList({"Rosemary Ashton (ed.)"}));

    const QString shared = first->authorRoleOids().at(1);
    // Makes sure the record changed below is the one both books are linked to.
    ASSERT_EQ(second->authorRoleOids(), QStringList({shared}));
    auto *record = dynamic_cast<VLRoleRecord *>(reader->objectForEntity(authorRole, shared));
    ASSERT_NE(record, nullptr);
    record->namedEntity()->setName(QStringLiteral("  R. Ashton "));
    // Kept until the book's next update.
    EXPECT_EQ(first->authorsWithTypes(), QStringList({"Mary Ann Evans", "Rosemary Ashton (ed.)"}));
    // updateAttributes on one book and updateAuthors on the other: both rebuild the author texts.
    // The new name is trimmed, and its last word gives "Ashton, R.".
    first->updateAttributes();
    second->updateAuthors();
    EXPECT_EQ(first->authorsWithTypes(), QStringList({"Mary Ann Evans", "R. Ashton (ed.)"}));
    EXPECT_EQ(second->authorsWithTypesByLastNameFirstName(), QStringList({"Ashton, R. (ed.)"}));

    // A name made blank after the books were read still shows its role; a corporate one nothing.
    record->namedEntity()->setName(QStringLiteral(" "));
    second->updateAuthors();
    EXPECT_EQ(second->authorsWithTypes(), QStringList({" (ed.)"}));
    record->setRole(QStringLiteral(" ent."));
    second->updateAuthors();
    // The corporate role, recognised despite its leading space, hides itself, and the name is
    // blank, so the entry is an empty text. It still counts as one entry, which keeps the list in
    // step with the linked records.
    EXPECT_EQ(second->authorsWithTypes(), QStringList({""}));
    EXPECT_EQ(second->authorsWithTypesByLastNameFirstName(), QStringList({""}));
}

TEST(Book, RoleAbbreviationsAreTranslated)
{
    // The key is the role as stored. The translation is applied when the texts are built, so it
    // has to be in place before the update below.
    const ScopedTranslation german({{QStringLiteral("ed."), QStringLiteral("Hrsg.")}});
    LibraryFixture library;
    VLBook *book = insertBook(library);
    book->setAuthorRoleDicts({author("Mary Ann Evans", "ed.")});
    book->updateAttributes();
    EXPECT_EQ(book->authorsWithTypes(), QStringList({"Mary Ann Evans (Hrsg.)"}));
    // The stored role stays the abbreviation.
    EXPECT_EQ(book->authorRoleDicts().first().toMap().value("role"), QVariant(QStringLiteral("ed.")));
}

// A role record stands for one pair of name and role. Of the six entries given, the blank name and
// the invalid value are skipped, and the other four become links, repeated pairs included.
TEST(Book, OnePairOneRoleRecord)
{
    LibraryFixture library;
    VLBook *book = insertBook(library);
    book->setAuthorRoleDicts({author("Ann Lee", "ed."), author("  "), author("Ann Lee", "ed."), author("Ann Lee"),
        author("Ann Lee", ""), QVariant()});

    const QStringList oids = book->authorRoleOids();
    ASSERT_EQ(oids.size(), 4);
    EXPECT_EQ(oids.at(0), oids.at(1));
    // An absent role is the empty role.
    EXPECT_EQ(oids.at(2), oids.at(3));
    EXPECT_NE(oids.at(0), oids.at(2));
    // Four links but two records: one for "ed." and one for the empty role.
    EXPECT_EQ(library.context->oidObjectDictionary().value(authorRole).size(), 2);
    EXPECT_EQ(book->authorRoleDicts(),
        QVariantList(
            {author("Ann Lee", "ed."), author("Ann Lee", "ed."), author("Ann Lee", ""), author("Ann Lee", "")}));
    // authors() lists each name once, whereas authorOids() below has one oid for each link,
    // repeats included.
    EXPECT_EQ(book->authors(), QStringList({"Ann Lee"}));
    // One author behind both records.
    const QStringList authorOids = book->authorOids();
    ASSERT_EQ(authorOids.size(), 4);
    EXPECT_EQ(QSet<QString>(authorOids.cbegin(), authorOids.cend()).size(), 1);

    // A second book naming the same pair shares the record.
    VLBook *other = insertBook(library);
    other->setAuthorRoleDicts({author("Ann Lee", "ed.")});
    EXPECT_EQ(other->authorRoleOids(), QStringList({oids.at(0)}));
}

// Names set through the authors list get a record whose role is null. That is a different record
// from the one with an empty role, even for the same author, though both read back alike in the
// dictionaries.
TEST(Book, PlainAuthorsHaveNoRoleAtAll)
{
    LibraryFixture library;
    VLBook *book = insertBook(library);
    book->setAuthorRoleDicts({author("Ann Lee", "")});
    const QString emptyRole = book->authorRoleOids().first();

    VLBook *other = insertBook(library);
    // The blank name is dropped and the repeated one is linked twice to the same record, giving
    // two oids.
    other->setValue(QStringLiteral("authors"), QStringList({"Ann Lee", "", "Ann Lee"}));
    const QStringList oids = other->authorRoleOids();
    ASSERT_EQ(oids.size(), 2);
    EXPECT_EQ(oids.at(0), oids.at(1));
    EXPECT_NE(oids.at(0), emptyRole);
    const auto *record = dynamic_cast<VLRoleRecord *>(library.context->objectForEntity(authorRole, oids.at(0)));
    ASSERT_NE(record, nullptr);
    // isNull and not isEmpty, since an empty role would pass the latter and belongs to the other
    // record.
    EXPECT_TRUE(record->role().isNull());
    // Both read back with the empty role.
    EXPECT_EQ(other->authorRoleDicts().first(), QVariant(author("Ann Lee", "")));
    EXPECT_EQ(other->value(QStringLiteral("authors")), QVariant(QStringList({"Ann Lee"})));

    other->setAuthors({});
    EXPECT_TRUE(other->authorRoleOids().isEmpty());
}

TEST(Book, ListsAndDerivedValuesSurviveASave)
{
    LibraryFixture library;
    VLBook *book = insertBook(library);
    book->setValue(QStringLiteral("title"), QStringLiteral("Middlemarch"));
    book->setAuthorRoleDicts({author("Mary Ann Evans"), author("Rosemary Ashton", "ed.")});
    // The blank subject is dropped, so two are expected after reading back.
    book->setLocSubjects({QStringLiteral("Young women -- Fiction"), QStringLiteral(" "),
        QStringLiteral("City and town life -- Fiction")});
    book->setValue(QStringLiteral("volumeNumber"), QStringLiteral("Vol. 2"));
    book->setValue(QStringLiteral("locClassification"), QStringLiteral("PR4662 .A1"));
    const QString oid = book->oid();
    // No update is called before this. Saving has to fill in the sort keys and whatever the texts
    // need, or the values checked below would be missing from the store.
    ASSERT_TRUE(library.save());

    const auto reader = library.reopened();
    const auto *stored = dynamic_cast<VLBook *>(reader->objectForEntity(QStringLiteral("VLBook"), oid));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(
        stored->authorRoleDicts(), QVariantList({author("Mary Ann Evans", ""), author("Rosemary Ashton", "ed.")}));
    EXPECT_EQ(stored->locSubjects(), QStringList({"Young women -- Fiction", "City and town life -- Fiction"}));
    EXPECT_EQ(stored->firstLocSubject(), QStringLiteral("Young women -- Fiction"));
    EXPECT_EQ(
        stored->authorsWithTypesByLastNameFirstName(), QStringList({"Evans, Mary Ann", "Ashton, Rosemary (ed.)"}));
    EXPECT_EQ(stored->volumeNumberSortable(), QStringLiteral("000002Vol. "));
    // The space already in "PR4662 .A1" is not doubled: the key has one space between 4662 and
    // ".A1".
    EXPECT_EQ(stored->locClassificationSortable(), QStringLiteral("PR 4662 .A1"));
    EXPECT_EQ(stored->titleWithoutLeadingArticle(), QStringLiteral("Middlemarch"));
}

// The dictionary holds the values that are set and leaves out the others, so a missing key means
// no value. Authors appear as role dictionaries, and neither the plain names nor the stored oid
// list is included.
TEST(Book, DictionaryCarriesTheBooksValuesAndLists)
{
    LibraryFixture library;
    VLBook *book = insertBook(library);
    book->setValue(QStringLiteral("isbn"), QStringLiteral("0141439548"));
    book->setValue(QStringLiteral("pages"), 880);
    book->setValue(QStringLiteral("editionNumber"), QStringLiteral("2nd"));
    book->setLocSubjects({QStringLiteral("Fiction")});
    book->setAuthorRoleDicts({author("Mary Ann Evans", "ent.")});

    const QVariantMap dictionary = book->dictionary();
    EXPECT_EQ(dictionary.value("isbn"), QVariant(QStringLiteral("0141439548")));
    EXPECT_EQ(dictionary.value("pages").toLongLong(), 880);
    EXPECT_EQ(dictionary.value("editionNumber"), QVariant(QStringLiteral("2nd")));
    EXPECT_EQ(dictionary.value("locSubjects"), QVariant(QVariantList({"Fiction"})));
    // The corporate role is present here although the display texts hide it, so passing the
    // dictionary on loses nothing.
    EXPECT_EQ(dictionary.value("authorRoleDicts"), QVariant(QVariantList({author("Mary Ann Evans", "ent.")})));
    for (const char *absent : {"lccn", "publisher", "locClassification", "deweyClassNumber", "volumeNumber",
             "placePublished", "authors", "toAuthorData"})
        EXPECT_FALSE(dictionary.contains(QString::fromLatin1(absent))) << absent;
}

// dictionary() and handleDictionary() must be each other's inverse for these values. A new book
// value has to be handled in both, or it is lost when a book is copied this way.
TEST(Book, FullDictionarySetsEveryBookValue)
{
    LibraryFixture library;
    VLBook *source = insertBook(library);
    const QVariantMap values {{"isbn", "9780141439549"}, {"lccn", "2003046290"}, {"pages", 880},
        {"publisher", "Penguin"}, {"placePublished", "London"}, {"editionNumber", "Revised"},
        {"volumeNumber", "Vol. 3"}, {"deweyClassNumber", "823.8"}, {"locClassification", "PR4662 .A1 2003"}};
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        source->setValue(value.key(), value.value());
    source->setLocSubjects({QStringLiteral("Fiction"), QStringLiteral("Provincial life")});
    source->setAuthorRoleDicts({author("Mary Ann Evans"), author("Rosemary Ashton", "ed."), author("Acme", "ent.")});

    VLBook *copy = insertBook(library);
    copy->handleDictionary(source->dictionary());
    // Compared as text, so the page count matches whichever integer type it is returned in.
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        EXPECT_EQ(copy->value(value.key()).toString(), value.value().toString()) << value.key().toStdString();
    // The copy is in the same context, so equal names, roles and subjects must lead to the same
    // records and not to duplicates.
    EXPECT_EQ(copy->authorRoleOids(), source->authorRoleOids());
    EXPECT_EQ(copy->subjectOids(), source->subjectOids());
    // The derived values are rebuilt on the way.
    EXPECT_EQ(copy->volumeNumberSortable(), QStringLiteral("000003Vol. "));
    EXPECT_EQ(copy->locClassificationSortable(), QStringLiteral("PR 4662 .A1 2003"));
    EXPECT_EQ(copy->authorsWithTypes(), QStringList({"Mary Ann Evans", "Rosemary Ashton (ed.)", "Acme"}));

    // Absent keys clear the values and empty the lists.
    copy->handleDictionary({});
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        EXPECT_FALSE(copy->value(value.key()).isValid()) << value.key().toStdString();
    EXPECT_TRUE(copy->authorRoleOids().isEmpty());
    EXPECT_TRUE(copy->locSubjects().isEmpty());
    EXPECT_TRUE(copy->authorsWithTypes().isEmpty());
    EXPECT_TRUE(copy->volumeNumberSortable().isNull());
}

// When both keys are present the role dictionaries are ignored as a whole and not merged: Someone
// Else doesn't appear. The blank name between the two real ones is skipped.
TEST(Book, PlainAuthorNamesWinOverRoleDictionaries)
{
    LibraryFixture library;
    VLBook *book = insertBook(library);
    book->handleDictionary({{"authors", QStringList({"Ann Lee", " ", "Bo Yin"})},
        {"authorRoleDicts", QVariantList({author("Someone Else", "ed.")})}});
    // Each plain name becomes an author with the empty role.
    EXPECT_EQ(book->authorRoleDicts(), QVariantList({author("Ann Lee", ""), author("Bo Yin", "")}));
    EXPECT_EQ(book->authorsWithTypes(), QStringList({"Ann Lee", "Bo Yin"}));
}

TEST(Book, ClearingEmptiesTheClearableValuesOnly)
{
    LibraryFixture library;
    VLBook *book = insertBook(library);
    // The text values that get a placeholder. The last two are there to show that clearing passes
    // them over.
    const QStringList stored = {"isbn", "lccn", "publisher", "deweyClassNumber", "placePublished", "locClassification",
        "editionNumber", "volumeNumber"};
    for (const QString &key : stored)
        book->setValue(key, QStringLiteral("x 1"));
    book->setValue(QStringLiteral("pages"), 12);
    book->setValue(QStringLiteral("title"), QStringLiteral("Kept"));
    book->setLocSubjects({QStringLiteral("Fiction")});
    book->setAuthorRoleDicts({author("Ann Lee")});
    // Builds the sort key and the author texts first, so that the checks after clearing see them
    // disappear instead of finding them never filled.
    book->updateAttributes();

    // An empty list of keys clears nothing.
    book->clearAttributes({});
    EXPECT_EQ(book->value(QStringLiteral("isbn")), QVariant(QStringLiteral("x 1")));
    EXPECT_EQ(book->authors(), QStringList({"Ann Lee"}));

    // Names the edition and the volume as well, so their survival below is due to clearAttributes
    // skipping them and not to their being left out.
    book->clearAttributes({"isbn", "lccn", "pages", "publisher", "deweyClassNumber", "placePublished",
        "locClassification", "locSubjects", "authors", "editionNumber", "volumeNumber"});
    for (const char *cleared :
        {"isbn", "lccn", "pages", "publisher", "deweyClassNumber", "placePublished", "locClassification"})
        EXPECT_FALSE(book->value(QString::fromLatin1(cleared)).isValid()) << cleared;
    // Clearing refreshes the derived values itself: the sort key and the author texts are gone
    // without another update call.
    EXPECT_TRUE(book->locClassificationSortable().isNull());
    EXPECT_TRUE(book->locSubjects().isEmpty());
    EXPECT_TRUE(book->authorRoleOids().isEmpty());
    EXPECT_TRUE(book->authorsWithTypes().isEmpty());
    // The edition and the volume are not among the clearable values.
    EXPECT_EQ(book->value(QStringLiteral("editionNumber")), QVariant(QStringLiteral("x 1")));
    EXPECT_EQ(book->value(QStringLiteral("volumeNumber")), QVariant(QStringLiteral("x 1")));
    EXPECT_EQ(book->title(), QStringLiteral("Kept"));
}

} // namespace
