/*
 * Checks how a library window takes on a layout: a name, a font size, a row height and a list of
 * columns with widths. Choosing one by its tag, the index in the document's layouts, announces it,
 * makes it current, applies it and clears the sort keys, while handleLayout() just applies it. The
 * tests look for the result in the two item tables, in the document's values and in the property
 * lists read back from the package.
 */
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

#include "TableRows.h"
#include "WindowLibrary.h"
#include "platform/VLNotificationCenter.h"
#include "platform/VLPropertyList.h"
#include "widgets/VLTableCellDelegate.h"
#include "widgets/VLTextFieldCell.h"
#include "window/VLDocumentDetailController.h"
#include "window/VLSingleItemDetailView.h"

namespace {

// Builds one column in the map form that setColumns() takes and columns() gives back.
QVariantMap column(const QString &identifier, double width)
{
    return {{"identifier", identifier}, {"width", width}};
}

QStringList identifiers(VLLibraryWindow *window, VLColoredRowTableView *table)
{
    QStringList result;
    for (const VLLayout::TableColumn &shown : window->tableColumns(table))
        result.append(shown.identifier);
    return result;
}

QVariantMap storedDisplay(const WindowLibrary &library)
{
    // Read from disk at each call, so a test sees what was written and not what the document holds
    // in memory.
    return VLPropertyList::fromFile(library.package.filePath(VLDocument::displayFileName)).toMap();
}

QVariantList storedLayouts(const WindowLibrary &library)
{
    // This file has a list at its top level, where the display file has a map.
    return VLPropertyList::fromFile(library.package.filePath(VLDocument::layoutsFileName)).toList();
}

// Three layouts told apart by their font sizes 10, 20 and 30.
QList<VLLayout> threeLayouts()
{
    // The arguments are name, font size, row height and columns with their widths. The columns
    // differ too, so going from one layout to another also changes what the tables show.
    return {VLLayout("Small", 10, 20, {{"title", 200}}), VLLayout("Medium", 20, 40, {{"title", 200}, {"price", 80}}),
        VLLayout("Large", 30, 60, {{"price", 90}})};
}

// Two clicks on the last column's header sort by it.
void sortByLastColumn(VLLibraryWindow *window)
{
    VLColoredRowTableView *table = window->itemsTableView();
    const int last = window->modelOfTable(table)->columnCount() - 1;
    // Without columns the index would be -1, and there would be no header to click.
    ASSERT_GE(last, 0);
    clickHeader(table, last);
    clickHeader(table, last);
    // Callers check later whether the sort keys are gone or kept, which tells nothing unless there
    // were some to begin with.
    ASSERT_FALSE(window->currentSortedColumnDictArray().isEmpty());
}

struct Layouts : ::testing::Test
{
    // Members are initialized in the order of their declaration, so library has to stay above
    // window: open() needs a finished library.
    Layouts()
        : window(library.open())
    {
    }

    // Answers the place of the current layout among the document's, compared by isSameLayout(). -1
    // means that no layout is current, -2 that the current one is not in the document, as after
    // its removal.
    int currentIndex() const
    {
        if (!window->currentLayout())
            return -1;
        const QList<VLLayout> layouts = library.document->layouts();
        for (int index = 0; index < layouts.size(); ++index) {
            if (layouts.at(index).isSameLayout(*window->currentLayout()))
                return index;
        }
        return -2;
    }

