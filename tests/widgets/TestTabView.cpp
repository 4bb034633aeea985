/*
 * Checks the dissolve a tab view runs when its page changes. Pages are plain coloured widgets, so
 * one pixel tells which page, or which blend of two, is showing. The tests take the running
 * animation from the view and set its time directly, which makes the frames independent of the
 * clock. The current index changes at once while the picture follows, and the view stops reporting
 * an animation when the dissolve ends, whether by reaching its duration or by being stopped.
 */
#include <QMouseEvent>
#include <QTest>
#include <QVariantAnimation>
#include <gtest/gtest.h>
#include <memory>

#include "PixelSamples.h"
#include "widgets/VLTabView.h"

namespace {

using VLTest::expectPixel;

// Returned without a parent, for the tab view to take in.
QWidget *page(const QColor &color)
{
    auto *widget = new QWidget;
    QPalette palette;
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // Without this a child widget does not paint its palette's window colour, and the samples
    // would show what lies behind it.
    widget->setAutoFillBackground(true);
    return widget;
}

// A window that notes the presses that reach it.
class PressRecorder : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// Three pages, red, blue and green, in a tab view 100 x 60 showing the red one.
struct TabViewFixture : ::testing::Test
{
    TabViewFixture()
        : tabView(new VLTabView(&window))
    {
        tabView->addWidget(page(Qt::red));
        tabView->addWidget(page(Qt::blue));
        tabView->addWidget(page(Qt::green));
        tabView->setGeometry(0, 0, 100, 60);
        window.resize(100, 60);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QColor shown() const { return tabView->grab().toImage().pixelColor(50, 30); }

    // Declared before the tab view because members are built in this order and the tab view needs
    // the window as its parent. The window then deletes the tab view, so the raw pointer needs no
    // cleanup.
    PressRecorder window;
    VLTabView *tabView;
};

TEST_F(TabViewFixture, ADissolveRunsFromTheOldPageToTheNewOne)
{
    EXPECT_EQ(tabView->transitionDuration(), 1000);
    EXPECT_EQ(tabView->animation(), nullptr);
    tabView->selectIndex(1);
    QVariantAnimation *animation = tabView->animation();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->duration(), 1000);
    EXPECT_EQ(tabView->currentIndex(), 1);

    // Rewound first, since the animation may have moved on since the page was chosen.
    animation->setCurrentTime(0);
    expectPixel(tabView->grab().toImage(), 50, 30, Qt::red, "at 0 ms");
    animation->setCurrentTime(500);
    expectPixel(tabView->grab().toImage(), 50, 30, QColor(128, 0, 128), "at 500 ms, eased half way");
    // Going back in time is allowed. At a quarter of the time an even blend would also favour red,
    // but the easing keeps it further from blue.
    animation->setCurrentTime(250);
    const QColor early = shown();
    EXPECT_GT(early.red(), early.blue()) << "the easing starts slowly: " << VLTest::describe(early);
    // Reaching the duration ends the animation, so the local pointer is not used after this.
    animation->setCurrentTime(1000);
    EXPECT_EQ(tabView->animation(), nullptr);
    expectPixel(tabView->grab().toImage(), 50, 30, Qt::blue, "at 1000 ms");
    const QImage after = tabView->grab().toImage();
    expectPixel(after, 0, 0, Qt::blue, "corner after the dissolve");
    expectPixel(after, 99, 59, Qt::blue, "opposite corner after the dissolve");
}

TEST_F(TabViewFixture, AnEarlyStopShowsTheNewPage)
{
    tabView->selectIndex(2);
    tabView->animation()->setCurrentTime(300);
    tabView->animation()->stop();
    EXPECT_EQ(tabView->animation(), nullptr);
    expectPixel(tabView->grab().toImage(), 50, 30, Qt::green, "after the stop");
}

TEST_F(TabViewFixture, AChangeDuringADissolveEndsItBeforeTheNextStarts)
{
    tabView->setTransitionDuration(400);
    tabView->selectIndex(1);
    tabView->animation()->setCurrentTime(200);
    // Chosen at 200 of 400 ms, while the first dissolve is half done.
    tabView->selectIndex(2);
    ASSERT_NE(tabView->animation(), nullptr);
    EXPECT_EQ(tabView->animation()->duration(), 400);
    tabView->animation()->setCurrentTime(0);
    // The next dissolve starts from the whole blue page, not from the half-done blend.
    expectPixel(tabView->grab().toImage(), 50, 30, Qt::blue, "start of the second dissolve");
    tabView->animation()->setCurrentTime(400);
    EXPECT_EQ(tabView->animation(), nullptr);
    expectPixel(tabView->grab().toImage(), 50, 30, Qt::green, "end of the second dissolve");
}

TEST(TabView, CanGoAwayDuringADissolve)
{
    auto view = std::make_unique<VLTabView>();
    view->resize(40, 30);
    view->addWidget(page(Qt::red));
    view->addWidget(page(Qt::blue));
    view->selectIndex(1);
    ASSERT_NE(view->animation(), nullptr);
    // Passes if destroying the view with its animation still running does no harm.
    view.reset();
}

TEST_F(TabViewFixture, ChoosingANonexistentPageChangesNothing)
{
    // The valid indexes are 0 to 2. Neither call may start a dissolve or move away from page 0.
    tabView->selectIndex(5);
    tabView->selectWidget(nullptr);
    EXPECT_EQ(tabView->animation(), nullptr);
    EXPECT_EQ(tabView->currentIndex(), 0);
}

TEST_F(TabViewFixture, PressesGoOnToTheEnclosingWidget)
{
    QTest::mouseClick(tabView, Qt::LeftButton, {}, QPoint(50, 30));
    // One click must arrive as one press: neither swallowed by the page nor delivered twice.
    EXPECT_EQ(window.presses, 1);
}

} // namespace
