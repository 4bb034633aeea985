/*
 * Drives a library window's sheet commands for batch changes, import, printing and page setup,
 * with fake sheets in place of the real ones. A test registers a fake under a controller name,
 * runs the window's command, reaches the sheet the window opened through the fake's made pointer
 * and ends it with finish(). The sheet's log gives the order of the window's calls, and the checks
 * after finish() show what the window did with the answers. Printing adds fake views that record
 * their requests and paint into a PDF in a temporary folder. Registration has to come before the
 * command, because a command without its sheet does nothing.
 */
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "FakeSheets.h"
#include "TableRows.h"
#include "WindowLibrary.h"
#include "app/VLMainMenu.h"
#include "platform/VLPropertyList.h"
#include "window/VLBatchSheet.h"
#include "window/VLImportSheet.h"
#include "window/VLLibraryToolbar.h"
#include "window/VLListTableViewController.h"
#include "window/VLPrintSheet.h"
#include "window/VLPrintView.h"
#include "window/VLSheetRegistry.h"

namespace {

// Records the items the window hands over and answers with attributes picked by the test, so both
// directions of the exchange can be checked.
class FakeBackfillSheet : public FakeBatchSheet
{
public:
    using FakeBatchSheet::FakeBatchSheet;
    void handleItems(const QList<VLItem *> &items) override
    {
        // The base call below still has to run: the "handleItems:2" entry expected in the log
        // comes from it, not from this override.
        handled = items;
        FakeBatchSheet::handleItems(items);
    }
    QStringList attributesToFetch() const override { return chosen; }

    QList<VLItem *> handled;
    // Set this before finish(), as the document's backfill keys are compared right after the sheet
    // ends.
    QStringList chosen;
};

// Serves as the chooser and as the import sheets behind it. Preparing calls leave a log entry and
// nothing else, so the log shows how the window set each sheet up.
class FakeImportSheet : public FakeSheet<VLImportSheet>
{
public:
    using FakeSheet::FakeSheet;
    void clear() override { log(QStringLiteral("clear")); }
    void reset() override { log(QStringLiteral("reset")); }
    QString selectorString() const override { return selector; }

    // Matters for the chooser, whose answer decides which import sheet opens next; it stays empty
    // in the others.
    QString selector;
};

// Answers with fixed values that can be recognised again in the resulting print request. The print
// choice is the one answer a test can change.
class FakePrintSheet : public FakeSheet<VLPrintSheet>
{
public:
    using FakeSheet::FakeSheet;
    void reset(const QStringList &) override { log(QStringLiteral("reset")); }
    int printChoice() const override { return choice; }
    // Without a layout the request's columns are expected to equal
    // printColumnDescriptions(nullptr).
    std::optional<VLLayout> layout() const override { return std::nullopt; }
    QString headerString() const override { return QStringLiteral("My Books"); }
    bool shouldPrintDate() const override { return true; }
    // The two label types differ in their rows, so a request with 20 shows that the entry was
    // picked by labelName() and not by position.
    QVariantMap labelTypeDictionary() const override
    {
        return {{"Address", QVariantMap {{"rows", 10}}}, {"Spine", QVariantMap {{"rows", 20}}}};
    }
    QString labelName() const override { return QStringLiteral("Spine"); }
    QString labelKey() const override { return QStringLiteral("title"); }
    int startIndex() const override { return 4; }
    bool startIndexFlag() const override { return true; }

    // A plain int, so that finishSheet() can also put in values that match no print choice, such
    // as 3 and -1.
    int choice = ListWithColumns;
};

// Gives each test a newly opened library window, so selections and document changes do not carry
// over from one test to the next.
class LibrarySheetCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = library.open();
        // A fatal failure in SetUp() keeps the test body from running, so the tests use window
        // without checking it again.
        ASSERT_NE(window, nullptr);
    }

    // Chooses the path in the open save panel and ends it, as typing the name and Save do.
    void savePanelChooses(const QString &path, int result = QDialog::Accepted)
    {
        QFileDialog *panel = window->savePanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
        panel->selectFile(path);
        static_cast<QDialog *>(panel)->done(result);
    }
    // Reads from the package on disk, which proves that a setting was written and not merely held
    // by the document.
    QVariantMap displayFile() const
    {
        return VLPropertyList::fromFile(library.package.filePath(VLDocument::displayFileName)).toMap();
    }

    WindowLibrary library;
    VLLibraryWindow *window = nullptr;
    // Removed with its contents after each test, so checks that no PDF exists cannot be misled by
    // an earlier one.
    QTemporaryDir exports;
};

