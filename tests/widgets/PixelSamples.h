#pragma once

#include <QColor>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace VLTest {

// A colour at an alpha drawn over an opaque background, as a painter composes it.
inline QColor over(const QColor &color, qreal alpha, const QColor &background)
{
    const auto channel = [alpha](qreal value, qreal behind) { return alpha * value + (1 - alpha) * behind; };
    return QColor::fromRgbF(float(channel(color.redF(), background.redF())),
        float(channel(color.greenF(), background.greenF())), float(channel(color.blueF(), background.blueF())));
}

// Whether two colours differ by at most the tolerance in each of red, green and blue.
inline bool isNear(const QColor &actual, const QColor &expected, int tolerance = 6)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

inline std::string describe(const QColor &color)
{
    return "rgb(" + std::to_string(color.red()) + ", " + std::to_string(color.green()) + ", "
        + std::to_string(color.blue()) + ")";
}

// Expects the pixel at (x, y) to be near a colour, naming the place and both colours when it is not.
inline void expectPixel(
    const QImage &image, int x, int y, const QColor &expected, const std::string &label, int tolerance = 6)
{
    const QColor actual = image.pixelColor(x, y);
    EXPECT_TRUE(isNear(actual, expected, tolerance))
        << label << " at " << x << "," << y << ": " << describe(actual) << ", expected " << describe(expected);
}

} // namespace VLTest
