/*
 * Follows exports through the library window to real files and folders, and through closing and
 * reopening the library. The fixture opens the sample books; its helpers show a kind in the sheet,
 * add HTML columns, end the save panel and reopen the library from its package, so that a test can
 * tell stored choices from those merely held in memory. Folder exports are checked for their
 * content and for what stands beside them, including after a replaced or failed export. Where a
 * browser is found, the written pages are also rendered and sampled by colour; the checks on files
 * come first, so they run without one.
 */
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "ExportTesting.h"
#include "FolderExportTesting.h"
#include "HTMLPageSampling.h"
#include "HeadlessBrowser.h"
#include "MusicPlayerTesting.h"
#include "ScopedTmpfs.h"
#include "TestSupport.h"
#include "WindowLibrary.h"
#include "app/VLMainMenu.h"
#include "app/VLMenuTag.h"
#include "export/VLExportController.h"
#include "export/VLExportCoverImagesController.h"
#include "export/VLExportToHTMLController.h"
#include "export/writers/VLExportFolder.h"
#include "model/VLList.h"
#include "widgets/VLAttributeCheckboxGrid.h"
#include "widgets/VLCheckboxButton.h"
#include "widgets/VLNamedImages.h"
#include "window/VLListPickerController.h"

using namespace ExportTesting;

namespace {

// The sample book library in its window, the export wing registered.
class ExportPath : public ::testing::Test
{
protected:
    // Assigns and checks in one step; when the window does not open, the test body is not run.
    void SetUp() override { ASSERT_NE(window = library.open(), nullptr); }

    // Opens the sheet and shows the kind.
    VLExportConfigurationController *openSheet(int kind)
    {
        window->exportItems();
        VLExportConfigurationController *sheet = exportSheet(*window);
        // Reported without stopping, since a function that returns a pointer cannot use ASSERT;
        // callers have to check the result before using it.
        EXPECT_NE(sheet, nullptr);
        if (sheet)
            sheet->kindButton(kind)->click();
        return sheet;
    }
    // Chooses the path in the open save panel and ends it, as typing the name and Save do.
    void savePanelChooses(const QString &path, int result = QDialog::Accepted)
    {
        QFileDialog *panel = window->savePanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        panel->selectFile(path);
        // done() is protected in QFileDialog and public in QDialog, hence the cast. Calling it
        // ends the panel with the given result without a click on its buttons.
        static_cast<QDialog *>(panel)->done(result);
    }

    // The HTML kind of the open sheet, its columns added by the pop-up and the Add button.
    VLExportToHTMLController *htmlKind(VLExportConfigurationController *sheet, const QStringList &columns = {})
    {
        // The cast is unchecked and relies on the tag: the controller at htmlTag has to be the
        // HTML one. Without columns the method merely fetches it.
        auto *html = static_cast<VLExportToHTMLController *>(sheet->controllerAt(htmlTag));
        for (const QString &name : columns) {
            // findText gives -1 for a name that is not in the pop-up, and columns already in use
            // are missing from it, so a name may be added only once.
            html->columnPopUpButton()->setCurrentIndex(html->columnPopUpButton()->findText(name));
            QTest::mouseClick(html->addColumnButton(), Qt::LeftButton);
        }
        return html;
    }
    // Closes the library and opens it again from its package, so that only what was stored
    // survives. Pointers to the old window, sheet and controllers must not be used afterwards.
    void reopen()
    {
        // The document is closed while its window still exists; only then is the window deleted.
        library.documents.closeDocument(library.document);
        delete window;
        // Cleared so that the library does not keep a pointer to the deleted window.
        library.window = nullptr;
        window = library.open();
        ASSERT_NE(window, nullptr);
    }

    static constexpr int coverImagesTag = 1;
    static constexpr int htmlTag = 3;
    // Comes before the library, so the export wing is registered before the window opens and is
    // released after the library.
    RegisteredExport registered;
    WindowLibrary library;
    VLLibraryWindow *window = nullptr;
    // Deletes itself and the exports in it when the test ends.
    QTemporaryDir exports;
};

} // namespace

