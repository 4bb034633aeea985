/*
 * These tests draw the HUD buttons, check boxes, matrix cells, slider and round button over a dark
 * backdrop and sample the pixels that tell their states apart. The cell classes are mostly called
 * through their static drawing functions with a painter and a frame, while the widgets are
 * rendered whole. Widgets are rendered again after each change of state, since an image keeps only
 * the state it was made in.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <memory>

#include "CellPictures.h"
#include "widgets/VLButtonMatrix.h"
#include "widgets/VLHUDButton.h"
#include "widgets/VLHUDButtonCell.h"
#include "widgets/VLHUDCheckboxButton.h"
#include "widgets/VLHUDCheckboxButtonCell.h"
#include "widgets/VLHUDMatrixButtonCell.h"
#include "widgets/VLHUDRoundButton.h"
#include "widgets/VLHUDSlider.h"
#include "widgets/VLHUDWindow.h"

namespace {

using VLTest::blended;
using VLTest::expectPixel;

const QColor backdrop(26, 26, 26);
const QColor white(255, 255, 255);
const QColor gray(128, 128, 128);
const QColor darkGray(85, 85, 85);
constexpr int tolerance = 4;

// Frame 100 x 30: the capsule runs from (1, 1) to (99, 29), its 2-pixel outline over the top row and
// the next.
TEST(HUDButtonCell, BezelIsAWhiteOutlineAndThePressedLookFillsItGrey)
{
    const QRectF frame(0, 0, 100, 30);
    const QImage bezel
        = VLTest::paintedOver(QSize(100, 30), backdrop, [&](QPainter &p) { VLHUDButtonCell::drawBezel(p, frame); });
    expectPixel(bezel, QPoint(50, 0), white, tolerance, "outline");
    expectPixel(bezel, QPoint(50, 29), white, tolerance, "outline at the bottom");
    // The bezel leaves its inside untouched; the fill comes from drawHighlight alone.
    expectPixel(bezel, QPoint(50, 15), backdrop, tolerance, "no fill");
    EXPECT_LE(VLTest::channelDistance(bezel.pixelColor(0, 0), backdrop), tolerance) << "rounded corner";

    const QImage pressed
        = VLTest::paintedOver(QSize(100, 30), backdrop, [&](QPainter &p) { VLHUDButtonCell::drawHighlight(p, frame); });
    // The pressed look is drawn at 0.75, so the grey fill becomes 26 * 0.25 + 128 * 0.75, about
    // 102, and its outline stays short of the pure white of the bezel.
    expectPixel(pressed, QPoint(50, 15), blended(backdrop, gray, 0.75), tolerance, "pressed fill");
    expectPixel(pressed, QPoint(50, 0), blended(backdrop, white, 0.75), tolerance, "pressed outline");
}

// An 18-pixel frame: the disc of the frame inset by 5 (centre 9, 9; the 2-pixel ring through 5, 9).
TEST(HUDCheckboxButtonCell, DrawsADiscPerState)
{
    struct Case
    {
        bool on;
        bool highlighted;
        QColor centre;
        const char *what;
    };
    // Being on wins over being pressed: the disc stays white. Pressing shows grey only while the
    // box is off, and an idle box that is off has the ring but no disc.
    const Case cases[] = {
        {true, false, white, "on"},
        {true, true, white, "on, pressed"},
        {false, true, gray, "off, pressed"},
        {false, false, backdrop, "off"},
    };
    for (const Case &c : cases) {
        const QImage image = VLTest::paintedOver(QSize(18, 18), backdrop, [&](QPainter &p) {
            // The third flag says that there is a state to show. The ring and disc are then drawn
            // without a widget, so a null pointer is enough here; the next test clears the flag
            // and passes a button for the style.
            VLHUDCheckboxButtonCell::drawImage(p, QRectF(0, 0, 18, 18), {c.on, c.highlighted, true}, nullptr);
        });
        expectPixel(image, QPoint(9, 9), c.centre, tolerance, c.what);
        expectPixel(image, QPoint(5, 9), white, tolerance, std::string(c.what) + " ring");
        expectPixel(image, QPoint(2, 2), backdrop, tolerance, std::string(c.what) + " outside");
    }
}

TEST(HUDCheckboxButtonCell, WithoutStateDrawsTheStylesCheckBox)
{
    VLHUDCheckboxButton button;
    button.resize(18, 18);
    const QImage image = VLTest::paintedOver(QSize(18, 18), backdrop, [&](QPainter &p) {
        VLHUDCheckboxButtonCell::drawImage(p, QRectF(0, 0, 18, 18), {false, false, false}, &button);
    });
    // The ring has a radius of 4 to 5 pixels around the centre and does not reach (3, 3), so a
    // clear difference there can only come from the style's box.
    EXPECT_GT(VLTest::channelDistance(image.pixelColor(3, 3), backdrop), 20) << "the style's box, not the ring";
}

TEST(HUDCheckboxButton, ShowsTheDiscOfItsCheckedState)
{
    VLHUDCheckboxButton button(QStringLiteral("Repeat"));
    button.resize(100, 18);
    EXPECT_EQ(button.imageRect(), QRect(0, 0, 18, 18));
    // The title starts 2 pixels after the 18-pixel image.
    EXPECT_EQ(button.titleRect().left(), 20);
    expectPixel(VLTest::renderedOver(button, backdrop), QPoint(9, 9), backdrop, tolerance, "unchecked");
    button.setChecked(true);
    expectPixel(VLTest::renderedOver(button, backdrop), QPoint(9, 9), white, tolerance, "checked");
}

TEST(HUDMatrixButtonCell, FillsTheCellThatIsOn)
{
    VLButtonMatrix matrix;
    // The grid of one row and two columns is set up before cells are put into it.
    matrix.renewRows(1, 2);
    matrix.setCellSize(QSize(80, 24));
    for (int column = 0; column < 2; ++column)
        matrix.putCell(0, column, std::make_unique<VLHUDMatrixButtonCell>());
    matrix.cellAt(0, 0)->setOn(true);
    matrix.resize(160, 24);
    const QImage image = VLTest::renderedOver(matrix, backdrop);
    expectPixel(image, QPoint(40, 12), blended(backdrop, QColor(102, 102, 102), 0.9), tolerance, "on");
    // With cells 80 pixels wide the second one starts at x = 80, so x = 120 is its middle and (81,
    // 1) lies in its rounded corner.
    expectPixel(image, QPoint(120, 12), backdrop, tolerance, "off");
    expectPixel(image, QPoint(120, 0), white, tolerance, "outline");
    expectPixel(image, QPoint(81, 1), backdrop, tolerance, "rounded corner");
}

TEST(HUDSlider, DrawsAGreyGrooveWithAWhiteRimAndADarkKnob)
{
    VLHUDSlider slider;
    slider.setRange(0, 100);
    // The lowest value puts the knob at one end, which leaves the groove bare at x = 150. The
    // assertion on the knob's rectangle below guards this, as its width is not fixed by the test.
    slider.setValue(0);
    slider.resize(200, 30);
    const QImage image = VLTest::renderedOver(slider, backdrop);
    const QRect bar = slider.barRect();
    const QRect knob = slider.knobRect();
    ASSERT_FALSE(bar.isEmpty());
    ASSERT_GE(knob.width(), 10);
    const int x = 150;
    ASSERT_FALSE(knob.contains(x, bar.center().y()));
    expectPixel(image, QPoint(x, bar.center().y()), gray, tolerance, "groove");
    expectPixel(image, QPoint(x, bar.top()), white, tolerance, "rim");
    expectPixel(image, knob.center(), darkGray, tolerance, "knob");
    expectPixel(image, QPoint(knob.center().x(), knob.top() + 2), white, tolerance, "knob outline");
}

TEST(HUDRoundButton, RingFollowsEnabledAndTheDiscShowsWhileDown)
{
    VLHUDRoundButton button;
    button.resize(40, 40);
    expectPixel(VLTest::renderedOver(button, backdrop), QPoint(20, 2), white, tolerance, "ring");
    expectPixel(VLTest::renderedOver(button, backdrop), QPoint(20, 20), backdrop, tolerance, "up");
    button.setDown(true);
    // Grey at 0.75 over the backdrop gives about 102, the same mix as the pressed button cell.
    expectPixel(
        VLTest::renderedOver(button, backdrop), QPoint(20, 20), blended(backdrop, gray, 0.75), tolerance, "held down");
    button.setDown(false);
    expectPixel(VLTest::renderedOver(button, backdrop), QPoint(20, 20), backdrop, tolerance, "released");
    button.setEnabled(false);
    expectPixel(VLTest::renderedOver(button, backdrop), QPoint(20, 2), gray, tolerance, "disabled ring");
}

TEST(HUDButton, TitleIsCentredTruncatedAndWhiteWhateverItsOwnColours)
{
    VLHUDButton button(QStringLiteral("Go"));
    button.resize(200, 40);
    QPalette palette = VLHUDWindow::hudPalette();
    palette.setColor(QPalette::ButtonText, Qt::red);
    // Red is set both in the palette and in the style sheet, so the title has to ignore each of
    // these ways of colouring it.
    button.setPalette(palette);
    button.setStyleSheet(QStringLiteral("color: red"));
    EXPECT_EQ(button.titleRect(), button.rect());

    const QString longTitle(200, QLatin1Char('W'));
    // Two hundred wide letters cannot fit into 200 pixels, so the text is cut and ends in an
    // ellipsis, which counts towards the width. A title that fits comes back unchanged.
    const QString shown = VLHUDButtonCell::visibleTitle(longTitle, button.font(), 200);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_LE(QFontMetricsF(button.font()).horizontalAdvance(shown), 200);
    EXPECT_EQ(VLHUDButtonCell::visibleTitle(QStringLiteral("Go"), button.font(), 200), QStringLiteral("Go"));

    // Between the outlines only the title draws: light, never red.
    const QImage image = VLTest::renderedOver(button, backdrop);
    int brightest = 0;
    for (int y = 8; y < 32; ++y) {
        for (int x = 60; x < 140; ++x) {
            const QColor seen = image.pixelColor(x, y);
            // Red text would have far more red than blue, while white, grey and the backdrop have
            // equal amounts.
            EXPECT_LE(seen.red() - seen.blue(), tolerance) << x << "," << y;
            brightest = std::max(brightest, seen.blue());
        }
    }
    // Without this check a button that drew no title would pass the loop. Blue is measured because
    // pure red text has none and could not raise it.
    EXPECT_GE(brightest, 200);
}

} // namespace
