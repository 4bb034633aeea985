/*
 * Tests two preview widgets: one shows a whole label sheet and lets the mouse pick the start
 * position, the other draws a single label in proportion to the largest one. The sheet tests share
 * a fixture with a view of fixed size and a letter template; they send mouse events and then read
 * the start index and order flag, or look at rendered pixels. Cells are addressed by position in
 * the current fill order, so the same number means another place once the order changes.
 */
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "Ink.h"
#include "LabelTemplates.h"
#include "print/VLLabelPageView.h"
#include "print/VLLabelSingleView.h"

namespace {

class LabelPageView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // For paper of 8.5 by 11 inches this is exactly 20 pixels to the inch, so the sheet fills
        // the view with nothing left over.
        view.setFixedSize(170, 220);
        view.setLabelDictionary(LabelTemplates::letterThirty());
    }
    QImage rendered()
    {
        QImage image(view.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        // Leaving out DrawWindowBackground keeps the white fill wherever the view itself paints
        // nothing.
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    // The cell at position k of the current order.
    QRectF cell(int k) const { return view.cellRects(view.size()).at(k); }
    // A shaded cell is light grey below its number.
    bool isShaded(const QImage &image, int k) const
    {
        // One pixel is sampled, in the middle of the cell and 4 above its bottom edge, to stay
        // clear of the number. The match is exact: any other grey counts as unshaded.
        const QRectF rect = cell(k);
        return image.pixelColor(int(rect.center().x()), int(rect.bottom()) - 4) == QColor(Qt::lightGray);
    }
    void drag(const QPointF &from, const QPointF &to)
    {
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from.toPoint());
        // A move has no button of its own, but lists the left one as held down; that is how Qt
        // reports a drag.
        QMouseEvent move(QEvent::MouseMove, to, view.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, to.toPoint());
    }

    VLLabelPageView view;
};

} // namespace

TEST_F(LabelPageView, TheSheetFillsTheViewsHeightCentredAcross)
{
    EXPECT_EQ(view.pageRect(view.size()), QRectF(0.0, 0.0, 170.0, 220.0));
    // The sheet stays 170 wide, and the spare 100 pixels are split into 50 on each side.
    EXPECT_EQ(view.pageRect(QSizeF(270.0, 220.0)), QRectF(50.0, 0.0, 170.0, 220.0));
    // Wider than tall: across the whole width, centred down.
    view.setLabelDictionary(LabelTemplates::landscapeFour());
    // The turned card is 6 by 4 inches, so 300 pixels across make 50 to the inch. It is 200 high,
    // and half of the remaining 100 goes above it.
    EXPECT_EQ(view.pageRect(QSizeF(300.0, 300.0)), QRectF(0.0, 50.0, 300.0, 200.0));
    // 20 pixels per inch here: the first cell after the margins, the second below it.
    view.setLabelDictionary(LabelTemplates::letterThirty());
    // The margin of 0.1875 inch is 3.75 pixels and a label is 52.5 wide. With a gap of 2.5 the
    // next column, where position 10 is, starts at 3.75 + 55 = 58.75.
    EXPECT_EQ(cell(0), QRectF(3.75, 10.0, 52.5, 20.0));
    EXPECT_EQ(cell(1), QRectF(3.75, 30.0, 52.5, 20.0));
    EXPECT_EQ(cell(10), QRectF(58.75, 10.0, 52.5, 20.0));
}

TEST_F(LabelPageView, AClickOnTheSecondTopCellStartsThereColumnByColumn)
{
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, cell(10).center().toPoint());
    EXPECT_EQ(view.startIndex(), 10);
    EXPECT_FALSE(view.startIndexFlag());
    const QImage image = rendered();
    // Positions 0 to 9 are the whole first column. They lie before the start and stay unshaded.
    for (int k = 0; k < 10; ++k)
        EXPECT_FALSE(isShaded(image, k)) << "position " << k;
    EXPECT_TRUE(isShaded(image, 10));
    EXPECT_TRUE(isShaded(image, 11));
    EXPECT_TRUE(isShaded(image, 29));
    // The clicked cell shows 1: ink at its top, where the number goes.
    const QRectF first = cell(10);
    EXPECT_TRUE(hasInk(image, QRect(int(first.left()) + 3, int(first.top()) + 3, int(first.width()) - 6, 8)));
}

TEST_F(LabelPageView, ADoubleClickSwitchesTheOrderAndKeepsTheStart)
{
    // The first click of a double click arrives as a click, the second as the double click.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, cell(10).center().toPoint());
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, cell(10).center().toPoint());
    // The index stays 10, yet the start moves on the sheet: 10 = 3 * 3 + 1 now means the fourth
    // row instead of the top one.
    EXPECT_EQ(view.startIndex(), 10);
    EXPECT_TRUE(view.startIndexFlag());
    // Position 10 row by row is row 3, column 1.
    EXPECT_EQ(cell(10), QRectF(58.75, 70.0, 52.5, 20.0));
    const QImage image = rendered();
    // In the new order position 9 is row 3, column 0, directly left of the start.
    EXPECT_FALSE(isShaded(image, 9));
    EXPECT_TRUE(isShaded(image, 10));
}