TEST_F(ExportPath, TickedTitleAndAuthorsAreWrittenAndTickedAgainAfterReopening)
{
    VLExportConfigurationController *sheet = openSheet(0);
    ASSERT_NE(sheet, nullptr);
    auto *text = static_cast<VLExportController *>(sheet->controllerAt(0));
    VLAttributeCheckboxGrid *grid = text->columnMatrix();
    // Nothing is cleared first: the sample library starts with no ticked keys, and the two clicks
    // turn on just these boxes.
    for (const char *key : {"authors", "title"})
        QTest::mouseClick(grid->cell(int(text->attributes().indexOf(QLatin1String(key)))), Qt::LeftButton);
    QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
    savePanelChooses(exports.filePath("books"));

    // One book has two authors and the others have none, so the authors take two columns and the
    // other rows end in two empty fields, the title followed by two tabs. The rows are expected in
    // the order of the sample items.
    QString expected = QStringLiteral("Title\tAuthors1\tAuthors2\n");
    for (const SampleLibrary::Item &item : SampleLibrary::items()) {
        const QString title = QString::fromUtf8(item.title);
        expected += title == "The Hobbit" ? title + "\tJ. R. R. Tolkien\tChristopher Tolkien\n" : title + "\t\t\n";
    }
    EXPECT_EQ(QString::fromUtf8(readAll(exports.filePath("books.txt"))), expected);
    EXPECT_EQ(window->exportWarning(), nullptr);

    // Closing and opening again makes the check below read the stored keys and not the state of
    // the old sheet.
    library.documents.closeDocument(library.document);
    delete window;
    library.window = nullptr;
    window = library.open();
    ASSERT_NE(window, nullptr);
    sheet = openSheet(0);
    ASSERT_NE(sheet, nullptr);
    text = static_cast<VLExportController *>(sheet->controllerAt(0));
    EXPECT_EQ(text->attributesToExport(), (QStringList {"authors", "title"}));
    // Looks at the boxes themselves, besides the list of keys, as the two could disagree. This
    // list follows the order of the grid.
    QStringList ticked;
    for (int tag = 0; tag < text->attributes().size(); ++tag) {
        if (text->columnMatrix()->cell(tag)->isChecked())
            ticked.append(text->attributes().at(tag));
    }
    EXPECT_EQ(ticked, (QStringList {"authors", "title"}));
    sheet->cancelButton()->click();
}

// Does not use the fixture, whose SetUp opens the window at once: here the two books and their
// list must be in the package before that.
TEST(ExportBibliographies, BibtexAndMlaThroughTheSheetGiveTheLibrarysFiles)
{
    RegisteredExport registered;
    WindowLibrary library;
    // The two books of the bibliography files, on a list of their own.
    library.package.change([](VLManagedObjectContext &context) {
        const auto [first, second] = insertBibliographyBooks(context);
        VLList *list = VLList::createInManagedObjectContext(context, 3);
        list->setValue(VLList::nameKey, QStringLiteral("Bibliography"));
        list->setItemOids({first->oid(), second->oid()});
        list->updateListData();
    });
    VLLibraryWindow *window = library.open();
    ASSERT_NE(window, nullptr);
    QTemporaryDir exports;

    // The tag of the kind in the sheet, the name to save under, and the fixture file that the
    // result must equal.
    struct Case
    {
        int kind;
        const char *file;
        const char *fixture;
    };
    for (const Case &entry :
        {Case {5, "books.bib", "document/two-books.bib"}, Case {6, "books.rtf", "document/two-books-mla.rtf"}}) {
        window->exportItems();
        VLExportConfigurationController *sheet = exportSheet(*window);
        ASSERT_NE(sheet, nullptr);
        // Without this the export would cover more than the two books of the fixture files.
        chooseOnlyList(*sheet, *library.document, library.list("Bibliography"));
        sheet->kindButton(entry.kind)->click();
        QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
        QFileDialog *panel = window->savePanel();
        ASSERT_NE(panel, nullptr);
        panel->selectFile(exports.filePath(QLatin1String(entry.file)));
        static_cast<QDialog *>(panel)->done(QDialog::Accepted);
        // Compares all the bytes, so line breaks and encoding count too.
        EXPECT_EQ(
            readAll(exports.filePath(QLatin1String(entry.file))), VLTest::fixtureData(QLatin1String(entry.fixture)))
            << entry.file;
    }
}

