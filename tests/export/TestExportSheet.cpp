/*
 * Exercises the export sheet of a library window, mostly by clicking its real buttons. The fixture
 * registers the export, opens a sample library, calls exportItems and looks up the sheet; each
 * test then picks kinds or lists and reads back the sheet's choice, state and geometry.
 * Registration has to stand before the window is asked to export, so the fixtures hold it as a
 * member declared ahead of the library. The sheet outlives a single run: tests call exportItems
 * again and go on with the same pointer. Fake kinds with views of fixed height make the resizing
 * arithmetic exact.
 */
#include <QAction>
#include <QButtonGroup>
#include <QDialog>
#include <QFileDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "ExportTesting.h"
#include "WindowLibrary.h"
#include "app/VLMainMenu.h"
#include "app/VLMenuTag.h"
#include "export/VLExportController.h"
#include "widgets/VLAttributeCheckboxGrid.h"
#include "widgets/VLCheckboxButton.h"
#include "widgets/VLInfoHeaderView.h"
#include "window/VLListPickerController.h"

using namespace ExportTesting;

namespace {

// isVisibleTo asks whether a button would show if its window did, so the count does not depend on
// the sheet being on screen. The loop runs over the fixed number of rows, including the ones a
// library kind leaves hidden.
int visibleKinds(const VLExportConfigurationController &sheet)
{
    int count = 0;
    for (int tag = 0; tag < VLExportConfigurationController::kindRowCount; ++tag)
        count += sheet.kindButton(tag)->isVisibleTo(sheet.kindButton(tag)->window()) ? 1 : 0;
    return count;
}

// The export sheet opened on a sample library's window.
class ExportSheet : public ::testing::Test
{
protected:
    explicit ExportSheet(const VLDocumentKind &kind = VLDocumentKind::book())
        : library(kind)
    {
    }
    // A failed assertion here skips the test body, but TearDown still runs, so it may meet a null
    // sheet.
    void SetUp() override
    {
        window = library.open();
        ASSERT_NE(window, nullptr);
        window->exportItems();
        sheet = exportSheet(*window);
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->window()->isVisible());
    }
    void TearDown() override
    {
        // Tests that have already ended the sheet leave it hidden, and then there is nothing to
        // cancel.
        if (sheet && sheet->window()->isVisible())
            sheet->cancelButton()->click();
    }

    void clickKind(int tag) { sheet->kindButton(tag)->click(); }

    // Declared before the library, so the registration is made first and undone last, after the
    // library is gone.
    RegisteredExport registered;
    WindowLibrary library;
    VLLibraryWindow *window = nullptr;
    VLExportConfigurationController *sheet = nullptr;
};

class MusicExportSheet : public ExportSheet
{
protected:
    MusicExportSheet()
        : ExportSheet(VLDocumentKind::album())
    {
    }
};

// Two kinds with options views of known heights in the places of cover images and HTML.
class ExportSheetWithViews : public ExportSheet
{
protected:
    // Members of a derived fixture are built after those of the base but before SetUp, so the
    // fakes come after the real registration and are in place when the sheet opens. The numbers
    // are the view heights that the resizing test counts on.
    RegisteredFakeKind covers {QStringLiteral("VLExportCoverImagesController"), 100};
    RegisteredFakeKind html {QStringLiteral("VLExportToHTMLController"), 160};
};

} // namespace

