/*
 * Checks the tips shown beside the sidebar's rows: first the arithmetic for their place and
 * height, then the way they open, move and fade. The fixture replaces the pointer's position and
 * the drag state with its own members, so no test depends on the real mouse. A usual test points
 * at a row, sends the enter event, calls the tracker's check directly and then steps the fade by
 * hand. No test has to wait for a timer.
 */
#include <QLabel>
#include <QSplitter>
#include <QTimer>
#include <gtest/gtest.h>

#include "WindowLibrary.h"
#include "foundation/VLFont.h"
#include "widgets/VLHUDToolTipWindow.h"
#include "window/VLListToolTipTracker.h"
#include "window/VLToolTipController.h"

namespace {

TEST(ListToolTipGeometry, TheTipStartsAtTheRowsRightEdgeCentredOnIt)
{
    // The left edge is 100 + 150 = 250. The height is twice the row's, 76, and the top lies half a
    // row higher, 200 - 19 = 181. The second row shows that a top above 0 is not pushed back: 0 -
    // 10 = -10.
    EXPECT_EQ(VLToolTipController::frameForRow(QRect(100, 200, 150, 38)), QRect(250, 181, 220, 76));
    EXPECT_EQ(VLToolTipController::frameForRow(QRect(0, 0, 10, 20)), QRect(10, -10, 220, 40));
}

TEST(ListToolTipGeometry, TheHeightGrowsOnlyForADescriptionBeyondItsBaseArea)
{
    struct Case
    {
        double measured;
        double height;
    };
    // Base window 76 high with 48 for the description; three quarters of the measure count.
    const Case cases[] = {{20, 76}, {64, 76}, {80, 88}, {200, 178}};
    // Three quarters of 64 is exactly the 48 available, so the height stays 76. For 80 it is 60,
    // 12 too many, which gives 88; for 200 it is 150, 102 too many, which gives 178.
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(VLToolTipController::fittedHeight(76, 48, c.measured), c.height) << c.measured;
}

TEST(ListToolTipGeometry, TextIsMeasuredLineByLineAndALineFeedAddsALine)
{
    const QFont font = VLFont::fontWithName(QStringLiteral("Helvetica"), 12);
    const double line = QFontMetricsF(font).lineSpacing();
    EXPECT_DOUBLE_EQ(VLToolTipController::heightForString(QStringLiteral("3 books"), font, 160), line);
    // Two lines of text measure as three: one for each line and one more for the line feed.
    EXPECT_DOUBLE_EQ(VLToolTipController::heightForString(QStringLiteral("3 books\nrules"), font, 160), 3 * line);
    const QString longText = QStringLiteral("Title contains \"the\" and Genre is \"Fantasy\" and Rating is 5");
    // At a width of 160 the text has to wrap; at 2000 it fits on one line, so the width alone
    // makes the difference.
    EXPECT_GE(VLToolTipController::heightForString(longText, font, 160), 2 * line);
    EXPECT_DOUBLE_EQ(VLToolTipController::heightForString(longText, font, 2000), line);
}

class ListToolTips : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = library.open();
        ASSERT_NE(window, nullptr);
        window->resize(900, 600);
        // Lets the resize take effect before any test asks where the rows are.
        QCoreApplication::processEvents();
        sidebar = window->itemListsTableView();
        tracker = window->listToolTipTracker();
        ASSERT_NE(tracker, nullptr);
        // Both functions read the members each time they are called, so a test can change them
        // after setup.
        tracker->setPointerLocation([this] { return pointer; });
        tracker->setIsDragging([this] { return dragging; });
    }

    QRect rowOnScreen(int row) const
    {
        // Only the vertical position and height come from the item; the width is the whole
        // viewport's, so the rectangle ends where the sidebar's rows end on screen.
        const QRect rect = sidebar->visualRect(sidebar->model()->index(row, 0));
        return QRect(
            sidebar->viewport()->mapToGlobal(QPoint(0, rect.y())), QSize(sidebar->viewport()->width(), rect.height()));
    }
    void pointAt(int row) { pointer = rowOnScreen(row).center(); }
    void enter()
    {
        // The event goes straight to the viewport, and the real mouse pointer stays where it is.
        QEvent event(QEvent::Enter);
        QCoreApplication::sendEvent(sidebar->viewport(), &event);
    }
    void leave()
    {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(sidebar->viewport(), &event);
    }
    VLToolTipController *tip() const { return tracker->toolTipController(); }
    // The controller may still be null before the first tip, so that is tested first.
    bool tipShown() const { return tip() && tip()->isVisible(); }
    void fadeIn()
    {
        // Calls the timer's step directly until the timer stops. The limit of 20 ends the loop if
        // it never does, and the opacity or visibility check after it then fails.
        for (int step = 0; step < 20 && tip()->fadeInTimer()->isActive(); ++step)
            tip()->fadeInWindow();
    }
    void fadeOut()
    {
        for (int step = 0; step < 20 && tip()->fadeOutTimer()->isActive(); ++step)
            tip()->fadeOutWindow();
    }

    WindowLibrary library;
    VLLibraryWindow *window = nullptr;
    VLGradientTableView *sidebar = nullptr;
    VLListToolTipTracker *tracker = nullptr;
    QPoint pointer;
    bool dragging = false;
};