TEST_F(LabelPageView, AClickInTheMarginChangesNothingAndADragMovesTheStart)
{
    // A start other than 0 is set first, so a margin click that reset the index would show.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, cell(4).center().toPoint());
    ASSERT_EQ(view.startIndex(), 4);
    // These points lie above y = 10, left of x = 3.75 and below y = 210, where the margins are.
    for (const QPoint margin : {QPoint(85, 4), QPoint(1, 100), QPoint(85, 216)}) {
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, margin);
        EXPECT_EQ(view.startIndex(), 4) << margin.x() << "," << margin.y();
    }
    drag(cell(4).center(), cell(23).center());
    EXPECT_EQ(view.startIndex(), 23);
}

TEST_F(LabelPageView, WithoutATemplateNothingIsDrawnOrPicked)
{
    // Replaces the fixture's template with an empty one, so a click in the middle of the view has
    // no cell to hit.
    view.setLabelDictionary({});
    EXPECT_TRUE(view.cellRects(view.size()).isEmpty());
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(85, 110));
    EXPECT_EQ(view.startIndex(), 0);
    EXPECT_FALSE(hasInk(rendered(), QRect(0, 0, 170, 220)));
}

TEST(LabelSingleView, ACellHalfAsWideAsTheWidestDrawsAtHalfTheWidthCentred)
{
    VLLabelSingleView view;
    view.setFixedSize(220, 150);
    view.setLabelDictionary(LabelTemplates::letterThirty());
    // The view's 220 pixels stand for 5.25 inches, so a label of 2.625 gets 110. Its height
    // follows from its own proportions.
    view.setMaxCellWidthInInches(2 * 2.625);
    view.setMaxCellHeightInInches(4.0);
    view.setPrintString("Dune");
    const QRectF label = view.labelRect(view.size());
    EXPECT_DOUBLE_EQ(label.width(), 110.0);
    EXPECT_DOUBLE_EQ(label.height(), 110.0 / 2.625);
    EXPECT_DOUBLE_EQ(label.center().x(), 110.0);
    EXPECT_DOUBLE_EQ(label.center().y(), 75.0);

    QImage image(view.size(), QImage::Format_RGB32);
    // Blue marks what the view leaves unpainted. The label spans x from 55 to 165, so the pixel at
    // 10 must keep the blue.
    image.fill(Qt::blue);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(10, 75), QColor(Qt::blue));
    EXPECT_NE(image.pixelColor(int(label.left()) + 5, int(label.bottom()) - 4), QColor(Qt::blue));
    // The text, inside the label.
    QImage blank(view.size(), QImage::Format_RGB32);
    blank.fill(Qt::blue);
    view.setPrintString(QString());
    view.render(&blank, QPoint(), QRegion(), QWidget::DrawChildren);
    // Only the text differs between the two pictures, so it must be the cause of the difference.
    // The equal strips show that nothing spills out to the left.
    EXPECT_NE(image, blank);
    EXPECT_EQ(image.copy(0, 0, int(label.left()) - 1, 150), blank.copy(0, 0, int(label.left()) - 1, 150));
}

TEST(LabelSingleView, ATallerCellTakesItsShareOfTheHeight)
{
    QVariantMap tall = LabelTemplates::letterThirty();
    // One row leaves 11 - 2 * 0.5 = 10 inches of height. Four columns leave (8.5 - 0.375 - 3 *
    // 0.125) / 4 = 1.9375 of width.
    tall.insert(VLLabelTemplate::numberOfRowsKey, 1);
    tall.insert(VLLabelTemplate::numberOfColumnsKey, 4);
    VLLabelSingleView view;
    view.setLabelDictionary(tall);
    view.setMaxCellWidthInInches(8.0);
    view.setMaxCellHeightInInches(20.0);
    // A cell of 1.9375 by 10 inches, half the tallest.
    const QRectF label = view.labelRect(QSizeF(220.0, 150.0));
    EXPECT_DOUBLE_EQ(label.height(), 75.0);
    EXPECT_DOUBLE_EQ(label.width(), 75.0 * 1.9375 / 10.0);
    // A largest height of zero gives no scale to measure against, and the answer has to be a null
    // rectangle.
    view.setMaxCellHeightInInches(0.0);
    EXPECT_TRUE(view.labelRect(QSizeF(220.0, 150.0)).isNull());
}