TEST_F(ExportPath, HTMLColumnsAndLinksSurviveExportOrCancelAndReopening)
{
    // One round ends with Export and one with Cancel; the columns must be kept in both.
    for (const int result : {int(QDialog::Accepted), int(QDialog::Rejected)}) {
        SCOPED_TRACE(result == QDialog::Accepted ? "Export" : "Cancel");
        VLExportConfigurationController *sheet = openSheet(htmlTag);
        ASSERT_NE(sheet, nullptr);
        VLExportToHTMLController *html = htmlKind(sheet);
        // Drops whatever columns the view holds, so that the two added next are the only ones.
        html->reset();
        htmlKind(sheet, {"Title", "Cover"});
        // The checkbox acts on the selected row, so row 0, Title, has to be selected before the
        // click; Cover keeps its link off.
        html->columnTableView()->selectRow(0);
        html->clickColumnCheckbox();
        QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
        // The result is part of the name, 1 for Accepted and 0 for Rejected, so the folder of the
        // first round cannot pass for one written by the second.
        savePanelChooses(exports.filePath(QStringLiteral("site-%1").arg(result)), result);
        EXPECT_EQ(QFileInfo::exists(exports.filePath(QStringLiteral("site-%1/index.html").arg(result))),
            result == QDialog::Accepted);

        // The old sheet and controller go with the window, which is why both are fetched again.
        reopen();
        sheet = openSheet(htmlTag);
        html = htmlKind(sheet);
        EXPECT_EQ(html->columnsUsed(),
            (QList<VLExportToHTMLController::Column> {{"title", "Title", true}, {"cover", "Cover", false}}));
        // A column in use is taken out of the pop-up; that must hold for restored columns as it
        // does for ones just added.
        EXPECT_EQ(html->columnPopUpButton()->findText("Title"), -1);
        EXPECT_EQ(html->columnPopUpButton()->findText("Cover"), -1);
        sheet->cancelButton()->click();
        // Starts the next round from nothing kept.
        library.document->setWindowDisplayValue(VLDocument::exportToHTMLDictionaryKey, QVariantMap());
    }
}

TEST_F(ExportPath, AnHTMLExportOfTheSampleLibraryRendersWithItsCovers)
{
    VLExportConfigurationController *sheet = openSheet(htmlTag);
    ASSERT_NE(sheet, nullptr);
    VLExportToHTMLController *html = htmlKind(sheet, {"Title", "Cover"});
    // Eight items to a page spread the sample library over two pages, which gives the index2.html
    // expected below.
    html->itemsPerPageField()->setText(QStringLiteral("8"));
    QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
    const QString site = exports.filePath(QStringLiteral("Books"));
    savePanelChooses(site);
    EXPECT_EQ(window->exportWarning(), nullptr);
    EXPECT_EQ(FolderExportTesting::entries(site), (QStringList {"default.css", "images", "index.html", "index2.html"}));
    // Placed after the checks on the files, so that a machine without a browser still runs those.
    if (HeadlessBrowser::program().isEmpty())
        GTEST_SKIP() << HeadlessBrowser::skipMessage().toStdString();

    QString error;
    const QImage shot = HeadlessBrowser::screenshot(
        QDir(site).filePath("index.html"), exports.filePath(QStringLiteral("books.png")), &error);
    ASSERT_FALSE(shot.isNull()) << error.toStdString();
    const HTMLPageSampling::Rows rows = HTMLPageSampling::rows(shot);
    // Fatal, because the rows are read by index below.
    ASSERT_EQ(rows.items.size(), 8);
    EXPECT_TRUE(HTMLPageSampling::near(rows.headerColour, HTMLPageSampling::headerColour));
    // Row colours alternate from the first item: row 0 has the colour for even rows and row 1 is
    // white.
    EXPECT_TRUE(HTMLPageSampling::near(rows.items.at(0).colour, HTMLPageSampling::evenColour));
    EXPECT_TRUE(HTMLPageSampling::near(rows.items.at(1).colour, Qt::white));
    // Each row with a cover shows the cover's colour: the rows follow the items' order.
    const QStringList oids = html->oids();
    for (int row = 0; row < 8; ++row) {
        const VLItem *item = library.document->itemForOid(oids.value(row));
        ASSERT_NE(item, nullptr);
        // The sample entry is found by its title, and the first match counts, so titles in the
        // sample have to differ for the colours to be compared rightly.
        const auto sample = std::find_if(SampleLibrary::items().cbegin(), SampleLibrary::items().cend(),
            [item](const SampleLibrary::Item &entry) { return QString::fromUtf8(entry.title) == item->title(); });
        ASSERT_NE(sample, SampleLibrary::items().cend()) << item->title().toStdString();
        // Transparent marks a sample book without a cover, which has no colour to look for.
        if (sample->cover != Qt::transparent) {
            EXPECT_TRUE(HTMLPageSampling::rowShows(shot, rows.items.at(row), QColor(sample->cover)))
                << item->title().toStdString();
        }
    }
}

