/*
 * Checks the scaling of images by the pixel sizes and colours that come out. One side is given and
 * the other follows from the proportions, with rounding and a minimum of one pixel; further tests
 * cover scaling to a full size and resetting the device pixel ratio. The tests share no state, and
 * each makes its own image.
 */
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <gtest/gtest.h>
#include <limits>

#include "foundation/ImageCategory.h"

namespace {

// A new QImage has uninitialised pixels, so it is filled before use.
QImage filledImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::green);
    return image;
}

TEST(ImageCategory, ScalesToAHeightKeepingProportions)
{
    struct Case
    {
        QSize original;
        double height;
        QSize expected;
    };
    // The width is the original width times height over original height: 300 * 100 / 200 = 150.
    // Zero, negative and NaN heights all end at one pixel on both sides.
    const Case cases[] = {
        {{300, 200}, 100, {150, 100}},
        {{5, 2}, 1, {2, 1}}, // 2.5 rounds to the even 2
        {{7, 2}, 1, {4, 1}}, // 3.5 rounds to the even 4
        {{2, 5}, 1, {1, 1}}, // 0.4 would round to nothing
        {{300, 200}, 0, {1, 1}},
        {{300, 200}, -20, {1, 1}},
        {{300, 200}, std::numeric_limits<double>::quiet_NaN(), {1, 1}},
    };
    for (const Case &c : cases) {
        const QImage scaled
            = VLCategory::imageWithHeight(filledImage(c.original.width(), c.original.height()), c.height);
        EXPECT_EQ(scaled.size(), c.expected) << c.original.width() << "x" << c.original.height() << " to " << c.height;
    }
}

TEST(ImageCategory, ScalesToAWidthKeepingProportions)
{
    EXPECT_EQ(VLCategory::imageWithWidth(filledImage(300, 200), 150).size(), QSize(150, 100));
    // A width of 0.4 rounds to 0 and the height, 200 * 0.4 / 300, is about 0.27, so both sides are
    // raised to 1.
    EXPECT_EQ(VLCategory::imageWithWidth(filledImage(300, 200), 0.4).size(), QSize(1, 1));
}

TEST(ImageCategory, EmptyImageGivesOnePixelForTheUnknownSide)
{
    // A null image is 0 by 0 and has no proportions to keep: the given side is used and the other
    // becomes 1.
    EXPECT_EQ(VLCategory::imageWithHeight(QImage(), 100).size(), QSize(1, 100));
    EXPECT_EQ(VLCategory::imageWithWidth(QImage(), 100).size(), QSize(100, 1));
}

TEST(ImageCategory, ImageWithSizeDrawsTheWholePicture)
{
    QImage original(40, 20, QImage::Format_ARGB32);
    original.fill(Qt::transparent);
    QPainter painter(&original);
    painter.fillRect(0, 0, 20, 20, Qt::red);
    painter.fillRect(20, 0, 20, 20, Qt::blue);
    // Painting has to end before the image is changed and read below.
    painter.end();
    // At ratio 2 the picture measures 20 by 10 units. Drawing only that many pixels of it would
    // take the red corner alone, and the blue check below would fail.
    original.setDevicePixelRatio(2.0);

    const QImage scaled = VLCategory::imageWithSize(original, QSizeF(80.4, 40));
    ASSERT_EQ(scaled.size(), QSize(80, 40));
    EXPECT_EQ(scaled.devicePixelRatio(), 1.0);
    // Both points lie far from the border at x = 40, where smooth scaling may mix the two colours.
    EXPECT_EQ(scaled.pixelColor(5, 20), QColor(Qt::red));
    EXPECT_EQ(scaled.pixelColor(75, 20), QColor(Qt::blue));
}

TEST(ImageCategory, NormalizeSizeMakesOnePixelOneUnit)
{
    QImage image = filledImage(64, 32);
    image.setDevicePixelRatio(2.0);
    // 64 pixels at ratio 2 are 32 units. This confirms that there is something for normalizeSize,
    // which changes the image in place, to undo.
    ASSERT_EQ(image.deviceIndependentSize(), QSizeF(32, 16));
    VLCategory::normalizeSize(image);
    EXPECT_EQ(image.deviceIndependentSize(), QSizeF(64, 32));
}

} // namespace
