/*
 * These tests check the translucent HUD backgrounds, for the tool tip bubble and for the panel, by
 * static drawing calls with known sizes. Colours are compared after painting over a known
 * backdrop, while shape is judged from the raw alpha of the image. The window tests then check
 * that the tool tip takes its pointer size and icon from a controller and matches the static
 * drawing, and that the HUD window has the expected type and palette.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <optional>

#include "CellPictures.h"
#include "widgets/VLHUDToolTipWindow.h"
#include "widgets/VLHUDToolTipWindowController.h"
#include "widgets/VLHUDWindow.h"

namespace {

using VLTest::blended;
using VLTest::expectPixel;

const QColor backdrop(120, 160, 200);
// These constants build on each other and are initialised in the order written, so the order must
// stay. The red channel here is 120 * 0.1 + 26 * 0.9, about 35.
const QColor bubbleFill = blended(backdrop, QColor(26, 26, 26), 0.9);
// The stroke is translucent too and lies over the fill, not directly over the backdrop.
const QColor stroke = blended(bubbleFill, QColor(170, 170, 170), 0.8);
constexpr int tolerance = 4;

QImage overBackdrop(const QImage &background)
{
    return VLTest::paintedOver(background.size(), backdrop, [&](QPainter &p) { p.drawImage(0, 0, background); });
}

// Every call gives identical pixels, so backgrounds made from separate calls can be compared for
// equality.
QImage redIcon()
{
    QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::red);
    return icon;
}

// A 200 x 100 bubble: its body, the outline stroke 1 pixel inside along the bottom and right edges
// (2 pixels wide, centred on that line) and the fill just inside the stroke.
TEST(HUDToolTipBackground, FillsTheBodyAndStrokesOnePixelInside)
{
    for (const qreal base : {0.0, 20.0}) {
        const QImage image = overBackdrop(VLHUDToolTipWindow::sizedHUDBackground(QSize(200, 100), base, QImage()));
        const std::string context = "B " + std::to_string(int(base));
        expectPixel(image, QPoint(100, 50), bubbleFill, tolerance, context + " body");
        // A 2-pixel stroke centred on y = 99 covers rows 98 and 99, which leaves row 97 as the
        // first row of plain fill.
        expectPixel(image, QPoint(100, 99), stroke, tolerance, context + " bottom stroke");
        expectPixel(image, QPoint(100, 98), stroke, tolerance, context + " bottom stroke, inner half");
        expectPixel(image, QPoint(100, 97), bubbleFill, tolerance, context + " inside the stroke");
        expectPixel(image, QPoint(199, 50), stroke, tolerance, context + " right stroke");
        expectPixel(image, QPoint(197, 50), bubbleFill, tolerance, context + " inside the right stroke");
        // Both right corners and the bottom left one are rounded.
        EXPECT_EQ(qAlpha(VLHUDToolTipWindow::sizedHUDBackground(QSize(200, 100), base, QImage()).pixel(199, 0)), 0)
            << context;
        EXPECT_EQ(qAlpha(VLHUDToolTipWindow::sizedHUDBackground(QSize(200, 100), base, QImage()).pixel(199, 99)), 0)
            << context;
    }
}

TEST(HUDToolTipBackground, WithoutAPointerTheBodyReachesTheLeftEdgeWithASquareTopCorner)
{
    const QImage bubble = VLHUDToolTipWindow::sizedHUDBackground(QSize(200, 100), 0, QImage());
    // An opacity of 0.9 gives an alpha of about 229, so 225 accepts the full fill but not a corner
    // thinned by rounding.
    EXPECT_GE(qAlpha(bubble.pixel(0, 0)), 225) << "square top left corner";
    EXPECT_GE(qAlpha(bubble.pixel(0, 50)), 225) << "the body at the left edge";
    EXPECT_EQ(qAlpha(bubble.pixel(0, 99)), 0) << "rounded bottom left corner";
}

// B = 20: the body starts 10 pixels in; the pointer's tip touches the left edge 10 pixels below the
// top, its edges running to (10, 0) and (10, 20).
TEST(HUDToolTipBackground, APointerOfTwentyHasItsTipAtTheLeftEdgeTenPixelsDown)
{
    const QImage bubble = VLHUDToolTipWindow::sizedHUDBackground(QSize(200, 100), 20, QImage());
    struct Case
    {
        QPoint point;
        bool drawn;
        const char *what;
    };
    // The pointer's upper edge runs from (0, 10) to (10, 0). At x = 4 it is at y = 6, so (4, 2)
    // lies outside; at x = 8 the pointer spans 2 to 18, so (8, 10) lies inside.
    const Case cases[] = {
        {{1, 10}, true, "the tip"},
        {{8, 10}, true, "inside the pointer"},
        {{0, 0}, false, "above the pointer"},
        {{4, 2}, false, "above the pointer's upper edge"},
        {{2, 30}, false, "left of the body below the pointer"},
        {{5, 60}, false, "left of the body"},
        {{15, 60}, true, "the body"},
    };
    for (const Case &c : cases) {
        const int alpha = qAlpha(bubble.pixel(c.point));
        if (c.drawn)
            EXPECT_GE(alpha, 200) << c.what;
        else
            EXPECT_EQ(alpha, 0) << c.what;
    }
}

TEST(HUDToolTipBackground, DrawsTheWatermarkFaintlyInTheTopRightSquareOnlyWithAPointerAndAnIcon)
{
    struct Case
    {
        qreal base;
        QImage icon;
        bool watermark;
        const char *what;
    };
    const Case cases[] = {
        {20, redIcon(), true, "pointer and icon"},
        {20, QImage(), false, "no icon"},
        {0, redIcon(), false, "no pointer"},
    };
    for (const Case &c : cases) {
        const QImage image = overBackdrop(VLHUDToolTipWindow::sizedHUDBackground(QSize(200, 100), c.base, c.icon));
        // The icon is laid over the fill at 0.2, which lifts red from about 35 to 35 * 0.8 + 255 *
        // 0.2, about 79. That is well beyond the tolerance, so a missing watermark is noticed.
        const QColor expected = c.watermark ? blended(bubbleFill, Qt::red, 0.2) : bubbleFill;
        expectPixel(image, QPoint(190, 10), expected, tolerance, c.what);
        // Outside the square the bubble is unchanged.
        expectPixel(image, QPoint(170, 10), bubbleFill, tolerance, c.what);
        // Together with the sample at x = 170 this bounds the square: it ends to the right of 170
        // and above row 30.
        expectPixel(image, QPoint(190, 30), bubbleFill, tolerance, c.what);
    }
}

// It answers with a pointer of 20 and a red icon, so the window's background can be compared with
// a static drawing made from the same values.
class FakeController : public VLHUDToolTipWindowController
{
public:
    std::optional<qreal> baseWindowHeight() override { return 20; }
    std::optional<QImage> iconImage() override { return redIcon(); }
};

TEST(HUDToolTipWindow, AsksItsControllerAndDrawsAgainOnResize)
{
    VLHUDToolTipWindow window;
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::ToolTip));
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
    window.resize(200, 100);
    window.show();
    // No controller yet: no pointer.
    EXPECT_GE(qAlpha(window.background().pixel(0, 0)), 225);

    FakeController controller;
    window.setController(&controller);
    // The corner was filled before. It clears without any resize because the pointer of 20 moves
    // the body 10 pixels in, so setting a controller must redraw.
    EXPECT_EQ(qAlpha(window.background().pixel(0, 0)), 0);
    EXPECT_EQ(window.background(), VLHUDToolTipWindow::sizedHUDBackground(QSize(200, 100), 20, redIcon()));

    window.resize(240, 80);
    EXPECT_EQ(window.background().size(), QSize(240, 80));
    // The new size is drawn with the controller's pointer and icon still in use.
    EXPECT_EQ(window.background(), VLHUDToolTipWindow::sizedHUDBackground(QSize(240, 80), 20, redIcon()));
}

// 200 x 100: a 19-pixel band over a body with square top and rounded bottom corners.
TEST(HUDPanelBackground, BodyUnderANineteenPixelBand)
{
    const QImage background = VLHUDWindow::sizedHUDBackground(QSize(200, 100));
    const QImage image = overBackdrop(background);
    const QColor body = blended(backdrop, QColor(26, 26, 26), 0.9);
    // The band is blended with the backdrop itself, so the body must not continue beneath it. Red
    // is 12 + 57.6, about 70, but would be about 61 over the body, which is outside the tolerance.
    const QColor band = blended(backdrop, QColor(64, 64, 64), 0.9);
    expectPixel(image, QPoint(100, 60), body, tolerance, "body");
    expectPixel(image, QPoint(100, 19), body, tolerance, "first row of the body");
    expectPixel(image, QPoint(100, 18), band, tolerance, "last row of the band");
    expectPixel(image, QPoint(100, 0), band, tolerance, "band");
    expectPixel(image, QPoint(0, 20), body, tolerance, "square top left corner of the body");
    expectPixel(image, QPoint(199, 20), body, tolerance, "square top right corner of the body");
    expectPixel(image, QPoint(0, 18), band, tolerance, "square bottom corner of the band");
    // The outer corners are rounded on both parts, in contrast to the square ones where band and
    // body meet.
    for (const QPoint corner : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 99), QPoint(199, 99)})
        EXPECT_EQ(qAlpha(background.pixel(corner)), 0) << "rounded corner " << corner.x() << "," << corner.y();
}

TEST(HUDWindow, IsADarkToolWindow)
{
    VLHUDWindow window;
    // Qt's window types share bits, so the whole type is compared under the mask. A plain flag
    // test for Qt::Tool would also accept Qt::SplashScreen.
    EXPECT_TRUE((window.windowFlags() & Qt::WindowType_Mask) == Qt::Tool);
    EXPECT_EQ(window.palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_LE(window.palette().color(QPalette::Window).lightness(), 30);
}

} // namespace