TEST(ExportCommand, IsOffUntilTheExportWingRegisters)
{
    // Starts from the unregistered state, whatever earlier tests in the same process have left
    // behind.
    VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::exportConfigurationControllerName);
    WindowLibrary library;
    VLLibraryWindow *window = library.open();
    ASSERT_NE(window, nullptr);
    QAction *command = VLMainMenu::actionForTag(window->menuBar(), int(VLMenuTag::Export));
    ASSERT_NE(command, nullptr);
    window->updateMenuItemStates();
    EXPECT_FALSE(command->isEnabled());
    // Calls the export directly, past the disabled command: with no sheet registered, no dialog
    // may appear under the window either.
    window->exportItems();
    EXPECT_EQ(window->findChild<QDialog *>(QStringLiteral("VLExportConfigurationView")), nullptr);

    // Registers while the window is already open, so the command has to notice the change at its
    // next update and not just at start.
    RegisteredExport registered;
    window->updateMenuItemStates();
    EXPECT_TRUE(command->isEnabled());
    command->trigger();
    VLExportConfigurationController *sheet = exportSheet(*window);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->window()->isVisible());
    // Window modality blocks the sheet's parent window and leaves unrelated library windows
    // usable.
    EXPECT_EQ(sheet->window()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->headerView()->title(), "Export Configuration");
    EXPECT_EQ(sheet->cancelButton()->text(), "Cancel");
    EXPECT_EQ(sheet->exportButton()->text(), "Export");
    EXPECT_GE(sheet->exportButton()->width(), 90);
    sheet->cancelButton()->click();
    EXPECT_FALSE(sheet->window()->isVisible());
    EXPECT_FALSE(sheet->shouldExport());
}

TEST_F(ExportSheet, BooksOfferSevenKindsTheLastTwoBibtexAndMla)
{
    EXPECT_EQ(visibleKinds(*sheet), 7);
    // The index in this list is also the button's tag, so the order matters: other tests click 1,
    // 2 and 3 for Cover Images, XML and HTML.
    const QStringList titles
        = {"Text file", "Cover Images", "XML", "HTML", "HTML (iPhone/iPod touch)", "BibTeX", "MLA"};
    for (int tag = 0; tag < 7; ++tag)
        EXPECT_EQ(sheet->kindButton(tag)->text(), titles.at(tag)) << tag;
    for (int tag = 0; tag < 7; ++tag)
        EXPECT_TRUE(sheet->kindButton(tag)->isEnabled()) << tag;
}

TEST(ExportSheetKinds, AKindNoWingRegisteredIsShownButCannotBeChosen)
{
    RegisteredExport registered;
    // Taken out before the sheet is made. Row 4 must then keep its place and title, so the tags of
    // the other rows do not shift.
    VLExportFormatController::unregisterKind(QStringLiteral("VLExportToHTMLiPhoneController"));
    {
        // The inner block ends the library's life before the kinds are registered again below.
        WindowLibrary library;
        VLLibraryWindow *window = library.open();
        ASSERT_NE(window, nullptr);
        window->exportItems();
        VLExportConfigurationController *sheet = exportSheet(*window);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->kindButton(4)->text(), "HTML (iPhone/iPod touch)");
        EXPECT_FALSE(sheet->kindButton(4)->isEnabled());
        EXPECT_TRUE(sheet->kindButton(3)->isEnabled());
        EXPECT_EQ(sheet->controllerForClassNamed(QStringLiteral("VLExportToHTMLiPhoneController")), nullptr);
        sheet->cancelButton()->click();
    }
    // The removal above touched a registration shared by the whole process, so it is made anew for
    // the tests that follow.
    VLExportSheets::registerSheets(VLSheetRegistry::shared());
}

TEST_F(ExportSheet, TheTextFilesBoxesShowEveryAttributeUnderItsEnglishTitle)
{
    // The cast is unchecked and relies on tag 0 being the text file kind.
    auto *text = static_cast<VLExportController *>(sheet->controllerAt(0));
    const QStringList keys = text->attributes();
    EXPECT_EQ(keys.size(), library.document->exportableAttributesToFile().size());
    for (int tag = 0; tag < keys.size(); ++tag) {
        const QString title = text->columnMatrix()->cell(tag)->text();
        // Attribute keys such as usedFlag start with a small letter, so a capital first letter
        // tells a real title from a key shown for want of one.
        EXPECT_TRUE(!title.isEmpty() && title.at(0).isUpper())
            << keys.at(tag).toStdString() << ": " << title.toStdString();
        EXPECT_TRUE(text->columnMatrix()->cell(tag)->isVisibleTo(text->view())) << keys.at(tag).toStdString();
    }
    EXPECT_EQ(text->columnMatrix()->cell(int(keys.indexOf("usedFlag")))->text(), "Read");
}

