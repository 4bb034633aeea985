/*
 * Checks what the table views paint and the few answers that painting depends on: selection
 * blocks, backgrounds, drop highlights, moved rows, special cells and text. A TableHost supplies a
 * table with its owner, window and a field that can take the focus, and its picture is sampled in
 * one column. With rows of a fixed height the expected lines follow from the row numbers; rows 10
 * high put row 2 at y 20 to 29. Colours depend on the look, the focus and on who supplies them, so
 * the look is forced before the palette is read or the picture taken.
 */
#include <QApplication>
#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "ForcedLook.h"
#include "TableFixture.h"
#include "widgets/VLCheckboxButtonCell.h"
#include "widgets/VLDynamicSortableTableView.h"
#include "widgets/VLGradientTableView.h"
#include "widgets/VLStandardGradientTableView.h"
#include "widgets/VLStandardTableView.h"
#include "widgets/VLTableCellDelegate.h"
#include "widgets/VLTableColumn.h"
#include "widgets/VLTextFieldCell.h"

namespace {

using VLTest::ColouredWindow;
using VLTest::expectColorNear;
using VLTest::fakeGradientColors;
using VLTest::ForcedLook;
using VLTest::mix;
using VLTest::TableHost;

constexpr ForcedLook::Look looks[] = {ForcedLook::Light, ForcedLook::Dark};
// The middle of the 200-wide tables used here.
constexpr int sampleX = 100;

// The fallback set for gradient selections, expected unchanged in both looks.
const VLGradientColors inactiveColors {
    QColor(173, 187, 209), QColor(150, 161, 183), QColor(168, 183, 205), QColor(157, 174, 199)};

// Names the look, the part and the line in a failure message, since the helpers below are shared
// by many tests.
std::string where(ForcedLook::Look look, const char *what, int y)
{
    return std::string(ForcedLook::name(look)) + " look, " + what + " at y " + std::to_string(y);
}

// Checks one gradient block drawn from y top to y bottom (both inside): its top line, its gradient
// and its bottom line.
void expectGradientBlock(
    const QImage &picture, int top, int bottom, const VLGradientColors &colors, ForcedLook::Look look)
{
    expectColorNear(picture.pixelColor(sampleX, top), colors.topLineColor, where(look, "top line", top));
    expectColorNear(picture.pixelColor(sampleX, bottom), colors.bottomLineColor, where(look, "bottom line", bottom));
    // The two lines lie outside the gradient. A block from 20 to 39 has its gradient on rows 21 to
    // 38, so the height is 39 - 21 = 18 and the first row sits at 0.5 / 18 of the way.
    const int gradientTop = top + 1;
    const int gradientHeight = bottom - gradientTop;
    for (int y = gradientTop; y < bottom; ++y) {
        const qreal fraction = (y - gradientTop + 0.5) / gradientHeight;
        expectColorNear(picture.pixelColor(sampleX, y),
            mix(colors.gradientStartColor, colors.gradientEndColor, fraction), where(look, "gradient", y), 8);
    }
}

// A look's background of an unselected row.
void expectBackground(const QImage &picture, int y, ForcedLook::Look look, const QColor &background)
{
    expectColorNear(picture.pixelColor(sampleX, y), background, where(look, "background", y));
}

// Rows 2, 3 and 5 give one pair of neighbours and one row alone, which is enough to tell joined
// blocks from separate ones. The table is not shown here, because each test decides when that
// happens and with what focus.
class GradientSelection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.table->setUsesGradientSelection(true);
        host.table->setSelectionGradientIsContiguous(true);
        host.select({2, 3, 5});
    }

    TableHost<VLStandardGradientTableView> host {10, 10};
};

TEST_F(GradientSelection, RowsTwoThreeAndFiveMakeTwoBlocksInTheWindowsColoursWhileFocused)
{
    ASSERT_TRUE(host.show(true));
    for (ForcedLook::Look look : looks) {
        const ForcedLook forced(look);
        const QImage picture = host.picture();
        // Read again for each look, because forcing a look changes the application's palette.
        const QColor base = QApplication::palette().color(QPalette::Base);
        expectGradientBlock(picture, 20, 39, fakeGradientColors(), look);
        expectGradientBlock(picture, 50, 59, fakeGradientColors(), look);
        // The lines just outside the two blocks, so a block one pixel too tall fails.
        for (int y : {19, 40, 49, 60})
            expectBackground(picture, y, look, base);
    }
}

