#include <QApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/VLAboutBoxController.h"

namespace {

// The platform keeps a window's opacity in 256 levels.
constexpr double opacityTolerance = 1.0 / 255 + 1e-9;

class AboutBoxTest : public ::testing::Test
{
protected:
    ScratchDefaults scratch;
    VLAboutBoxController panel {scratch.defaults};

    ~AboutBoxTest() override
    {
        VLAboutBoxController::setFadeTickInterval(VLAboutBoxController::defaultFadeTickMilliseconds);
    }

    QPropertyAnimation *fade() const { return panel.findChild<QPropertyAnimation *>(); }
};

TEST_F(AboutBoxTest, ShowsTheCreditsAndTheVersionAfterAV)
{
    EXPECT_EQ(panel.versionNumberField()->text(), QStringLiteral("v" VELLUMO_VERSION));
    EXPECT_FALSE(panel.versionNumberField()->text().contains(QLatin1Char(' ')));
    EXPECT_TRUE(panel.aboutBoxTextView()->toPlainText().contains(QStringLiteral("Vellumo")));
}

TEST_F(AboutBoxTest, FadesInByATenthEachTickUntilOpaque)
{
    panel.togglePanel();
    EXPECT_TRUE(panel.isVisible());
    QPropertyAnimation *animation = fade();
    ASSERT_NE(animation, nullptr);
    animation->pause();
    const int tick = VLAboutBoxController::fadeTickInterval();
    EXPECT_EQ(tick, 30);
    EXPECT_EQ(animation->duration(), 10 * tick);
    EXPECT_NEAR(panel.windowOpacity(), 0.0, opacityTolerance);
    for (int ticks = 1; ticks <= 10; ++ticks) {
        animation->setCurrentTime(ticks * tick);
        EXPECT_NEAR(panel.windowOpacity(), ticks * 0.1, opacityTolerance) << ticks;
        // Between two ticks nothing changes.
        animation->setCurrentTime(ticks * tick + tick / 2);
        if (ticks < 10) {
            EXPECT_NEAR(panel.windowOpacity(), ticks * 0.1, opacityTolerance) << ticks;
        }
    }
    EXPECT_DOUBLE_EQ(panel.windowOpacity(), 1.0);
}

TEST_F(AboutBoxTest, ClosingFadesOutWithoutHoldingTheProgramThenHides)
{
    VLAboutBoxController::setFadeTickInterval(1);
    panel.togglePanel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.windowOpacity() >= 1.0; }));

    panel.togglePanel();
    // Closing returned at once: the panel is still there, fading.
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(fade()->state(), QAbstractAnimation::Running);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.isVisible(); }));
    EXPECT_DOUBLE_EQ(panel.windowOpacity(), 0.0);

    // Shown again after a full fade-out, it starts from transparent.
    panel.togglePanel();
    fade()->pause();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_DOUBLE_EQ(panel.windowOpacity(), 0.0);
    EXPECT_EQ(fade()->endValue().toDouble(), 1.0);
}

TEST_F(AboutBoxTest, ThePlaceIsKept)
{
    panel.togglePanel();
    panel.move(123, 77);
    EXPECT_EQ(
        scratch.defaults.objectForKey(VLAboutBoxController::frameAutosaveName).toByteArray(), panel.saveGeometry());
    VLAboutBoxController another(scratch.defaults);
    EXPECT_EQ(another.size(), panel.size());
    // A window not yet shown is placed without its frame, which may move it by the frame's width.
    EXPECT_LE((another.pos() - panel.pos()).manhattanLength(), 4);
}

// The panel up neither keeps the program running when the last library window closes nor refuses
// the close that quitting sends every window.
TEST_F(AboutBoxTest, ThePanelLetsTheProgramQuit)
{
    for (const bool byQuitting : {false, true}) {
        QWidget libraryWindow;
        libraryWindow.show();
        panel.togglePanel();
        if (byQuitting)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        else
            QTimer::singleShot(0, &libraryWindow, &QWidget::close);
        // Only ends a loop that the panel wrongly keeps running. It goes with this round: left
        // armed, it would end the event loops of whichever test runs when it fires.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        guard.start(10000);
        EXPECT_EQ(QApplication::exec(), 0) << byQuitting;
        EXPECT_FALSE(panel.isVisible()) << byQuitting;
    }
}

} // namespace