// Cancelling still stores the attribute choice, as a display setting, while the library itself has
// to remain unedited.
TEST_F(LibrarySheetCommands, BackfillCancelledKeepsTheChosenAttributesAndChangesNoItem)
{
    RegisteredFake<FakeBackfillSheet> backfill(VLSheetRegistry::backfillControllerName);
    VLColoredRowTableView *table = window->itemsTableView();
    // The later row is picked first and row 1 is then added with Select, which keeps row 3. The
    // sheet must still receive rows 1 and 3 in table order, not in the order of picking.
    table->selectRow(3);
    table->selectionModel()->select(
        table->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Starts from an unedited document, so the isDocumentEdited() check below speaks for the
    // backfill command alone.
    library.document->clearChangeCount();

    window->backfillItems();
    FakeBackfillSheet *sheet = backfill.made;
    ASSERT_NE(sheet, nullptr);
    const QStringList shown = window->displayedOids();
    ASSERT_EQ(sheet->handled.size(), 2);
    EXPECT_EQ(sheet->handled.at(0), library.document->itemForOid(shown.at(1)));
    EXPECT_EQ(sheet->handled.at(1), library.document->itemForOid(shown.at(3)));
    // The sheet gets its document first, is emptied next and receives the items last; the 2 is the
    // number of items.
    EXPECT_EQ(backfill.log, (QStringList {"setVlDocument", "clear", "handleItems:2"}));
    ASSERT_TRUE(sheet->dialog()->isVisible());
    EXPECT_EQ(sheet->dialog()->windowModality(), Qt::WindowModal);
    sheet->chosen = {"title", "genre"};
    sheet->finish(QDialog::Rejected);

    EXPECT_EQ(library.document->backfillKeys(), (QStringList {"title", "genre"}));
    EXPECT_EQ(displayFile().value(VLDocument::backfillKeysKey).toStringList(), (QStringList {"title", "genre"}));
    EXPECT_FALSE(library.document->isDocumentEdited());
    // The next opening is a new sheet, once the last has gone.
    QApplication::processEvents();
    window->backfillItems();
    // The log runs on across the sheets made by one registration, so a second setVlDocument entry
    // means a second sheet was set up.
    EXPECT_EQ(backfill.log.count("setVlDocument"), 2);
    backfill.made->finish(QDialog::Rejected);
}

TEST_F(LibrarySheetCommands, BackfillAndClearLeaveTheSameItemsChosen)
{
    for (const QString &className :
        {VLSheetRegistry::backfillControllerName, VLSheetRegistry::clearAttributesControllerName}) {
        RegisteredFake<FakeBackfillSheet> sheet(className);
        VLColoredRowTableView *table = window->itemsTableView();
        selectTableRows(table, {1, 3});
        // Looked up before the command runs, so a selection lost or moved by a table reload would
        // show up in the comparison.
        const QList<VLItem *> chosen = {library.document->itemForOid(window->displayedOids().at(1)),
            library.document->itemForOid(window->displayedOids().at(3))};
        if (className == VLSheetRegistry::backfillControllerName)
            window->backfillItems();
        else
            window->clearAttributes();
        ASSERT_NE(sheet.made, nullptr) << className.toStdString();
        sheet.made->finish(QDialog::Accepted);
        EXPECT_EQ(window->selectedItems(), chosen) << className.toStdString();
        QApplication::processEvents();
    }
}

// The commands are checked twice: as menu items that are off, and as direct calls that have to
// return without opening a dialog.
TEST_F(LibrarySheetCommands, CommandsWhoseSheetIsNotThereAreOffAndDoNothing)
{
    for (int tag : {2009, 2010, 2011, 2015, 4006, 4007}) {
        QAction *command = VLMainMenu::actionForTag(window->menuBar(), tag);
        ASSERT_NE(command, nullptr) << tag;
        EXPECT_FALSE(command->isEnabled()) << tag;
    }
    // This command is on without any registered sheet, so the ones above are off for want of their
    // sheets and not because the whole menu is off.
    EXPECT_TRUE(VLMainMenu::actionForTag(window->menuBar(), 4009)->isEnabled());
    window->backfillItems();
    window->exportItems();
    window->importItems();
    window->printItems(2015);
    EXPECT_TRUE(window->findChildren<QDialog *>(Qt::FindDirectChildrenOnly).isEmpty());

    RegisteredFake<FakeBatchSheet> backfill(VLSheetRegistry::backfillControllerName);
    // Stands in for the user opening the menu, so that the command's state is looked at again now
    // that its sheet is registered.
    window->menuBar()->actions().first()->menu()->aboutToShow();
    EXPECT_TRUE(VLMainMenu::actionForTag(window->menuBar(), 4006)->isEnabled());
}

// Accepting the chooser leads straight on to the sheet named by its selector: importItemsFromLM
// opens the fake registered under importLMControllerName.
TEST_F(LibrarySheetCommands, TheImportChooserRunsTheChosenSourceAndTheWindowShowsWhatCameIn)
{
    // The same fake class is registered under three names, and the separate logs tell which sheet
    // was opened.
    RegisteredFake<FakeImportSheet> chooser(VLSheetRegistry::importConfigurationControllerName);
    RegisteredFake<FakeImportSheet> delimited(VLSheetRegistry::itemImportControllerName);
    RegisteredFake<FakeImportSheet> otherProgram(VLSheetRegistry::importLMControllerName);
    window->importItems();
    ASSERT_NE(chooser.made, nullptr);
    EXPECT_EQ(chooser.log, (QStringList {"setVlDocument", "reset"}));
    chooser.made->selector = QStringLiteral("importItemsFromLM");
    chooser.made->finish(QDialog::Accepted);
    ASSERT_NE(otherProgram.made, nullptr);
    EXPECT_EQ(otherProgram.log, (QStringList {"setVlDocument", "reset"}));
    ASSERT_TRUE(otherProgram.made->dialog()->isVisible());

    // What the import brought: a list, and one item fewer in the library.
    VLDocument &document = *library.document;
    QList<VLList *> lists = document.itemLists();
    lists.append(VLList::createInManagedObjectContext(*document.managedObjectContext(), lists.size()));
    document.setItemLists(lists);
    QStringList oids = document.mainList()->itemOids();
    oids.removeLast();
    document.mainList()->setItemOids(oids);
    // Counted after the document has changed but before the sheet ends, so the extra row below has
    // to come from the window's refresh on Accepted. The header's count is used because it tells
    // what the view has taken in, not what the model holds.
    const int sidebarRows = window->itemListsTableView()->verticalHeader()->count();
    otherProgram.made->finish(QDialog::Accepted);
    EXPECT_EQ(window->itemListsTableView()->verticalHeader()->count(), sidebarRows + 1);
    EXPECT_EQ(window->displayedOids(), oids);

    // The delimited-text sheet starts empty; cancelling it changes nothing.
    window->importItemsFromFile();
    EXPECT_EQ(delimited.log, (QStringList {"setVlDocument", "clear"}));
    // The sidebar must keep the row gained from the accepted import, no more and no less.
    delimited.made->finish(QDialog::Rejected);
    EXPECT_EQ(window->itemListsTableView()->verticalHeader()->count(), sidebarRows + 1);
}

// The same window accepts one command name and refuses another, so a caller can ask before it
// hands a chooser's command over.
TEST_F(LibrarySheetCommands, TheWindowAnswersOnlyItsOwnChooserCommands)
{
    EXPECT_TRUE(window->answersChooserCommand("importItemsFromBK"));
    EXPECT_FALSE(window->answersChooserCommand("exportItemsToFile:"));
}

// Opens its own library instead of using the fixture, because the document kind has to be set
// before the window opens. The XML check shows that exporting as such is still offered for albums.
TEST(LibraryExportsOfMusic, OnlyBookLibrariesOfferBibliographies)
{
    WindowLibrary library(VLDocumentKind::album());
    VLLibraryWindow *window = library.open();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->answersChooserCommand("exportItemsToBibtex"));
    EXPECT_FALSE(window->answersChooserCommand("exportItemsToMLA"));
    EXPECT_TRUE(window->answersChooserCommand("exportItemsToXML"));
}

