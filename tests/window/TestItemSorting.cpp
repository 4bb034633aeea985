/*
 * Clicks the column headers of an open library window and checks the shown order, the sort keys,
 * the header arrows, the selection and what is stored. The fixture writes the columns to the
 * display file before it opens the window, and then keeps the first order of titles for
 * comparison. A first plain click on a header sorts nothing, so most tests click twice, while a
 * shift click works at once. The keys belong to the window and serve the tables of both views,
 * though just the table of the current view answers to clicks. The last tests do the same for the
 * header of the sidebar, which orders the lists.
 */
#include <QScrollBar>
#include <gtest/gtest.h>

#include "WindowLibrary.h"
#include "model/VLOidArray.h"
#include "platform/VLPropertyList.h"
#include "widgets/VLTabView.h"

namespace {

// A book library whose item tables show the title, the price and the cover, in that order.
class ItemSorting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVariantList columns;
        // The order here gives the numbers used in the tests: 0 is the title, 1 the price and 2
        // the cover.
        for (const char *identifier : {"title", "price", "cover"})
            columns.append(QVariantMap {{"identifier", identifier}, {"width", 150.0}});
        // The file has to be there before open(), since the window takes its columns from it.
        ASSERT_TRUE(VLPropertyList::writeToFile(library.package.filePath(VLDocument::displayFileName),
            QVariantMap {{"columns", columns}}, VLPropertyList::Format::Binary));
        window = library.open();
        ASSERT_NE(window, nullptr);
        table = window->itemsTableView();
        // Taken before any click, for the tests in which nothing may move.
        original = library.shownTitles();
    }

    QList<VLSortKey> keys() const { return window->currentSortedColumnDictArray(); }

    WindowLibrary library;
    VLLibraryWindow *window = nullptr;
    VLColoredRowTableView *table = nullptr;
    QStringList original;
};

// The twelve titles in ascending order without their articles: "an Apple a Day" stands under
// Apple, "The Hobbit" under Hobbit and "A Tale of Two Cities" under Tale. Case and accents do not
// set titles apart, so "émile" follows "Dune".
const QStringList byTitle {"an Apple a Day", "beloved", "Catch-22", "Dune", "émile", "The Hobbit", "Ivanhoe",
    "Middlemarch", "Persuasion", "A Tale of Two Cities", "Ulysses", "Zebra Crossing"};

// Works on its own copy of the list, so byTitle stays as it is for the other tests.
QStringList reversed(QStringList list)
{
    std::reverse(list.begin(), list.end());
    return list;
}

TEST_F(ItemSorting, TheFirstClickSortsNothingThenAscendingThenDescending)
{
    clickHeader(table, 0);
    EXPECT_EQ(library.shownTitles(), original);
    EXPECT_TRUE(keys().isEmpty());
    // A click that sorts nothing must not mark the library as edited either.
    EXPECT_FALSE(library.document->isDocumentEdited());

    clickHeader(table, 0);
    // Leading articles are left out of the comparison.
    EXPECT_EQ(library.shownTitles(), byTitle);
    ASSERT_EQ(keys().size(), 1);
    // The key names the title without its article, although the column clicked is "title".
    EXPECT_EQ(keys().first().columnIdentifier, "titleWithoutLeadingArticle");
    EXPECT_TRUE(keys().first().ascending);
    // The down image stands for ascending and the up image for descending.
    EXPECT_EQ(table->indicatorImageInTableColumn(0), window->downSortImage());

    clickHeader(table, 0);
    EXPECT_EQ(library.shownTitles(), reversed(byTitle));
    EXPECT_FALSE(keys().first().ascending);
    EXPECT_EQ(table->indicatorImageInTableColumn(0), window->upSortImage());
}

TEST_F(ItemSorting, AChangedItemIsSortedByItsNewValue)
{
    clickHeader(table, 0);
    clickHeader(table, 0);
    ASSERT_EQ(library.shownTitles().first(), "an Apple a Day");
    // Row 3 in title order, after Apple, beloved and Catch-22.
    VLItem *dune = library.document->itemForOid(window->displayedOids().at(3));
    ASSERT_EQ(dune->value(QStringLiteral("title")).toString(), "Dune");
    // As an edit of the item records it.
    dune->setValue(QStringLiteral("title"), QStringLiteral("Aardvark"));
    dune->updateAttributes();
    library.document->updateOid(dune->oid());
    // The keys are ascending at this point: one click turns them to descending and the next back
    // to ascending, where the new title comes first.
    clickHeader(table, 0);
    clickHeader(table, 0);
    EXPECT_EQ(library.shownTitles().first(), "Aardvark");
}

