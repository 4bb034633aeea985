/*
 * Paints the progress bar and the spinner into images with grab() and compares chosen pixels with
 * colours worked out from VLNamedColors and the window colour. A bar 8 pixels high is drawn in the
 * thin style and one 20 high in the rounded style. Most drawing tests run in both looks, and the
 * ForcedLook must be alive while the picture is made and while the expected colours are read,
 * since both depend on it. The spinner tests also follow its timer from start to stop and the
 * counter that sets the angle of the line.
 */
#include <QPalette>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>

#include "ForcedLook.h"
#include "PixelSamples.h"
#include "widgets/VLIndeterminateProgressIndicator.h"
#include "widgets/VLNamedColors.h"
#include "widgets/VLProgressIndicator.h"

namespace {

using Name = VLNamedColors::Name;
using VLTest::expectPixel;
using VLTest::ForcedLook;
using VLTest::over;

constexpr ForcedLook::Look bothLooks[] = {ForcedLook::Light, ForcedLook::Dark};

// Read afresh at each call, because the palette changes with the forced look. A colour kept from
// one look would be wrong in the other.
QColor windowColor()
{
    return QApplication::palette().color(QPalette::Window);
}

// The colour a fraction of the way from the first colour to the second.
QColor between(const QColor &first, const QColor &second, double fraction)
{
    // Each channel is rounded to the nearest whole number, not cut off: from 0 to 255 at 0.5 gives
    // 127.5 and so 128.
    const auto channel = [fraction](int from, int to) { return int(std::lround(from + fraction * (to - from))); };
    return QColor(channel(first.red(), second.red()), channel(first.green(), second.green()),
        channel(first.blue(), second.blue()));
}

QColor mix(const QColor &first, const QColor &second)
{
    return between(first, second, 0.5);
}

// The maximum is set before the value because the value is clamped when it is set. With a maximum
// above 100, the other order would cut the value to the default first.
QImage indicatorPicture(const QSize &size, double value, double maximum = 100)
{
    VLProgressIndicator indicator;
    indicator.resize(size);
    indicator.setMaxValue(maximum);
    indicator.setDoubleValue(value);
    return indicator.grab().toImage();
}

TEST(ProgressIndicatorValue, StaysWithinZeroAndTheMaximum)
{
    VLProgressIndicator indicator;
    // No maximum has been set yet, so this also fixes the default of 100.
    indicator.setDoubleValue(150);
    EXPECT_EQ(indicator.doubleValue(), 100);
    indicator.setDoubleValue(-5);
    EXPECT_EQ(indicator.doubleValue(), 0);
    indicator.setDoubleValue(50);
    // Lowering the maximum pulls the stored value down with it, from 50 to 20, without another
    // call to setDoubleValue().
    indicator.setMaxValue(20);
    EXPECT_EQ(indicator.doubleValue(), 20);
    // With a maximum of 0 the range shrinks to the single value 0, so 10 becomes 0.
    indicator.setMaxValue(0);
    indicator.setDoubleValue(10);
    EXPECT_EQ(indicator.doubleValue(), 0);
}

TEST(ThinProgressIndicator, HalfDoneHasAGreyPartALeadingEdgeAndTheRemainingPart)
{
    for (ForcedLook::Look look : bothLooks) {
        const ForcedLook forced(look);
        const std::string name = ForcedLook::name(look);
        const bool light = look == ForcedLook::Light;
        // Half of 100 pixels is done, x 0 to 49. The last four of those, 46 to 49, form the
        // leading edge, which leaves 0 to 45 grey, and the rest starts at 50. The samples sit on
        // both sides of each border, so a shift of one pixel shows.
        const QImage picture = indicatorPicture(QSize(100, 8), 50);
        const QColor grey = VLNamedColors::color(Name::Gray);
        // The edge and the remaining part swap colours between the looks: dark edge and light rest
        // in the light look, the other way round in the dark one.
        const QColor edge = VLNamedColors::color(light ? Name::DarkGray : Name::LightGray);
        const QColor remaining = VLNamedColors::color(light ? Name::LightGray : Name::DarkGray);
        for (int x : {0, 20, 45})
            expectPixel(picture, x, 4, grey, name + " done part");
        for (int x : {46, 49})
            expectPixel(picture, x, 4, edge, name + " leading edge");
        for (int x : {50, 75, 99})
            expectPixel(picture, x, 4, remaining, name + " remaining part");
    }
}

TEST(ThinProgressIndicator, ANarrowDonePartHasNoLeadingEdge)
{
    for (ForcedLook::Look look : bothLooks) {
        const ForcedLook forced(look);
        const std::string name = ForcedLook::name(look);
        // A value of 3 gives a done part of three pixels, x 0 to 2, narrower than the four-pixel
        // edge. It stays plain grey up to its end, and x = 3 already belongs to the rest.
        const QImage picture = indicatorPicture(QSize(100, 8), 3);
        for (int x : {0, 2})
            expectPixel(picture, x, 4, VLNamedColors::color(Name::Gray), name + " done part");
        expectPixel(picture, 3, 4, VLNamedColors::color(look == ForcedLook::Light ? Name::LightGray : Name::DarkGray),
            name + " remaining");
    }
}

TEST(ThinProgressIndicator, NotStartedFinishedOrWithoutAMaximumIsOnePaleBar)
{
    struct Case
    {
        const char *name;
        double value;
        double maximum;
    };
    // Finished and not started look the same on purpose. In the third case the value 50 is clamped
    // to 0, and there is no fraction to work out from a maximum of 0.
    const Case cases[] = {{"not started", 0, 100}, {"finished", 100, 100}, {"maximum 0", 50, 0}};
    for (ForcedLook::Look look : bothLooks) {
        const ForcedLook forced(look);
        // The pale colour is translucent, so the expected pixel is LightGray at 0.3 mixed with the
        // window behind it.
        const QColor pale = over(VLNamedColors::color(Name::LightGray), 0.3, windowColor());
        for (const Case &c : cases) {
            const QImage picture = indicatorPicture(QSize(100, 8), c.value, c.maximum);
            for (int x : {0, 47, 99})
                expectPixel(picture, x, 4, pale, std::string(ForcedLook::name(look)) + " " + c.name);
        }
    }
}

// A tall indicator 100 x 20: the inset track runs from 1.5 to 18.5 in both directions' short side, so
// the middle row y = 10 shows the middle of each vertical gradient.
QColor trackMiddle(bool light, qreal alpha)
{
    const QColor background = windowColor();
    // In the light look the track runs between Gray and white, so its middle is their average. In
    // the dark look it is one flat colour and needs no averaging.
    if (light)
        return over(mix(VLNamedColors::color(Name::Gray), Qt::white), alpha, background);
    return over(VLNamedColors::color(Name::DarkGray), alpha, background);
}

// The fill's gradient a fraction of the way up from its bottom edge.
QColor fillAt(bool light, double fraction)
{
    return light ? between(Qt::black, VLNamedColors::color(Name::LightGray), fraction)
                 : between(VLNamedColors::color(Name::LightGray), Qt::white, fraction);
}

QColor fillMiddle(bool light)
{
    return fillAt(light, 0.5);
}

TEST(RoundedProgressIndicator, AtItsMaximumTheFullFillIsAsFaintAsAnEmptyTrack)
{
    for (ForcedLook::Look look : bothLooks) {
        const ForcedLook forced(look);
        const bool light = look == ForcedLook::Light;
        const std::string name = ForcedLook::name(look);
        const QImage full = indicatorPicture(QSize(100, 20), 100);
        // Track and fill are each laid on at 0.3, one after the other, so the expected fill colour
        // starts from the finished track and not from the window. With opaque colours, 0.7 x 0.7 =
        // 0.49 of the window still shows through.
        const QColor track = trackMiddle(light, 0.3);
        for (int x : {10, 50, 90})
            expectPixel(full, x, 10, over(fillMiddle(light), 0.3, track), name + " full fill at 0.3");
        const QImage empty = indicatorPicture(QSize(100, 20), 0);
        expectPixel(empty, 50, 10, track, name + " empty track");
    }
}

TEST(RoundedProgressIndicator, HalfDoneFillsTheLeftHalfAtAlphaPointEight)
{
    for (ForcedLook::Look look : bothLooks) {
        const ForcedLook forced(look);
        const bool light = look == ForcedLook::Light;
        const std::string name = ForcedLook::name(look);
        const QImage picture = indicatorPicture(QSize(100, 20), 50);
        // Between empty and full the alpha rises from 0.3 to 0.8, for the track as well as for the
        // fill. The samples at 25 and 75 keep well away from the border near x = 50 and from the
        // rounded ends.
        const QColor track = trackMiddle(light, 0.8);
        expectPixel(picture, 25, 10, over(fillMiddle(light), 0.8, track), name + " fill");
        expectPixel(picture, 75, 10, track, name + " track beyond the fill");
    }
}

TEST(RoundedProgressIndicator, ABarelyStartedFillIsAFivePixelDot)
{
    for (ForcedLook::Look look : bothLooks) {
        const ForcedLook forced(look);
        const bool light = look == ForcedLook::Light;
        const std::string name = ForcedLook::name(look);
        // The inset fill is empty at x = 1.5, so the dot covers x 2.5 to 7.5 and y 7.5 to 12.5.
        const QImage picture = indicatorPicture(QSize(100, 20), 2);
        const QColor track = trackMiddle(light, 0.8);
        // The pixel's centre, y = 10.5, lies 2 of the dot's 5 above its bottom edge.
        expectPixel(picture, 5, 10, over(fillAt(light, 0.4), 0.8, track), name + " dot centre");
        // Beyond the dot's right edge at 7.5, so the fill must not have spread further along the
        // track.
        expectPixel(picture, 9, 10, track, name + " right of the dot");
        expectPixel(picture, 30, 10, track, name + " track");
        // Row 5 lies above the dot's top at 7.5 but away from the gradient's middle, where no
        // expected colour is worked out. It is compared with the same row at x = 30 instead, where
        // there is nothing but track.
        const QColor aboveTrack = picture.pixelColor(5, 5);
        EXPECT_TRUE(VLTest::isNear(aboveTrack, picture.pixelColor(30, 5))) << name << " above the dot";
    }
}

TEST(RoundedProgressIndicator, AMaximumOfZeroDrawsTheEmptyTrack)
{
    for (ForcedLook::Look look : bothLooks) {
        const ForcedLook forced(look);
        // Whole images are compared, so edges and outline have to agree as well as the middle. The
        // reference has the default maximum and the value 0.
        EXPECT_EQ(indicatorPicture(QSize(100, 20), 50, 0), indicatorPicture(QSize(100, 20), 0))
            << ForcedLook::name(look);
        // A negative maximum counts as zero: the value does not turn negative and nothing is
        // filled.
        EXPECT_EQ(indicatorPicture(QSize(100, 20), 50, -3), indicatorPicture(QSize(100, 20), 0))
            << ForcedLook::name(look);
    }
}

// A spinner 30 x 30: its circle's centre is (15, 15), the radius 12.
struct SpinnerFixture : ::testing::Test
{
    // The test framework builds a new fixture for each test, so every one starts with a stopped
    // spinner, and the pixel positions below rely on this size.
    SpinnerFixture() { spinner.resize(30, 30); }