TEST_F(GradientSelection, EachRowIsABlockOfItsOwnWhenNotContiguous)
{
    ASSERT_TRUE(host.show(true));
    // Changed after the table is on screen, so the next picture must follow the new setting. Row 2
    // now closes with its own bottom line at 29 and row 3 opens with a top line at 30.
    host.table->setSelectionGradientIsContiguous(false);
    const QImage picture = host.picture();
    expectGradientBlock(picture, 20, 29, fakeGradientColors(), ForcedLook::Light);
    expectGradientBlock(picture, 30, 39, fakeGradientColors(), ForcedLook::Light);
}

TEST_F(GradientSelection, TheBreakLeavesTheLastLineOfEachBlockUndrawn)
{
    ASSERT_TRUE(host.show(true));
    // Each block ends one line early, at 38 and 58, and its gradient is squeezed to match. Rows 2
    // and 3 stay joined: the gap comes after a block and not between its rows.
    host.table->setHasBreakBetweenGradientSelectedRows(true);
    for (ForcedLook::Look look : looks) {
        const ForcedLook forced(look);
        const QImage picture = host.picture();
        const QColor base = QApplication::palette().color(QPalette::Base);
        expectGradientBlock(picture, 20, 38, fakeGradientColors(), look);
        expectGradientBlock(picture, 50, 58, fakeGradientColors(), look);
        expectBackground(picture, 39, look, base);
        expectBackground(picture, 59, look, base);
    }
}

TEST_F(GradientSelection, InactiveColoursWhenNotFocusedOrAskedOrTheWindowHasNone)
{
    struct Case
    {
        const char *name;
        bool focused;
        bool disabledOnly;
        bool windowHasColours;
    };
    // Three separate routes to the same result. The last two keep the focus, so there it is the
    // setting or the missing colours that decides.
    const Case cases[] = {
        {"unfocused", false, false, true},
        {"disabled gradient only", true, true, true},
        {"window without colours", true, false, false},
    };
    for (const Case &c : cases) {
        // A new host for each case, so that no setting or removed colour carries over from the one
        // before.
        TableHost<VLStandardGradientTableView> other(10, 10);
        other.table->setUsesGradientSelection(true);
        other.table->setSelectionGradientIsContiguous(true);
        other.table->setUsesDisabledGradientSelectionOnly(c.disabledOnly);
        if (!c.windowHasColours)
            other.window.colors.reset();
        other.select({2, 3, 5});
        ASSERT_TRUE(other.show(c.focused)) << c.name;
        for (ForcedLook::Look look : looks) {
            const ForcedLook forced(look);
            // The block helper knows nothing of the case, so the trace adds its name to any
            // failure.
            SCOPED_TRACE(c.name);
            expectGradientBlock(other.picture(), 20, 39, inactiveColors, look);
        }
    }
}

