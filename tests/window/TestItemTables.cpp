/*
 * Opens a book library with columns chosen by each test and checks what its item tables show and
 * store. The helper open() writes the columns to the display file, opens the window and takes the
 * model of the main table, so it has to come before the cell checks. The tests then look at cell
 * texts and images, at drawn pixels, and at how the tables of the list view and the browse view
 * follow each other. Column changes are read back from the display file, and the last tests deal
 * with the lists in the sidebar.
 */
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "WindowLibrary.h"
#include "foundation/VLNumberFormatter.h"
#include "platform/VLPropertyList.h"
#include "widgets/VLTabView.h"

namespace {

// Builds the "columns" value of the display file, in the given order and with the same width for
// each column, so that a changed width stands out.
QVariantList columnsOf(const QStringList &identifiers)
{
    QVariantList columns;
    for (const QString &identifier : identifiers)
        columns.append(QVariantMap {{"identifier", identifier}, {"width", 120.0}});
    return columns;
}

// A book library whose tables show the columns a test names.
class ItemTables : public ::testing::Test
{
protected:
    // Returns null if the window does not open, and model is then null too, so callers assert on
    // the result before they go on. The write is checked with EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    VLLibraryWindow *open(const QStringList &columns)
    {
        EXPECT_TRUE(VLPropertyList::writeToFile(library.package.filePath(VLDocument::displayFileName),
            QVariantMap {{"columns", columnsOf(columns)}}, VLPropertyList::Format::Binary));
        window = library.open();
        model = window ? window->modelOfTable(window->itemsTableView()) : nullptr;
        return window;
    }
    // Finds the column by identifier, so tests need not know its position. It needs the model that
    // open() sets.
    QString cell(int row, const QString &identifier) const
    {
        return model->cellText(row, model->columnForIdentifier(identifier));
    }
    // Reads the file anew on each call, so the result is what has been stored and not what the
    // window holds.
    QStringList storedColumns() const
    {
        QStringList identifiers;
        const QVariantMap stored
            = VLPropertyList::fromFile(library.package.filePath(VLDocument::displayFileName)).toMap();
        for (const QVariant &column : stored.value("columns").toList())
            identifiers.append(column.toMap().value("identifier").toString());
        return identifiers;
    }

