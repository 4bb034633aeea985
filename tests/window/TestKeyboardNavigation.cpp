/*
 * Presses keys on a library window and its views and checks what follows: pane sizes, keyboard
 * focus, selected rows and type-ahead matches. The fixture opens a library window for each test
 * and keeps pointers to the filter browser and the sidebar. A test typically brings up a view
 * mode, sets a selection or focus, sends keys to one view and reads the result from the window or
 * the document. The type-ahead dates are set through static functions of two view classes, so a
 * text that must start afresh needs pause() before it.
 */
#include <QSplitter>
#include <gtest/gtest.h>

#include "FakeSheets.h"
#include "WindowLibrary.h"
#include "widgets/VLBrowser.h"
#include "widgets/VLBrowserMatrix.h"
#include "widgets/VLTableView.h"
#include "window/VLFilterBrowserController.h"

namespace {

class KeyboardNavigation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window has to exist before the browser and sidebar can be fetched from it. A null
        // window ends SetUp() at the assertion, and gtest then skips the test body.
        window = library.open();
        ASSERT_NE(window, nullptr);
        // Gives the split panes the same room in each test, as the tests ask for pane sizes in
        // exact pixels.
        window->resize(1100, 700);
        browser = window->filterBrowserController()->itemBrowser();
        sidebar = window->itemListsTableView();
    }

    // The next key starts a new type-ahead text, as after a pause.
    static void pause()
    {
        // Ten seconds back makes the gap before the next key look like a pause. Tables and
        // browsers have separate setters, so both are set and the helper serves tests of either.
        const QDateTime past = QDateTime::currentDateTimeUtc().addSecs(-10);
        VLTableView::setTypeAheadDate(past);
        VLBrowser::setTypeAheadDate(past);
    }
    static QWidget *focus() { return QApplication::focusWidget(); }
    static QList<int> selectedRows(QAbstractItemView *table)
    {
        // Qt promises no order for selectedRows(), so the rows are sorted before a test compares
        // them with a fixed list.
        QList<int> rows;
        for (const QModelIndex &index : table->selectionModel()->selectedRows())
            rows.append(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    int sidebarWidth() const { return window->verticalSplitSubViewLeft()->width(); }
    int browsePaneHeight() const { return window->horizontalSplitSubViewTop()->height(); }
    void setBrowsePaneHeight(int height)
    {
        const QList<int> sizes = window->horizontalSplitView()->sizes();
        // The lower pane gets what the upper one leaves, so the sum stays the same: sizes {200,
        // 400} and a height of 150 become {150, 450}.
        window->horizontalSplitView()->setSizes({height, sizes.value(0) + sizes.value(1) - height});
        // A splitter respects its panes' minimum sizes and can settle on another height than the
        // one asked for. The assertion leaves this helper only; the calling test goes on.
        ASSERT_EQ(browsePaneHeight(), height);
    }
    // Shows a new plain list of the items with these titles (renaming the library's first items).
    void showListOf(const QStringList &titles)
    {
        window->addList();
        // Relies on addList() putting the new list at the end.
        VLList *list = library.document->itemLists().last();
        QStringList oids;
        for (int index = 0; index < titles.size(); ++index) {
            // Takes one library item per title, so there must not be more titles than items in the
            // main list.
            const QString oid = library.document->mainList()->itemOids().at(index);
            VLItem *item = library.document->itemForOid(oid);
            item->setValue(QStringLiteral("title"), titles.at(index));
            // Both updates follow setValue() so that they work from the new title.
            item->updateAttributes();
            library.document->updateOid(oid);
            oids.append(oid);
        }
        list->setItemOids(oids);
        list->updateListData();
        // Row 0 of the sidebar is the main list, so the last of n lists is in row n.
        sidebar->selectRow(int(library.document->itemLists().size()));
    }
    // Types into the focused view after a pause; answers the shown title of the selected row.
    QString typeInItemTable(const QString &text)
    {
        VLColoredRowTableView *table = window->itemsTableView();
        pause();
        QTest::keyClicks(table, text);
        const QList<int> rows = selectedRows(table);
        // Table rows and displayedOids() share one order, so the row number leads to the item. No
        // selected row, or several, gives a null string, which tests compare with QString().
        return rows.size() == 1 ? library.title(window->displayedOids().at(rows.first())) : QString();
    }
    int titleColumn() const { return window->modelOfTable(window->itemsTableView())->columnForIdentifier("title"); }

    WindowLibrary library;
    // These three are null until SetUp() has run. They point into the window that library opened,
    // and the fixture does not delete them.
    VLLibraryWindow *window = nullptr;
    VLBrowser *browser = nullptr;
    VLGradientTableView *sidebar = nullptr;
};

TEST_F(KeyboardNavigation, CtrlRightWidensTheSidebarToItsMaximumAndNoFurther)
{
    const int maximum = int(window->maximumLeftFrameWidth());
    // Closer to the maximum than one step of 10 pixels, so the key has to stop at the limit:
    // maximum - 4 + 10 would be 6 too wide.
    window->setVerticalSplitViewWidth(maximum - 4);
    ASSERT_EQ(sidebarWidth(), maximum - 4);
    QTest::keyClick(window->itemsTableView(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(sidebarWidth(), maximum);
    QTest::keyClick(window->itemsTableView(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(sidebarWidth(), maximum);
    // The new width must also reach the document's display settings, not just the splitter.
    EXPECT_EQ(library.document->windowDisplayDictionary().value(VLDocument::splitViewWidthKey).toDouble(), maximum);

    // A key that no widget takes reaches the window's own responder.
    QTest::keyClick(window, Qt::Key_Left, Qt::ControlModifier);
    // Away from the limits one key press moves the edge by 10 pixels.
    EXPECT_EQ(sidebarWidth(), maximum - 10);
    // Three above the minimum, a full step would end 7 below it, so the width has to stop at the
    // minimum.
    window->setVerticalSplitViewWidth(window->minimumLeftFrameWidth() + 3);
    QTest::keyClick(window, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(sidebarWidth(), int(window->minimumLeftFrameWidth()));
}

TEST_F(KeyboardNavigation, CtrlUpAndDownMoveTheBrowsePaneOnlyOutsideTheListView)
{
    // No mode is chosen first, so this part covers the mode in which the window opens.
    const int before = browsePaneHeight();
    QTest::keyClick(window, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(browsePaneHeight(), before);

    window->toggleViewToSegment(VLLibraryWindow::FilterViewMode);
    // 150 leaves room for a whole step: Up gives 140 and Down returns to 150.
    setBrowsePaneHeight(150);
    QTest::keyClick(window, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(browsePaneHeight(), 140);
    QTest::keyClick(window, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(browsePaneHeight(), 150);
    // A whole step from 105 would give 95. The pane stops at 100 instead, and the second Up finds
    // it at the minimum height already.
    setBrowsePaneHeight(105);
    // From the browser's own keys too.
    QTest::keyClick(browser->matrix(0), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(browsePaneHeight(), 100);
    QTest::keyClick(browser->matrix(0), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(browsePaneHeight(), int(window->minimumTopFrameHeight()));
}

TEST_F(KeyboardNavigation, RightFromTheSidebarGoesToTheShownModesItems)
{
    sidebar->setFocus();
    // With nothing selected beforehand, the selection of row 0 must come from the move into the
    // table.
    window->itemsTableView()->clearSelection();
    QTest::keyClick(sidebar, Qt::Key_Right);
    EXPECT_EQ(focus(), window->itemsTableView());
    EXPECT_EQ(selectedRows(window->itemsTableView()), QList<int> {0});

    // An empty list: focused, nothing selected.
    window->addList();
    sidebar->selectRow(int(library.document->itemLists().size()));
    sidebar->setFocus();
    QTest::keyClick(sidebar, Qt::Key_Right);
    EXPECT_EQ(focus(), window->itemsTableView());
    EXPECT_TRUE(selectedRows(window->itemsTableView()).isEmpty());
    // Right from an item table goes nowhere; Left goes back.
    QTest::keyClick(window->itemsTableView(), Qt::Key_Right);
    EXPECT_EQ(focus(), window->itemsTableView());
    QTest::keyClick(window->itemsTableView(), Qt::Key_Left);
    EXPECT_EQ(focus(), sidebar);

    window->toggleViewToSegment(VLLibraryWindow::FilterViewMode);
    sidebar->setFocus();
    QTest::keyClick(sidebar, Qt::Key_Right);
    // The focus may land on the browser or on a widget inside it, such as a column's matrix;
    // either counts as having arrived.
    EXPECT_TRUE(focus() == browser || browser->isAncestorOf(focus()));

    window->toggleViewToSegment(VLLibraryWindow::TagViewMode);
    sidebar->setFocus();
    QTest::keyClick(sidebar, Qt::Key_Right);
    EXPECT_EQ(focus(), window->tagTypeChooser());
    // Asks the window for the move directly, naming the chooser as the view to leave.
    window->moveInDirection(QStringLiteral("left"), window->tagTypeChooser());
    EXPECT_EQ(focus(), sidebar);
}

TEST_F(KeyboardNavigation, LeftInTheBrowserGoesToTheSidebarOnlyFromColumnZero)
{
    window->toggleViewToSegment(VLLibraryWindow::FilterViewMode);
    // Column 1 shows the values of the key chosen in column 0, so the key is selected first.
    browser->selectRow(int(library.document->filterKeys().indexOf("Locked")), 0);
    browser->selectRow(0, 1);
    browser->matrix(1)->setFocus();
    ASSERT_EQ(browser->selectedColumn(), 1);
    QTest::keyClick(browser->matrix(1), Qt::Key_Left);
    // The browser's own move back to column 0.
    EXPECT_EQ(browser->selectedColumn(), 0);
    // The first Left is used up by the step between columns. The second starts from column 0 and
    // so leaves the browser.
    EXPECT_NE(focus(), sidebar);
    QTest::keyClick(browser->matrix(0), Qt::Key_Left);
    EXPECT_EQ(focus(), sidebar);
}

TEST_F(KeyboardNavigation, KeysInTheTagTypeChooserReachTheWindow)
{
    VLColoredRowTableView *filtered = window->filteredItemsTableView();
    window->toggleViewToSegment(VLLibraryWindow::TagViewMode);
    // The filtered table needs rows here, because Tab from the chooser stays where it is when
    // nothing is filtered.
    window->setSubItemOids(library.document->mainList()->itemOids());
    ASSERT_GT(filtered->model()->rowCount(), 0);
    QWidget *chooser = window->tagTypeChooser();
    ASSERT_NE(chooser, nullptr);
    chooser->setFocus();
    QTest::keyClick(chooser, Qt::Key_Tab);
    EXPECT_EQ(focus(), filtered);
}

TEST_F(KeyboardNavigation, TabMovesBetweenTheBrowsePaneAndTheFilteredItems)
{
    VLColoredRowTableView *filtered = window->filteredItemsTableView();
    window->toggleViewToSegment(VLLibraryWindow::FilterViewMode);
    browser->selectRow(int(library.document->filterKeys().indexOf("Locked")), 0);
    browser->selectRow(1, 1);
    // Called by hand after the two selections, so that the filtered table is filled before Tab is
    // pressed.
    window->filterBrowserController()->itemBrowserChanged(browser);
    ASSERT_GT(filtered->model()->rowCount(), 0);
    browser->matrix(1)->setFocus();
    QTest::keyClick(browser->matrix(1), Qt::Key_Tab);
    EXPECT_EQ(focus(), filtered);
    // Entering the table by Tab also selects its first row.
    EXPECT_EQ(selectedRows(filtered), QList<int> {0});
    QTest::keyClick(filtered, Qt::Key_Tab);
    EXPECT_EQ(focus(), browser);

    window->toggleViewToSegment(VLLibraryWindow::TagViewMode);
    filtered->setFocus();
    QTest::keyClick(filtered, Qt::Key_Tab);
    // The same key in the same table now leads to the chooser: the target depends on the mode
    // shown.
    EXPECT_EQ(focus(), window->tagTypeChooser());
    // With nothing filtered, Tab from the chooser stays.
    window->setSubItemOids({});
    window->tabFromView(window->tagTypeChooser());
    EXPECT_EQ(focus(), window->tagTypeChooser());
    // The list view's table has no Tab.
    window->toggleViewToSegment(VLLibraryWindow::ListViewMode);
    window->itemsTableView()->setFocus();
    QTest::keyClick(window->itemsTableView(), Qt::Key_Tab);
    EXPECT_EQ(focus(), window->itemsTableView());
}

TEST_F(KeyboardNavigation, ReturnEditsTheSelectedItemOfTheShownTable)
{
    // Registered before Return is pressed, so that the window finds the fake under the name of the
    // book editor. The made pointer shows whether an editor was asked for.
    RegisteredFake<FakeItemEditor> editor {VLSheetRegistry::itemControllerName("Book")};
    window->toggleViewToSegment(VLLibraryWindow::FilterViewMode);
    browser->selectRow(int(library.document->filterKeys().indexOf("Locked")), 0);
    browser->selectRow(0, 1);
    window->filterBrowserController()->itemBrowserChanged(browser);
    VLColoredRowTableView *filtered = window->filteredItemsTableView();
    filtered->selectRow(0);
    filtered->setFocus();
    QTest::keyClick(filtered, Qt::Key_Return);
    ASSERT_NE(editor.made, nullptr);
    EXPECT_TRUE(editor.made->dialog()->isVisible());
    // The filtered table's row 0 stands for the first of subItemOids(), so that oid must be the
    // one handed to the editor.
    EXPECT_TRUE(editor.log.contains("handleItem:" + window->subItemOids().first()));
    editor.made->finish(0);

    // The hidden list view's table opens nothing.
    editor.log.clear();
    window->editSelectedRowInTableView(window->itemsTableView());
    // The log was emptied after the first edit, so an entry could only come from this call. The
    // filter view is still the one shown.
    EXPECT_TRUE(editor.log.isEmpty());
}

TEST_F(KeyboardNavigation, TypeAheadInASortedItemTableInBothDirections)
{
    showListOf({"Gamma", "Alpha", "beta"});
    VLColoredRowTableView *table = window->itemsTableView();
    table->setFocus();
    // Unsorted: typing selects nothing.
    table->clearSelection();
    EXPECT_EQ(typeInItemTable("b"), QString());

    // The first two clicks on the header lead to ascending order; a third one, further down, turns
    // it round.
    clickHeader(table, titleColumn());
    clickHeader(table, titleColumn());
    // The order ignores case. By character code "beta" would come last, as small letters follow
    // capitals.
    ASSERT_EQ(library.shownTitles(), (QStringList {"Alpha", "beta", "Gamma"}));
    struct Case
    {
        const char *typed;
        const char *selected;
    };
    // Ascending, the match is the first title at or after the text, or the last row if there is
    // none: "z" lies beyond the three titles and gives Gamma.
    for (const Case &c : {Case {"b", "beta"}, Case {"z", "Gamma"}, Case {"A", "Alpha"}, Case {"ga", "Gamma"}})
        EXPECT_EQ(typeInItemTable(c.typed), c.selected) << "ascending " << c.typed;
    table->clearSelection();
    // An empty text sorts before each title and would match row 0 by the usual rule, but it has to
    // leave the table unselected.
    window->processTypeAheadString(QString(), static_cast<QObject *>(table));
    EXPECT_TRUE(selectedRows(table).isEmpty());

    // Descending, the match is the lowest row whose title does not sort before the text, or row 0
    // if there is none. "alpha" equals Alpha apart from case and so reaches the last row.
    clickHeader(table, titleColumn());
    ASSERT_EQ(library.shownTitles(), (QStringList {"Gamma", "beta", "Alpha"}));
    // "b": Gamma and beta sort after it, Alpha before: the row above Alpha. "h": Gamma already
    // sorts before it.
    for (const Case &c : {Case {"b", "beta"}, Case {"h", "Gamma"}, Case {"alpha", "Alpha"}, Case {"a", "Alpha"}})
        EXPECT_EQ(typeInItemTable(c.typed), c.selected) << "descending " << c.typed;
}

TEST_F(KeyboardNavigation, TypingQuicklyExtendsTheTextAndAPauseStartsAgain)
{
    // Two titles share their first letter, so the second letter decides. Sorted, they stand as Ab,
    // Ha, Hb.
    showListOf({"Hb", "Ha", "Ab"});
    VLColoredRowTableView *table = window->itemsTableView();
    clickHeader(table, titleColumn());
    clickHeader(table, titleColumn());
    table->setFocus();
    const auto selected
        = [this, table] { return library.title(window->displayedOids().at(selectedRows(table).value(0))); };
    pause();
    QTest::keyClick(table, Qt::Key_H);
    QTest::keyClick(table, Qt::Key_B);
    // "h" alone would stop at Ha, the first title at or after it; the joined "hb" goes one
    // further.
    EXPECT_EQ(selected(), "Hb");
    pause();
    QTest::keyClick(table, Qt::Key_H);
    QTest::keyClick(table, Qt::Key_A);
    EXPECT_EQ(selected(), "Ha");
    // A pause between the letters looks for the second alone.
    pause();
    QTest::keyClick(table, Qt::Key_H);
    pause();
    QTest::keyClick(table, Qt::Key_A);
    // Had the letters been joined, "ha" would have selected Ha.
    EXPECT_EQ(selected(), "Ab");
}

TEST_F(KeyboardNavigation, TypingAfterSelectNoneAndWithTheSortColumnHidden)
{
    showListOf({"Alpha", "beta", "Gamma"});
    VLColoredRowTableView *table = window->itemsTableView();
    clickHeader(table, titleColumn());
    clickHeader(table, titleColumn());
    table->setFocus();
    table->clearSelection();
    EXPECT_EQ(typeInItemTable("g"), "Gamma");

    table->horizontalHeader()->hideSection(titleColumn());
    // Gamma is still selected from the step before, and typeInItemTable() would answer its title
    // if typing changed nothing.
    table->clearSelection();
    EXPECT_EQ(typeInItemTable("b"), QString());
}

TEST_F(KeyboardNavigation, TypeAheadInTheSidebarFindsListsByName)
{
    QList<VLList *> lists = library.document->itemLists();
    // Guards the at(1) below, which needs a second list.
    ASSERT_GE(lists.size(), 2);
    lists.at(0)->setValue(VLList::nameKey, QStringLiteral("Zoo"));
    lists.at(1)->setValue(VLList::nameKey, QStringLiteral("Art"));
    // The sidebar then has three rows: the library in 0, Zoo in 1 and Art in 2. The rows do not
    // follow the alphabet, so a match has to go by name order: Art, the library, Zoo. Thus "b"
    // passes Art and gives row 0, while "zz" lies after Zoo and falls back to it.
    library.document->setItemLists(lists.mid(0, 2));
    window->reloadListTableView();
    sidebar->setFocus();
    struct Case
    {
        const char *typed;
        int row;
    };
    // "l": the library's own name is the first at or after it.
    for (const Case &c : {Case {"l", 0}, Case {"q", 1}, Case {"a", 2}, Case {"zz", 1}, Case {"b", 0}}) {
        // Each case starts from Art's row, so a match elsewhere shows as a move.
        sidebar->selectRow(2);
        pause();
        QTest::keyClicks(sidebar, c.typed);
        EXPECT_EQ(selectedRows(sidebar), QList<int> {c.row}) << c.typed;
    }
    // The selection shows the list.
    EXPECT_EQ(window->selectedList(), library.document->mainList());

    library.document->setItemLists({});
    window->reloadListTableView();
    sidebar->selectRow(0);
    pause();
    QTest::keyClicks(sidebar, "q");
    // With the library as the only row, a text after its name still falls back to it.
    EXPECT_EQ(selectedRows(sidebar), QList<int> {0});
}

TEST_F(KeyboardNavigation, TypeAheadInTheFilterBrowser)
{
    window->toggleViewToSegment(VLLibraryWindow::FilterViewMode);
    const QStringList titles = library.document->filterKeys();
    browser->selectRow(int(titles.indexOf("Locked")), 0);
    browser->selectRow(0, 1);
    browser->matrix(1)->setFocus();
    // A truth value matches by the first letter; it has no "<none>" row.
    pause();
    QTest::keyClicks(browser->matrix(1), "n");
    // The row for "n" is 1 and the row for "ye" is 0, so these rows are not in alphabetical order
    // and a search by order would not do.
    EXPECT_EQ(browser->selectedRowInColumn(1), 1);
    // The shown items follow the typed selection without a call to itemBrowserChanged() from the
    // test.
    EXPECT_EQ(library.shownTitles().size(), 11);
    pause();
    QTest::keyClicks(browser->matrix(1), "ye");
    EXPECT_EQ(browser->selectedRowInColumn(1), 0);
    EXPECT_EQ(library.shownTitles(), QStringList {"an Apple a Day"});

    // Column 0: the first title at or after the text, else the last.
    browser->matrix(0)->setFocus();
    // Leaves column 1, so that the next keys search the attribute titles rather than values.
    browser->selectRow(0, 0);
    ASSERT_EQ(browser->selectedColumn(), 0);
    pause();
    QTest::keyClicks(browser->matrix(0), "lock");
    EXPECT_EQ(browser->selectedRowInColumn(0), titles.indexOf("Locked"));
    pause();
    QTest::keyClicks(browser->matrix(0), "zzz");
    EXPECT_EQ(browser->selectedRowInColumn(0), titles.size() - 1);

    // A text attribute's values follow the "<none>" row.
    browser->selectRow(int(titles.indexOf("Keyword")), 0);
    browser->selectRow(0, 1);
    pause();
    // classic, dragons, fantasy.
    QTest::keyClicks(browser->matrix(1), "dr");
    EXPECT_EQ(browser->selectedRowInColumn(1), 2);
    EXPECT_EQ(library.shownTitles(), QStringList {"The Hobbit"});
    pause();
    QTest::keyClicks(browser->matrix(1), "x");
    // "x" comes after the three values, which leaves the last of them, fantasy in row 3.
    EXPECT_EQ(browser->selectedRowInColumn(1), 3);
}

} // namespace