TEST_F(ItemSorting, TheMainListsNewOrderIsStoredWithTheLibrary)
{
    clickHeader(table, 0);
    clickHeader(table, 0);
    VLList *main = library.document->mainList();
    EXPECT_EQ(main->itemOids(), window->displayedOids());
    // The oids are also decoded from the list's stored data, which must agree with what itemOids()
    // returns.
    EXPECT_EQ(VLOidArray::fromData(main->value(VLList::toItemDataKey)), window->displayedOids());
    EXPECT_TRUE(library.document->isDocumentEdited());
}

TEST_F(ItemSorting, ShiftClicksAppendKeysAndFlipTheirOwn)
{
    // Shift clicks take effect the first time. The keys keep the order of the clicks, so price
    // leads and the title settles equal prices.
    clickHeader(table, 1, Qt::ShiftModifier);
    clickHeader(table, 0, Qt::ShiftModifier);
    ASSERT_EQ(keys().size(), 2);
    EXPECT_EQ(keys().at(0).columnIdentifier, "price");
    EXPECT_EQ(keys().at(1).columnIdentifier, "titleWithoutLeadingArticle");
    // Items without a price come first, by title; then the prices in amount, whatever the currency.
    EXPECT_EQ(library.shownTitles().mid(0, 7),
        (QStringList {"beloved", "Catch-22", "Dune", "Ivanhoe", "Persuasion", "A Tale of Two Cities", "Ulysses"}));
    EXPECT_EQ(library.shownTitles().mid(7),
        (QStringList {"Zebra Crossing", "Middlemarch", "an Apple a Day", "The Hobbit", "émile"}));

    // A shift click on a column that already has a key turns that key round in its place, without
    // moving it behind the others or touching their direction.
    clickHeader(table, 1, Qt::ShiftModifier);
    ASSERT_EQ(keys().size(), 2);
    EXPECT_FALSE(keys().at(0).ascending);
    EXPECT_TRUE(keys().at(1).ascending);
    // The highest amount was last when ascending and so comes first now.
    EXPECT_EQ(library.shownTitles().first(), "émile");
    EXPECT_EQ(table->indicatorImageInTableColumn(1), window->upSortImage());
    EXPECT_EQ(table->indicatorImageInTableColumn(0), window->downSortImage());

    // A plain click that takes effect keeps only its own key, flipped, and drops the others'
    // indicators.
    clickHeader(table, 0);
    // The title key was ascending before these two clicks and ends descending, so just one of them
    // has turned it.
    clickHeader(table, 0);
    ASSERT_EQ(keys().size(), 1);
    EXPECT_EQ(keys().first().columnIdentifier, "titleWithoutLeadingArticle");
    EXPECT_FALSE(keys().first().ascending);
    EXPECT_TRUE(table->indicatorImageInTableColumn(1).isNull());
}

TEST_F(ItemSorting, TheCoverColumnDoesNotSort)
{
    clickHeader(table, 2);
    // Two clicks would sort a column that can be sorted.
    clickHeader(table, 2);
    EXPECT_TRUE(keys().isEmpty());
    EXPECT_EQ(library.shownTitles(), original);
}

TEST_F(ItemSorting, SelectedItemsStaySelectedWithoutScrolling)
{
    // Twelve rows of 40 pixels take 480, more than the window's height of 300, so the table has
    // something to scroll.
    window->resize(600, 300);
    table->verticalHeader()->setDefaultSectionSize(40);
    table->selectRow(0);
    // Adds the last row to the first, so the selected rows lie at both ends before the sort moves
    // them.
    table->selectionModel()->select(
        table->model()->index(11, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table->verticalScrollBar()->setValue(30);
    // Read back instead of assumed to be 30, because a scroll bar limits the value to its range.
    const int scroll = table->verticalScrollBar()->value();
    clickHeader(table, 0);
    clickHeader(table, 0);
    QStringList selected;
    for (const QModelIndex &index : table->selectionModel()->selectedRows())
        selected.append(library.title(window->displayedOids().at(index.row())));
    // Only the set of selected items matters, not the rows they now stand in, so the titles are
    // put in a fixed order.
    selected.sort();
    EXPECT_EQ(selected, (QStringList {"Persuasion", "The Hobbit"}));
    EXPECT_EQ(table->verticalScrollBar()->value(), scroll);
}

TEST_F(ItemSorting, TheSelectionFollowsItsRowOfAnOidListedTwice)
{
    window->itemListsTableView()->selectRow(1);
    ASSERT_EQ(library.shownTitles(), (QStringList {"The Hobbit", "Middlemarch", "The Hobbit", "beloved"}));
    // The second of the two rows of the same item.
    table->selectRow(2);
    clickHeader(table, 0);
    // The two rows of "The Hobbit" compare equal and keep their order: old row 0 becomes row 1,
    // and old row 2 stays row 2. A selection restored by oid alone could not tell them apart.
    clickHeader(table, 0);
    EXPECT_EQ(library.shownTitles(), (QStringList {"beloved", "The Hobbit", "The Hobbit", "Middlemarch"}));
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), 2);
    // The list's own order is stored, not the library's.
    EXPECT_EQ(library.list("Favourites")->itemOids(), window->displayedOids());
    EXPECT_NE(library.document->mainList()->itemOids(), window->displayedOids());
}

