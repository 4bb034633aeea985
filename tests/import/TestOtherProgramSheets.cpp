/*
 * Drives two import sheets against stores and folders that the tests write. A test lays down the
 * files, opens a library window of one kind and then the sheet, checks the count it shows, presses
 * a button and looks at what the library holds. Files have to be in place before the sheet opens,
 * because the count is checked straight afterwards. Two tests compare the other program's folder
 * before and after, as an import may read it but not change it.
 */
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "OtherProgramSheet.h"
#include "import/readers/VLImportBKStore.h"
#include "model/VLAttributeKeys.h"
#include "platform/VLPropertyList.h"
#include "platform/store/VLStoreQuery.h"

namespace {

using namespace OtherProgramFixtures;

// Book 1 has two copies, book 2 none and book 3 one, so three books are counted and three items
// land as well: 2 + 0 + 1. The list belongs to the first copy of book 1 and the condition to the
// second, which tells the two copies apart.
const char bkRows[] = R"(
INSERT INTO ZBOOK (Z_PK, ZTITLE, ZID) VALUES (1, 'Copied Twice', 'cover');
INSERT INTO ZBOOK (Z_PK, ZTITLE) VALUES (2, 'Never Copied');
INSERT INTO ZBOOK (Z_PK, ZTITLE) VALUES (3, 'Lent Out');
INSERT INTO ZCOPY (ZBOOK, ZLIST) VALUES (1, '1');
INSERT INTO ZCOPY (ZBOOK, ZCONDITION) VALUES (1, 'Worn');
INSERT INTO ZCOPY (ZBOOK) VALUES (3);
INSERT INTO ZCHECKOUT (ZBOOKLENT, ZBORROWER, ZDATELENT, ZDATEDUE) VALUES (3, 'Reader', '0', '86400');
INSERT INTO ZLIST (Z_PK, ZNAME) VALUES (1, 'Shelved Together');
)";

TEST_F(OtherProgramSheet, TheBKSheetCountsBooksAndImportsCopiesCoversLoansAndLists)
{
    writeStore(VLImportBKStore::storePath(folders.bkFolder()), QString::fromLatin1(bkSchema) + bkRows);
    writeFile(folders.bkFolder() + "/Images/cover.book-image", jpeg());
    // Taken after the last write and before the window opens, so a difference at the end comes
    // from the sheet or the import.
    const QMap<QString, QByteArray> before = snapshot(folders.bkFolder());
    openWindow(VLDocumentKind::book());
    ASSERT_NE(openSheet(VLSheetRegistry::importBKControllerName), nullptr);
    EXPECT_EQ(countShown(), countOf(3));
    EXPECT_TRUE(sheet->windowTitle().contains("Tomes"));

    VLDocument *document = shown->library.document;
    const qsizetype items = document->mainList()->itemOids().size();
    QSignalSpy finished(sheet, &QDialog::finished);
    press("importButton");
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
    EXPECT_EQ(document->mainList()->itemOids().size(), items + 3);
    EXPECT_EQ(shown->library.shownTitles().mid(0, 3), QStringList({"Lent Out", "Copied Twice", "Copied Twice"}));
    EXPECT_TRUE(document->isDocumentEdited());

    // Items show in the reverse of the store's order here: book 3, then the second copy of book 1,
    // then its first.
    VLItem *lent = shownItem(0);
    EXPECT_TRUE(lent->isLentOut());
    EXPECT_EQ(lent->lentToName(), "Reader");
    EXPECT_TRUE(lent->isOverdue());
    EXPECT_TRUE(lent->isOwned());
    VLItem *worn = shownItem(1);
    VLItem *listed = shownItem(2);
    EXPECT_EQ(worn->value(VLAttributeKey::condition), "Worn");
    EXPECT_TRUE(listed->hasCoverImage());
    EXPECT_TRUE(worn->hasCoverImage());

    // The cover reaches both copies of the book, while list membership belongs to a copy, so just
    // one of the two oids is in the list.
    VLList *shelved = shown->library.list("Shelved Together");
    ASSERT_NE(shelved, nullptr);
    EXPECT_EQ(shelved->itemOids(), QStringList({listed->value(VLAttributeKey::oid).toString()}));
    EXPECT_EQ(snapshot(folders.bkFolder()), before);
}

