/*
 * Writes a book store from SQL text into a searched folder, reads it with the BK store reader and
 * checks the records, covers and lists that come out. The fixture makes a fresh store and picture
 * files for each of its tests. A test calls read() first, which keeps the records in the fixture,
 * and then looks them up by title through record() or by position. The two plain tests at the end
 * write stores of their own, one with an unused list and one that lacks tables.
 */
#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include "OtherProgramFixtures.h"
#include "import/readers/VLImportBKStore.h"
#include "model/VLAttributeKeys.h"

namespace {

using namespace OtherProgramFixtures;

// Seconds after 1 January 2001 UTC for a day of 2024 at noon UTC.
QString secondsOf(int month, int day)
{
    // The tests compare only the date of a loan, and noon keeps that date the same in zones less
    // than twelve hours from UTC.
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return QString::number(reference.secsTo(QDateTime(QDate(2024, month, day), QTime(12, 0), Qt::UTC)));
}

// Books carry fixed keys because copies, feedback, loans and lists refer to them by number. Book 1
// has two copies and book 2 none; books 3 to 6 vary the rating, inscription and cover name; book 7
// names one list while its copy names another. %3 occurs twice, and both places get the June date.
const QString rows = QStringLiteral(R"(
INSERT INTO ZBOOK (Z_PK, ZTITLE, ZISBN, ZAUTHORS, ZEDITORS, ZKEYWORDS, ZLENGTH, ZID, ZLIST, ZPUBLISHDATE)
    VALUES (1, 'Two Copies', '9780000000001', 'Ann One; ;Bob Two ', 'Ed Itor', ' sea; ; ships ', '320 pages', 'cover', NULL,
            '86400.5');
INSERT INTO ZBOOK (Z_PK, ZTITLE) VALUES (2, 'No Copy');
INSERT INTO ZBOOK (Z_PK, ZTITLE, ZID) VALUES (3, 'Stars', '../outside');
INSERT INTO ZBOOK (Z_PK, ZTITLE, ZID) VALUES (4, 'Seven', 'missing');
INSERT INTO ZBOOK (Z_PK, ZTITLE, ZID) VALUES (5, 'Minus', 'link');
INSERT INTO ZBOOK (Z_PK, ZTITLE, ZID) VALUES (6, 'Empty', '/etc/passwd');
INSERT INTO ZBOOK (Z_PK, ZTITLE, ZLIST) VALUES (7, 'Listed By Book', '2');
INSERT INTO ZCOPY (ZBOOK, ZCONDITION, ZLOCATION, ZSOURCE, ZINSCRIPTION, ZDATEACQUIRED, ZLIST)
    VALUES (1, 'Fine', 'Shelf 1', 'Fair', 'To Ann', '86400.5', '1');
INSERT INTO ZCOPY (ZBOOK, ZCONDITION, ZLOCATION, ZSOURCE, ZINSCRIPTION, ZLIST) VALUES (1, '  ', 'Shelf 2', NULL, 'false', ' ');
INSERT INTO ZCOPY (ZBOOK, ZINSCRIPTION) VALUES (3, '   ');
INSERT INTO ZCOPY (ZBOOK) VALUES (4);
INSERT INTO ZCOPY (ZBOOK) VALUES (5);
INSERT INTO ZCOPY (ZBOOK) VALUES (6);
INSERT INTO ZCOPY (ZBOOK, ZLIST) VALUES (7, '3');
INSERT INTO ZFEEDBACK (ZBOOK, ZCOMMENTS, ZRATING) VALUES (1, 'Loved it', NULL);
INSERT INTO ZFEEDBACK (ZBOOK, ZCOMMENTS, ZRATING) VALUES (3, '  ', '☆☆☆');
INSERT INTO ZFEEDBACK (ZBOOK, ZRATING) VALUES (4, '7');
INSERT INTO ZFEEDBACK (ZBOOK, ZRATING) VALUES (5, '-2');
INSERT INTO ZFEEDBACK (ZBOOK, ZRATING) VALUES (6, '');
INSERT INTO ZCHECKOUT (ZBOOKLENT, ZBORROWER, ZDATELENT, ZDATEDUE) VALUES (1, 'March Reader', '%1', '%2');
INSERT INTO ZCHECKOUT (ZBOOKLENT, ZBORROWER, ZDATELENT) VALUES (1, 'June Reader', '%3');
INSERT INTO ZCHECKOUT (ZBOOKLENT, ZBORROWER, ZDATELENT) VALUES (3, '   ', '%3');
INSERT INTO ZLIST (Z_PK, ZNAME) VALUES (1, 'Zeta');
INSERT INTO ZLIST (Z_PK, ZNAME) VALUES (2, 'Alpha');
INSERT INTO ZLIST (Z_PK, ZNAME) VALUES (3, '  ');
)")
                         .arg(secondsOf(3, 1), secondsOf(4, 1), secondsOf(6, 1));

class BKStore : public ::testing::Test
{
protected:
    SearchedFolders folders;
    // Initialised from folders, which therefore has to stay declared above it.
    QString folder = folders.bkFolder();