TEST_F(ItemSorting, TheBrowseViewSortsOnlyWhatItShows)
{
    window->tabView()->setCurrentIndex(VLLibraryWindow::browseViewTab);
    // Kept to show that sorting the filtered items leaves the main list's own order alone.
    const QStringList main = library.document->mainList()->itemOids();
    // The browse view shows the items given here, the first four of the library.
    window->setSubItemOids(main.mid(0, 4));
    VLColoredRowTableView *filtered = window->filteredItemsTableView();
    // The list view's table is not current: its header does nothing.
    clickHeader(table, 0);
    clickHeader(table, 0);
    EXPECT_TRUE(keys().isEmpty());
    clickHeader(filtered, 0);
    clickHeader(filtered, 0);
    EXPECT_EQ(library.shownTitles(), (QStringList {"an Apple a Day", "émile", "The Hobbit", "Zebra Crossing"}));
    EXPECT_EQ(library.document->mainList()->itemOids(), main);
    EXPECT_FALSE(library.document->isDocumentEdited());
}

TEST_F(ItemSorting, OneSetOfKeysServesBothTables)
{
    clickHeader(table, 0);
    clickHeader(table, 0);
    window->tabView()->setCurrentIndex(VLLibraryWindow::browseViewTab);
    window->setSubItemOids(library.document->mainList()->itemOids());
    VLColoredRowTableView *filtered = window->filteredItemsTableView();
    // The title key is already ascending from the other table, so the click that counts turns it
    // to descending instead of starting afresh.
    clickHeader(filtered, 0);
    clickHeader(filtered, 0);
    ASSERT_EQ(keys().size(), 1);
    EXPECT_FALSE(keys().first().ascending);
    EXPECT_EQ(library.shownTitles(), reversed(byTitle));
}

TEST_F(ItemSorting, TheSidebarHeaderCyclesTheListOrders)
{
    VLGradientTableView *sidebar = window->itemListsTableView();
    // Row 2 is "To Read", which must stay selected while the lists move around it.
    sidebar->selectRow(2);
    const auto names = [this] {
        QStringList result;
        for (VLList *list : library.document->itemLists())
            result.append(list->value(VLList::nameKey).toString());
        return result;
    };
    struct Step
    {
        qint64 flag;
        QStringList names;
    };
    // "With The" holds one item once rebuilt, "To Read" one, "Favourites" four.
    const Step steps[] = {{0, {"Favourites", "To Read", "With The"}}, {1, {"With The", "To Read", "Favourites"}},
        {2, {"Favourites", "With The", "To Read"}}, {3, {"With The", "To Read", "Favourites"}},
        {0, {"Favourites", "To Read", "With The"}}};
    for (const Step &step : steps) {
        window->tableViewDidClickTableColumn(sidebar, 0);
        EXPECT_EQ(window->listSortFlag(), step.flag);
        EXPECT_EQ(names(), step.names) << step.flag;
        EXPECT_EQ(window->selectedList()->value(VLList::nameKey).toString(), "To Read") << step.flag;
        const QList<VLList *> lists = library.document->itemLists();
        // After each sort the stored order numbers must run from 0 without gaps, in the new
        // sequence.
        for (int index = 0; index < lists.size(); ++index)
            EXPECT_EQ(lists.at(index)->value(VLList::orderKey).toInt(), index);
    }
    EXPECT_TRUE(library.document->isDocumentEdited());
}

TEST_F(ItemSorting, WithFewerThanTwoListsTheSidebarHeaderDoesNothing)
{
    // Leaves a single list, for which there is nothing to order.
    library.document->setItemLists(library.document->itemLists().mid(0, 1));
    window->reloadListTableView();
    window->tableViewDidClickTableColumn(window->itemListsTableView(), 0);
    // Still -1, so the click has not entered the cycle of 0 to 3.
    EXPECT_EQ(window->listSortFlag(), -1);
    EXPECT_FALSE(library.document->isDocumentEdited());
}

} // namespace