// Prints one line per item, on one page.
class FakePrintView : public VLPrintView
{
public:
    explicit FakePrintView(const VLPrintViewRequest &request)
        : m_request(request)
    {
    }
    bool print(QPagedPaintDevice &device) override
    {
        // The painter starts the device's document here and ends it when it goes out of scope,
        // which completes the PDF.
        QPainter painter(&device);
        int y = 100;
        // Iterating over a const view keeps the loop from detaching the implicitly shared list.
        for (VLItem *item : std::as_const(m_request.items)) {
            // Lines stand at y = 100, 300, 500 and so on in device units; no new page is ever
            // started.
            painter.drawText(100, y, item->value(QStringLiteral("title")).toString());
            y += 200;
        }
        return true;
    }

private:
    // A copy, because the reference passed to the constructor need not live until print() is
    // called.
    VLPrintViewRequest m_request;
};

// Extends the window fixture with a print sheet, recording views for the three view names, PDF
// output and a selection of two rows.
class LibraryPrinting : public LibrarySheetCommands
{
protected:
    void SetUp() override
    {
        LibrarySheetCommands::SetUp();
        for (const QString &name : printViews()) {
            // The registry is shared between tests and the factory captures this, so TearDown()
            // has to unregister it before the fixture is destroyed. The name is captured by value
            // because the loop variable is gone when the factory runs.
            VLSheetRegistry::shared().registerPrintView(name, [this, name](const VLPrintViewRequest &request) {
                requests.append(request);
                viewNames.append(name);
                return std::make_unique<FakePrintView>(request);
            });
        }
        // With the panel off, accepting the print sheet prints at once instead of waiting for a
        // second dialog.
        window->setShowsPrintPanel(false);
        window->printer().setOutputFormat(QPrinter::PdfFormat);
        window->printer().setOutputFileName(exports.filePath("list.pdf"));
        VLColoredRowTableView *table = window->itemsTableView();
        // Rows 5 and 2 are picked in that order; the tests expect them printed as 2, then 5.
        table->selectRow(5);
        table->selectionModel()->select(
            table->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void TearDown() override
    {
        for (const QString &name : printViews())
            VLSheetRegistry::shared().unregisterPrintView(name);
    }
    static QStringList printViews()
    {
        return {VLSheetRegistry::singleItemPrintControllerName, VLSheetRegistry::multipleItemPrintViewName,
            VLSheetRegistry::labelItemPrintViewName};
    }
    // Ends the open print sheet with Print and the choice.
    void finishSheet(int choice)
    {
        // Read anew at each call, since made points to the sheet opened by the latest command.
        FakePrintSheet *made = sheet.made;
        ASSERT_NE(made, nullptr);
        // A failed ASSERT leaves this helper but not the calling test, which goes on to check the
        // requests itself.
        ASSERT_TRUE(made->dialog()->isVisible());
        made->choice = choice;
        made->finish(QDialog::Accepted);
    }
    // The index counts print runs from 0 in the order in which their views were made.
    QStringList printedTitles(int request) const
    {
        QStringList titles;
        for (VLItem *item : requests.at(request).items)
            titles.append(item->value(QStringLiteral("title")).toString());
        return titles;
    }

    // Being a member, it is registered before SetUp() opens the window.
    RegisteredFake<FakePrintSheet> sheet {VLSheetRegistry::printConfigurationControllerName};
    // The factory appends to this list and to viewNames together, so equal indexes belong to the
    // same print run.
    QList<VLPrintViewRequest> requests;
    QStringList viewNames;
};

TEST_F(LibraryPrinting, AListIsPrintedToPdfThroughItsPrintView)
{
    window->printItems(2015);
    finishSheet(VLPrintSheet::ListWithColumns);
    ASSERT_EQ(requests.size(), 1);
    const VLPrintViewRequest &request = requests.first();
    EXPECT_EQ(request.listName, "Library");
    EXPECT_EQ(request.headerString, "My Books");
    EXPECT_TRUE(request.shouldPrintDate);
    EXPECT_EQ(request.columnArray, window->printColumnDescriptions(nullptr));
    EXPECT_EQ(request.document, library.document);
    QFile pdf(exports.filePath("list.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF begins with these five bytes, so this shows that a document was written without
    // comparing the rest of it.
    EXPECT_EQ(pdf.read(5), "%PDF-");
}

// Three routes lead to the same sheet. The menu and the table's context menu keep to rows 2 and 5,
// while the toolbar ignores the selection.
TEST_F(LibraryPrinting, MenusPrintTheSelectedRowsTheToolbarEveryShownItem)
{
    const QStringList shown = library.shownTitles();
    VLMainMenu::actionForTag(window->menuBar(), 2015)->trigger();
    finishSheet(VLPrintSheet::ListWithColumns);
    // The item table's context menu.
    static_cast<VLColoredRowTableViewDataSource *>(window)->printItems(1);
    finishSheet(VLPrintSheet::ListWithColumns);
    QAction *toolbarPrint = window->libraryToolbar()->actionForIdentifier(VLLibraryToolbar::printIdentifier);
    ASSERT_TRUE(toolbarPrint->isEnabled());
    toolbarPrint->trigger();
    finishSheet(VLPrintSheet::ListWithColumns);

    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(printedTitles(0), (QStringList {shown.at(2), shown.at(5)}));
    EXPECT_EQ(printedTitles(1), printedTitles(0));
    EXPECT_EQ(printedTitles(2), shown);
}

TEST_F(LibraryPrinting, OneItemPerPageAndLabelsGetTheirViews)
{
    window->printItems(2015);
    finishSheet(VLPrintSheet::OneItemPerPage);
    window->printItems(2015);
    finishSheet(VLPrintSheet::Labels);

    ASSERT_EQ(viewNames,
        (QStringList {VLSheetRegistry::singleItemPrintControllerName, VLSheetRegistry::labelItemPrintViewName}));
    EXPECT_EQ(requests.at(0).itemType, "Book");
    EXPECT_EQ(printedTitles(0).size(), 2);
    EXPECT_EQ(requests.at(1).attributeKey, "title");
    // The "Spine" entry is merged with the sheet's start values: rows 20, plus startIndex 4 and
    // startIndexFlag true. The "Address" entry with its 10 rows must not appear.
    EXPECT_EQ(
        requests.at(1).labelDictionary, (QVariantMap {{"rows", 20}, {"startIndex", 4}, {"startIndexFlag", true}}));
    EXPECT_EQ(printedTitles(1), printedTitles(0));
}

TEST_F(LibraryPrinting, PageSetupEditsTheLibrarysPageSettingsInAWindowModalDialog)
{
    VLMainMenu::actionForTag(window->menuBar(), 2014)->trigger();
    auto *dialog = window->findChild<QPageSetupDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    // The dialog has to work on the window's own printer object, as settings made on another one
    // would not reach later print runs.
    EXPECT_EQ(dialog->printer(), &window->printer());
    dialog->reject();
}

TEST_F(LibraryPrinting, ThePrintPanelComesFirstAndCancellingItPrintsNothing)
{
    // Undoes the fixture's setting, so the panel appears between the accepted sheet and the
    // printing.
    window->setShowsPrintPanel(true);
    window->printItems(2015);
    finishSheet(VLPrintSheet::ListWithColumns);
    auto *panel = window->findChild<QPrintDialog *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    panel->reject();
    EXPECT_FALSE(QFile::exists(exports.filePath("list.pdf")));
}

// A choice that matches no view stops before a view is made, so neither a request nor a file may
// appear.
TEST_F(LibraryPrinting, ChoicesOutsideTheThreePrintNothing)
{
    for (int choice : {3, -1}) {
        window->printItems(2015);
        finishSheet(choice);
        EXPECT_TRUE(requests.isEmpty()) << choice;
    }
    EXPECT_FALSE(QFile::exists(exports.filePath("list.pdf")));
}

} // namespace