    VLIndeterminateProgressIndicator spinner;
};

TEST_F(SpinnerFixture, HiddenUntilStartedAndHiddenAgainWhenStopped)
{
    EXPECT_TRUE(spinner.isHidden());
    EXPECT_FALSE(spinner.isSpinning());
    EXPECT_EQ(spinner.animationTimer(), nullptr);
    spinner.startAnimation();
    EXPECT_FALSE(spinner.isHidden());
    EXPECT_TRUE(spinner.isSpinning());
    // ASSERT and not EXPECT, because the next lines use the pointer.
    ASSERT_NE(spinner.animationTimer(), nullptr);
    EXPECT_TRUE(spinner.animationTimer()->isActive());
    // At 42 ms a tick and twelve positions, one turn takes 12 x 42 = 504 ms, about half a second.
    EXPECT_EQ(spinner.animationTimer()->interval(), 42);
    spinner.stopAnimation();
    EXPECT_TRUE(spinner.isHidden());
    EXPECT_FALSE(spinner.isSpinning());
    EXPECT_EQ(spinner.animationTimer(), nullptr);
    // The timer must really be gone, not just forgotten by the accessor. One merely queued with
    // deleteLater() would still be found among the children here.
    EXPECT_TRUE(spinner.findChildren<QTimer *>().isEmpty());
}

TEST_F(SpinnerFixture, ASecondStartKeepsOneTimer)
{
    spinner.startAnimation();
    // Held weakly: a timer made anew could take a freed first one's address.
    const QPointer<QTimer> first = spinner.animationTimer();
    spinner.startAnimation();
    // Still set, so the second start did not delete the running timer and make another. The count
    // of children below rules out a second one beside it.
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(spinner.animationTimer(), first.data());
    EXPECT_EQ(spinner.findChildren<QTimer *>().size(), 1);
    spinner.stopAnimation();
    EXPECT_TRUE(spinner.findChildren<QTimer *>().isEmpty());
}

TEST_F(SpinnerFixture, TheLineTurnsClockwiseThirtyDegreesPerPosition)
{
    // Needed before any picture is taken: a stopped spinner draws nothing, and drawing it sets the
    // counter back to 0.
    spinner.startAnimation();
    for (ForcedLook::Look look : bothLooks) {
        const ForcedLook forced(look);
        const QColor background = windowColor();
        for (unsigned counter = 0; counter < 12; ++counter) {
            // The position is set directly, so the test does not wait for ticks. Twelve steps of
            // 30 degrees cover the full circle once.
            spinner.setCounter(counter);
            const QImage picture = spinner.grab().toImage();
            const std::string name = std::string(ForcedLook::name(look)) + " position " + std::to_string(counter);
            // Seven pixels from the centre towards the upper end, which starts straight up and turns
            // clockwise; the perpendicular direction stays clear of the line.
            const double angle = counter * M_PI / 6;
            // Image rows count downwards, so the cosine is subtracted to go up. Position 0 samples
            // (15, 8) on the line and (22, 15) across it; position 3 samples (22, 15) and (15,
            // 22).
            const QPoint onLine(int(std::lround(15 + 7 * std::sin(angle))), int(std::lround(15 - 7 * std::cos(angle))));
            const QPoint across(int(std::lround(15 + 7 * std::cos(angle))), int(std::lround(15 + 7 * std::sin(angle))));
            const QColor label = over(VLNamedColors::color(Name::Label), 1, background);
            // The wide tolerance of 60 leaves room for smoothed edges, as a slanted line may cover
            // the sampled pixel only in part.
            EXPECT_TRUE(VLTest::isNear(picture.pixelColor(onLine), label, 60))
                << name << " on the line: " << VLTest::describe(picture.pixelColor(onLine));
            EXPECT_TRUE(VLTest::isNear(picture.pixelColor(across), background, 60))
                << name << " across: " << VLTest::describe(picture.pixelColor(across));
        }
    }
}

TEST_F(SpinnerFixture, TheShadowLiesOnePixelBelowTheLine)
{
    spinner.startAnimation();
    const ForcedLook forced(ForcedLook::Light);
    // Position 3 is 90 degrees, so the line lies flat to the right of the centre and a shadow
    // below it can be told from the line by row alone.
    spinner.setCounter(3);
    const QImage picture = spinner.grab().toImage();
    // The horizontal line is 3 wide around y = 15 (13.5 to 16.5); its shadow reaches to 17.5.
    const QColor background = windowColor();
    EXPECT_TRUE(VLTest::isNear(picture.pixelColor(20, 14), over(VLNamedColors::color(Name::Label), 1, background), 60));
    // Row 12 covers y 12 to 13, just above the line's top at 13.5. Background here means the
    // shadow falls on one side and is not a glow all round.
    EXPECT_TRUE(VLTest::isNear(picture.pixelColor(20, 12), background, 20));
    // Row 17 covers y 17 to 18 and the shadow ends at 17.5, so the pixel is half covered. The test
    // therefore asks only that it differ from the background, while row 18 must be clear again.
    const QColor belowLine = picture.pixelColor(20, 17);
    EXPECT_FALSE(VLTest::isNear(belowLine, background, 20)) << VLTest::describe(belowLine);
    EXPECT_TRUE(VLTest::isNear(picture.pixelColor(20, 18), background, 20));
}

TEST_F(SpinnerFixture, OnlyTimerTicksAdvanceTheCounter)
{
    // A short delay, set before the start, so that three ticks arrive quickly.
    spinner.setDelay(0.001);
    spinner.startAnimation();
    // Two paintings in a row must leave the counter at 0. If painting moved it on, every extra
    // repaint would make the spinner run faster.
    spinner.grab();
    spinner.grab();
    EXPECT_EQ(spinner.counter(), 0u);
    // The timer exists only once the animation has started. Its ticks are delivered by the event
    // loop, which first runs in the wait below, so the spy misses none.
    QSignalSpy ticks(spinner.animationTimer(), &QTimer::timeout);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.size() >= 3; }));
    spinner.stopAnimation();
    // More than three ticks may have come in, so the expected counter follows the spy's count and
    // wraps at twelve: 13 ticks would give 1. The counter is read without another grab, which
    // would reset it now that the spinner has stopped.
    EXPECT_EQ(spinner.counter(), unsigned(ticks.size() % 12));
}

TEST_F(SpinnerFixture, DrawingWhileStoppedResetsTheCounterStoppingAloneDoesNot)
{
    spinner.startAnimation();
    spinner.setCounter(4);
    spinner.stopAnimation();
    EXPECT_EQ(spinner.counter(), 4u);
    // grab() paints the widget even though stopping has hidden it, and this painting is what
    // resets the counter.
    const QImage stopped = spinner.grab().toImage();
    EXPECT_EQ(spinner.counter(), 0u);
    const QColor background = windowColor();
    // The centre and two points near the rim, one above and one to the left. The small tolerance
    // of 2 would show even a faint trace of the line or its shadow.
    for (const QPoint &point : {QPoint(15, 15), QPoint(15, 4), QPoint(3, 15)})
        EXPECT_TRUE(VLTest::isNear(stopped.pixelColor(point), background, 2)) << "nothing drawn at " << point.x();
}

} // namespace