    WindowLibrary library;
    VLLibraryWindow *window = nullptr;
    VLItemTableModel *model = nullptr;
};

TEST_F(ItemTables, CellsShowWhatTheirColumnsRulesSay)
{
    ASSERT_NE(
        open({"title", "keywords", "lockedFlag", "price", "datePublished", "cover", "authors", "dateAdded"}), nullptr);
    EXPECT_EQ(cell(0, "title"), "The Hobbit");
    EXPECT_EQ(cell(0, "keywords"), "fantasy, dragons");
    EXPECT_EQ(cell(4, "keywords"), "classic");
    // A flag without a value reads as No, never as nothing.
    EXPECT_EQ(cell(1, "lockedFlag"), "Yes");
    EXPECT_EQ(cell(0, "lockedFlag"), "No");
    // Each price in its own item's currency.
    EXPECT_EQ(cell(0, "price"), VLDocument::formatterForLocale("USD")->stringFromNumber(12.5));
    EXPECT_EQ(cell(1, "price"), VLDocument::formatterForLocale("EUR")->stringFromNumber(8));
    // Makes sure that the two currencies do differ in text; otherwise the check above would prove
    // little.
    EXPECT_NE(cell(1, "price"), VLDocument::formatterForLocale("USD")->stringFromNumber(8));
    // An item without a price shows nothing, not a zero amount.
    EXPECT_EQ(cell(6, "price"), "");
    // Partial dates show only what they hold.
    EXPECT_EQ(cell(0, "datePublished"), "1937");
    EXPECT_TRUE(cell(2, "datePublished").contains("1937"));
    EXPECT_FALSE(cell(2, "datePublished").contains("21"));
    EXPECT_FALSE(cell(0, "dateAdded").isEmpty());
    // One author, with role, per line.
    EXPECT_EQ(cell(0, "authors").count('\n'), 1);
    EXPECT_TRUE(cell(0, "authors").contains("Tolkien"));

    const int cover = model->columnForIdentifier("cover");
    // The cover is delivered as an image for the decoration role, so its cell has no text. The
    // second item has no cover and gives a null image.
    EXPECT_FALSE(model->index(0, cover).data(Qt::DecorationRole).value<QImage>().isNull());
    EXPECT_TRUE(model->index(1, cover).data(Qt::DecorationRole).value<QImage>().isNull());
    EXPECT_EQ(model->cellText(0, cover), "");
    EXPECT_FALSE(model->flags(model->index(0, 0)).testFlag(Qt::ItemIsEditable));
}

// Every other row is shaded and a grid line parts the rows and the columns, as the table's set-up
// asks, also while the sort animation draws the rows.
TEST_F(ItemTables, RowsAlternateAndAreParted)
{
    ASSERT_NE(open({"title", "price"}), nullptr);
    VLColoredRowTableView *table = window->itemsTableView();
    // A selected row would be drawn in its selection colour and spoil the comparison of the
    // backgrounds.
    table->clearSelection();
    ASSERT_NE(table->delegate(), nullptr);
    // The picture is of the viewport, so the row and column positions below can be used as pixel
    // coordinates directly.
    const QImage image = table->viewport()->grab().toImage();
    const int column = model->columnForIdentifier("title");
    // Within the cell's left padding and below its text, where only the row's background shows.
    const int x = table->columnViewportPosition(column) + 2;
    // Takes the colour four pixels above the lower edge of a row.
    const auto background
        = [&](int row) { return image.pixelColor(x, table->rowViewportPosition(row) + table->rowHeight(row) - 4); };
    EXPECT_NE(background(1), background(2));
    EXPECT_EQ(background(1), background(3));
    EXPECT_EQ(background(2), background(4));
    // One pixel above the top of row 2 is the last pixel line of row 1, where the grid line runs.
    const QColor line = image.pixelColor(x, table->rowViewportPosition(2) - 1);
    EXPECT_NE(line, background(1));
    EXPECT_NE(line, background(2));
    // The last pixel of the column's width, where the line between the columns runs; it must have
    // the colour of the line between rows.
    const int columnEdge = table->columnViewportPosition(column) + table->columnWidth(column) - 1;
    EXPECT_EQ(image.pixelColor(columnEdge, table->rowViewportPosition(2) + 4), line);
}

TEST_F(ItemTables, OnlyTheTableOfTheShownViewHasRows)
{
    ASSERT_NE(open({"title"}), nullptr);
    EXPECT_EQ(model->rowCount(), 12);
    VLItemTableModel *filtered = window->modelOfTable(window->filteredItemsTableView());
    // The table of the hidden view has no rows until its view is shown, and the main table loses
    // its own in turn.
    EXPECT_EQ(filtered->rowCount(), 0);
    window->tabView()->setCurrentIndex(VLLibraryWindow::browseViewTab);
    window->setSubItemOids(library.document->mainList()->itemOids().mid(0, 3));
    EXPECT_EQ(filtered->rowCount(), 3);
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(window->currentItemsTableView(), window->filteredItemsTableView());
}

TEST_F(ItemTables, AMovedColumnIsMirroredAndStored)
{
    ASSERT_NE(open({"title", "price", "keywords"}), nullptr);
    // Takes the section at place 2 to place 0: title, price, keywords becomes keywords, title,
    // price.
    window->itemsTableView()->horizontalHeader()->moveSection(2, 0);
    const QStringList moved {"keywords", "title", "price"};
    QStringList main;
    QStringList filtered;
    // Both tables are read in the order they show, since the move has to appear in the one that
    // was not touched.
    for (const VLLayout::TableColumn &column : window->tableColumns(window->itemsTableView()))
        main.append(column.identifier);
    for (const VLLayout::TableColumn &column : window->tableColumns(window->filteredItemsTableView()))
        filtered.append(column.identifier);
    EXPECT_EQ(main, moved);
    EXPECT_EQ(filtered, moved);
    EXPECT_EQ(storedColumns(), moved);

    // A move in the browse view's table is mirrored the other way.
    window->tabView()->setCurrentIndex(VLLibraryWindow::browseViewTab);
    // Takes keywords from the front back to the end, which restores the first order in the file.
    window->filteredItemsTableView()->horizontalHeader()->moveSection(0, 2);
    EXPECT_EQ(storedColumns(), (QStringList {"title", "price", "keywords"}));
}

TEST_F(ItemTables, AResizedColumnIsMirroredAndStored)
{
    ASSERT_NE(open({"title", "price"}), nullptr);
    window->itemsTableView()->horizontalHeader()->resizeSection(1, 77);
    EXPECT_EQ(window->filteredItemsTableView()->columnWidth(1), 77);
    const QVariantMap stored = VLPropertyList::fromFile(library.package.filePath(VLDocument::displayFileName)).toMap();
    // Entry 1 is the price, the column that was resized.
    EXPECT_EQ(stored.value("columns").toList().value(1).toMap().value("width").toDouble(), 77);
    // The table that is not shown follows but stores nothing of its own.
    window->filteredItemsTableView()->horizontalHeader()->resizeSection(1, 55);
    // The width of 55 set in the hidden table does not reach the shown one.
    EXPECT_EQ(window->itemsTableView()->columnWidth(1), 77);
}

TEST_F(ItemTables, ChoosingAListShowsItsItemsAndDeselectsTheItems)
{
    ASSERT_NE(open({"title"}), nullptr);
    // An item is selected first, so that the missing selection below comes from choosing the list.
    window->itemsTableView()->selectRow(3);
    window->itemListsTableView()->selectRow(1);
    // The list names "The Hobbit" twice, and both the rows and the statistics count it twice,
    // which makes four.
    EXPECT_EQ(library.shownTitles(), (QStringList {"The Hobbit", "Middlemarch", "The Hobbit", "beloved"}));
    EXPECT_FALSE(window->itemsTableView()->selectionModel()->hasSelection());
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_TRUE(window->statisticsTextField()->text().startsWith("4 books"))
        << window->statisticsTextField()->text().toStdString();
    window->itemListsTableView()->clearSelection();
    // No row selected shows the library, as its own row does.
    EXPECT_EQ(window->displayedOids().size(), 12);
    EXPECT_TRUE(window->statisticsTextField()->text().startsWith("12 books"));
}

TEST_F(ItemTables, SavedSelectionsFollowTheirObjects)
{
    ASSERT_NE(open({"title"}), nullptr);
    VLGradientTableView *sidebar = window->itemListsTableView();
    sidebar->selectRow(0);
    // Row 0 is the library itself and not one of the lists, so there is no object to save for it.
    EXPECT_TRUE(window->saveSelectionFromTable(sidebar).isEmpty());
    sidebar->selectRow(1);
    const QList<QVariant> saved = window->saveSelectionFromTable(sidebar);
    ASSERT_EQ(saved.size(), 1);
    QList<VLList *> lists = library.document->itemLists();
    // Reversing the three lists moves "Favourites" from first to last. With the library in row 0
    // that is from row 1 to row 3, so a selection saved as a row number would come back on another
    // list.
    std::reverse(lists.begin(), lists.end());
    library.document->setItemLists(lists);
    // The sidebar has to show the new order before the selection is restored into it.
    window->reloadListTableView();
    window->restoreSelection(saved, sidebar, false);
    EXPECT_EQ(window->selectedListRow(), 3);
    EXPECT_EQ(window->selectedList()->value(VLList::nameKey).toString(), "Favourites");
}

} // namespace
