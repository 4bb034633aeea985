/*
 * Drives a stepper with mouse events and checks its value, its change signal, the pressed flags of
 * its cell and the drawing of its two halves. The fixture gives a fresh stepper at 5 in a range of
 * 0 to 10, with repeat times too long to matter during a click. A press marks one half, which is
 * drawn with the "on" fill until the release clears the mark. Repeat times are set through a
 * static function, so they outlast a single stepper and the fixture sets them anew for each test.
 */
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "CellPictures.h"
#include "ForcedLook.h"
#include "foundation/ApplicationCategory.h"
#include "widgets/VLControlDrawing.h"
#include "widgets/VLStepper.h"

namespace {

using VLTest::ForcedLook;

// A stepper 19 x 28: the halves meet at y = 14; the frame less 2 at the sides runs from x = 2 to 17.
struct StepperFixture : ::testing::Test
{
    // Starting at 5 leaves room for a step either way before the range stops it.
    StepperFixture()
    {
        stepper.resize(19, 28);
        stepper.setRange(0, 10);
        stepper.setValue(5);
        // No repeat within a test's click.
        VLStepper::setAutoRepeatTimes(60000, 60000);
    }

    VLStepper stepper;
};

TEST_F(StepperFixture, TheUpperHalfAndTheMiddleLineStepUpTheLowerHalfDown)
{
    struct Case
    {
        const char *name;
        QPointF point;
        bool top, bottom;
        double value;
    };
    // The boundary belongs to the upper half: y = 14 steps up to 6, while y = 14.5 already steps
    // down to 4.
    const Case cases[] = {
        {"upper half", {9, 3}, true, false, 6},
        {"exactly the middle line", {9, 14}, true, false, 6},
        {"just below the middle", {9, 14.5}, false, true, 4},
        {"lower half", {9, 25}, false, true, 4},
    };
    for (const Case &c : cases) {
        stepper.setValue(5);
        // Created after the value is put back to 5, so that reset is not counted and one click
        // must give exactly one signal.
        QSignalSpy changes(&stepper, &VLStepper::valueChanged);
        // The events are built by hand because QTest's mouse functions take whole-number points,
        // which cannot express y = 14.5.
        QMouseEvent press(QEvent::MouseButtonPress, c.point, stepper.mapToGlobal(c.point), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&stepper, &press);
        // Read between press and release, the only time a half is marked; both flags must be down
        // again afterwards.
        EXPECT_EQ(stepper.cell().clickingTop(), c.top) << c.name;
        EXPECT_EQ(stepper.cell().clickingBottom(), c.bottom) << c.name;
        QMouseEvent release(QEvent::MouseButtonRelease, c.point, stepper.mapToGlobal(c.point), Qt::LeftButton,
            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&stepper, &release);
        EXPECT_EQ(stepper.value(), c.value) << c.name;
        // An assertion, because the next line reads the first signal and needs it to exist.
        ASSERT_EQ(changes.size(), 1) << c.name;
        EXPECT_EQ(changes.at(0).at(0).toDouble(), c.value) << c.name;
        EXPECT_FALSE(stepper.cell().clickingTop()) << c.name;
        EXPECT_FALSE(stepper.cell().clickingBottom()) << c.name;
    }
}

TEST_F(StepperFixture, TheValueStaysWithinItsRange)
{
    stepper.setValue(10);
    QTest::mouseClick(&stepper, Qt::LeftButton, {}, QPoint(9, 3));
    EXPECT_EQ(stepper.value(), 10);
    // Setting a value from code is held to the range as well: -3 becomes 0.
    stepper.setValue(-3);
    EXPECT_EQ(stepper.value(), 0);
    QTest::mouseClick(&stepper, Qt::LeftButton, {}, QPoint(9, 25));
    EXPECT_EQ(stepper.value(), 0);
}

TEST_F(StepperFixture, HeldDownItRepeats)
{
    // Replaces the fixture's long times with one millisecond for this test. The next fixture
    // restores them.
    VLStepper::setAutoRepeatTimes(1, 1);
    stepper.setValue(0);
    QTest::mousePress(&stepper, Qt::LeftButton, {}, QPoint(9, 3));
    // A single press accounts for one step, so reaching 4 from 0 proves the repeats. The wait runs
    // the event loop the repeats need.
    EXPECT_TRUE(QTest::qWaitFor([this] { return stepper.value() >= 4; }));
    QTest::mouseRelease(&stepper, Qt::LeftButton, {}, QPoint(9, 3));
    const double released = stepper.value();
    // Lets any event still pending run, so a repeat that outlived the release would show as a
    // changed value.
    QCoreApplication::processEvents();
    EXPECT_EQ(stepper.value(), released);
}

// Where the arrows leave the fill bare: (4, 12) in the upper half, (4, 15) in the lower one.
TEST_F(StepperFixture, ThePressedHalfIsDrawnInvertedWhileHeld)
{
    const QColor background(255, 0, 0);
    for (ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark}) {
        const ForcedLook forced(look);
        const VLControlDrawing::Fill idle = VLControlDrawing::idleFill();
        // A pressed half takes the same colours as a button that is on.
        const VLControlDrawing::Fill pressed = VLControlDrawing::onOffFill(true);
        const QPoint upper(4, 11);
        const QPoint lower(4, 16);
        // Each half has a gradient of its own, 14 high. Row 11 is 11.5 / 14 = 0.82 down the upper
        // half; row 16 is (16.5 - 14) / 14 = 0.18 down the lower one.
        const QColor upperIdle = VLTest::between(idle.top, idle.bottom, 11.5 / 14);
        const QColor lowerIdle = VLTest::between(idle.top, idle.bottom, 2.5 / 14);
        const std::string name = ForcedLook::name(look);

        QImage image = VLTest::renderedOver(stepper, background);
        VLTest::expectPixel(image, upper, upperIdle, 6, name + " idle upper");
        VLTest::expectPixel(image, lower, lowerIdle, 6, name + " idle lower");
        // The arrow of the upper half points up: white on the light idle fill is wrong, black right.
        const QColor arrowIdle = VLCategory::isLightAppearance() ? QColor(Qt::black) : QColor(Qt::white);
        VLTest::expectPixel(image, QPoint(9, 8), arrowIdle, 40, name + " upper arrow");
        VLTest::expectPixel(image, QPoint(9, 19), arrowIdle, 40, name + " lower arrow");

        // The half stays pressed while the picture is taken. This press steps up and the later one
        // steps down, so the second look starts from the same value as the first.
        QTest::mousePress(&stepper, Qt::LeftButton, {}, QPoint(9, 3));
        image = VLTest::renderedOver(stepper, background);
        VLTest::expectPixel(
            image, upper, VLTest::between(pressed.top, pressed.bottom, 11.5 / 14), 6, name + " pressed upper");
        VLTest::expectPixel(image, lower, lowerIdle, 6, name + " lower while the upper is pressed");
        // The arrow swaps colour with the fill, or it would vanish into the pressed half.
        const QColor arrowPressed = VLCategory::isLightAppearance() ? QColor(Qt::white) : QColor(Qt::black);
        VLTest::expectPixel(image, QPoint(9, 8), arrowPressed, 40, name + " pressed upper arrow");
        QTest::mouseRelease(&stepper, Qt::LeftButton, {}, QPoint(9, 3));

        QTest::mousePress(&stepper, Qt::LeftButton, {}, QPoint(9, 25));
        image = VLTest::renderedOver(stepper, background);
        VLTest::expectPixel(
            image, lower, VLTest::between(pressed.top, pressed.bottom, 2.5 / 14), 6, name + " pressed lower");
        VLTest::expectPixel(image, upper, upperIdle, 6, name + " upper while the lower is pressed");
        QTest::mouseRelease(&stepper, Qt::LeftButton, {}, QPoint(9, 25));

        image = VLTest::renderedOver(stepper, background);
        VLTest::expectPixel(image, upper, upperIdle, 6, name + " upper after release");
        VLTest::expectPixel(image, lower, lowerIdle, 6, name + " lower after release");
    }
}

} // namespace
