/*
 * Holds a table that places its rows by one common height against a twin that asks its vertical
 * header, and expects the same answers from both. The fixture builds the two tables alike and then
 * turns on uniform row heights in one of them. Each test brings both to the same scroll position
 * and layout before comparing hit tests, rectangles, scrolling, paging, repaint regions or pixels.
 * The header's table supplies the expected values, so few positions are written out as numbers.
 */
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <utility>

#include "TableFixture.h"
#include "widgets/VLDynamicSortableTableView.h"
#include "widgets/VLTableViewDelegate.h"

namespace {

// A table whose protected answers the tests compare.
class ProbedTable : public VLDynamicSortableTableView
{
public:
    using VLDynamicSortableTableView::moveCursor;
    using VLDynamicSortableTableView::verticalOffset;
    using VLDynamicSortableTableView::visualRegionForSelection;
    // CursorAction is a protected enum of the item view, so these constants give the tests outside
    // the class a way to name the two actions.
    static constexpr CursorAction pageUp = MovePageUp;
    static constexpr CursorAction pageDown = MovePageDown;
};

// A delegate that moves no row, so that the table draws its rows itself.
class StillDelegate : public VLTableViewDelegate
{
};

// Where an index lies, comparable across the two tables' models.
std::pair<int, int> cell(const QModelIndex &index)
{
    // Indexes of different models never compare equal, even at the same row and column, so only
    // the numbers are compared. An invalid index becomes -1, -1, which no valid cell has.
    return index.isValid() ? std::pair {index.row(), index.column()} : std::pair {-1, -1};
}

std::string at(const char *what, int x, int y)
{
    return std::string(what) + " at " + std::to_string(x) + "," + std::to_string(y);
}

// Two tables alike in every way but how they place their rows: one asks its vertical header, the
// other places them by their one height. Wider than their viewport and much taller, so that both
// ways scroll.
class UniformRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (ProbedTable *table : {&byHeader, &byHeight}) {
            table->setModel(VLTest::emptyRows(rowCount, columnCount, table));
            table->verticalHeader()->hide();
            // The minimum is lowered before the height is set, so that a larger minimum from the
            // style cannot stand in the way of 17 pixel rows. The fixed mode then keeps the rows
            // at one height, which placing them by a single height relies on.
            table->verticalHeader()->setMinimumSectionSize(1);
            table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
            table->verticalHeader()->setDefaultSectionSize(rowHeight);
            table->horizontalHeader()->setSectionsMovable(true);
            for (int column = 0; column < columnCount; ++column)
                table->setColumnWidth(column, columnWidth);
            table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
            table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
            // Three columns of 90 make 270 pixels against a width of 240, and 200 rows of 17 make
            // 3400 against a height of 160, so both scroll bars have a range.
            table->resize(240, 160);
            table->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(table));
        }
        // This is the one setting in which the tables differ, made once both are filled, sized and
        // shown.
        byHeight.setUniformRowHeights(true);
    }

    // A scroll bar limits a value to its range, so a request beyond the end stops at the end in
    // both tables.
    void scrollBoth(int x, int y)
    {
        for (ProbedTable *table : {&byHeader, &byHeight}) {
            table->horizontalScrollBar()->setValue(x);
            table->verticalScrollBar()->setValue(y);
        }
    }

    void expectSameGeometry(const std::string &where)
    {
        SCOPED_TRACE(where);
        // The checks below use viewport coordinates, so they mean something only if both tables
        // have the same offset and viewport size. A failed assertion leaves this function but not
        // the test that called it.
        ASSERT_EQ(byHeight.verticalOffset(), byHeader.verticalOffset());
        ASSERT_EQ(byHeight.viewport()->size(), byHeader.viewport()->size());
        const QSize viewport = byHeader.viewport()->size();
        // The points start above the viewport and end below it, so misses are compared too. A step
        // of 3 lands several times in each 17 pixel row, and the 9 pixel high rectangle lies
        // sometimes in one row and sometimes across two.
        for (int y = -5; y <= viewport.height() + 5; y += 3) {
            EXPECT_EQ(byHeight.rowAtY(y), byHeader.rowAt(y)) << at("row", 0, y);
            EXPECT_EQ(byHeight.rowsInRect(QRect(0, y, 10, 9)), byHeader.rowsInRect(QRect(0, y, 10, 9)))
                << at("rows", 0, y);
            // These lie left of the viewport and on both sides of a column border: unscrolled, 89
            // is the last pixel of the first column, 90 the first of the second, and 183 is inside
            // the third.
            for (const int x : {-5, 0, 1, columnWidth - 1, columnWidth, 2 * columnWidth + 3, viewport.width() - 1})
                EXPECT_EQ(cell(byHeight.indexAt(QPoint(x, y))), cell(byHeader.indexAt(QPoint(x, y))))
                    << at("index", x, y);
        }
        // rowAt() gives -1 where there is no row, which is raised to 0 here. The rows tried
        // include -1 and 200, both outside the model, where the tables must still agree. Nine rows
        // past the first shown is near the bottom edge or beyond it, as 160 pixels hold fewer than
        // ten whole rows.
        const int firstShown = std::max(0, byHeader.rowAt(0));
        for (const int row :
            {-1, 0, firstShown - 1, firstShown, firstShown + 1, firstShown + 9, rowCount - 1, rowCount}) {
            EXPECT_EQ(byHeight.rectOfRow(row), byHeader.rectOfRow(row)) << "row " << row;
            for (int column = 0; column < columnCount; ++column) {
                EXPECT_EQ(byHeight.visualRect(byHeight.model()->index(row, column)),
                    byHeader.visualRect(byHeader.model()->index(row, column)))
                    << "cell " << row << "," << column;
            }
        }
    }

    static constexpr int rowCount = 200;
    static constexpr int columnCount = 3;
    static constexpr int rowHeight = 17;
    static constexpr int columnWidth = 90;
    ProbedTable byHeader;
    ProbedTable byHeight;
};