TEST_F(ExportPath, ReplacingAFolderInTheSavePanelTrashesItOnlyAfterTheExport)
{
    QStringList trashed;
    // Stands in for the system's trash: it notes the name of the folder and deletes it, so the
    // test leaves nothing in the user's trash. Returning the result of the removal tells the
    // export whether the folder is gone.
    VLExportFolder::setTrash([&](const QString &path) {
        trashed.append(QFileInfo(path).fileName());
        return QDir(path).removeRecursively();
    });
    const QString destination = exports.filePath(QStringLiteral("Covers"));
    // The subfolder makes the old folder recognisable: were it left or merged into the new one,
    // the check for .png names below would fail.
    ASSERT_TRUE(QDir().mkpath(destination + QStringLiteral("/old")));
    VLExportConfigurationController *sheet = openSheet(coverImagesTag);
    ASSERT_NE(sheet, nullptr);
    auto *covers = static_cast<VLExportCoverImagesController *>(sheet->controllerAt(coverImagesTag));
    // The third format is PNG, as the names of the written files show.
    covers->formatPopUpButton()->setCurrentIndex(2);
    QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
    savePanelChooses(destination);
    // The hook refers to the local list, so it is taken out as soon as the export is over.
    VLExportFolder::setTrash({});
    EXPECT_EQ(window->exportWarning(), nullptr);
    // One call, under the folder's own name.
    EXPECT_EQ(trashed, QStringList {QStringLiteral("Covers")});
    const QStringList written = FolderExportTesting::entries(destination);
    EXPECT_FALSE(written.isEmpty());
    for (const QString &name : written)
        EXPECT_TRUE(name.endsWith(QStringLiteral(".png"))) << name.toStdString();
    // No working folder may remain beside the finished export.
    EXPECT_EQ(FolderExportTesting::entries(exports.path()), QStringList {QStringLiteral("Covers")});
}

// The destination's folder is read-only, or (where root writes into read-only folders) a disk too
// small for the pages.
TEST_F(ExportPath, AFailedFolderExportIsReportedAndLeavesTheOldFolder)
{
    const QString parent = exports.filePath(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(parent));
    std::unique_ptr<ScopedTmpfs> disk;
    // Write permission is taken away first merely to see whether that has any effect for the user
    // running the test.
    ASSERT_TRUE(QFile::setPermissions(parent, QFile::ReadOwner | QFile::ExeOwner));
    // Still writable means that permissions do not bind this user, as with root, so the failure
    // has to come from lack of space instead.
    if (QFileInfo(parent).isWritable()) {
        // Mounts a disk of 8 KiB on the folder, too small for the pages and covers of the sample
        // library.
        disk = std::make_unique<ScopedTmpfs>(parent, 8 * 1024);
        if (!disk->isMounted())
            GTEST_SKIP() << disk->skipReason();
    }
    const QString destination = parent + QStringLiteral("/Site");
    // Writing is allowed again for a moment, since the old folder has to be made before the export
    // can fail to replace it.
    QFile::setPermissions(parent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QDir().mkpath(destination + QStringLiteral("/old")));
    if (!disk) {
        // Without the small disk, the read-only parent is what makes the export fail.
        ASSERT_TRUE(QFile::setPermissions(parent, QFile::ReadOwner | QFile::ExeOwner));
    }
    VLExportConfigurationController *sheet = openSheet(htmlTag);
    ASSERT_NE(sheet, nullptr);
    htmlKind(sheet, {"Title", "Notes", "Cover"});
    QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
    savePanelChooses(destination);
    // Given back before the checks, so that the temporary folder can be deleted even if one of
    // them ends the test.
    QFile::setPermissions(parent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // When no warning appears, the message shows how far the export got: the pictures written and
    // the size of the first page.
    ASSERT_NE(window->exportWarning(), nullptr)
        << FolderExportTesting::entries(destination + "/images").join(", ").toStdString()
        << QFileInfo(destination + "/index.html").size();
    EXPECT_FALSE(window->exportWarning()->informativeText().isEmpty());
    // Neither a half-written export nor a renamed old folder may stay beside the destination.
    EXPECT_EQ(FolderExportTesting::entries(parent), QStringList {QStringLiteral("Site")});
    // The old content is whole and no new page has been mixed into it.
    EXPECT_EQ(FolderExportTesting::entries(destination), QStringList {QStringLiteral("old")});
}

TEST_F(ExportPath, TheMusicPlayerCommandWritesTheNotesOntoTheFolderStandingForAPlayer)
{
    MusicPlayerTesting::Volumes volumes;
    const QString player = volumes.make(QStringLiteral("Pod"), true);
    // An ordinary folder takes the place of the mounted player, so no device is needed.
    volumes.use({player});
    QAction *command = VLMainMenu::actionForTag(window->menuBar(), int(VLMenuTag::IPodExport));
    ASSERT_NE(command, nullptr);
    // The state of the command is worked out anew here, after the folder for the player has been
    // set.
    window->updateMenuItemStates();
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    VLIPodExportController *sheet = MusicPlayerTesting::playerSheet(*window);
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->attributeMatrix()->cell(int(sheet->attributes().indexOf("title"))), Qt::LeftButton);
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    // The sheet closes on Save; there is no save panel, as the player decides where the notes go.
    EXPECT_FALSE(sheet->window()->isVisible());

    const QString books = player + QStringLiteral("/Notes/Vellumo/Books");
    // One note for each item of the library.
    EXPECT_EQ(FolderExportTesting::entries(books + QStringLiteral("/Library")).size(), SampleLibrary::items().size());
    // Notes are named by number from 1. Only the title was ticked, so the note holds its heading
    // and that one line.
    EXPECT_EQ(QString::fromUtf8(readAll(books + QStringLiteral("/Library/1"))),
        QStringLiteral("<TITLE>The Hobbit</TITLE>\nTitle: The Hobbit\n"));
    // A link file for each of the three lists of the sample library, and the index that leads to
    // them.
    for (const char *name : {"Favourites.linx", "To Read.linx", "With The.linx", "index.linx"})
        EXPECT_TRUE(QFileInfo::exists(books + QLatin1Char('/') + QLatin1String(name))) << name;
    EXPECT_EQ(QString::fromUtf8(readAll(player + QStringLiteral("/Notes/Vellumo/index.linx"))),
        QStringLiteral("<TITLE>Vellumo</TITLE><A HREF=\"Books\">Books</A>"));
    // The keys ticked for the player are stored in the document under a setting of their own.
    EXPECT_EQ(library.document->iPodExportKeys(), QStringList {QStringLiteral("title")});
}