TEST_F(GradientSelection, DeselectingARowSplitsTheBlock)
{
    ASSERT_TRUE(host.show(true));
    host.select({2, 3, 4, 5});
    expectGradientBlock(host.picture(), 20, 59, fakeGradientColors(), ForcedLook::Light);
    // The Rows flag extends the change to the whole row, not just the cell at column 0. With row 4
    // gone the block from 20 to 59 must shrink back to 20 to 39.
    host.table->selectionModel()->select(
        host.table->model()->index(4, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    expectGradientBlock(host.picture(), 20, 39, fakeGradientColors(), ForcedLook::Light);
}

TEST(PlainSelection, OneColourFromTheOwnersDocumentOrTheOwnerWhileFocusedElseTheUnfocusedColour)
{
    // Unlike the owner's colours, so a mix-up between the two sources shows.
    const VLGradientColors documentColors {Qt::red, QColor(10, 20, 200), Qt::green, Qt::yellow};
    VLTest::ColouredWindow document;
    document.colors = documentColors;
    struct Case
    {
        const char *name;
        bool focused;
        bool throughDocument;
        bool ownerHasColours;
    };
    // In the second case the owner has colours too, and the document's win. Having no colours
    // gives the same result as having no focus.
    const Case cases[] = {
        {"focused, owner's colours", true, false, true},
        {"focused, document's colours", true, true, true},
        {"unfocused", false, false, true},
        {"focused, no colours anywhere", true, false, false},
    };
    for (const Case &c : cases) {
        TableHost<VLTableView> host(10, 10);
        if (c.throughDocument)
            host.owner.document = &document;
        if (!c.ownerHasColours)
            host.owner.colors.reset();
        host.select({2, 3, 5});
        ASSERT_TRUE(host.show(c.focused)) << c.name;
        for (ForcedLook::Look look : looks) {
            const ForcedLook forced(look);
            QColor expected = VLTableView::secondarySelectedControlColor();
            // A plain selection uses just the bottom line colour of the set, as one flat colour
            // over the whole row.
            if (c.focused && c.ownerHasColours)
                expected = c.throughDocument ? documentColors.bottomLineColor : fakeGradientColors().bottomLineColor;
            const QImage picture = host.picture();
            // Takes in first and last lines of rows, where a gradient block would show its
            // separate line colours.
            for (int y : {20, 29, 35, 39, 50, 59})
                expectColorNear(
                    picture.pixelColor(sampleX, y), expected, std::string(c.name) + ", " + where(look, "selection", y));
            for (int y : {19, 40, 49, 60})
                expectBackground(picture, y, look, QApplication::palette().color(QPalette::Base));
        }
    }
}

TEST(PlainSelection, OnlyTheRowsInTheUpdatedAreaAreDrawn)
{
    // So many rows that drawing or measuring must be limited to the visible ones.
    TableHost<VLTableView> host(100000, 10);
    host.table->selectAll();
    ASSERT_TRUE(host.show(false));
    const QImage picture = host.picture();
    expectColorNear(picture.pixelColor(sampleX, 5), VLTableView::secondarySelectedControlColor(), "first row");
    expectColorNear(picture.pixelColor(sampleX, 115), VLTableView::secondarySelectedControlColor(), "last row shown");
    // The area covers y 15 to 34 and so touches rows 1, 2 and 3. A range is a start and a length,
    // here 1 and 3.
    EXPECT_EQ(host.table->rowsInRect(QRect(0, 15, 200, 20)), (VLRange {1, 3}));
    // A run is a first and a last row, both included, unlike the range above: 100000 rows end at
    // 99999.
    EXPECT_EQ(host.table->selectedRowRuns(), (VLTableView::RowRuns {{0, 99999}}));
}

TEST(GradientBackground, TheLooksColourWithMoreSaturationOrADarkerGrey)
{
    TableHost<VLGradientTableView> host(3, 10);
    host.table->setLightAppearanceBackgroundColor(QColor(229, 237, 248));
    host.table->setDarkAppearanceBackgroundColor(QColor::fromRgbF(0.196f, 0.196f, 0.196f));
    for (ForcedLook::Look look : looks) {
        const ForcedLook forced(look);
        QColor expected;
        if (look == ForcedLook::Light) {
            // Only the saturation grows, by half; hue and value stay. For this colour it rises
            // from about 0.077 to 0.115.
            const QColor light = QColor(229, 237, 248).toHsv();
            expected = QColor::fromHsvF(light.hsvHueF(), light.hsvSaturationF() * 1.5f, light.valueF());
        } else {
            // The dark background is made 5 per cent darker, from 0.196 to about 0.186 in each
            // channel.
            expected = QColor::fromRgbF(0.196f * 0.95f, 0.196f * 0.95f, 0.196f * 0.95f);
        }
        // The answer and the painted pixel are both checked, since either could be right without
        // the other.
        expectColorNear(host.table->gradientBackgroundColor(), expected, ForcedLook::name(look), 1);
        expectColorNear(host.picture().pixelColor(sampleX, 5), expected, ForcedLook::name(look), 1);
    }
}

TEST(GradientBackground, NoColourForTheLookLeavesThePalettesBase)
{
    TableHost<VLGradientTableView> host(3, 10);
    // An invalid colour stands for "none set", and the table must then fall back to the palette
    // instead of painting it.
    EXPECT_FALSE(host.table->gradientBackgroundColor().isValid());
    expectColorNear(host.picture().pixelColor(sampleX, 5), QApplication::palette().color(QPalette::Base), "base");
}

// Pixels of a picture that differ from another picture of the same size.
int changedPixels(const QImage &before, const QImage &after)
{
    // The loops run over the bounds of the first picture, so the second must not be smaller. Each
    // comparison adds 0 or 1.
    int changed = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x)
            changed += before.pixel(x, y) != after.pixel(x, y);
    }
    return changed;
}

TEST(DropHighlight, OnRowRadiusFollowsTheRowHeight)
{
    struct Case
    {
        int rowHeight;
        int radius;
    };
    // The inset takes 3 from the row height: 20 leaves 17, 12 leaves 9 and 8 leaves 5. The radius
    // reaches 4 at a height of 9 and grows no further by 17; at 3 and below it is 0.
    const Case cases[] = {{20, 4}, {12, 4}, {11, 3}, {8, 1}, {6, 0}, {5, 0}};
    for (const Case &c : cases) {
        TableHost<VLGradientTableView> host(6, c.rowHeight);
        const QRectF highlight = QRectF(host.table->rectOfRow(2)).adjusted(2.5, 1.5, -2.5, -1.5);
        EXPECT_EQ(VLGradientTableView::customDropHighlightRadius(highlight), c.radius) << c.rowHeight;
        const QImage before = host.picture();
        host.table->setOn(2);
        const QImage after = host.picture();
        // A radius of 0 means no highlight at all, so the picture must change exactly when the
        // radius is positive.
        EXPECT_EQ(changedPixels(before, after) > 0, c.radius > 0) << c.rowHeight;
    }
}