TEST_F(MusicExportSheet, MusicOffersFiveKindsAndTheSpareRowsAreHiddenAndOff)
{
    EXPECT_EQ(visibleKinds(*sheet), 5);
    // The sheet has seven rows whatever the library. Music fills tags 0 to 4, which leaves 5 and
    // 6, the places of BibTeX and MLA for books.
    for (int tag : {5, 6}) {
        EXPECT_FALSE(sheet->kindButton(tag)->isEnabled()) << tag;
        EXPECT_TRUE(sheet->kindButton(tag)->isHidden()) << tag;
    }
    EXPECT_EQ(sheet->controllerForClassNamed(QStringLiteral("VLExportToBibtexController")), nullptr);
}

TEST_F(ExportSheet, AfterAResetNothingIsChosenWhileTheFirstKindIsShown)
{
    clickKind(2);
    sheet->exportButton()->click();
    EXPECT_EQ(sheet->choice(), 2);
    EXPECT_TRUE(sheet->shouldExport());
    // The XML command's save panel followed; it is cancelled.
    ASSERT_NE(window->savePanel(), nullptr);
    // Ending the save panel as rejected finishes the first export without a file, so the sheet can
    // be opened again.
    static_cast<QDialog *>(window->savePanel())->done(QDialog::Rejected);

    window->exportItems();
    // The choice is set by Export and the state follows the kind on show. After a reset they
    // differ: -1 for nothing chosen, 0 for the first kind being displayed.
    EXPECT_EQ(sheet->choice(), -1);
    EXPECT_EQ(sheet->state(), 0);
    EXPECT_TRUE(sheet->kindButton(0)->isChecked());
    ASSERT_NE(sheet->selectedSubview(), nullptr);
    EXPECT_EQ(sheet->selectedSubview(), sheet->controllerAt(0)->view());
    EXPECT_TRUE(sheet->selectedSubview()->isVisible());
    EXPECT_EQ(sheet->selectorString(), "exportItemsToFile");
    EXPECT_EQ(
        sheet->window()->height(), sheet->initialWindowRect().height() + sheet->controllerAt(0)->view()->height());
}

TEST_F(ExportSheetWithViews, ClickingTheShownKindChangesNothing)
{
    clickKind(1);
    EXPECT_EQ(covers.resets, 1);
    const QRect shown = sheet->window()->geometry();
    clickKind(1);
    // A second reset would throw away options already entered, and a second resize would add the
    // view's height again.
    EXPECT_EQ(covers.resets, 1);
    EXPECT_EQ(sheet->window()->geometry(), shown);
    EXPECT_EQ(sheet->state(), 1);
}

TEST_F(ExportSheetWithViews, SwitchingKindsResizesByTheDifferenceOfHeightsKeepingTheTopEdge)
{
    // This is the height with no options view, the base for the sums below: 100 more with covers,
    // 160 more with HTML.
    const int loaded = sheet->initialWindowRect().height();
    // QRect::bottom is the last row of pixels inside the rectangle, so one more gives the first
    // row beneath the button.
    const int matrixBottom = sheet->kindButton(6)->geometry().bottom() + 1;
    // XML has no options view, so the plain distance from the buttons to Cancel can be measured
    // here, before a view comes between them.
    clickKind(2);
    const int gap = sheet->cancelButton()->y() - matrixBottom;
    clickKind(1);
    const QRect withCovers = sheet->window()->geometry();
    EXPECT_EQ(withCovers.height(), loaded + 100);
    clickKind(3);
    const QRect withHtml = sheet->window()->geometry();
    // Going from covers to HTML must add 160 - 100 = 60. Adding the full 160 would mean that the
    // old view's height was never taken off.
    EXPECT_EQ(withHtml.height() - withCovers.height(), 60);
    EXPECT_EQ(withHtml.top(), withCovers.top());
    EXPECT_EQ(html.resets, 1);
    // The view fills the band from the gap under the kind buttons down to Cancel.
    QWidget *view = sheet->selectedSubview();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->height(), 160);
    EXPECT_EQ(view->y() - matrixBottom, gap);
    EXPECT_EQ(view->y() + view->height(), sheet->cancelButton()->y());

    // Back to a kind without a view: the window shrinks to its loaded height and the HTML view is
    // hidden but still exists, as the pointer is read again.
    clickKind(2);
    EXPECT_EQ(sheet->window()->height(), loaded);
    EXPECT_EQ(sheet->window()->geometry().top(), withCovers.top());
    EXPECT_EQ(sheet->selectedSubview(), nullptr);
    EXPECT_FALSE(view->isVisible());
}