TEST_F(OtherProgramSheet, ThePDSheetImportsAMusicStoreInWriteAheadLogModeWithoutTouchingIt)
{
    const QString store = QDir(folders.pdFolder("Album")).filePath("Database.pediadata");
    writeStore(store, QString::fromLatin1(pdSchema) + "INSERT INTO ZENTRY (Z_PK, ZTITLE) VALUES (1, 'Checkpointed');",
        Journal::WriteAheadLog);
    // Stays open until the test ends. SQLite checkpoints and removes the log when the last
    // connection closes, which would move the second entry into the main file.
    VLSqliteDatabase program;
    ASSERT_TRUE(program.open(store));
    // With automatic checkpoints off, entry 2 and its tracks stay in the log. Track B is inserted
    // first but has position 2, so the expected A, B shows that ZPOSITION sets the order.
    ASSERT_TRUE(program.execute("PRAGMA wal_autocheckpoint = 0;"
                                "INSERT INTO ZENTRY (Z_PK, ZTITLE, ZUID) VALUES (2, 'Only In The Log', 'front');"
                                "INSERT INTO ZTRACK (ZENTRY, ZNAME, ZPOSITION) VALUES (2, 'B', 2);"
                                "INSERT INTO ZTRACK (ZENTRY, ZNAME, ZPOSITION) VALUES (2, 'A', 1);"));
    writeFile(folders.pdFolder("Album") + "/Covers/front.jpg", jpeg());
    const QMap<QString, QByteArray> before = snapshot(folders.pdFolder("Album"));

    openWindow(VLDocumentKind::album());
    ASSERT_NE(openSheet(VLSheetRegistry::importPDControllerName), nullptr);
    EXPECT_EQ(countShown(), countOf(2));
    press("importButton");
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(shown->library.shownTitles().mid(0, 2), QStringList({"Only In The Log", "Checkpointed"}));
    VLItem *logged = shownItem(0);
    EXPECT_EQ(logged->value(VLAttributeKey::tracks).toStringList(), QStringList({"A", "B"}));
    EXPECT_TRUE(logged->hasCoverImage());
    EXPECT_EQ(snapshot(folders.pdFolder("Album")), before);
}

TEST_F(OtherProgramSheet, ThePDSheetTakesAPropertyListFromAChosenFolder)
{
    const QDateTime yesterday = QDateTime::currentDateTimeUtc().addDays(-1);
    const QString copied = folders.path("copied from elsewhere");
    QDir().mkpath(copied);
    ASSERT_TRUE(VLPropertyList::writeToFile(copied + "/info.xml",
        QVariantMap {{"Tracks",
            QVariantList {QVariantMap {{"Title", "Bought"}, {"PurchasedAt", "Shop"}, {"BorrowedBy", "Friend"},
                              {"DueDate", yesterday}},
                QVariantMap {{"Title", "Given"}}}}},
        VLPropertyList::Format::Binary));

    openWindow(VLDocumentKind::movie());
    ASSERT_NE(openSheet(VLSheetRegistry::importPDControllerName), nullptr);
    EXPECT_EQ(countShown(), countOf(0));
    shown->answers->path = copied;
    press("chooseButton");
    EXPECT_EQ(countShown(), countOf(2));
    press("importButton");
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(shown->library.shownTitles().mid(0, 2), QStringList({"Given", "Bought"}));
    // The entry with nothing but a title lands as not owned; the one with a shop, a borrower and a
    // past due date lands as owned, lent out and overdue.
    VLItem *given = shownItem(0);
    VLItem *bought = shownItem(1);
    EXPECT_FALSE(given->isOwned());
    EXPECT_TRUE(bought->isOwned());
    EXPECT_TRUE(bought->isLentOut());
    EXPECT_TRUE(bought->isOverdue());
    EXPECT_EQ(bought->value(VLAttributeKey::copies), 1);
}

TEST_F(OtherProgramSheet, ABrokenStoreIsReportedAndNothingLands)
{
    // The file exists, but its bytes do not start with SQLite's header, so it cannot be read as a
    // database.
    writeFile(VLImportBKStore::storePath(folders.bkFolder()), QByteArray(2048, 'x'));
    openWindow(VLDocumentKind::book());
    ASSERT_NE(openSheet(VLSheetRegistry::importBKControllerName), nullptr);
    EXPECT_EQ(countShown(), countOf(0));
    expectImportRefused("Books.books-data");
    press("cancelButton");
}

TEST_F(OtherProgramSheet, AStoreItsProgramKeepsLockedIsReportedAfterTheTimeOut)
{
    const QString store = VLImportBKStore::storePath(folders.bkFolder());
    writeStore(store, QString::fromLatin1(bkSchema) + bkRows);
    openWindow(VLDocumentKind::book());
    ASSERT_NE(openSheet(VLSheetRegistry::importBKControllerName), nullptr);
    EXPECT_EQ(countShown(), countOf(3));

    // The lock is taken after the sheet has counted its books, so it is the import that meets it.
    // The deletion is rolled back and never committed.
    VLSqliteDatabase program;
    ASSERT_TRUE(program.open(store));
    ASSERT_TRUE(program.execute("BEGIN EXCLUSIVE; DELETE FROM ZCOPY;"));
    // Set by a static call, so it outlasts this test. The short value keeps the wait brief, and
    // 5000 is put back for the tests that follow.
    VLStoreQuery::setBusyTimeout(50);
    expectImportRefused("locked");
    VLStoreQuery::setBusyTimeout(5000);
    program.rollback();
    press("cancelButton");
}

TEST_F(OtherProgramSheet, WithoutACatalogueTheSheetCountsNoneAndAnImportEndsNormally)
{
    openWindow(VLDocumentKind::book());
    ASSERT_NE(openSheet(VLSheetRegistry::importPDControllerName), nullptr);
    EXPECT_EQ(countShown(), countOf(0));
    const qsizetype items = shown->library.document->mainList()->itemOids().size();
    // With no store found, the sheet closes as after a success, unlike the broken store, which is
    // refused.
    press("importButton");
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(shown->library.document->mainList()->itemOids().size(), items);
}

} // namespace