TEST_F(ExportPath, ThePhoneSiteKindWritesASiteThatRendersAndRefusesAFolderThatExists)
{
    constexpr int phoneSiteTag = 4;
    VLExportConfigurationController *sheet = openSheet(phoneSiteTag);
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
    const QString site = exports.filePath(QStringLiteral("Phone"));
    savePanelChooses(site);
    EXPECT_EQ(window->exportWarning(), nullptr);
    // The library has a page of its own, and its three lists have the numbered pages 0 to 2.
    for (const char *name : {"index.html", "0.html", "1.html", "2.html", "library.html", "iphone.css", "jquery.js"})
        EXPECT_TRUE(QFileInfo::exists(site + QLatin1Char('/') + QLatin1String(name))) << name;
    EXPECT_EQ(FolderExportTesting::entries(site + QStringLiteral("/items")).size(), SampleLibrary::items().size());

    // The same name again is refused with a message; the site stays as it was.
    const QStringList written = FolderExportTesting::entries(site);
    // The earlier sheet has done its export, so it is opened anew for the second try.
    sheet = openSheet(phoneSiteTag);
    QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
    // The panel is accepted with the same path, so the refusal has to come from the export itself.
    savePanelChooses(site);
    ASSERT_NE(window->exportWarning(), nullptr);
    EXPECT_TRUE(window->exportWarning()->informativeText().contains(QStringLiteral("Phone")));
    EXPECT_EQ(FolderExportTesting::entries(site), written);

    // Comes last among the checks that need no browser, so they have run before the test is marked
    // as skipped.
    if (HeadlessBrowser::program().isEmpty())
        GTEST_SKIP() << HeadlessBrowser::skipMessage().toStdString();
    QString error;
    const QImage shot = HeadlessBrowser::screenshot(
        QDir(site).filePath("index.html"), exports.filePath(QStringLiteral("phone.png")), &error, QSize(320, 480));
    ASSERT_FALSE(shot.isNull()) << error.toStdString();
    const QImage toolbar = VLNamedImages::image(QStringLiteral("site-toolbar"), QSize(8, 44));
    // Compares the same point of the page and of the toolbar picture. Row 22 is halfway down its
    // 44 pixels, and the tolerance of 12 allows for small differences in drawing.
    EXPECT_TRUE(HTMLPageSampling::near(shot.pixelColor(3, 22), toolbar.pixelColor(3, 22), 12));
    // Below the toolbar, the white of the list of the library and its three lists.
    EXPECT_TRUE(HTMLPageSampling::near(shot.pixelColor(3, 60), Qt::white));
}
