/*
 * Draws the rounded buttons and their cells over a flat background and compares single pixels with
 * colours worked out beforehand. The first test ties VLControlDrawing's on and off fills to
 * literal colours. The later cell and side-button tests ask VLControlDrawing for the fill and so
 * check where it lands, how it is faded and which corners it leaves bare. A look is forced before
 * the fill is asked for and before anything is drawn, because neither call is told the look; both
 * must happen while the same ForcedLook object is alive.
 */
#include <gtest/gtest.h>

#include "CellPictures.h"
#include "ForcedLook.h"
#include "widgets/VLControlDrawing.h"
#include "widgets/VLNamedColors.h"
#include "widgets/VLRoundedBottomButton.h"
#include "widgets/VLRoundedBottomButtonCell.h"
#include "widgets/VLRoundedLeftButton.h"
#include "widgets/VLRoundedRightButton.h"
#include "widgets/VLRoundedTopButton.h"
#include "widgets/VLRoundedTopButtonCell.h"

namespace {

using VLTest::ForcedLook;

const QColor black(0, 0, 0);
const QColor white(255, 255, 255);
const QColor lightGray(170, 170, 170);
// Used twice: as the bottom of the "on" fill in the dark look, and as the outline colour expected
// in both looks.
const QColor darkGray(85, 85, 85);

TEST(ButtonColours, OnOffFillAndTitleFollowTheStateAndTheLook)
{
    struct Case
    {
        ForcedLook::Look look;
        bool on;
        QColor top, bottom, title;
    };
    // The title takes the opposite extreme from the top of the fill, so a black top goes with a
    // white title. Changing the look swaps black and white, and the grey at the bottom depends on
    // the look alone.
    const Case cases[] = {
        {ForcedLook::Light, true, black, lightGray, white},
        {ForcedLook::Light, false, white, lightGray, black},
        {ForcedLook::Dark, true, white, darkGray, black},
        {ForcedLook::Dark, false, black, darkGray, white},
    };
    for (const Case &c : cases) {
        const ForcedLook forced(c.look);
        const VLControlDrawing::Fill fill = VLControlDrawing::onOffFill(c.on);
        const std::string context = std::string(ForcedLook::name(c.look)) + (c.on ? " on" : " off");
        // The two fill ends may be off by one level, while the title colour below must match
        // exactly.
        EXPECT_LE(VLTest::channelDistance(fill.top, c.top), 1) << context;
        EXPECT_LE(VLTest::channelDistance(fill.bottom, c.bottom), 1) << context;
        EXPECT_EQ(VLControlDrawing::titleColor(c.on), c.title) << context;
    }
}

// Frame 80 x 24: the body runs from (1, 3) to (79, 23); corners rounded with radius 10 leave the
// pixel next to the corner empty, square corners fill it.
TEST(RoundedTopAndBottomCells, RoundTheirEdgeFillByStateAndFadeWhenDisabled)
{
    using Draw = void (*)(QPainter &, const QRect &, const QString &, bool, bool);
    struct Kind
    {
        const char *name;
        Draw draw;
        // Chooses which pair of corner pixels must stay bare; the other pair must then be painted.
        bool roundsTop;
    };
    const Kind kinds[] = {
        {"top", VLRoundedTopButtonCell::drawWithFrame, true},
        {"bottom", VLRoundedBottomButtonCell::drawWithFrame, false},
    };
    const QColor background(255, 0, 0);
    const QRect frame(0, 0, 80, 24);
    // With the arc's centre at (11, 13), the nearest point of pixel (2, 4) is (3, 5), about 11.3
    // away. That is beyond the radius of 10 plus the outline's outer half of 1, so not even a
    // softened edge reaches it.
    const QPoint nearTopCorners[] = {{2, 4}, {77, 4}};
    const QPoint nearBottomCorners[] = {{2, 22}, {77, 22}};
    for (ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark}) {
        const ForcedLook forced(look);
        for (const Kind &kind : kinds) {
            for (bool on : {true, false}) {
                for (bool enabled : {true, false}) {
                    const std::string context = std::string(kind.name) + " " + ForcedLook::name(look)
                        + (on ? " on" : " off") + (enabled ? "" : " disabled");
                    // The title is left empty so that no glyph can cover the sample points in the
                    // middle of the body.
                    const QImage image = VLTest::paintedOver(frame.size(), background,
                        [&](QPainter &painter) { kind.draw(painter, frame, {}, on, enabled); });
                    // A disabled button is expected to let 78 per cent of the background through:
                    // black over the red background leaves red at about 199.
                    const qreal alpha = enabled ? 1.0 : 0.22;
                    const VLControlDrawing::Fill fill = VLControlDrawing::onOffFill(on);
                    // Fill, clear of the outline, at a quarter and three quarters of the way down.
                    for (qreal fraction : {0.25, 0.75}) {
                        // The fractions give y = 8 and y = 18. The colour is then taken at the
                        // pixel's centre, so y = 8 stands for (8.5 - 3) / 20 = 0.275 of the
                        // gradient and not 0.25.
                        const QPoint point(40, int(3 + fraction * 20));
                        const QColor colour = VLTest::between(fill.top, fill.bottom, (point.y() + 0.5 - 3) / 20);
                        VLTest::expectPixel(image, point, VLTest::blended(background, colour, alpha), 8, context);
                    }
                    // The outline: dark grey, two wide, centred on the left side of the body.
                    VLTest::expectPixel(
                        image, QPoint(0, 13), VLTest::blended(background, darkGray, alpha), 20, context + " outline");
                    const auto &rounded = kind.roundsTop ? nearTopCorners : nearBottomCorners;
                    const auto &square = kind.roundsTop ? nearBottomCorners : nearTopCorners;
                    for (const QPoint &point : rounded)
                        VLTest::expectPixel(image, point, background, 0, context + " rounded corner");
                    // The limit has to hold for disabled buttons too, where dark grey at 0.22
                    // moves red only from 255 to about 218.
                    for (const QPoint &point : square)
                        EXPECT_GT(VLTest::channelDistance(image.pixelColor(point), background), 20)
                            << context << " square corner at " << point.x() << "," << point.y();
                    // Nothing above the body.
                    VLTest::expectPixel(image, QPoint(40, 0), background, 0, context);
                }
            }
        }
    }
}

