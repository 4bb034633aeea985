/*
 * Drives a VLButtonMatrix with simulated keys and clicks and renders its rounded cells to images.
 * The key tests check which keys go to the delegate, which move the selection, and that the action
 * signal is sent just for the latter. The cell tests first check the body rectangle as plain
 * numbers and then look for its effects in rendered pixels. Most tests build their matrix with
 * fillMatrix(), whose cells of 40 x 20 fix the coordinates used for clicks and pixel samples.
 */
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "CellPictures.h"
#include "ForcedLook.h"
#include "widgets/VLButtonMatrix.h"
#include "widgets/VLButtonMatrixDelegate.h"
#include "widgets/VLControlDrawing.h"
#include "widgets/VLRoundedMatrixButtonCell.h"

namespace {

using VLTest::ForcedLook;

// Hears all three messages and writes each down.
class RecordingDelegate : public VLButtonMatrixDelegate
{
public:
    // Answers true, as the other two messages do, which tells the matrix that the key was handled.
    // The sender is stored so that a test can check that the matrix passed itself.
    bool tabFromView(VLButtonMatrix *matrix) override
    {
        heard.append(QStringLiteral("tab"));
        sender = matrix;
        return true;
    }
    bool moveInDirection(const QString &direction, VLButtonMatrix *matrix) override
    {
        heard.append(QStringLiteral("move ") + direction);
        sender = matrix;
        return true;
    }
    bool arrowFromView(VLButtonMatrix *matrix, int arrowKey) override
    {
        heard.append(QStringLiteral("arrow %1").arg(arrowKey));
        sender = matrix;
        return true;
    }

    QStringList heard;
    VLButtonMatrix *sender = nullptr;
};

// Answers nothing at all.
class SilentDelegate : public VLButtonMatrixDelegate
{
};

// The matrix owns the cells; the returned pointer to cell (0, 0) is borrowed and must not outlive
// it. With no rows or no columns the result is null.
VLRoundedMatrixButtonCell *fillMatrix(VLButtonMatrix &matrix, int rows, int columns)
{
    matrix.renewRows(rows, columns);
    matrix.setCellSize(QSize(40, 20));
    VLRoundedMatrixButtonCell *first = nullptr;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            auto cell = std::make_unique<VLRoundedMatrixButtonCell>();
            cell->setTitle(QStringLiteral("%1%2").arg(row).arg(column));
            // The raw pointer has to be taken before the move below, which leaves the unique_ptr
            // empty.
            if (!first)
                first = cell.get();
            matrix.putCell(row, column, std::move(cell));
        }
    }
    // Gives the widget the size its cells ask for, so that positions such as (50, 30) fall inside
    // the intended cell.
    matrix.resize(matrix.sizeHint());
    return first;
}

TEST(ButtonMatrixKeys, TabLeftAndCtrlArrowsGoToTheDelegate)
{
    struct Case
    {
        const char *name;
        int selectedColumn; // -1: nothing selected
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList heard;
        VLButtonMatrix::Position selectedAfter; // the selection after the key; a click emits the action
        bool action;
    };
    // Left is the one plain arrow that goes to the delegate, and just from the first column, where
    // there is no cell to move to. From column 1 it selects column 0 and sends the action. With
    // Ctrl the arrows go out as "arrow" messages instead, even in the first column. The other
    // plain arrows are handled by the matrix, which clicks again when it cannot go further right.
    const Case cases[] = {
        {"tab", 1, Qt::Key_Tab, {}, {"tab"}, {0, 1}, false},
        {"left in the first column", 0, Qt::Key_Left, {}, {"move left"}, {0, 0}, false},
        {"left in the second column", 1, Qt::Key_Left, {}, {}, {0, 0}, true},
        {"ctrl left in the first column", 0, Qt::Key_Left, Qt::ControlModifier,
            {QStringLiteral("arrow %1").arg(Qt::Key_Left)}, {0, 0}, false},
        {"ctrl up", 1, Qt::Key_Up, Qt::ControlModifier, {QStringLiteral("arrow %1").arg(Qt::Key_Up)}, {0, 1}, false},
        {"ctrl down", 1, Qt::Key_Down, Qt::ControlModifier, {QStringLiteral("arrow %1").arg(Qt::Key_Down)}, {0, 1},
            false},
        {"ctrl right", 1, Qt::Key_Right, Qt::ControlModifier, {QStringLiteral("arrow %1").arg(Qt::Key_Right)}, {0, 1},
            false},
        {"right", 1, Qt::Key_Right, {}, {}, {0, 2}, true},
        {"down", 1, Qt::Key_Down, {}, {}, {1, 1}, true},
        {"right at the last column stays and clicks", 2, Qt::Key_Right, {}, {}, {0, 2}, true},
    };
    for (const Case &c : cases) {
        VLButtonMatrix matrix;
        fillMatrix(matrix, 2, 3);
        RecordingDelegate delegate;
        matrix.setDelegate(&delegate);
        // The starting selection is made before the spy exists, so an action sent by this click is
        // not counted.
        matrix.performClick(0, c.selectedColumn);
        QSignalSpy actions(&matrix, &VLButtonMatrix::action);
        QTest::keyClick(&matrix, c.key, c.modifiers);
        EXPECT_EQ(delegate.heard, c.heard) << c.name;
        // When the delegate hears nothing, its sender stays null and there is nothing to compare.
        if (!c.heard.isEmpty()) {
            EXPECT_EQ(delegate.sender, &matrix) << c.name;
        }
        EXPECT_EQ(matrix.selectedRow(), c.selectedAfter.row) << c.name;
        EXPECT_EQ(matrix.selectedColumn(), c.selectedAfter.column) << c.name;
        // Must stop the test on a mismatch, because the lines below read the first recorded
        // signal.
        ASSERT_EQ(actions.size(), c.action ? 1 : 0) << c.name;
        if (c.action) {
            EXPECT_EQ(actions.at(0).at(0).toInt(), c.selectedAfter.row) << c.name;
            EXPECT_EQ(actions.at(0).at(1).toInt(), c.selectedAfter.column) << c.name;
        }
    }
}

