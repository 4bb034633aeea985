/*
 * Sends clicks and double-clicks to the column header of a coloured-row table and compares pixels
 * of what it draws. HeaderClicks keeps one five-column table on show; its helpers turn a column
 * number into a point, the point goes to the header's viewport, and the effect is read back from
 * the table. The HeaderCell tests use no table: they ask a cell for its title's rectangle, or
 * paint it into a picture and sample single pixels. The tests that sample pixels force a look
 * first, because the expected greys belong to one look.
 */
#include <QFontMetricsF>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "ForcedLook.h"
#include "ItemTableFixture.h"
#include "PixelSamples.h"
#include "widgets/VLColoredRowTableHeaderCell.h"
#include "widgets/VLColoredRowTableHeaderView.h"

namespace {

using VLTest::ForcedLook;
using VLTest::ItemTable;

QColor grey(int level)
{
    return QColor(level, level, level);
}

class HeaderClicks : public ::testing::Test
{
protected:
    HeaderClicks()
    {
        // At 17 pixels high, row 8 used by the point helpers is the middle row, and the
        // indicator's rectangle can be worked out by hand.
        host.table.horizontalHeader()->setFixedHeight(17);
        host.table.show();
    }

    QHeaderView *header() { return host.table.horizontalHeader(); }

    // A point on the header: a column's middle, or a number of pixels right of its right edge.
    QPoint middleOf(int column)
    {
        return QPoint(header()->sectionViewportPosition(column) + header()->sectionSize(column) / 2, 8);
    }
    QPoint rightEdgeOf(int column, int offset = 0)
    {
        return QPoint(header()->sectionViewportPosition(column) + header()->sectionSize(column) + offset, 8);
    }

    // Section positions are viewport coordinates, so the event has to go to the viewport and not
    // to the header widget itself.
    void click(const QPoint &point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, modifiers, point);
    }

    void doubleClick(const QPoint &point) { QTest::mouseDClick(header()->viewport(), Qt::LeftButton, {}, point); }

    ItemTable host {{"A", "B", "C", "D", "E"}, {{"a", "bb", "ccc", "dddd", "eeeee"}}};
};

TEST_F(HeaderClicks, TheLastTwoClickedColumnsAreKept)
{
    click(middleOf(1));
    click(middleOf(4));
    // The older click is in the first value and the newer in the second. Clicking 1, 4, 2, 2 gives
    // (1, 4), then (4, 2), then (2, 2), so a repeated column fills both places.
    EXPECT_EQ(host.table.clickedColumn1(), 1);
    EXPECT_EQ(host.table.clickedColumn2(), 4);
    click(middleOf(2));
    click(middleOf(2));
    EXPECT_EQ(host.table.clickedColumn1(), 2);
    EXPECT_EQ(host.table.clickedColumn2(), 2);
}

TEST_F(HeaderClicks, AnAddedSortKeyIsKnownBeforeTheOwnerHearsTheClick)
{
    struct Case
    {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        bool added;
    };
    // The cases share one table and their order counts: a plain click after Meta and after Shift
    // shows that the flag is cleared again.
    const Case cases[] = {
        {"Meta", Qt::MetaModifier, true},
        {"plain", Qt::NoModifier, false},
        {"Shift", Qt::ShiftModifier, true},
        {"plain again", Qt::NoModifier, false},
    };
    std::optional<bool> flagWhenHeard;
    // The slot reads the flag while the signal is being delivered, so it sees what an owner would
    // see if it sorted right there.
    QObject::connect(
        header(), &QHeaderView::sectionClicked, header(), [&] { flagWhenHeard = host.table.wasControlClicked(); });
    for (const Case &c : cases) {
        // Emptied before each click, so a signal that does not come fails the has_value check
        // instead of leaving the last case's answer.
        flagWhenHeard.reset();
        click(middleOf(1), c.modifiers);
        ASSERT_TRUE(flagWhenHeard.has_value()) << c.name;
        EXPECT_EQ(*flagWhenHeard, c.added) << c.name;
        EXPECT_EQ(host.table.wasControlClicked(), c.added) << c.name;
    }
}