    WindowLibrary library;
    VLLibraryWindow *window;
};

TEST(LayoutSwitching, SwitchLayoutChoosesTheNextLayoutOrTheFirst)
{
    struct Case
    {
        const char *situation;
        // How many of threeLayouts() the document gets, counted from the front.
        int layouts;
        // The layout made current first (-1 for none); a removed one is removed after that.
        int current;
        bool removeCurrent;
        // An index into the layouts as they are after any removal.
        int next;
    };
    // The last layout wraps round to the first: from 2 of three the next is 0. A removed current
    // layout has no successor, so the first is taken, and a single layout is followed by itself.
    const Case cases[] = {
        {"no current layout", 3, -1, false, 0},
        {"current in the middle", 3, 1, false, 2},
        {"current at the first", 3, 0, false, 1},
        {"current at the last", 3, 2, false, 0},
        {"current removed", 3, 1, true, 0},
        {"one layout", 1, 0, false, 0},
    };
    for (const Case &c : cases) {
        WindowLibrary fresh;
        VLLibraryWindow *shown = fresh.open();
        ASSERT_NE(shown, nullptr);
        // The layouts go in before one is chosen, since a tag is an index into them.
        fresh.document->setLayouts(threeLayouts().mid(0, c.layouts));
        if (c.current >= 0)
            shown->setLayoutWithTag(c.current);
        if (c.removeCurrent)
            shown->removeLayoutWithTag(c.current);
        // Sorted after the choice of the layout, which would clear the keys again. Their absence
        // at the end is then the work of switchLayout().
        sortByLastColumn(shown);
        shown->switchLayout();
        ASSERT_TRUE(shown->currentLayout()) << c.situation;
        EXPECT_TRUE(shown->currentLayout()->isSameLayout(fresh.document->layouts().at(c.next))) << c.situation;
        EXPECT_EQ(fresh.document->fontSize(), fresh.document->layouts().at(c.next).fontSize()) << c.situation;
        EXPECT_TRUE(shown->currentSortedColumnDictArray().isEmpty()) << c.situation;
    }
}

TEST_F(Layouts, WithoutLayoutsSwitchLayoutDoesNothingAtAll)
{
    library.document->setLayouts({});
    sortByLastColumn(window);
    const QStringList before = identifiers(window, window->itemsTableView());
    EXPECT_FALSE(window->canSwitchLayout());
    window->switchLayout();
    EXPECT_FALSE(window->currentLayout());
    // The sort keys survive, so the call must stop before it clears anything.
    EXPECT_FALSE(window->currentSortedColumnDictArray().isEmpty());
    EXPECT_EQ(identifiers(window, window->itemsTableView()), before);
}

TEST_F(Layouts, SetLayoutAnnouncesTheLayoutBeforeApplyingItAndClearsTheSortKeys)
{
    library.document->setLayouts(threeLayouts());
    sortByLastColumn(window);
    QList<VLLayout> announced;
    double fontSizeWhenAnnounced = 0;
    QObject observer;
    VLNotificationCenter::defaultCenter().addObserver(
        VLLibraryWindow::layoutChangedNotification, &observer, [&](const VLNotification &notification) {
            announced.append(notification.object.value<VLLayout>());
            // Read inside the observer to catch the document's state at the moment of the
            // announcement.
            fontSizeWhenAnnounced = library.document->fontSize();
        });

    window->setLayoutWithTag(2);
    ASSERT_EQ(announced.size(), 1);
    EXPECT_TRUE(announced.first().isSameLayout(library.document->layouts().at(2)));
    // 30 is the size of the chosen layout. It is not yet set when observers are told, and it is
    // set once the call returns.
    EXPECT_NE(fontSizeWhenAnnounced, 30.0);
    EXPECT_EQ(library.document->fontSize(), 30.0);
    EXPECT_EQ(currentIndex(), 2);
    EXPECT_TRUE(window->currentSortedColumnDictArray().isEmpty());

    // Tags outside the layouts change nothing.
    sortByLastColumn(window);
    // Valid tags here are 0 to 2, so -1 and 3 lie just outside. The sort keys were set anew above,
    // to show that a refused tag leaves them in place.
    for (int tag : {-1, 3, 12}) {
        window->setLayoutWithTag(tag);
        EXPECT_EQ(announced.size(), 1) << tag;
        EXPECT_EQ(currentIndex(), 2) << tag;
        EXPECT_FALSE(window->currentSortedColumnDictArray().isEmpty()) << tag;
    }

    // Applying alone keeps the sort keys and the current layout, and announces nothing.
    window->handleLayout(library.document->layouts().at(0));
    EXPECT_EQ(library.document->fontSize(), 10.0);
    // The document now has the first layout's size while the third is still current: the applied
    // and the current layout can differ.
    EXPECT_EQ(currentIndex(), 2);
    EXPECT_EQ(announced.size(), 1);
    EXPECT_FALSE(window->currentSortedColumnDictArray().isEmpty());
    // The lambda refers to locals of this test, so it must be gone from the shared center before
    // they are.
    VLNotificationCenter::defaultCenter().removeObserver(&observer);
}

TEST_F(Layouts, ALayoutIsAppliedAsStoredToBothTablesAndTheSettings)
{
    VLLayout wide("Wide", 5, 700, {});
    wide.setColumns({column("price", 90), column("title", 320), column("rating", 70)});
    // The second pass starts from tables that already show these columns; applying again must not
    // add to them or change them.
    for (int time = 0; time < 2; ++time) {
        window->handleLayout(wide);
        for (VLColoredRowTableView *table : {window->itemsTableView(), window->filteredItemsTableView()}) {
            EXPECT_EQ(identifiers(window, table), (QStringList {"price", "title", "rating"}));
            EXPECT_EQ(table->columnWidth(1), 320);
            EXPECT_EQ(table->verticalHeader()->defaultSectionSize(), 700);
            EXPECT_EQ(table->clickedColumn1(), -1);
            EXPECT_EQ(table->clickedColumn2(), -1);
        }
    }
    // Sizes outside the panel's ranges are kept.
    EXPECT_EQ(library.document->fontSize(), 5.0);
    EXPECT_EQ(library.document->rowHeight(), 700.0);
    // The font size also reaches the column's own font, in pixels.
    EXPECT_EQ(window->modelOfTable(window->itemsTableView())->columns().at(0).font.pixelSize(), 5);
    // No save is asked for here: handleLayout() itself brings the settings to the file.
    const QVariantMap stored = storedDisplay(library);
    EXPECT_EQ(stored.value("fontSize").toDouble(), 5.0);
    EXPECT_EQ(stored.value("rowHeight").toDouble(), 700.0);
    EXPECT_EQ(stored.value("columns").toList(), wide.columns());
}

TEST_F(Layouts, ChoosingALayoutKeepsTheSelectionAndTheDetailPane)
{
    library.document->setLayouts(threeLayouts());
    VLColoredRowTableView *table = window->itemsTableView();
    const auto selectedRows = [table] {
        QList<int> rows;
        for (const QModelIndex &index : table->selectionModel()->selectedRows())
            rows.append(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    // One selected row, then several that are not adjacent.
    for (const QList<int> &rows : {QList<int> {4}, QList<int> {2, 5, 7}}) {
        selectTableRows(table, rows);
        // NoUpdate moves the current row without touching the selection. For {2, 5, 7} the current
        // row becomes 7.
        table->selectionModel()->setCurrentIndex(table->model()->index(rows.last(), 0), QItemSelectionModel::NoUpdate);
        // Fetched before a layout is chosen and compared by pointer, so the pane must keep showing
        // the very same item object.
        const VLItem *shown = window->detailController()->currentDetailView()->item();
        for (int tag = 0; tag < 3; ++tag) {
            window->setLayoutWithTag(tag);
            EXPECT_EQ(selectedRows(), rows) << tag;
            EXPECT_EQ(table->currentIndex().row(), rows.last()) << tag;
            EXPECT_EQ(window->detailController()->currentDetailView()->item(), shown) << tag;
        }
    }
}

TEST_F(Layouts, ALayoutWithoutColumnsEmptiesBothTables)
{
    window->handleLayout(VLLayout("Bare", 12, 30, {}));
    EXPECT_EQ(window->modelOfTable(window->itemsTableView())->columnCount(), 0);
    EXPECT_EQ(window->modelOfTable(window->filteredItemsTableView())->columnCount(), 0);
    EXPECT_TRUE(storedDisplay(library).value("columns").toList().isEmpty());
    // toList() is empty for a missing key as well, so this line tells a stored empty list from
    // none at all.
    EXPECT_TRUE(storedDisplay(library).contains("columns"));
}

TEST_F(Layouts, AnUnknownIdentifierGivesAColumnWithoutTitle)
{
    VLLayout odd("Odd", 12, 30, {});
    odd.setColumns({column("title", 150), column("shoeSize", 60)});
    window->handleLayout(odd);
    for (VLColoredRowTableView *table : {window->itemsTableView(), window->filteredItemsTableView()}) {
        VLItemTableModel *model = window->modelOfTable(table);
        ASSERT_EQ(model->columnCount(), 2);
        EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Title");
        // The unknown column stays in the table with an empty header and keeps its width.
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "");
        EXPECT_EQ(table->columnWidth(1), 60);
        // The plain text cell, not the wrapping one.
        EXPECT_NE(dynamic_cast<VLTableCellDelegate *>(table->itemDelegateForColumn(1)), nullptr);
        EXPECT_EQ(dynamic_cast<VLTextFieldCell *>(table->itemDelegateForColumn(1)), nullptr);
    }
}

TEST_F(Layouts, AddingTakesWhatTheTablesShowUnderAnUntitledName)
{
    window->setLayoutWithTag(0);
    const VLLayout current = *window->currentLayout();
    // Moves the shown sizes away from the current layout, so that 15 and 44 in the new one can
    // only come from what is shown.
    window->updateFontSize(15, false);
    window->updateRowHeight(44, false);
    QObject observer;
    int announcements = 0;
    VLNotificationCenter::defaultCenter().addObserver(VLLibraryWindow::layoutChangedNotification, &observer,
        [&announcements](const VLNotification &) { ++announcements; });

    window->addLayout();
    const QList<VLLayout> layouts = library.document->layouts();
    ASSERT_EQ(layouts.size(), 2);
    EXPECT_EQ(layouts.at(1).name(), "Untitled Layout");
    EXPECT_EQ(layouts.at(1).fontSize(), 15.0);
    EXPECT_EQ(layouts.at(1).rowHeight(), 44.0);
    EXPECT_EQ(
        layouts.at(1).columns(), VLLayout::columnsForTableColumns(window->tableColumns(window->itemsTableView())));
    // Adding neither makes the new layout current nor announces one.
    EXPECT_TRUE(window->currentLayout()->isSameLayout(current));
    EXPECT_EQ(announcements, 0);
    EXPECT_EQ(storedLayouts(library).size(), 2);
    VLNotificationCenter::defaultCenter().removeObserver(&observer);
}

TEST_F(Layouts, RemovingKeepsTheCurrentLayoutAndRefusesTagsOutside)
{
    library.document->setLayouts(threeLayouts());
    window->setLayoutWithTag(1);
    // A copy, to compare with after the layout has left the document.
    const VLLayout current = *window->currentLayout();
    for (int tag : {-1, 3}) {
        window->removeLayoutWithTag(tag);
        EXPECT_EQ(library.document->layouts().size(), 3) << tag;
    }
    window->removeLayoutWithTag(1);
    ASSERT_EQ(library.document->layouts().size(), 2);
    // Large moves up from index 2 to 1, so tags after a removed layout shift by one.
    EXPECT_EQ(library.document->layouts().at(1).name(), "Large");
    // The window still answers Medium as its current layout, although the document no longer has
    // it.
    EXPECT_TRUE(window->currentLayout()->isSameLayout(current));
    const QVariantList stored = storedLayouts(library);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0).toMap().value("name").toString(), "Small");
    EXPECT_EQ(stored.at(1).toMap().value("name").toString(), "Large");
}

} // namespace