TEST_F(ListToolTips, RestingOverARowOpensItsListsTipAtTheCheck)
{
    pointAt(3);
    enter();
    // Entering only starts the timer. The tip opens at the check, which the test calls itself
    // instead of waiting 1000 milliseconds.
    EXPECT_TRUE(tracker->checkTimer()->isActive());
    EXPECT_EQ(tracker->checkTimer()->interval(), 1000);
    EXPECT_FALSE(tipShown());

    tracker->checkListTableToolTips();
    ASSERT_TRUE(tipShown());
    EXPECT_EQ(tracker->selectedRow(), 3);
    EXPECT_EQ(tip()->listNameField()->text(), QStringLiteral("With The"));
    EXPECT_EQ(tip()->iconName(), QStringLiteral("iconSmartList"));
    EXPECT_TRUE(tip()->listDescriptionView()->text().startsWith(QStringLiteral("1 book\n")));
    const QRect row = rowOnScreen(3);
    EXPECT_EQ(tip()->window()->geometry(), VLToolTipController::frameForRow(row));
    EXPECT_EQ(tip()->window()->geometry().top(), row.top() - row.height() / 2);
    // The tip already counts as visible while it is still fully transparent; the fade raises the
    // opacity to 1.
    EXPECT_EQ(tip()->window()->windowOpacity(), 0);
    fadeIn();
    EXPECT_DOUBLE_EQ(tip()->window()->windowOpacity(), 1);
    EXPECT_FALSE(tip()->fadeInTimer()->isActive());

    // Another row: the tip moves and shows the other list without fading in again.
    pointAt(1);
    tracker->checkListTableToolTips();
    EXPECT_EQ(tip()->listNameField()->text(), QStringLiteral("Favourites"));
    EXPECT_EQ(tip()->iconName(), QStringLiteral("iconList"));
    EXPECT_EQ(tip()->window()->geometry().topLeft(), VLToolTipController::frameForRow(rowOnScreen(1)).topLeft());
    EXPECT_DOUBLE_EQ(tip()->window()->windowOpacity(), 1);
    EXPECT_FALSE(tip()->fadeInTimer()->isActive());

    // No row under the pointer: the tip fades out and goes.
    pointer = sidebar->viewport()->mapToGlobal(QPoint(10, sidebar->viewport()->height() - 3));
    tracker->checkListTableToolTips();
    // -1 stands for no row.
    EXPECT_EQ(tracker->selectedRow(), -1);
    EXPECT_TRUE(tip()->fadeOutTimer()->isActive());
    fadeOut();
    EXPECT_FALSE(tipShown());
}

TEST_F(ListToolTips, LeavingTheSidebarClosesTheTipAtOnce)
{
    pointAt(2);
    enter();
    tracker->checkListTableToolTips();
    fadeIn();
    // No check is called after leaving: the event alone stops the timer, forgets the row and
    // starts the fade.
    leave();
    EXPECT_FALSE(tracker->checkTimer()->isActive());
    EXPECT_EQ(tracker->selectedRow(), -1);
    EXPECT_TRUE(tip()->fadeOutTimer()->isActive());
    fadeOut();
    EXPECT_FALSE(tipShown());
}

