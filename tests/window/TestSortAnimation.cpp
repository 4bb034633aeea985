/*
 * Tests the slide that moves table rows from their old places to their new ones after a sort. The
 * first tests cover the pure arithmetic: easing, the exponent of a row and the rectangle in
 * between. The fixture then sorts a real table and replaces the animation's clock with the
 * variable now. Time passes when a test raises now, and step() makes the animation take notice, so
 * the order is to start, advance and step. A slide lasts 750 units of that clock, as 375 of them
 * give a position of one half.
 */
#include <QScrollBar>
#include <gtest/gtest.h>

#include "WindowLibrary.h"
#include "window/VLSortAnimation.h"

namespace {

TEST(SortAnimationCurve, RowsEaseAlongTheirOwnTiming)
{
    struct Case
    {
        double position;
        double exponent;
        double fraction;
    };
    // With exponent 1 the curve is symmetric: 0.1464 and 0.8536 add up to 1, and half the time
    // covers half the way. At half time a row with 0.7 lags at 0.1523 and one with 1.3 is ahead at
    // 0.7542, yet both end points stay fixed.
    const Case cases[] = {
        {0.25, 0.7, 0.0190},
        {0.5, 0.7, 0.1523},
        {0.75, 0.7, 0.5100},
        {0.25, 1, 0.1464},
        {0.5, 1, 0.5},
        {0.75, 1, 0.8536},
        {0.25, 1.3, 0.3578},
        {0.5, 1.3, 0.7542},
        {0.75, 1.3, 0.9592},
        {0, 1.3, 0},
        {1, 0.7, 1},
    };
    // The expected fractions are rounded to four decimals, so the tolerance is kept just above
    // that rounding.
    for (const Case &c : cases)
        EXPECT_NEAR(VLSortAnimation::easedFraction(c.position, c.exponent), c.fraction, 0.0005)
            << c.position << " " << c.exponent;
}

TEST(SortAnimationCurve, WhereTheUserLooksDecidesWhichRowsLead)
{
    // With 100 as the first value, 50 counts as viewing the top and 60 no longer does, so the
    // limit lies between them.
    EXPECT_TRUE(VLSortAnimation::isViewingTop(100, 50));
    EXPECT_FALSE(VLSortAnimation::isViewingTop(100, 70));
    EXPECT_FALSE(VLSortAnimation::isViewingTop(100, 60));

    // The exponent runs evenly over the rows between 0.7 and 1.3. When the top is in view, row 0
    // leads with 1.3. Otherwise the direction turns round, and row 99 of 100 gets 0.7 + 0.6 * 0.99
    // = 1.294.
    EXPECT_DOUBLE_EQ(VLSortAnimation::rowExponent(50, 100, true), 1.0);
    EXPECT_DOUBLE_EQ(VLSortAnimation::rowExponent(0, 100, true), 1.3);
    EXPECT_DOUBLE_EQ(VLSortAnimation::rowExponent(0, 100, false), 0.7);
    EXPECT_NEAR(VLSortAnimation::rowExponent(99, 100, false), 1.294, 1e-9);
}

TEST(SortAnimationCurve, ARectangleMovesItsOriginAndTakesTheNewSize)
{
    const QRect from(0, 200, 300, 20);
    const QRect to(0, 40, 300, 24);
    // The new height of 24 applies from the very start. Only the origin travels, from 200 through
    // 120 to 40.
    EXPECT_EQ(VLSortAnimation::interpolated(from, to, 0), QRect(0, 200, 300, 24));
    EXPECT_EQ(VLSortAnimation::interpolated(from, to, 0.5), QRect(0, 120, 300, 24));
    EXPECT_EQ(VLSortAnimation::interpolated(from, to, 1), to);
}

class SortAnimation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = library.open();
        ASSERT_NE(window, nullptr);
        // Every row in view, so that every row is drawn.
        window->resize(1000, 1100);
        QCoreApplication::processEvents();
        table = window->itemsTableView();
        animation = window->sortAnimation(table);
        ASSERT_NE(animation, nullptr);
        // The clock reads the fixture's variable at each call, so raising now is enough to move
        // time on.
        animation->setClock([this] { return now; });
        title = window->modelOfTable(table)->columnForIdentifier(QStringLiteral("title"));
    }

    // The second click flips the order set by the first. It also restarts the slide, so the tests
    // measure the one that begins from the order the first click left.
    void sortByTitle()
    {
        clickHeader(table, title);
        clickHeader(table, title);
    }
    // The row whose item moved farthest.
    int farthestMovedRow() const
    {
        int found = 0;
        int distance = 0;
        // The entry at a row is the place its item had before the sort. Of equal distances the
        // first row wins, and if nothing moved the result is 0, which the caller has to rule out.
        for (std::size_t row = 0; row < animation->oldPositions().size(); ++row) {
            const int moved = std::abs(animation->oldPositions()[row] - int(row));
            if (moved > distance) {
                distance = moved;
                found = int(row);
            }
        }
        return found;
    }

    WindowLibrary library;
    VLLibraryWindow *window = nullptr;
    VLColoredRowTableView *table = nullptr;
    VLSortAnimation *animation = nullptr;
    int title = -1;
    qint64 now = 10000;
};