TEST(DropHighlight, OnRowStrokeInTheOwnersBottomLineColour)
{
    TableHost<VLGradientTableView> host(6, 20);
    host.table->setOn(2);
    for (ForcedLook::Look look : looks) {
        const ForcedLook forced(look);
        const QImage picture = host.picture();
        const QColor base = QApplication::palette().color(QPalette::Base);
        const std::string label = std::string(ForcedLook::name(look)) + " look, ";
        // The two-pixel stroke runs along the top of the rectangle inset by (2.5, 1.5); inside, the
        // fill starts nearly clear at the top.
        expectColorNear(picture.pixelColor(sampleX, 41), fakeGradientColors().bottomLineColor, label + "stroke", 12);
        // Row 2 starts at 40, so the inset rectangle runs from 41.5 to 58.5, 17 high. The centre
        // of pixel 44 is 3 / 17 of the way down, which gives an opacity of 0.1 + 0.8 x 0.176,
        // about 0.24.
        expectColorNear(picture.pixelColor(sampleX, 44),
            mix(base, fakeGradientColors().bottomLineColor, 0.1 + 0.8 * (44.5 - 41.5) / 17), label + "fill", 6);
        expectColorNear(picture.pixelColor(sampleX, 39), base, label + "outside", 1);
    }
}

TEST(DropHighlight, BetweenRowsLineAndItsLighterFormOnTheSelection)
{
    // With no black this is (89, 161, 252) in RGB. Taken 60 per cent of the way to white it
    // becomes about (189, 217, 254).
    const QColor line = QColor::fromCmykF(0.65f, 0.37f, 0.01f, 0).toRgb();
    const QColor lighter = mix(line, Qt::white, 0.6);
    struct Case
    {
        const char *name;
        int above;
        QList<int> selected;
        int lineY;
        QColor color;
    };
    // The line is two pixels thick, and lineY is the lower of them. Between rows it straddles the
    // boundary, at 29 and 30. At either end of the table it moves inside so that both pixels stay
    // visible: 98 and 99 after the last row, 0 and 1 above the first. A selected row on either
    // side of the gap calls for the lighter form.
    const Case cases[] = {
        {"between rows 2 and 3", 3, {}, 30, line},
        {"on the selected lower row", 3, {3}, 30, lighter},
        {"on the selected upper row", 3, {2}, 30, lighter},
        {"after the last row", 10, {}, 99, line},
        {"after the last row, selected", 10, {9}, 99, lighter},
        {"above the first row", 0, {}, 1, line},
    };
    for (const Case &c : cases) {
        TableHost<VLGradientTableView> host(10, 10);
        host.select(c.selected);
        host.table->setAbove(c.above);
        for (ForcedLook::Look look : looks) {
            const ForcedLook forced(look);
            const QImage picture = host.picture();
            const std::string label = std::string(c.name) + ", " + ForcedLook::name(look) + " look";
            expectColorNear(picture.pixelColor(sampleX, c.lineY), c.color, label, 6);
            expectColorNear(picture.pixelColor(sampleX, c.lineY - 1), c.color, label, 6);
            // Two pixels below the line must be clear of it, which limits its thickness.
            EXPECT_NE(picture.pixelColor(sampleX, c.lineY + 2), c.color) << label;
        }
    }
}

TEST(DropHighlight, DragEntryArmsTheFlagsAndExitClearsEverything)
{
    TableHost<VLGradientTableView> host(5, 10);
    host.table->setAcceptDrops(true);
    // Rows the model takes, so that the drag is accepted and hears of its exit.
    const std::unique_ptr<QMimeData> data(host.table->model()->mimeData({host.table->model()->index(1, 0)}));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // Item views receive drag events through their viewport, so that is where the events go.
    QCoreApplication::sendEvent(host.table->viewport(), &enter);
    // Entry raises both flags without naming a row, because no target is known yet.
    EXPECT_TRUE(host.table->drawDragHighlight());
    EXPECT_TRUE(host.table->drawDragHighlightAbove());
    EXPECT_FALSE(host.table->draggedRow());

    host.table->setOn(2);
    EXPECT_EQ(host.table->draggedRow(), 2);
    // The two kinds of target exclude each other: choosing a row to drop on clears the "above"
    // flag, and setAbove below clears the other flag and its row.
    EXPECT_FALSE(host.table->drawDragHighlightAbove());
    host.table->setAbove(4);
    EXPECT_EQ(host.table->draggedRowAbove(), 4);
    EXPECT_FALSE(host.table->draggedRow());
    EXPECT_FALSE(host.table->drawDragHighlight());

    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(host.table->viewport(), &leave);
    EXPECT_FALSE(host.table->drawDragHighlight());
    EXPECT_FALSE(host.table->drawDragHighlightAbove());
    EXPECT_FALSE(host.table->draggedRow());
    EXPECT_FALSE(host.table->draggedRowAbove());
}

