/*
 * Drives the import sheet from its opening to the items that land in the library. A test puts a
 * database store or an XML export where the sheet looks, opens a window of one library kind and
 * the sheet on it, checks the count shown, presses buttons and then inspects the items. The files
 * have to be there before the sheet opens or before a folder is chosen, as the count is checked
 * right after. Imported items are expected at the front of the library, the last one read first.
 */
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "OtherProgramSheet.h"
#include "import/readers/VLImportLMExport.h"
#include "import/readers/VLImportLMStore.h"
#include "model/VLAttributeKeys.h"
#include "platform/VLAddressBook.h"
#include "platform/VLUserDefaults.h"

namespace {

using namespace OtherProgramFixtures;

// %1 is the store's word for the kind and %2 the image as an SQL literal. Two rows are of that
// kind and only the first has a cover, linked by the number 1; the 'Other' row must not be
// counted, so these stores show 2.
const char storeRows[] = R"(
INSERT INTO ZABSTRACTAMAZONATTRIBUTESHOLDER (Z_ENT, ZTYPE, ZTITLE, ZCOVERIMAGE) VALUES (6, '%1', 'Stored First', 1);
INSERT INTO ZABSTRACTAMAZONATTRIBUTESHOLDER (Z_ENT, ZTYPE, ZTITLE) VALUES (6, '%1', 'Stored Second');
INSERT INTO ZABSTRACTAMAZONATTRIBUTESHOLDER (Z_ENT, ZTYPE, ZTITLE) VALUES (6, 'Other', 'Another Kind');
INSERT INTO ZLAZYCOVERIMAGEDATA (ZCOVERIMAGE, ZCOMPRESSEDIMAGEDATA) VALUES (1, %2);
)";

// People of the address book: one with a UID, one exported from another address book with only a
// last name, and one without names.
const char cards[] = "BEGIN:VCARD\nVERSION:3.0\nUID:person-a\nN:Reader;Ada;;;\nEMAIL:other@example.org\n"
                     "EMAIL;TYPE=INTERNET,pref:ada@example.org\nEND:VCARD\n"
                     "BEGIN:VCARD\nVERSION:3.0\nX-ABUID:5F3C-77AB:ABPerson\nN:Lastonly;;;;\n"
                     "EMAIL:last@example.org\nEND:VCARD\n"
                     "BEGIN:VCARD\nVERSION:3.0\nUID:nameless\nN:;;;;\nFN:Nameless\nEMAIL:who@example.org\nEND:VCARD\n";

// Five music elements, with loans covering one case each: u1 is overdue, 'nope' matches no item
// and u5 is a book that an album import leaves out. The second, empty person-a must not undo the
// loan of the first, and Epsilon has no uuid a loan could name.
const char musicExport[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<library>
<items>
  <music title="Alpha" uuid="u1" purchaseDate="02-01-2020"><notes> Liner notes </notes></music>
  <music fullTitle="Beta" uuid="u2"/>
  <book title="Not Music" uuid="u5"/>
  <music title="Gamma" uuid="u3"/>
  <music title="Delta" uuid="u4"/>
  <music title="Epsilon"/>
</items>
<borrowers>
  <borrower id="person-a"><loan mediaID="u1" dueDate="01-01-2000"/><loan mediaID="nope"/><loan mediaID="u5"/></borrower>
  <borrower id="5F3C-77AB:ABPerson"><loan mediaID="u2" dueDate="01-01-2099"/></borrower>
  <borrower id="nameless"><loan mediaID="u3" dueDate="05-05-2099"/></borrower>
  <borrower id="not-in-the-address-book"><loan mediaID="u4" dueDate="05-05-2099"/></borrower>
  <borrower><loan mediaID="u4"/></borrower>
  <borrower id="person-a"/>
</borrowers>
</library>
)";

class LMSheet : public OtherProgramSheet
{
protected:
    void SetUp() override
    {
        // Ada's card lists another address before the one marked pref, so a test can tell the
        // preferred address from the first.
        writeFile(folders.path("contacts/people.vcf"), cards);
        VLUserDefaults::standardUserDefaults().setObject(VLAddressBook::folderKey, folders.path("contacts"));
    }
    // The setting is kept outside the fixture, so it is removed again for the tests that follow.
    void TearDown() override { VLUserDefaults::standardUserDefaults().removeObject(VLAddressBook::folderKey); }