TEST_F(SortAnimation, HalfWayARowIsDrawnBetweenItsOldAndNewPlace)
{
    const QImage before = table->viewport()->grab().toImage();
    sortByTitle();
    ASSERT_TRUE(animation->isRunning());
    EXPECT_EQ(animation->position(), 0);
    const int row = farthestMovedRow();
    const int oldRow = animation->oldPositions()[std::size_t(row)];
    ASSERT_NE(row, oldRow);
    // Until the first step the rows have their own places.
    EXPECT_EQ(table->rectOfRow(row), table->standardRectOfRow(row));

    // 375 of 750 is exactly half the duration. The row's share of the way is still not one half
    // unless its exponent is 1.
    now += 375;
    animation->step();
    EXPECT_DOUBLE_EQ(animation->position(), 0.5);
    const QRect from = table->standardRectOfRow(oldRow);
    const QRect to = table->standardRectOfRow(row);
    const double exponent
        = VLSortAnimation::rowExponent(row, int(window->displayedOids().size()), animation->viewingTop());
    const QRect middle = table->rectOfRow(row);
    EXPECT_EQ(middle, VLSortAnimation::interpolated(from, to, VLSortAnimation::easedFraction(0.5, exponent)));
    // The row has to be strictly between its two places. Equality with the formula alone would
    // also hold if both were the same.
    EXPECT_GT(middle.y(), std::min(from.y(), to.y()));
    EXPECT_LT(middle.y(), std::max(from.y(), to.y()));
    const QImage halfWay = table->viewport()->grab().toImage();

    // Brings the total to 775, just past the end. The position then returns to 0, so a finished
    // slide is told apart by isRunning().
    now += 400;
    animation->step();
    EXPECT_FALSE(animation->isRunning());
    EXPECT_EQ(animation->position(), 0);
    EXPECT_EQ(table->rectOfRow(row), to);
    const QImage after = table->viewport()->grab().toImage();
    // The band where the row passes shows something else half way than at either end.
    const QRect band = middle.intersected(after.rect());
    // An empty band would compare nothing, so the visible part of the row's halfway place has to
    // exist.
    ASSERT_FALSE(band.isEmpty());
    EXPECT_NE(halfWay.copy(band), after.copy(band));
    EXPECT_NE(halfWay.copy(band), before.copy(band));
}

TEST_F(SortAnimation, ASecondSortDuringTheSlideStartsFromTheOrderBeforeIt)
{
    sortByTitle();
    now += 200;
    animation->step();
    EXPECT_GT(animation->position(), 0);
    // Kept before the next click, since the old positions of the new slide are indexes into this
    // order.
    const QStringList sorted = window->displayedOids();

    // Flipping the order: each row had the mirrored row before.
    clickHeader(table, title);
    EXPECT_TRUE(animation->isRunning());
    EXPECT_EQ(animation->position(), 0);
    const int rows = int(sorted.size());
    // The item now at a row must be the one found at its old position in the earlier order. In a
    // flip of ten rows, row 0 would refer to 9.
    for (int row = 0; row < rows; ++row)
        EXPECT_EQ(sorted.at(animation->oldPositions()[std::size_t(row)]), window->displayedOids().at(row)) << row;
}