TEST_F(ListToolTips, TheWindowsOwnItemDragClosesTheTipAndHoldsItOff)
{
    // Replaces the fixture's flag with the window's own state, so the test depends on what the
    // window does when a session begins.
    tracker->setIsDragging([this] { return window->isDragging(); });
    pointAt(2);
    enter();
    tracker->checkListTableToolTips();
    fadeIn();
    window->draggingSessionWillBegin(window->itemsTableView());
    // The test never calls the tracker's dragWillBegin. If the window had not passed the drag on,
    // the fade would not be running and the tip would still be visible.
    fadeOut();
    EXPECT_FALSE(tipShown());
    pointAt(1);
    tracker->checkListTableToolTips();
    EXPECT_FALSE(tipShown());
    window->draggingSessionEnded(window->itemsTableView(), Qt::IgnoreAction);
}

TEST_F(ListToolTips, ADragClosesTheTipWhichStaysClosedOverTheSameRow)
{
    pointAt(2);
    enter();
    tracker->checkListTableToolTips();
    fadeIn();
    // The flag goes up before the tracker is told, since checks during the drag ask for it again.
    dragging = true;
    tracker->dragWillBegin();
    fadeOut();
    EXPECT_FALSE(tipShown());
    pointAt(1);
    tracker->checkListTableToolTips();
    EXPECT_FALSE(tipShown());

    dragging = false;
    // Row 2 had the tip when the drag began, so it stays closed there even after the drag. Moving
    // to row 1 opens a tip again, although an earlier check over that row came during the drag.
    pointAt(2);
    tracker->checkListTableToolTips();
    EXPECT_FALSE(tipShown());
    pointAt(1);
    tracker->checkListTableToolTips();
    EXPECT_TRUE(tipShown());
    EXPECT_EQ(tip()->listNameField()->text(), QStringLiteral("Favourites"));
}

TEST_F(ListToolTips, TheLibraryRowCountsTheLibrarysItems)
{
    pointAt(0);
    enter();
    tracker->checkListTableToolTips();
    ASSERT_TRUE(tipShown());
    EXPECT_EQ(tip()->iconName(), QStringLiteral("iconLibrary"));
    EXPECT_EQ(tip()->listNameField()->text(), QStringLiteral("Library"));
    EXPECT_EQ(tip()->listDescriptionView()->text(), QStringLiteral("12 books"));

    library.document->mainList()->setItemOids({library.document->mainList()->itemOids().first()});
    // A null list stands for the library row. The text is made anew from the main list, now cut
    // down to one item.
    tip()->handleList(nullptr);
    EXPECT_EQ(tip()->listDescriptionView()->text(), QStringLiteral("1 book"));
}

TEST_F(ListToolTips, ASmartListWithSeveralRulesGrowsDownwardsFromItsTop)
{
    pointAt(3);
    enter();
    tracker->checkListTableToolTips();
    // Taken while the list still has its original rules, as the measure for the growth below.
    const QRect base = tip()->window()->geometry();
    EXPECT_EQ(base.height(), 2 * sidebar->verticalHeader()->defaultSectionSize());

    auto *smart = dynamic_cast<VLSmartList *>(library.list(QStringLiteral("With The")));
    ASSERT_NE(smart, nullptr);
    QVariantList rules;
    for (const char *word : {"the", "of", "a", "and", "to", "in"})
        rules.append(VLTest::textRule(QStringLiteral("title"), VLRuleOperator::contains, word));
    smart->setQualifiers(rules);
    // Refreshes the tip that is already open: the longer description may add height at the bottom
    // only, so top, left and width must stay as they were.
    tip()->handleList(smart);
    const QRect grown = tip()->window()->geometry();
    EXPECT_EQ(grown.top(), base.top());
    EXPECT_EQ(grown.left(), base.left());
    EXPECT_EQ(grown.width(), base.width());
    EXPECT_GT(grown.height(), base.height());
}

TEST_F(ListToolTips, AWiderSidebarStillRaisesTips)
{
    window->setVerticalSplitViewWidth(window->maximumLeftFrameWidth());
    QCoreApplication::processEvents();
    const QRect row = rowOnScreen(2);
    // Four pixels inside the right edge, a place the pointer can reach only if the whole width of
    // the widened sidebar counts.
    pointer = QPoint(row.right() - 4, row.center().y());
    enter();
    tracker->checkListTableToolTips();
    ASSERT_TRUE(tipShown());
    // x plus width is one more than QRect::right(), so the tip begins directly after the row and
    // does not cover its last column.
    EXPECT_EQ(tip()->window()->geometry().left(), row.x() + row.width());
    EXPECT_EQ(tip()->listNameField()->text(), QStringLiteral("To Read"));
}

} // namespace
