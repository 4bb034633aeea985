#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace VLTest {

// A picture of the size on an opaque background with whatever the function paints over it.
template <typename Paint> QImage paintedOver(const QSize &size, const QColor &background, Paint paint)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    paint(painter);
    return image;
}

// The widget drawn over an opaque background of our choosing instead of its window colour, so that
// faint and partly transparent drawing shows against something known.
inline QImage renderedOver(QWidget &widget, const QColor &background)
{
    return paintedOver(widget.size(), background,
        [&widget](QPainter &painter) { widget.render(&painter, QPoint(), QRegion(), QWidget::RenderFlags()); });
}

// The colour seen where the colour is drawn over the background at the opacity.
inline QColor blended(const QColor &background, const QColor &color, qreal opacity)
{
    const qreal alpha = opacity * color.alphaF();
    const auto mix = [alpha](qreal under, qreal over) { return float(under + alpha * (over - under)); };
    return QColor::fromRgbF(mix(background.redF(), color.redF()), mix(background.greenF(), color.greenF()),
        mix(background.blueF(), color.blueF()));
}

// The colour of a fill from top to bottom at a fraction of the way down.
inline QColor between(const QColor &top, const QColor &bottom, qreal fraction)
{
    const auto mix = [fraction](qreal a, qreal b) { return float(a + fraction * (b - a)); };
    return QColor::fromRgbF(mix(top.redF(), bottom.redF()), mix(top.greenF(), bottom.greenF()),
        mix(top.blueF(), bottom.blueF()), mix(top.alphaF(), bottom.alphaF()));
}

inline int channelDistance(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

inline std::string describe(const QColor &color)
{
    return color.name(QColor::HexArgb).toStdString();
}

// Expects the pixel to be the colour, each channel within the tolerance.
inline void expectPixel(
    const QImage &image, const QPoint &point, const QColor &expected, int tolerance, const std::string &context)
{
    const QColor seen = image.pixelColor(point);
    EXPECT_LE(channelDistance(seen, expected), tolerance)
        << context << " at " << point.x() << "," << point.y() << ": saw " << describe(seen) << ", expected "
        << describe(expected);
}

} // namespace VLTest