    void writeLmStore(const QString &path, const QString &storeType)
    {
        // Both places are filled by one arg call, so a percent sign inside one value can't be
        // taken for a place of the other.
        writeStore(
            path, QString::fromLatin1(lmSchema) + QString::fromLatin1(storeRows).arg(storeType, blobLiteral(jpeg())));
    }
    // The window has to be opened before the sheet. The base call is qualified because this
    // overload hides the inherited name.
    QDialog *openSheet(const VLDocumentKind &kind)
    {
        openWindow(kind);
        return OtherProgramSheet::openSheet(VLSheetRegistry::importLMControllerName);
    }
};

// The export holds three books and the store two, so a count of 2 tells which one was read.
TEST_F(LMSheet, TheStoreWinsOverTheExportInABookLibrary)
{
    writeLmStore(folders.lmStore(), "Book");
    writeFile(VLImportLMExport::exportPath(folders.lmExportFolder()),
        "<library><items><book title='Exported'/><book title='Exported Too'/><book title='And "
        "Three'/></items></library>");
    // Compared again at the end, to show that importing leaves the other program's files as they
    // were.
    const QMap<QString, QByteArray> before = snapshot(folders.dataFolder());
    ASSERT_NE(openSheet(VLDocumentKind::book()), nullptr);
    EXPECT_TRUE(sheet->windowTitle().contains("Mediashelf Ledger"));
    EXPECT_EQ(countShown(), countOf(2));

    const qsizetype items = itemCount();
    // Has to be connected before the press, or the signal is missed. Its argument 1 is
    // QDialog::Accepted.
    QSignalSpy finished(sheet, &QDialog::finished);
    press("importButton");
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
    EXPECT_EQ(itemCount(), items + 2);
    EXPECT_EQ(shown->library.shownTitles().mid(0, 2), QStringList({"Stored Second", "Stored First"}));
    EXPECT_TRUE(shownItem(1)->hasCoverImage());
    EXPECT_FALSE(shownItem(0)->hasCoverImage());
    EXPECT_TRUE(shownItem(0)->isOwned());
    EXPECT_FALSE(shownItem(0)->isLentOut());
    EXPECT_TRUE(shown->library.document->isDocumentEdited());
    EXPECT_EQ(snapshot(folders.dataFolder()), before);
}

TEST_F(LMSheet, ADatabaseFolderWithoutAStoreHidesTheExportAndImportsNothing)
{
    // The folder alone, with no store in it, is enough to keep the export from being used.
    QDir().mkpath(folders.lmDatabaseFolder());
    writeFile(VLImportLMExport::exportPath(folders.lmExportFolder()),
        "<library><items><book title='Exported'/></items></library>");
    ASSERT_NE(openSheet(VLDocumentKind::book()), nullptr);
    EXPECT_EQ(countShown(), countOf(0));
    const qsizetype items = itemCount();
    // Importing nothing still closes the sheet and is not reported as an error.
    press("importButton");
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(itemCount(), items);
}

TEST_F(LMSheet, TheExportOfAMusicLibraryLandsItsAlbumsAndTheirLoans)
{
    writeFile(VLImportLMExport::exportPath(folders.lmExportFolder()), musicExport);
    writeFile(folders.lmExportFolder() + "/Images/Plain Covers/u1.jpg", jpeg());
    ASSERT_NE(openSheet(VLDocumentKind::album()), nullptr);
    EXPECT_EQ(countShown(), countOf(5));
    const qsizetype items = itemCount();
    press("importButton");
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(itemCount(), items + 5);
    // Document order, each put in front in turn.
    EXPECT_EQ(shown->library.shownTitles().mid(0, 5), QStringList({"Epsilon", "Delta", "Gamma", "Beta", "Alpha"}));
    VLItem *epsilon = shownItem(0);
    VLItem *delta = shownItem(1);
    VLItem *gamma = shownItem(2);
    VLItem *beta = shownItem(3);
    VLItem *alpha = shownItem(4);

    EXPECT_TRUE(alpha->isOwned());
    // Beta has no purchaseDate, and only that date makes an exported item owned.
    EXPECT_FALSE(beta->isOwned());
    EXPECT_TRUE(alpha->hasCoverImage());
    EXPECT_FALSE(beta->hasCoverImage());
    EXPECT_EQ(alpha->value(VLAttributeKey::notes), "Liner notes");
    EXPECT_EQ(alpha->value(VLAttributeKey::copies), 1);

    EXPECT_TRUE(alpha->isLentOut());
    // The card's N field holds the last name first, "Reader;Ada", and the parts are turned round.
    EXPECT_EQ(alpha->lentToName(), "Ada Reader");
    EXPECT_EQ(alpha->lentToEmail(), "ada@example.org");
    EXPECT_TRUE(alpha->isOverdue());
    // This borrower's id matches the card's X-ABUID, as the card has no UID.
    EXPECT_EQ(beta->lentToName(), "Lastonly");
    EXPECT_EQ(beta->lentToEmail(), "last@example.org");
    EXPECT_EQ(beta->dateDue().date(), QDate(2099, 1, 1));
    EXPECT_FALSE(beta->isOverdue());
    // A person without names lends under no name, and the due date still holds.
    EXPECT_TRUE(gamma->lentToName().isEmpty());
    // The card does have an FN and an address, but with an empty N neither is used.
    EXPECT_TRUE(gamma->lentToEmail().isEmpty());
    EXPECT_EQ(gamma->dateDue().date(), QDate(2099, 5, 5));
    // A borrower missing from the address book, or without an id, lends nothing.
    EXPECT_FALSE(delta->isLentOut());
    EXPECT_FALSE(delta->dateDue().isValid());
    EXPECT_FALSE(epsilon->isLentOut());
}