TEST(ButtonMatrixKeys, AKeyTheDelegateDoesNotAnswerIsUsedUp)
{
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Left}) {
        QWidget window;
        auto *matrix = new VLButtonMatrix(&window);
        fillMatrix(*matrix, 1, 2);
        // A second widget that can take the focus. Without it, Tab would have nowhere to go and
        // the final focus check would prove nothing.
        auto *after = new VLButtonMatrix(&window);
        SilentDelegate delegate;
        matrix->setDelegate(&delegate);
        matrix->performClick(0, 0);
        after->setFocusPolicy(Qt::StrongFocus);
        window.show();
        QApplication::setActiveWindow(&window);
        matrix->setFocus();
        // The focus set above becomes real once the window is active; hasFocus() is checked before
        // the key is sent, so that a later loss can be put down to the key.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(matrix->hasFocus());
        QSignalSpy actions(matrix, &VLButtonMatrix::action);
        QTest::keyClick(matrix, key);
        EXPECT_EQ(actions.size(), 0) << key;
        EXPECT_EQ(matrix->selectedColumn(), 0) << key;
        EXPECT_TRUE(matrix->hasFocus()) << "the focus stays, key " << key;
    }
}

TEST(ButtonMatrix, AClickSelectsTheCellAndSendsTheAction)
{
    VLButtonMatrix matrix;
    fillMatrix(matrix, 2, 2);
    matrix.cellAt(1, 0)->setEnabled(false);
    QSignalSpy actions(&matrix, &VLButtonMatrix::action);
    // Column 50 / 40 = 1 and row 30 / 20 = 1, an enabled cell. The second click, at x = 10, falls
    // into the disabled cell (1, 0).
    QTest::mouseClick(&matrix, Qt::LeftButton, {}, QPoint(50, 30));
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(matrix.selectedRow(), 1);
    EXPECT_EQ(matrix.selectedColumn(), 1);
    QTest::mouseClick(&matrix, Qt::LeftButton, {}, QPoint(10, 30));
    EXPECT_EQ(actions.size(), 1) << "a disabled cell cannot be clicked";
}