TEST_F(HeaderClicks, ADoubleClickOnAColumnEdgeFitsTheColumnLeftOfIt)
{
    struct Case
    {
        const char *name;
        int offset; // from the right edge of column 2
    };
    // Offset 0 is the first pixel of column 3 and -1 the last pixel of column 2; on either side of
    // the edge it is column 2 that is fitted.
    const Case cases[] = {{"on the edge", 0}, {"2 pixels inside the next column", 2}, {"a pixel left of it", -1}};
    for (const Case &c : cases) {
        // A new table for each case, since a column already fitted by the case before would pass
        // without any work.
        ItemTable table {{"A", "B", "C", "D"}, {{"a", "b", "c", "d"}}};
        table.table.setWidthFunction([](const QString &, const QFont &) { return 30.4; });
        table.table.show();
        QHeaderView *view = table.table.horizontalHeader();
        const QPoint point(view->sectionViewportPosition(2) + view->sectionSize(2) + c.offset, 5);
        QSignalSpy sorted(view, &QHeaderView::sectionDoubleClicked);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, point);
        // The measure of 30.4 is rounded down to 30 and gains one pixel, which makes 31.
        EXPECT_EQ(table.table.columnWidth(2), 31) << c.name;
        for (int other : {0, 1, 3})
            EXPECT_EQ(table.table.columnWidth(other), 100) << c.name << " column " << other;
        // A double-click taken as a fit must not reach the owner as a double-click on the column
        // as well.
        EXPECT_EQ(sorted.count(), 0) << c.name;
    }
}

TEST_F(HeaderClicks, ADoubleClickInTheMiddleOfAColumnFitsNothing)
{
    // With this measure a column fitted by mistake would be 31 wide, well apart from the 100 it
    // starts with.
    host.table.setWidthFunction([](const QString &, const QFont &) { return 30.4; });
    QSignalSpy doubleClicked(header(), &QHeaderView::sectionDoubleClicked);
    doubleClick(middleOf(2));
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(host.table.columnWidth(column), 100) << column;
    EXPECT_EQ(doubleClicked.count(), 1);
}

TEST_F(HeaderClicks, TheIndicatorIsHalfTheHeightSquareTwoPixelsFromTheRightEdge)
{
    const ForcedLook look(ForcedLook::Light);
    QImage blue(32, 32, QImage::Format_ARGB32_Premultiplied);
    blue.fill(QColor(0, 0, 255));
    // The second argument is the column that gets the picture.
    host.table.setIndicatorImage(blue, 1);
    const QImage picture = header()->grab().toImage();
    const int right = header()->sectionViewportPosition(1) + header()->sectionSize(1);
    // The square runs from right - 10.5 to right - 2 across and from 4.25 to 12.75 down.
    const QRectF expected(right - 10.5, 4.25, 8.5, 8.5);
    // Half of 17 is 8.5. Across, right - 2 - 8.5 gives right - 10.5; down, (17 - 8.5) / 2 gives
    // 4.25.
    EXPECT_EQ(VLColoredRowTableHeaderCell::indicatorRect(QRectF(right - 100, 0, 100, 17)), expected);
    // Pure blue has no red, so multiplying takes the red of the light background to nothing. Red
    // below 20 therefore marks a pixel the indicator covers. The samples avoid the pixels the
    // square covers only in part, such as column right - 11 and row 4.
    const auto multiplied = [&](int x, int y) { return picture.pixelColor(x, y).red() < 20; };
    EXPECT_TRUE(multiplied(right - 10, 5));
    EXPECT_TRUE(multiplied(right - 3, 11));
    EXPECT_FALSE(multiplied(right - 12, 8));
    EXPECT_FALSE(multiplied(right - 1, 8));
    EXPECT_FALSE(multiplied(right - 6, 3));
    EXPECT_FALSE(multiplied(right - 6, 13));
    // Multiplied: the blue keeps the background's brightness, red and green are gone.
    EXPECT_GT(picture.pixelColor(right - 6, 8).blue(), 200);
    // Other columns have none.
    EXPECT_FALSE(multiplied(header()->sectionViewportPosition(2) + 95, 8));
}

