/*
 * Checks pictures that are looked up by name and rendered at a requested size and device ratio.
 * The tests cover which requests give a picture, the arrow's shape, reuse of a rendered picture
 * and drawing through a painter. A request that cannot be met gives a null image, and drawing an
 * unknown name leaves the target untouched.
 */
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "widgets/VLNamedImages.h"

namespace {

TEST(NamedImages, PicturesByNameSizeAndRatio)
{
    struct Case
    {
        QString name;
        QSize size;
        qreal ratio;
        QSize pixels; // empty for no picture
    };
    const QString arrow = QStringLiteral("arrow-right");
    // Pixels are the size times the ratio, so 10 x 6 at 1.5 gives 15 x 9. An empty size or a zero
    // ratio gives nothing, and neither does a name with a path or a file extension.
    const Case cases[] = {
        {arrow, QSize(6, 6), 1, QSize(6, 6)},
        {arrow, QSize(12, 12), 2, QSize(24, 24)},
        {arrow, QSize(10, 6), 1.5, QSize(15, 9)},
        {arrow, QSize(0, 6), 1, QSize()},
        {arrow, QSize(6, 6), 0, QSize()},
        {QStringLiteral("no-such-picture"), QSize(6, 6), 1, QSize()},
        {QString(), QSize(6, 6), 1, QSize()},
        {QStringLiteral("../ratings/3"), QSize(6, 6), 1, QSize()},
        {QStringLiteral("arrow-right.svg"), QSize(6, 6), 1, QSize()},
    };
    for (const Case &c : cases) {
        const std::string label = c.name.toStdString() + " " + std::to_string(c.size.width()) + "x"
            + std::to_string(c.size.height()) + " @" + std::to_string(c.ratio);
        const QImage image = VLNamedImages::image(c.name, c.size, c.ratio);
        if (c.pixels.isEmpty()) {
            EXPECT_TRUE(image.isNull()) << label;
            continue;
        }
        ASSERT_FALSE(image.isNull()) << label;
        EXPECT_EQ(image.size(), c.pixels) << label;
        EXPECT_EQ(image.devicePixelRatio(), c.ratio) << label;
    }
}

TEST(NamedImages, TheArrowPointsRight)
{
    // At 24 x 24 the samples below follow the middle row from left to right and then the two right
    // corners.
    const QImage image = VLNamedImages::image(QStringLiteral("arrow-right"), QSize(24, 24));
    ASSERT_FALSE(image.isNull());
    // Solid at the middle of its left side and near its tip, clear before its left side and in the
    // corners of its right side.
    EXPECT_EQ(qAlpha(image.pixel(5, 12)), 255);
    EXPECT_GT(qAlpha(image.pixel(20, 12)), 200);
    EXPECT_EQ(qAlpha(image.pixel(1, 12)), 0);
    EXPECT_EQ(qAlpha(image.pixel(22, 1)), 0);
    EXPECT_EQ(qAlpha(image.pixel(22, 22)), 0);
}

TEST(NamedImages, ARenderedPictureIsKept)
{
    const QImage first = VLNamedImages::image(QStringLiteral("arrow-right"), QSize(9, 9), 1);
    const QImage second = VLNamedImages::image(QStringLiteral("arrow-right"), QSize(9, 9), 1);
    // Equal cache keys mean that both images share the same data, not merely that they look alike.
    EXPECT_EQ(first.cacheKey(), second.cacheKey());
    // The ratio is part of what identifies a kept picture, so the same name and size at ratio 2
    // must be another image.
    EXPECT_NE(VLNamedImages::image(QStringLiteral("arrow-right"), QSize(9, 9), 2).cacheKey(), first.cacheKey());
}

TEST(NamedImages, DrawsAtTheDevicesRatioAndNothingForAnUnknownName)
{
    QImage target(QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
    // 40 pixels at ratio 2 make a drawing area of 20 x 20 units.
    target.setDevicePixelRatio(2);
    target.fill(Qt::transparent);
    {
        QPainter painter(&target);
        VLNamedImages::draw(painter, QStringLiteral("no-such-picture"), QRect(0, 0, 20, 20));
    }
    // Compared with a blank image prepared in the same way, so any stray pixel fails.
    EXPECT_EQ(target, [] {
        QImage empty(QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
        empty.setDevicePixelRatio(2);
        empty.fill(Qt::transparent);
        return empty;
    }());
    {
        QPainter painter(&target);
        VLNamedImages::draw(painter, QStringLiteral("arrow-right"), QRect(0, 0, 20, 20));
    }
    // Rendered for the device's 40 pixels: pixel for pixel the picture at ratio 2.
    EXPECT_EQ(target, [&] {
        // QImage's comparison also requires equal formats, hence the conversion to the target's
        // format.
        QImage expected = VLNamedImages::image(QStringLiteral("arrow-right"), QSize(20, 20), 2)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        return expected;
    }());
}

} // namespace