// A delegate that draws row 0 five rows further down while it moves.
class MovingDelegate : public VLTableViewDelegate
{
public:
    std::optional<QRect> tableViewRectOfRow(const VLTableView *table, int row, const QRect &defaultRect) override
    {
        // The rectangle handed in must be the unmoved one. The cast relies on this delegate being
        // given to a VLDynamicSortableTableView.
        EXPECT_EQ(static_cast<const VLDynamicSortableTableView *>(table)->standardRectOfRow(row), defaultRect);
        // An empty answer leaves the row at its default place.
        if (row != 0)
            return std::nullopt;
        return defaultRect.translated(0, 50);
    }

    // Row 0 is drawn wherever it goes, so every area draws it too.
    std::optional<VLRange> tableViewRowsInRect(const VLTableView *, const QRect &, const VLRange &defaultRange) override
    {
        // Starts at row 0 and keeps the old end. A default range of row 5 alone, {5, 1}, becomes
        // {0, 6}.
        return VLRange {0, defaultRange.location + defaultRange.length};
    }
};

TEST(DynamicRows, ARowIsDrawnWhereTheDelegateMovesItAndHitTestingStaysPlain)
{
    TableHost<VLDynamicSortableTableView> host(10, 10);
    auto *model = static_cast<QStandardItemModel *>(host.table->model());
    // A colour of its own lets row 0 be recognised wherever it is drawn.
    model->item(0, 0)->setBackground(QColor(200, 0, 200));
    MovingDelegate mover;
    host.table->setDelegate(&mover);
    const QImage picture = host.picture();
    expectColorNear(picture.pixelColor(sampleX, 55), QColor(200, 0, 200), "row 0 moved down");
    expectColorNear(picture.pixelColor(sampleX, 5), QApplication::palette().color(QPalette::Base), "its place");
    // The drawn rectangle follows the delegate, while the standard rectangle and the row found
    // under y 5 still use the plain layout.
    EXPECT_EQ(host.table->rectOfRow(0).top(), 50);
    EXPECT_EQ(host.table->standardRectOfRow(0).top(), 0);
    EXPECT_EQ(host.table->rowAt(5), 0);
    EXPECT_EQ(host.table->rowsInRect(QRect(0, 50, 200, 10)), (VLRange {0, 6}));

    // Only the area around the moved row is drawn again.
    const QImage area = host.table->viewport()->grab(QRect(0, 50, 200, 10)).toImage();
    // y 5 in the grabbed strip is y 55 in the viewport. Without the widened row range, row 0 would
    // be missing here, as its plain place lies outside the strip.
    expectColorNear(area.pixelColor(sampleX, 5), QColor(200, 0, 200), "row 0 in a partial repaint");
}

// A pop-up cell that fills its cell, so that the rows it draws are easy to find.
class FillingCell : public QStyledItemDelegate
{
public:
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        painter->fillRect(option.rect, QColor(0, 160, 160));
    }
};

TEST(PopUpColumn, TheOwnerChoosesTheRowsThatShowThePopUp)
{
    TableHost<VLStandardTableView> host(4, 10);
    host.owner.popUpRows = {1, 3};
    auto *column = new VLTableColumn(host.table);
    auto *popUp = new FillingCell;
    column->setPopUpButtonCell(popUp);
    // The column is itself the delegate of column 0 and passes each row on to one of its two
    // cells.
    host.table->setItemDelegateForColumn(0, column);
    EXPECT_EQ(column->dataCellForRow(1), popUp);
    EXPECT_EQ(column->dataCellForRow(0), column->dataCell());
    const QImage picture = host.picture();
    for (int row = 0; row < 4; ++row) {
        const bool popUpRow = host.owner.popUpRows.contains(row);
        const QColor expected = popUpRow ? QColor(0, 160, 160) : QApplication::palette().color(QPalette::Base);
        expectColorNear(picture.pixelColor(sampleX, row * 10 + 5), expected, "row " + std::to_string(row));
    }
    // A data source that overrides nothing names no pop-up rows, so row 1 must go back to the
    // ordinary cell.
    VLTableViewDataSource silent;
    host.table->setDataSource(&silent);
    EXPECT_EQ(column->dataCellForRow(1), column->dataCell());
}