TEST_F(ExportSheet, ExportIsOnExactlyWhenThePickerChoosesItems)
{
    VLListPickerController *picker = sheet->listPickerController();
    EXPECT_TRUE(sheet->exportButton()->isEnabled());
    picker->selectedListsButton()->click();
    // Selected lists with no list ticked is the way to reach zero items, which must switch Export
    // off.
    picker->selectNoLists();
    EXPECT_EQ(picker->numberOfItemsSelected(), 0);
    EXPECT_FALSE(sheet->exportButton()->isEnabled());
    auto *rows = static_cast<QStandardItemModel *>(picker->listTableView()->model());
    // The picker's rows follow the order of the document's lists, so a list's index there is its
    // row in the model.
    const int toRead = int(library.document->itemLists().indexOf(library.list("To Read")));
    rows->item(toRead, VLListPickerController::checkboxColumn)->setCheckState(Qt::Checked);
    EXPECT_EQ(picker->numberOfItemsSelected(), 1);
    EXPECT_TRUE(sheet->exportButton()->isEnabled());
    EXPECT_EQ(sheet->oidsToExport(), library.list("To Read")->itemOids());
}

TEST_F(ExportSheet, KindsAreFoundByClassNameOrBaseClassAndBlankOrUnknownNamesFindNothing)
{
    for (const char *name : {"", "  ", "\t\n", "VLNoSuchController"})
        EXPECT_EQ(sheet->controllerForClassNamed(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(sheet->controllerForClassNamed(QStringLiteral("VLExportToHTMLiPhoneController")), sheet->controllerAt(4));
    EXPECT_EQ(sheet->controllerForClassNamed(QStringLiteral("VLExportToXMLController")), sheet->controllerAt(2));
    // The base class name fits every kind, so the first one in tag order is the answer.
    EXPECT_EQ(sheet->controllerForClassNamed(QStringLiteral("VLExportFormatController")), sheet->controllerAt(0));
}

TEST_F(ExportSheet, ExportAndCancelEndOnlyTheSheetsOwnDialog)
{
    WindowLibrary other(VLDocumentKind::album());
    VLLibraryWindow *otherWindow = other.open();
    ASSERT_NE(otherWindow, nullptr);
    // Makes the other library the active window, so a sheet that looked for its window by
    // activation would end or use the wrong one.
    QApplication::setActiveWindow(otherWindow);
    QSignalSpy finished(sheet->window(), &QDialog::finished);

    sheet->cancelButton()->click();
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), QDialog::Rejected);
    EXPECT_TRUE(otherWindow->isVisible());
    EXPECT_TRUE(window->isVisible());

    window->exportItems();
    clickKind(2);
    sheet->exportButton()->click();
    // The spy was set on the dialog before the first run and counts the second as well, since the
    // same dialog is opened again.
    EXPECT_EQ(finished.size(), 2);
    EXPECT_EQ(finished.at(1).at(0).toInt(), QDialog::Accepted);
    EXPECT_TRUE(otherWindow->isVisible());
    // The save panel opens on the sheet's own library window.
    ASSERT_NE(window->savePanel(), nullptr);
    EXPECT_EQ(window->savePanel()->parentWidget(), window);
    EXPECT_EQ(otherWindow->savePanel(), nullptr);
    static_cast<QDialog *>(window->savePanel())->done(QDialog::Rejected);
}