TEST(HeaderCell, TheTitleIsCentredAndCutShortWhenItDoesNotFit)
{
    VLColoredRowTableHeaderCell cell;
    EXPECT_EQ(cell.fontSize(), 10);
    const QFontMetricsF metrics(cell.titleFont());
    EXPECT_EQ(cell.titleFont().pixelSize(), 10);
    EXPECT_TRUE(cell.titleFont().bold());

    const QRectF frame(20, 0, 80, 17);
    const QString shortTitle = QStringLiteral("Year");
    const QRectF fitting = cell.titleRect(frame, shortTitle);
    // A title that fits gets exactly its own advance as width, centred in the frame both ways.
    EXPECT_DOUBLE_EQ(fitting.width(), metrics.horizontalAdvance(shortTitle));
    EXPECT_DOUBLE_EQ(fitting.center().x(), frame.center().x());
    EXPECT_DOUBLE_EQ(fitting.center().y(), frame.center().y());

    const QRectF cut = cell.titleRect(frame, QStringLiteral("A title much wider than its column"));
    // A title that is too wide is held 3 pixels off each side: 80 - 2 * 3 is 74, starting at 20 +
    // 3.
    EXPECT_DOUBLE_EQ(cut.width(), 74);
    EXPECT_DOUBLE_EQ(cut.x(), 23);

    cell.setFontSize(9);
    EXPECT_EQ(cell.titleFont().pixelSize(), 9);
}

// The cell drawn alone, 100 x 17, over a transparent picture.
QImage drawnCell(bool highlighted)
{
    QImage image(100, 17, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    VLColoredRowTableHeaderCell().customDraw(painter, QRectF(0, 0, 100, 17), QStringLiteral("T"), {}, highlighted);
    return image;
}

TEST(HeaderCell, BackgroundAndBorderInBothLooks)
{
    struct Case
    {
        ForcedLook::Look look;
        bool highlighted;
        int top; // at y = 1 (centre 1.5)
        int middle; // at y = 8 (centre 8.5)
        int bottom; // at y = 14 (centre 14.5)
        int border;
    };
    // Plain: the halves run edge, middle, edge over 8 pixels each; pressed: one run over 16.
    const Case cases[] = {
        {ForcedLook::Light, false, 226, 248, 226, 171},
        {ForcedLook::Dark, false, 29, 7, 29, 84},
        {ForcedLook::Light, true, 16, 91, 155, 171},
        {ForcedLook::Dark, true, 239, 164, 100, 84},
    };
    for (const Case &c : cases) {
        const ForcedLook look(c.look);
        const QImage image = drawnCell(c.highlighted);
        const std::string name = std::string(ForcedLook::name(c.look)) + (c.highlighted ? " pressed" : " plain");
        VLTest::expectPixel(image, 5, 1, grey(c.top), name + " top");
        VLTest::expectPixel(image, 5, 8, grey(c.middle), name + " middle");
        VLTest::expectPixel(image, 5, 14, grey(c.bottom), name + " bottom");
        // The border's line lies on the frame's edge, so half of it covers the first column.
        const QColor behind = image.pixelColor(5, 8);
        VLTest::expectPixel(image, 0, 8, VLTest::over(grey(c.border), 0.5, behind), name + " border");
        VLTest::expectPixel(image, 99, 8, VLTest::over(grey(c.border), 0.5, behind), name + " right border");
    }
}

} // namespace