TEST(PopUpColumn, ReturnInAnEditorOfEitherCellStoresWhatWasTyped)
{
    TableHost<VLStandardTableView> host(2, 20);
    // Row 0 is edited through the data cell and row 1 through the pop-up cell, so one loop covers
    // both.
    host.owner.popUpRows = {1};
    auto *column = new VLTableColumn(host.table);
    column->setPopUpButtonCell(new QStyledItemDelegate);
    host.table->setItemDelegateForColumn(0, column);
    ASSERT_TRUE(host.show(true));
    for (int row = 0; row < 2; ++row) {
        const QModelIndex index = host.table->model()->index(row, 0);
        host.table->edit(index);
        auto *editor = qobject_cast<QLineEdit *>(host.table->indexWidget(index));
        // An assertion, because the typing below needs the editor.
        ASSERT_NE(editor, nullptr) << row;
        QTest::keyClicks(editor, QStringLiteral("typed %1").arg(row));
        QTest::keyClick(editor, Qt::Key_Return);
        // The view takes the text once the key has gone through.
        QCoreApplication::processEvents();
        EXPECT_EQ(index.data().toString(), QStringLiteral("typed %1").arg(row));
        // Return must close the editor as well as store the text.
        EXPECT_EQ(host.table->indexWidget(index), nullptr) << row;
    }
}

TEST(CheckboxColumn, AClickAnywhereInTheCellTurnsACheckableBoxOver)
{
    TableHost<VLStandardTableView> host(2, 24);
    auto *model = static_cast<QStandardItemModel *>(host.table->model());
    model->item(0)->setCheckable(true);
    model->item(0)->setCheckState(Qt::Unchecked);
    // A box that shows a state but may not be changed.
    model->item(1)->setData(Qt::Checked, Qt::CheckStateRole);
    // The state can still be read and drawn, but without this flag a click may not change it.
    model->item(1)->setFlags(model->item(1)->flags() & ~Qt::ItemIsUserCheckable);
    auto *cell = new VLCheckboxButtonCell(host.table);
    cell->setCentred(true);
    host.table->setItemDelegate(cell);
    ASSERT_TRUE(host.show(true));
    const auto click = [&host](int row, int x) {
        QTest::mouseClick(host.table->viewport(), Qt::LeftButton, {}, QPoint(x, row * 24 + 12));
    };
    // The middle of the cell and a point near each end, so the clickable area must be the cell and
    // not the box.
    for (const int x : {100, 3, 190}) {
        click(0, x);
        EXPECT_EQ(model->item(0)->checkState(), Qt::Checked) << x;
        // The second click turns the box back, so the next position starts from an unchecked one
        // again.
        click(0, x);
        EXPECT_EQ(model->item(0)->checkState(), Qt::Unchecked) << x;
    }
    click(1, 100);
    // Still checked after the click, because this row lacks the flag that lets users change it.
    EXPECT_EQ(model->item(1)->checkState(), Qt::Checked);

    // The box sits in the middle of the cell, nothing of it at the cell's left end (in the first
    // row, which the clicks left unselected).
    const QImage picture = host.picture();
    // Taken at the left end of the first row. Any pixel that differs from it counts as part of the
    // box.
    const QColor background = picture.pixelColor(1, 12);
    const auto drawnIn = [&](int left, int right) {
        for (int x = left; x <= right; ++x) {
            for (int y = 0; y < 24; ++y) {
                if (picture.pixelColor(x, y) != background)
                    return true;
            }
        }
        return false;
    };
    // The cell's centre is at x 100, so something must show between 92 and 108, while the first 21
    // columns stay empty.
    EXPECT_FALSE(drawnIn(0, 20));
    EXPECT_TRUE(drawnIn(92, 108));
}

TEST(StandardTable, RowColoursAlternateFromThePalette)
{
    VLStandardTableView table;
    for (ForcedLook::Look look : looks) {
        const ForcedLook forced(look);
        // The table is never shown, so it is handed the palette of the forced look directly.
        table.setPalette(QApplication::palette());
        EXPECT_EQ(table.colorForRow(0), QApplication::palette().color(QPalette::Base)) << ForcedLook::name(look);
        // Row 3 stands for the odd rows, row 0 above for the even ones.
        EXPECT_EQ(table.colorForRow(3), QApplication::palette().color(QPalette::AlternateBase))
            << ForcedLook::name(look);
    }
}