TEST(RoundedTopAndBottomCells, TitleSitsSevenLowerAndNothingIsDrawnForAnEmptyFrame)
{
    // Only y changes, 10 + 7 = 17. The size stays, so the title's rectangle reaches 7 below the
    // frame.
    EXPECT_EQ(VLControlDrawing::edgeButtonTitleRect(QRect(5, 10, 80, 24)), QRect(5, 17, 80, 24));
    const QColor background(255, 0, 0);
    // One frame has no width and the other no height, and both carry a title, so the text must be
    // left out along with the body.
    const QImage image = VLTest::paintedOver(QSize(10, 10), background, [](QPainter &painter) {
        VLRoundedTopButtonCell::drawWithFrame(painter, QRect(2, 2, 0, 8), QStringLiteral("A"), true, true);
        VLRoundedBottomButtonCell::drawWithFrame(painter, QRect(2, 2, 8, 0), QStringLiteral("A"), true, true);
    });
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(image.pixelColor(x, y), background) << x << "," << y;
}

TEST(RoundedTopAndBottomButtons, AreOnWhileChecked)
{
    const ForcedLook forced(ForcedLook::Light);
    VLRoundedBottomButton button;
    // This has to come before setChecked, because Qt ignores setChecked on a button that is not
    // checkable.
    button.setCheckable(true);
    button.resize(80, 24);
    const QColor background(255, 0, 0);
    const QPoint point(40, 8);
    const QColor off = VLTest::renderedOver(button, background).pixelColor(point);
    button.setChecked(true);
    const QColor on = VLTest::renderedOver(button, background).pixelColor(point);
    // At y = 8 the gradient is 0.275 of the way down. Off runs from 255 towards 170 and gives
    // about 232; on runs from 0 towards 170 and gives about 47.
    EXPECT_GT(off.red(), 220);
    EXPECT_LT(on.red(), 80);
}

// Button 80 x 24: the body is the bounds less 1 and 2, (1, 2) to (79, 22).
TEST(RoundedLeftAndRightButtons, RoundTheirSideWithTheIdleFillFadedWhilePressed)
{
    struct Kind
    {
        const char *name;
        bool roundsLeft;
    };
    const QColor background(255, 0, 0);
    for (ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark}) {
        const ForcedLook forced(look);
        const VLControlDrawing::Fill idle = VLControlDrawing::idleFill();
        for (const Kind &kind : {Kind {"left", true}, Kind {"right", false}}) {
            std::unique_ptr<QPushButton> button;
            if (kind.roundsLeft)
                button = std::make_unique<VLRoundedLeftButton>();
            else
                button = std::make_unique<VLRoundedRightButton>();
            button->resize(80, 24);
            for (bool pressed : {false, true}) {
                button->setDown(pressed);
                const std::string context
                    = std::string(kind.name) + " " + ForcedLook::name(look) + (pressed ? " pressed" : "");
                const QImage image = VLTest::renderedOver(*button, background);
                const QPoint middle(40, 12);
                // The centre of row 12 lies (12.5 - 2) / 20 = 0.525 of the way down the body.
                const QColor colour = VLTest::between(idle.top, idle.bottom, (12.5 - 2) / 20);
                VLTest::expectPixel(
                    image, middle, VLTest::blended(background, colour, pressed ? 0.75 : 1.0), 4, context);
                // Both pixels sit one in from an upper corner of the body. The rounded side must
                // show untouched background there, pressed or not, and the square side must differ
                // clearly from it.
                const QPoint leftCorner(2, 3);
                const QPoint rightCorner(77, 3);
                VLTest::expectPixel(image, kind.roundsLeft ? leftCorner : rightCorner, background, 0, context);
                EXPECT_GT(
                    VLTest::channelDistance(image.pixelColor(kind.roundsLeft ? rightCorner : leftCorner), background),
                    100)
                    << context;
            }
        }
    }
    {
        const ForcedLook forced(ForcedLook::Light);
        VLRoundedLeftButton button;
        button.resize(80, 24);
        // The half-point outline over the left edge of the body, where the pill is straight.
        const QColor enabled = VLTest::renderedOver(button, QColor(Qt::white)).pixelColor(1, 12);
        button.setEnabled(false);
        const QColor disabled = VLTest::renderedOver(button, QColor(Qt::white)).pixelColor(1, 12);
        // Compared with each other over white: disabling must lighten the outline, and the second
        // check keeps the disabled one above 200.
        EXPECT_LT(enabled.red(), disabled.red());
        EXPECT_GT(disabled.red(), 200);
    }
}

} // namespace