TEST_F(UniformRows, HitTestingAndRectanglesAreTheHeadersAtEveryScrollPositionAndLayout)
{
    struct Case
    {
        const char *name;
        bool grid;
        bool movedColumn;
        bool hiddenColumn;
    };
    const Case cases[] = {
        {"grid", true, false, false},
        {"no grid", false, false, false},
        {"moved column", true, true, false},
        {"hidden column", true, false, true},
    };
    for (const Case &layout : cases) {
        for (ProbedTable *table : {&byHeader, &byHeight}) {
            // The tables are kept from case to case, so the grid and the hidden column are set
            // anew each time, while a moved column is put back at the end of its case.
            table->setShowGrid(layout.grid);
            if (layout.movedColumn)
                table->horizontalHeader()->moveSection(0, 2);
            table->setColumnHidden(1, layout.hiddenColumn);
        }
        // The ends are read after the layout is set, because hiding a column cuts the width from
        // 270 to 180 pixels and so changes the horizontal range.
        const int bottom = byHeader.verticalScrollBar()->maximum();
        const int right = byHeader.horizontalScrollBar()->maximum();
        // Offsets 5 and 1000 cut through a row: 1000 is 58 rows of 17 and 14 pixels more, so row
        // 58 shows just its last 3 pixels.
        for (const QPoint scroll : {QPoint(0, 0), QPoint(0, 5), QPoint(40, 1000), QPoint(right, bottom)}) {
            scrollBoth(scroll.x(), scroll.y());
            expectSameGeometry(std::string(layout.name) + ", scrolled to " + std::to_string(scroll.x()) + ","
                + std::to_string(scroll.y()));
        }
        if (layout.movedColumn) {
            // Moving position 0 to 2 turned the order 0, 1, 2 into 1, 2, 0; moving position 2 to 0
            // restores it for the next case.
            for (ProbedTable *table : {&byHeader, &byHeight})
                table->horizontalHeader()->moveSection(2, 0);
        }
    }
}

TEST_F(UniformRows, ScrollingToACellEndsWhereTheHeadersWouldHaveIt)
{
    const QAbstractItemView::ScrollHint hints[] = {QAbstractItemView::EnsureVisible, QAbstractItemView::PositionAtTop,
        QAbstractItemView::PositionAtBottom, QAbstractItemView::PositionAtCenter};
    for (const int start : {0, 1000, byHeader.verticalScrollBar()->maximum()}) {
        // From offset 1000 rows 0 and 3 lie above the viewport, 60 and 61 inside it, and 150 and
        // 199 below, so the hints meet targets on each side as well as ones already in view.
        for (const int row : {0, 3, 60, 61, 150, rowCount - 1}) {
            for (const int column : {0, 2}) {
                for (const QAbstractItemView::ScrollHint hint : hints) {
                    // Both tables go back to the start before each call, since the last one moved
                    // them. Column 0 is approached from the right and column 2 from the left, so
                    // that the horizontal bar has to move as well.
                    scrollBoth(column == 0 ? 120 : 0, start);
                    byHeader.scrollTo(byHeader.model()->index(row, column), hint);
                    byHeight.scrollTo(byHeight.model()->index(row, column), hint);
                    const std::string where = "from " + std::to_string(start) + " to cell " + std::to_string(row) + ","
                        + std::to_string(column) + " hint " + std::to_string(int(hint));
                    EXPECT_EQ(byHeight.verticalScrollBar()->value(), byHeader.verticalScrollBar()->value()) << where;
                    EXPECT_EQ(byHeight.horizontalScrollBar()->value(), byHeader.horizontalScrollBar()->value())
                        << where;
                }
            }
        }
    }
}