TEST_F(SortAnimation, TheSelectionStaysWithItsItemsThroughoutTheSlide)
{
    table->selectRow(2);
    const QString chosen = window->displayedOids().at(2);
    sortByTitle();
    // Reads the selection back as item ids. Row numbers would not do, because the chosen item
    // leaves row 2 when the table is sorted.
    const auto selectedOids = [this] {
        QStringList oids;
        for (const QModelIndex &index : table->selectionModel()->selectedRows())
            oids.append(window->displayedOids().at(index.row()));
        return oids;
    };
    EXPECT_EQ(selectedOids(), QStringList {chosen});
    // The thirty steps together have to cover the full 750, or the slide would still be running at
    // the end.
    for (int step = 0; step < 30; ++step) {
        now += VLSortAnimation::stepMilliseconds;
        animation->step();
        EXPECT_EQ(selectedOids(), QStringList {chosen}) << step;
    }
    EXPECT_FALSE(animation->isRunning());
}

TEST_F(SortAnimation, SortingTheMainTableLeavesTheFilteredTablesSlideRunningOnItsOwn)
{
    VLSortAnimation *filtered = window->sortAnimation(window->filteredItemsTableView());
    ASSERT_NE(filtered, nullptr);
    filtered->setClock([this] { return now; });
    // The filtered table is in view when its slide starts and hidden again afterwards. The old
    // positions {1, 0} say that its first two rows have changed places.
    window->toggleViewToSegment(VLLibraryWindow::FilterViewMode);
    filtered->start({1, 0});
    window->toggleViewToSegment(VLLibraryWindow::ListViewMode);

    sortByTitle();
    EXPECT_TRUE(animation->isRunning());
    EXPECT_TRUE(filtered->isRunning());
    now += 100;
    animation->step();
    filtered->step();
    EXPECT_TRUE(animation->isRunning());
    EXPECT_TRUE(filtered->isRunning());
    // The hidden table's rows keep their own places meanwhile; its slide ends at its own time.
    EXPECT_EQ(window->filteredItemsTableView()->rectOfRow(0), window->filteredItemsTableView()->standardRectOfRow(0));
    // Only the filtered slide is stepped here. It ends by its own clock and step, without help
    // from the main table's animation.
    now += 1000;
    filtered->step();
    EXPECT_FALSE(filtered->isRunning());
    EXPECT_EQ(window->filteredItemsTableView()->rectOfRow(0), window->filteredItemsTableView()->standardRectOfRow(0));
}

TEST_F(SortAnimation, ASortThatKeepsEveryRowStillRunsItsCourse)
{
    sortByTitle();
    // 800 exceeds the duration, so the first slide is over and the next one starts from rest.
    now += 800;
    animation->step();
    ASSERT_FALSE(animation->isRunning());
    // Sorting by the same key again, as a Ctrl-click that flips it twice would: every row stays.
    animation->start([&] {
        // Old positions equal to the present rows, one entry for each displayed item, describe a
        // sort that moved nothing.
        std::vector<int> same(std::size_t(window->displayedOids().size()));
        for (std::size_t row = 0; row < same.size(); ++row)
            same[row] = int(row);
        return same;
    }());
    now += 375;
    animation->step();
    EXPECT_TRUE(animation->isRunning());
    // Half way through, the slide is still running, but with the same start and end a row has no
    // distance to cover and stays in its standard place.
    for (int row = 0; row < int(window->displayedOids().size()); ++row)
        EXPECT_EQ(table->rectOfRow(row), table->standardRectOfRow(row)) << row;
}

} // namespace