    void SetUp() override
    {
        // The schema goes first, since the inserts need its tables.
        writeStore(VLImportBKStore::storePath(folder), QString::fromLatin1(bkSchema) + rows);
        writeFile(folder + "/Images/cover.book-image", jpeg());
        writeFile(folders.path("outside.book-image"), jpeg());
        writeFile(folders.path("secret.book-image"), jpeg());
        // The link itself lies inside Images but its target does not. The target is a real
        // picture, so a cover would appear if only the link's own place were checked.
        QFile::link(folders.path("secret.book-image"), folder + "/Images/link.book-image");
    }

    // The records by title, in store order.
    QList<VLImportRecord> records;
    // Keeps the records for record(), which finds nothing until this has run.
    VLImportBKStore::Reading read()
    {
        VLImportBKStore::Reading reading = VLImportBKStore::read(folder);
        records = reading.records.records;
        return reading;
    }
    // Finds the record with this title at position which, counted from 0. The count goes down only
    // on a matching title, because && stops before it otherwise: for which = 1 the first match
    // sees 1 and is passed over, the second sees 0 and is returned. Without such a record the map
    // is empty.
    QVariantMap record(const QString &title, int which = 0) const
    {
        for (const auto &record : records) {
            if (record.attributes.value(VLAttributeKey::title) == title && which-- == 0)
                return record.attributes;
        }
        return {};
    }
};

TEST_F(BKStore, CountsBooksAndMakesOneRecordPerCopy)
{
    // Counts books, not copies. The seven records below agree only by their sum: book 1 gives two,
    // book 2 gives none and the other five give one each.
    EXPECT_EQ(VLImportBKStore::countBooks(folder), 7);
    read();
    QStringList titles;
    for (const auto &record : records)
        titles.append(record.attributes.value(VLAttributeKey::title).toString());
    EXPECT_EQ(titles, QStringList({"Two Copies", "Two Copies", "Stars", "Seven", "Minus", "Empty", "Listed By Book"}));

    const QVariantMap first = record("Two Copies");
    const QVariantMap second = record("Two Copies", 1);
    EXPECT_EQ(first.value(VLAttributeKey::isbn), second.value(VLAttributeKey::isbn));
    EXPECT_EQ(first.value(VLAttributeKey::condition), "Fine");
    // The second copy's condition is two blanks, which counts as no value and leaves the key out,
    // as the NULL source does further down.
    EXPECT_FALSE(second.contains(VLAttributeKey::condition));
    EXPECT_EQ(first.value(VLAttributeKey::location), "Shelf 1");
    EXPECT_EQ(second.value(VLAttributeKey::location), "Shelf 2");
    EXPECT_EQ(first.value(VLAttributeKey::source), "Fair");
    EXPECT_FALSE(second.contains(VLAttributeKey::source));
    // The store holds 86400.5 seconds, one day and a half second after the reference; the half
    // second is dropped.
    EXPECT_EQ(
        first.value(VLAttributeKey::dateObtained).toDateTime(), QDateTime(QDate(2001, 1, 2), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(first.value(VLAttributeKey::dateObtainedBitFlag), 0);
    EXPECT_FALSE(second.contains(VLAttributeKey::dateObtained));
    // Stored as the text "320 pages", from which only the number is kept.
    EXPECT_EQ(first.value(VLAttributeKey::pages), 320);
    EXPECT_EQ(first.value(VLAttributeKey::notes), "Loved it");
    EXPECT_FALSE(record("Stars").contains(VLAttributeKey::notes));
}

TEST_F(BKStore, ReadsRatingsInscriptionsKeywordsAndRoles)
{
    read();
    const struct
    {
        const char *title;
        // Stars are counted, so ☆☆☆ is 3. Numbers are held between 0 and 5: 7 becomes 5 and -2
        // becomes 0. A NULL or empty rating is 0.
        int rating;
        // An empty QVariant means that the key is absent, as for copies with a NULL inscription. A
        // text such as "To Ann" gives true, a blank one false.
        QVariant signedFlag;
    } cases[] = {
        {"Two Copies", 0, true},
        {"Stars", 3, false},
        {"Seven", 5, {}},
        {"Minus", 0, {}},
        {"Empty", 0, {}},
    };
    for (const auto &expected : cases) {
        // this-> is needed because the new variable hides the method of the same name.
        const QVariantMap record = this->record(expected.title);
        EXPECT_EQ(record.value(VLAttributeKey::rating), expected.rating) << expected.title;
        EXPECT_EQ(record.value(VLAttributeKey::signedFlag), expected.signedFlag) << expected.title;
    }
    // The inscription is the word "false", which must not count as a signature just because it is
    // text.
    EXPECT_EQ(record("Two Copies", 1).value(VLAttributeKey::signedFlag), false);

    const QVariantMap book = record("Two Copies");
    // The store has ' sea; ; ships ', so parts are trimmed and the blank one is dropped.
    EXPECT_EQ(book.value(VLAttributeKey::keywords).toStringList(), QStringList({"sea", "ships"}));
    const QVariantList authors = book.value(VLAttributeKey::authorRoleDicts).toList();
    // Two authors remain after the blank one is dropped, and the editor follows them with a role
    // of its own.
    ASSERT_EQ(authors.size(), 3);
    EXPECT_EQ(authors.at(0), QVariantMap({{"name", "Ann One"}, {"role", ""}}));
    EXPECT_EQ(authors.at(1), QVariantMap({{"name", "Bob Two"}, {"role", ""}}));
    EXPECT_EQ(authors.at(2), QVariantMap({{"name", "Ed Itor"}, {"role", "ed."}}));
    EXPECT_FALSE(record("Stars").contains(VLAttributeKey::authorRoleDicts));
    EXPECT_FALSE(record("Stars").contains(VLAttributeKey::keywords));
}

TEST_F(BKStore, EachBookLandsWithItsLatestLoan)
{
    read();
    // Loans belong to the book and not to a copy, so both copies show the same one.
    for (int copy : {0, 1}) {
        const QVariantMap book = record("Two Copies", copy);
        EXPECT_EQ(book.value(VLAttributeKey::lentToName), "June Reader");
        EXPECT_EQ(book.value(VLAttributeKey::dateLent).toDateTime().date(), QDate(2024, 6, 1));
        // The March loan has a due date and the June loan has none, so a date here would have come
        // from the wrong loan.
        EXPECT_FALSE(book.contains(VLAttributeKey::dateDue));
    }
    // A blank borrower lends nothing.
    EXPECT_FALSE(record("Stars").contains(VLAttributeKey::lentToName));
}

TEST_F(BKStore, OnlyACoverFileInsideImagesIsTaken)
{
    read();
    EXPECT_EQ(records.at(0).cover.data, jpeg());
    EXPECT_EQ(records.at(0).cover.url, folder + "/Images/cover.book-image");
    // "../outside", a missing file, a link out of the folder and an absolute path give no cover.
    ASSERT_EQ(records.size(), 7);
    // Positions 2 to 5 are Stars, Seven, Minus and Empty, which name the four covers that must not
    // be taken.
    for (qsizetype index = 2; index <= 5; ++index) {
        EXPECT_TRUE(records.at(index).cover.data.isEmpty())
            << records.at(index).attributes.value(VLAttributeKey::title).toString().toStdString();
    }
}

TEST_F(BKStore, ListsAreMadeByNameWithTheCopiesThatNameThem)
{
    const VLImportBKStore::Reading reading = read();
    ASSERT_EQ(reading.lists.size(), 3);
    // A blank name sorts first and makes a list without one; a book's list wins over its copy's.
    EXPECT_EQ(reading.lists.at(0).name, "");
    EXPECT_TRUE(reading.lists.at(0).records.isEmpty());
    EXPECT_EQ(reading.lists.at(1).name, "Alpha");
    // The numbers are positions in the records, not keys of the store. Listed By Book is record 6;
    // its book names list 2 and its copy list 3, so it goes to Alpha and the blank list stays
    // empty.
    EXPECT_EQ(reading.lists.at(1).records, QList<qsizetype>({6}));
    EXPECT_EQ(reading.lists.at(2).name, "Zeta");
    // Only the first copy names this list; the second has a blank in its place.
    EXPECT_EQ(reading.lists.at(2).records, QList<qsizetype>({0}));
}

TEST(BKStoreLists, NoListIsMadeWhenNoCopyBelongsToOne)
{
    SearchedFolders folders;
    writeStore(VLImportBKStore::storePath(folders.bkFolder()),
        QString::fromLatin1(bkSchema)
            + "INSERT INTO ZBOOK (Z_PK, ZTITLE) VALUES (1, 'Alone'); INSERT INTO ZCOPY (ZBOOK) VALUES (1);"
              "INSERT INTO ZLIST (Z_PK, ZNAME) VALUES (1, 'Unused');");
    const VLImportBKStore::Reading reading = VLImportBKStore::read(folders.bkFolder());
    // Shows that the store was read, so the missing lists are not the result of a failure.
    EXPECT_EQ(reading.records.records.size(), 1);
    EXPECT_TRUE(reading.lists.isEmpty());
}

TEST(BKStoreFailures, AStoreWithoutItsTablesIsAFailureAndGivesNoRecords)
{
    SearchedFolders folders;
    // ZCOPY is there and has a row, but the ZBOOK table is not, so a copy cannot be joined to its
    // book.
    writeStore(VLImportBKStore::storePath(folders.bkFolder()),
        "CREATE TABLE ZCOPY (Z_PK INTEGER PRIMARY KEY, ZBOOK INTEGER); INSERT INTO ZCOPY (ZBOOK) VALUES (1);");
    const VLImportBKStore::Reading reading = VLImportBKStore::read(folders.bkFolder());
    EXPECT_TRUE(reading.records.records.isEmpty());
    // The message has to name both the store file and the missing table.
    EXPECT_TRUE(reading.records.failure.contains("Books.books-data")) << reading.records.failure.toStdString();
    EXPECT_TRUE(reading.records.failure.contains("ZBOOK")) << reading.records.failure.toStdString();
}

} // namespace