TEST_F(UniformRows, PagingGoesToTheRowsTheHeadersWouldGoTo)
{
    for (const int start : {0, 1000, byHeader.verticalScrollBar()->maximum()}) {
        for (const int current : {0, 4, 70, rowCount - 3, rowCount - 1}) {
            for (const auto action : {ProbedTable::pageUp, ProbedTable::pageDown}) {
                scrollBoth(0, start);
                byHeader.setCurrentIndex(byHeader.model()->index(current, 1));
                byHeight.setCurrentIndex(byHeight.model()->index(current, 1));
                // Making an index current can scroll it into view, so the start position is set
                // again. Paging is then also tried from a current row that is out of sight.
                scrollBoth(0, start);
                const QModelIndex expected = byHeader.moveCursor(action, Qt::NoModifier);
                const QModelIndex moved = byHeight.moveCursor(action, Qt::NoModifier);
                EXPECT_EQ(moved.row(), expected.row()) << "from row " << current << " scrolled to " << start
                                                       << (action == ProbedTable::pageUp ? " up" : " down");
                EXPECT_EQ(moved.column(), 1);
            }
        }
    }
}

TEST_F(UniformRows, ASelectionRepaintsItsShownRowsAcrossTheViewportAndNoOthers)
{
    // The offset is 345, so row 20 is the first one shown, with its top 5 pixels cut off. Rows 18
    // and 19 of the first run are therefore hidden while 20 and 21 are shown.
    scrollBoth(0, 20 * rowHeight + 5);
    QItemSelection selection;
    // A run that starts above the viewport, one row inside it and one below it.
    selection.select(byHeight.model()->index(18, 0), byHeight.model()->index(21, 2));
    selection.select(byHeight.model()->index(24, 0), byHeight.model()->index(24, 2));
    selection.select(byHeight.model()->index(150, 0), byHeight.model()->index(150, 2));
    const QRegion region = byHeight.visualRegionForSelection(selection);
    const QRect viewport = byHeight.viewport()->rect();
    for (int row = byHeight.rowAtY(0); row <= byHeight.rowAtY(viewport.height() - 1); ++row) {
        // The row is clipped to the viewport because the first and last rows may reach past its
        // edges.
        const QRect shown = byHeight.rectOfRow(row) & viewport;
        const bool selected = (row >= 18 && row <= 21) || row == 24;
        EXPECT_EQ(region.contains(shown), selected) << "row " << row;
        EXPECT_EQ(region.intersects(shown), selected) << "row " << row;
    }
    // Everything the header's way repaints of the viewport is repainted.
    EXPECT_EQ((byHeader.visualRegionForSelection(selection) & viewport).subtracted(region), QRegion());
}

TEST_F(UniformRows, RowsPutInAreDrawnAndFoundWhereTheHeaderPlacesThem)
{
    StillDelegate still;
    for (ProbedTable *table : {&byHeader, &byHeight}) {
        table->setDelegate(&still);
        auto *model = static_cast<QStandardItemModel *>(table->model());
        for (int row = 0; row < rowCount; row += 3)
            model->item(row, 0)->setBackground(QColor(200, 0, 200));
        // The new row pushes the later ones down by one, so the background set on row 12 is now on
        // row 13. The selection below uses the new numbering.
        model->insertRow(10, {new QStandardItem, new QStandardItem, new QStandardItem});
        model->item(10, 1)->setBackground(QColor(0, 150, 0));
        table->selectionModel()->select(model->index(12, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The middle offset is 122, which puts the new row 10 at 48 pixels and the selected row 12 at
    // 82, both in view.
    for (const int y : {0, 7 * rowHeight + 3, byHeader.verticalScrollBar()->maximum()}) {
        scrollBoth(30, y);
        expectSameGeometry("scrolled to " + std::to_string(y));
        // Comparing the images checks the drawing itself, including backgrounds, grid and
        // selection, where the checks before it compare positions.
        EXPECT_EQ(byHeight.viewport()->grab().toImage(), byHeader.viewport()->grab().toImage()) << "scrolled to " << y;
    }
}

} // namespace
