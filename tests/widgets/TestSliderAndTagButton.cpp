#include <gtest/gtest.h>

#include "CellPictures.h"
#include "ForcedLook.h"
#include "foundation/ApplicationCategory.h"
#include "widgets/VLControlDrawing.h"
#include "widgets/VLSlider.h"
#include "widgets/VLSliderCell.h"
#include "widgets/VLTagButton.h"

namespace {

using VLTest::ForcedLook;

TEST(SliderCell, TheKnobPointsDown)
{
    const QRect knob(10, 0, 12, 20);
    const QPainterPath path = VLSliderCell::knobPath(knob);
    // Inset by 1: (11, 1) to (21, 19); the sides go straight down to the middle, then in to the tip.
    EXPECT_EQ(path.boundingRect(), QRectF(11, 1, 10, 18));
    struct Probe
    {
        QPointF point;
        bool inside;
    };
    const Probe probes[] = {
        {{11.5, 1.5}, true}, // the square top corners
        {{20.5, 1.5}, true},
        {{11.5, 9.5}, true}, // down the sides to their middle
        {{16, 18.5}, true}, // the tip
        {{11.5, 18.5}, false}, // beside the tip
        {{20.5, 18.5}, false},
    };
    for (const Probe &probe : probes)
        EXPECT_EQ(path.contains(probe.point), probe.inside) << probe.point.x() << "," << probe.point.y();
    EXPECT_TRUE(VLSliderCell::knobPath(QRect(0, 0, 2, 2)).isEmpty());
}

TEST(Slider, DrawsItsKnobInTheStylesHandleRectangle)
{
    const ForcedLook forced(ForcedLook::Light);
    VLSlider slider;
    slider.setRange(0, 100);
    slider.setValue(50);
    slider.resize(200, 24);
    const QRect knob = slider.knobRect();
    ASSERT_FALSE(knob.isEmpty());
    const QImage image = slider.grab().toImage();
    // Light at the top of the knob, black at its outline near the tip.
    const QColor nearTop = image.pixelColor(knob.center().x(), knob.top() + 2);
    EXPECT_GT(nearTop.red(), 200);
    const QPainterPath path = VLSliderCell::knobPath(knob);
    EXPECT_TRUE(path.contains(QPointF(knob.center().x() + 0.5, knob.top() + 2.5)));
}

TEST(TagButton, APillFilledByStateInBothLooks)
{
    struct Case
    {
        ForcedLook::Look look;
        bool on;
        QColor top, bottom;
    };
    const Case cases[] = {
        {ForcedLook::Light, false, QColor(255, 255, 255), QColor(210, 210, 210)},
        {ForcedLook::Dark, false, QColor(0, 0, 0), QColor(45, 45, 45)},
        {ForcedLook::Light, true, QColor(0, 0, 0), QColor(170, 170, 170)},
        {ForcedLook::Dark, true, QColor(255, 255, 255), QColor(85, 85, 85)},
    };
    const QColor background(255, 0, 0);
    for (const Case &c : cases) {
        const ForcedLook forced(c.look);
        VLTagButton button;
        button.setCheckable(true);
        button.setChecked(c.on);
        button.resize(80, 22);
        const QImage image = VLTest::renderedOver(button, background);
        const std::string context = std::string(ForcedLook::name(c.look)) + (c.on ? " on" : " off");
        // The body is (1, 1) to (79, 21), a pill: its ends are half circles of radius 10.
        VLTest::expectPixel(image, QPoint(8, 5), VLTest::between(c.top, c.bottom, 4.5 / 20), 6, context);
        VLTest::expectPixel(image, QPoint(8, 17), VLTest::between(c.top, c.bottom, 16.5 / 20), 6, context);
        VLTest::expectPixel(image, QPoint(2, 2), background, 0, context + " corner");
        VLTest::expectPixel(image, QPoint(77, 19), background, 0, context + " corner");
    }
}

} // namespace