// Cells of 40 x 20; the first column starts a point in, others at the frame's edge; rows 0 and 1 are
// a point shorter. With a disabled cell in the last column above the last row (and two rows or more),
// the last two columns close up by a point.
TEST(RoundedMatrixButtonCell, BodyAdjustsToItsPlace)
{
    struct Case
    {
        const char *name;
        int row, column, rows, columns;
        bool disabledAbove;
        QRectF body;
    };
    const QRect frame(0, 0, 40, 20);
    // Bodies are given as x, y, width, height. In the first column the inset of 1 also takes a
    // point from the width, so the right edge stays at 39. When the columns close up, the cell
    // before the last ends at 38 and the last one starts at -1, one point into its neighbour's
    // frame. A single column is both first and last: its inset of 1 and the shift of -1 cancel to
    // x = 0, with the width still 38.
    const Case cases[] = {
        {"first column", 0, 0, 3, 3, false, {1, 0, 38, 19}},
        {"middle", 1, 1, 3, 3, false, {0, 0, 39, 19}},
        {"third row", 2, 1, 3, 3, false, {0, 0, 39, 20}},
        {"before the last column, disabled above", 0, 1, 3, 3, true, {0, 0, 38, 19}},
        {"last column, disabled above", 0, 2, 3, 3, true, {-1, 0, 39, 19}},
        {"one row: no adjustment", 0, 2, 1, 3, true, {0, 0, 39, 19}},
        {"one row, before the last column", 0, 1, 1, 3, true, {0, 0, 39, 19}},
        {"single column, disabled above", 0, 0, 2, 1, true, {0, 0, 38, 19}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(
            VLRoundedMatrixButtonCell::bodyRect(frame, c.row, c.column, c.rows, c.columns, c.disabledAbove), c.body)
            << c.name;
    }
}

// Two rows of two 40 x 20 cells over red. Neighbouring bodies leave one pixel column between their
// fills, covered only by the two outlines, so a little red shows there: at x = 39 normally, one to
// the left when the top right cell is disabled and the bottom row's last two cells close up.
TEST(RoundedMatrixButtonCell, LastColumnClosesUpUnderADisabledCell)
{
    const ForcedLook forced(ForcedLook::Light);
    const QColor background(255, 0, 0);
    // The fills and outlines are close to grey, with red and green nearly equal, so a clear
    // surplus of red can come just from the background.
    const auto showsRed = [](const QColor &color) { return color.red() - color.green() > 30; };
    for (bool disabledAbove : {false, true}) {
        VLButtonMatrix matrix;
        fillMatrix(matrix, 2, 2);
        // Changes the top row, while the samples below are taken at y = 30, in the bottom row: the
        // cell above decides how the lower ones are placed.
        matrix.cellAt(0, 1)->setEnabled(!disabledAbove);
        const QImage image = VLTest::renderedOver(matrix, background);
        // The bottom left body normally ends at 39 and its neighbour starts at 40, so the gap is
        // pixel 39. Closed up, they meet at 38 and 39, and the gap is pixel 38. Testing both
        // pixels shows that the gap moved rather than widened.
        EXPECT_EQ(showsRed(image.pixelColor(38, 30)), disabledAbove) << VLTest::describe(image.pixelColor(38, 30));
        EXPECT_EQ(showsRed(image.pixelColor(39, 30)), !disabledAbove) << VLTest::describe(image.pixelColor(39, 30));
    }
}

TEST(RoundedMatrixButtonCell, CornersFillAndDisabledCellsInBothLooks)
{
    struct Case
    {
        const char *name;
        bool roundAll;
        bool enabled;
        bool on;
    };
    const Case cases[] = {
        {"no flags, off", false, true, false},
        {"no flags, on", false, true, true},
        {"all four, off", true, true, false},
        {"disabled", false, false, true},
    };
    const QColor background(255, 0, 0);
    // The body of a lone cell is (1, 0) to (39, 19).
    const QPoint corners[] = {{1, 0}, {38, 0}, {1, 18}, {38, 18}};
    for (ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark}) {
        const ForcedLook forced(look);
        for (const Case &c : cases) {
            VLButtonMatrix matrix;
            VLRoundedMatrixButtonCell *cell = fillMatrix(matrix, 1, 1);
            // An empty title keeps text out of the sampled centre of the body.
            cell->setTitle(QString());
            cell->setEnabled(c.enabled);
            cell->setOn(c.on);
            // The four setters share one signature, so a loop over member pointers sets the
            // corners together; a case has them all round or all square.
            for (auto set : {&VLRoundedMatrixButtonCell::setRoundTopLeft, &VLRoundedMatrixButtonCell::setRoundTopRight,
                     &VLRoundedMatrixButtonCell::setRoundBottomLeft, &VLRoundedMatrixButtonCell::setRoundBottomRight})
                (cell->*set)(c.roundAll);
            const QImage image = VLTest::renderedOver(matrix, background);
            const std::string context = std::string(c.name) + " " + ForcedLook::name(look);
            // A disabled cell draws nothing, not even when it is on, so the whole image must equal
            // the background exactly and the fill and corner checks do not apply.
            if (!c.enabled) {
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        ASSERT_EQ(image.pixelColor(x, y), background) << context << " at " << x << "," << y;
                continue;
            }
            const VLControlDrawing::Fill fill = VLControlDrawing::onOffFill(c.on);
            // Pixel row 9 has its centre at 9.5, exactly halfway down the body's height of 19, so
            // the expected colour is the even mix of the fill's two ends.
            VLTest::expectPixel(image, QPoint(20, 9), VLTest::between(fill.top, fill.bottom, 9.5 / 19), 8, context);
            for (const QPoint &corner : corners) {
                // A rounded corner must leave the background untouched, hence tolerance 0. For a
                // square one the exact colour of the outline is left open, and a clear distance
                // from the background is enough.
                if (c.roundAll)
                    VLTest::expectPixel(image, corner, background, 0, context + " rounded corner");
                else
                    EXPECT_GT(VLTest::channelDistance(image.pixelColor(corner), background), 60)
                        << context << " square corner at " << corner.x() << "," << corner.y();
            }
        }
    }
}

} // namespace