TEST(TextFieldCell, HighlightColourByFocusAndSelectionStyle)
{
    VLTextFieldCell cell;
    TableHost<VLStandardGradientTableView> host(3, 10);
    ASSERT_TRUE(host.show(true));
    EXPECT_EQ(cell.highlightColorWithFrame(QRect(), host.table), fakeGradientColors().bottomLineColor);
    // From here the steps build on each other: the colours stay removed for the remaining checks.
    // An invalid colour means the cell has no highlight to offer.
    host.owner.colors.reset();
    EXPECT_FALSE(cell.highlightColorWithFrame(QRect(), host.table).isValid());
    host.table->setUsesGradientSelection(true);
    EXPECT_FALSE(cell.highlightColorWithFrame(QRect(), host.table).isValid());
    host.table->setUsesGradientSelection(false);
    // Moves the focus out of the table. The unfocused colour needs no owner's colours, so it is
    // valid again.
    host.field->setFocus();
    EXPECT_EQ(cell.highlightColorWithFrame(QRect(), host.table), VLTableView::secondarySelectedControlColor());
}

TEST(TextFieldCell, AWrappedTextShowsWholeLinesTheLastCutWithAnEllipsis)
{
    const QFont font = QApplication::font();
    const QFontMetricsF metrics(font);
    const QString text = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta");
    // Just wide enough for the first three words, with 2 to spare, so the line breaks are known in
    // advance.
    const qreal width = metrics.horizontalAdvance(QStringLiteral("alpha beta gamma")) + 2;
    const qreal line = metrics.lineSpacing();
    struct Case
    {
        const char *room;
        qreal height;
        QStringList lines;
    };
    const QString ellipsis(QChar(0x2026));
    // Holds the lines expected to appear whole. In the first three cases one shortened line must
    // follow them, even where the room is less than a line. With two and a half lines, the first
    // is whole and the second is cut.
    const Case cases[] = {
        {"less than a line", line / 2, {}},
        {"a line and a half", line * 1.5, {}},
        {"two lines and a half", line * 2.5, {"alpha beta gamma"}},
        {"room for all", line * 10, {"alpha beta gamma", "delta epsilon zeta", "eta theta"}},
    };
    for (const Case &c : cases) {
        const QStringList lines = VLTextFieldCell::wrappedLines(text, font, width, c.height);
        // Three lines are the entire text, so there is nothing to cut and no ellipsis is due.
        if (c.lines.size() == 3) {
            EXPECT_EQ(lines, c.lines) << c.room;
            continue;
        }
        // Whole lines, then the last one carrying on with the rest of the text, cut short.
        ASSERT_EQ(lines.size(), c.lines.size() + 1) << c.room;
        EXPECT_EQ(lines.mid(0, c.lines.size()), c.lines) << c.room;
        EXPECT_TRUE(lines.last().endsWith(ellipsis)) << c.room << ": " << lines.last().toStdString();
        // The ellipsis counts towards the width, so text has to be given up to make room for it.
        EXPECT_LE(metrics.horizontalAdvance(lines.last()), width) << c.room;
    }
}