TEST_F(LMSheet, WithoutAnAddressBookNothingIsLent)
{
    // Replaces the folder given by SetUp with one that was never created.
    VLUserDefaults::standardUserDefaults().setObject(VLAddressBook::folderKey, folders.path("no contacts"));
    writeFile(VLImportLMExport::exportPath(folders.lmExportFolder()), musicExport);
    ASSERT_NE(openSheet(VLDocumentKind::album()), nullptr);
    press("importButton");
    for (int row = 0; row < 5; ++row) {
        EXPECT_FALSE(shownItem(row)->isLentOut()) << row;
        EXPECT_FALSE(shownItem(row)->dateDue().isValid()) << row;
    }
}

TEST_F(LMSheet, AMovieLibraryTakesAStoreFromAChosenFolder)
{
    const QString copied = folders.path("copied from elsewhere");
    writeLmStore(VLImportLMStore::storePath(copied), "Movie");
    ASSERT_NE(openSheet(VLDocumentKind::movie()), nullptr);
    EXPECT_EQ(countShown(), countOf(0));
    // The answer for the folder question has to be set before the button is pressed. Until then
    // the count is 0, because the store lies outside the searched folders.
    shown->answers->path = copied;
    press("chooseButton");
    EXPECT_EQ(countShown(), countOf(2));
    press("importButton");
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(shown->library.shownTitles().mid(0, 2), QStringList({"Stored Second", "Stored First"}));
    EXPECT_TRUE(shownItem(1)->hasCoverImage());
}

TEST_F(LMSheet, AChosenFolderMayHoldTheExport)
{
    const QString copied = folders.path("exported");
    writeFile(VLImportLMExport::exportPath(copied), "<library><items><movie title='Chosen'/></items></library>");
    ASSERT_NE(openSheet(VLDocumentKind::movie()), nullptr);
    shown->answers->path = copied;
    press("chooseButton");
    EXPECT_EQ(countShown(), countOf(1));
    press("importButton");
    EXPECT_EQ(shown->library.shownTitles().value(0), "Chosen");
    // The export gives no purchase date, so the item isn't owned.
    EXPECT_FALSE(shownItem(0)->isOwned());
}

TEST_F(LMSheet, ABrokenExportIsReportedAndNothingLands)
{
    // The reader refuses a document type, so the count shows 0 and the reason comes up only when
    // importing is tried.
    writeFile(VLImportLMExport::exportPath(folders.lmExportFolder()),
        "<!DOCTYPE library [<!ENTITY e 'x'>]><library><items><music title='&e;'/></items></library>");
    ASSERT_NE(openSheet(VLDocumentKind::album()), nullptr);
    EXPECT_EQ(countShown(), countOf(0));
    expectImportRefused("Library Media Data.xml");
    // The sheet stays open after a refusal and has to be closed by the test.
    press("cancelButton");
}

TEST_F(LMSheet, ABrokenStoreIsReportedAndNothingLands)
{
    // Bytes without the SQLite header, so the file exists but can't be read as a database.
    writeFile(folders.lmStore(), QByteArray(4096, 'x'));
    ASSERT_NE(openSheet(VLDocumentKind::book()), nullptr);
    expectImportRefused("Mediashelf Ledger Store");
    press("cancelButton");
}

} // namespace