TEST(TextFieldCell, NoHalfLineShowsUnderTheLastLineThatFits)
{
    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem(QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa")));
    QTableView view;
    view.setModel(&model);
    view.setWordWrap(true);
    VLTextFieldCell cell;
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.widget = &view;
    option.font = QApplication::font();
    option.displayAlignment = Qt::AlignLeft | Qt::AlignTop;
    option.features |= QStyleOptionViewItem::WrapText;
    const QFontMetrics metrics(option.font);
    // One and a half lines: room for the first, and a remainder where the top of a second could
    // show.
    const int height = metrics.lineSpacing() * 3 / 2;
    option.rect = QRect(0, 0, metrics.horizontalAdvance(QStringLiteral("alpha beta gamma")), height);
    QImage picture(option.rect.size(), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the picture's pixels are read.
        QPainter painter(&picture);
        cell.paint(&painter, option, model.index(0, 0));
    }
    // The band under the first line, down to the cell's bottom, where a second line would start.
    int inked = 0;
    // Starts 2 below the first line, so its descenders are not taken for a second one.
    for (int y = metrics.height() + 2; y < height; ++y) {
        for (int x = 0; x < picture.width(); ++x)
            inked += picture.pixelColor(x, y) != QColor(Qt::white);
    }
    EXPECT_EQ(inked, 0);
    // The first line is drawn.
    int firstLine = 0;
    for (int y = 0; y < metrics.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            firstLine += picture.pixelColor(x, y) != QColor(Qt::white);
    }
    // Guards the check above, which a cell that drew nothing would also pass.
    EXPECT_GT(firstLine, 0);
}

TEST(SelectedText, ReadableOnTheSelectionAsDrawn)
{
    struct Case
    {
        const char *name;
        bool gradient;
        bool focused;
        bool windowHasColours;
        QPalette::ColorRole role; // NoRole for black
    };
    // The text colour goes with the background really drawn. A gradient selection that falls back
    // to its inactive colours takes black in either look, while a plain unfocused one keeps the
    // ordinary text colour. No row is selected here; the table answers from its settings and
    // focus.
    const Case cases[] = {
        {"plain, focused", false, true, true, QPalette::HighlightedText},
        {"plain, not focused", false, false, true, QPalette::Text},
        {"gradient, focused", true, true, true, QPalette::HighlightedText},
        {"gradient, not focused", true, false, true, QPalette::NoRole},
        {"gradient, focused, window without colours", true, true, false, QPalette::NoRole},
    };
    for (const Case &c : cases) {
        TableHost<VLStandardGradientTableView> host(3, 10);
        host.table->setUsesGradientSelection(c.gradient);
        if (!c.windowHasColours)
            host.window.colors.reset();
        ASSERT_TRUE(host.show(c.focused)) << c.name;
        for (ForcedLook::Look look : looks) {
            const ForcedLook forced(look);
            const QColor expected
                = c.role == QPalette::NoRole ? QColor(Qt::black) : host.table->palette().color(c.role);
            EXPECT_EQ(host.table->selectedTextColor(), expected) << c.name << ", " << ForcedLook::name(look);
        }
    }
}

// The text colour a table cell takes, as the table's cells are drawn.
class TextColourProbe : public VLTableCellDelegate
{
public:
    QColor textColour(VLTableView *table, const QModelIndex &index) const
    {
        QStyleOptionViewItem option;
        option.initFrom(table);
        option.widget = table;
        // The selected state is added by hand from the selection model, because initFrom describes
        // the widget and knows nothing of rows.
        if (table->selectionModel()->isRowSelected(index.row(), index.parent()))
            option.state |= QStyle::State_Selected;
        // Protected in Qt's delegate, which is why the probe derives from the cell under test
        // instead of holding one.
        initStyleOption(&option, index);
        return option.palette.color(QPalette::Text);
    }
};

TEST(SelectedText, ACellWithABackgroundOfItsOwnKeepsItsTextColourOnTheSelection)
{
    TableHost<VLTableView> host(3, 20);
    auto *model = static_cast<QStandardItemModel *>(host.table->model());
    for (int row = 0; row < 3; ++row)
        model->item(row, 0)->setText(QStringLiteral("Delimiter:"));
    // Row 1's cell is drawn on white of its own, over the selection, as a field is.
    model->item(1, 0)->setData(QColor(Qt::white), Qt::BackgroundRole);
    // Row 1 has the background of its own and row 0 has none, and both are selected.
    host.select({0, 1});
    ASSERT_TRUE(host.show(true));
    const TextColourProbe probe;
    // If the two colours were equal, the checks below could not tell them apart.
    ASSERT_NE(host.table->selectedTextColor(), host.table->palette().color(QPalette::Text));
    EXPECT_EQ(probe.textColour(host.table, model->index(0, 0)), host.table->selectedTextColor());
    EXPECT_EQ(probe.textColour(host.table, model->index(1, 0)), host.table->palette().color(QPalette::Text));
}

// A cell that notes which rows the table names as dragged while it draws.
class DragWatchingCell : public QStyledItemDelegate
{
public:
    void paint(QPainter *, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto *table = static_cast<const VLTableView *>(option.widget);
        // Asked during painting, when the table either names dragged rows or does not. The cell
        // itself draws nothing.
        if (table->draggedRows())
            seen.append(index.row());
    }
    // Mutable because Qt declares paint as const.
    mutable QList<int> seen;
};

TEST(DragImage, TheDraggedRowsAreNamedWhileThePictureIsDrawnOnly)
{
    TableHost<VLTableView> host(6, 10);
    DragWatchingCell cell;
    host.table->setItemDelegate(&cell);
    ASSERT_TRUE(host.show(false));
    const QPixmap image = host.table->dragImageForRows({1, 2});
    // The full width by two rows of 10.
    EXPECT_EQ(image.size(), QSize(200, 20));
    EXPECT_EQ(cell.seen, (QList<int> {1, 2}));
    EXPECT_FALSE(host.table->draggedRows());
    // Emptied so that only rows noted while the ordinary picture is drawn would count. There must
    // be none, as the table names dragged rows just for the drag image.
    cell.seen.clear();
    host.picture();
    EXPECT_TRUE(cell.seen.isEmpty());
}

} // namespace
