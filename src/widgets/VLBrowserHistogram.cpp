#include "widgets/VLBrowserHistogram.h"

#include <algorithm>
#include <cmath>

namespace {

// Shares of a value are sums and differences of fractions of the averaging width; comparing them
// with this much room keeps rounding error from adding or dropping a point.
constexpr double shareTolerance = 1e-9;

} // namespace

VLBrowserHistogram::Outline VLBrowserHistogram::outline(
    std::span<const qint64> counts, qint64 max, bool isBoolean, qint64 selectedRow, const QRectF &strip)
{
    const double x = strip.x();
    const double w = strip.width();
    const double base = strip.y() + strip.height();
    const double H = strip.height() - 1;
    const auto n = qint64(counts.size());

    Outline outline;
    outline.points.append(QPointF(x, base));
    const auto close = [&] {
        outline.points.append(QPointF(x + w, base));
        return outline;
    };
    if (max <= 0 || H <= 0 || w <= 0)
        return close();

    const double scale = H / std::log(double(max) + 1);
    // Heights are kept inside the strip: a count above the largest one is drawn at the top.
    const auto height
        = [&](qint64 count) { return std::clamp(std::log(double(std::max<qint64>(count, 0)) + 1) * scale, 0.0, H); };
    const auto point = [&](double px, double h) { return QPointF(px, base - h); };

    if (w >= double(n)) {
        if (isBoolean) {
            if (n < 2)
                return close();
            const double step = w / 4;
            const QPointF first = point(x + step, height(counts[0]));
            const QPointF second = point(x + 3 * step, height(counts[1]));
            outline.points << first << QPointF(x + w / 2, base) << second;
            if (selectedRow == 0)
                outline.marker = first;
            else if (selectedRow == 1)
                outline.marker = second;
            return close();
        }
        const double step = n > 0 ? w / double(n) : 0;
        outline.points.reserve(n + 2);
        for (qint64 i = 0; i < n; ++i) {
            outline.points.append(point(x + double(i) * step, height(counts[i])));
            if (i == selectedRow)
                outline.marker = outline.points.last();
        }
        return close();
    }

    // One point per pixel of width: each value adds its height times the share of its span that
    // falls in the pixel, and a pixel's point is the sum over the values per pixel.
    const double perPixel = double(n) / w;
    outline.points.reserve(qsizetype(w) + 2);
    qint64 column = 0;
    double carry = 0;
    double remaining = perPixel;
    double sum = 0;
    qint64 i = 0;
    const auto markIfSelected = [&] {
        if (!outline.marker && i == selectedRow)
            outline.marker = point(x + double(column), sum / perPixel);
    };
    while (i < n) {
        if (carry > shareTolerance) {
            sum += height(counts[i]) * carry;
            markIfSelected();
            remaining -= carry;
            carry = 0;
            ++i;
        } else if (remaining > 1 + shareTolerance) {
            sum += height(counts[i]);
            markIfSelected();
            remaining -= 1;
            ++i;
        } else {
            sum += height(counts[i]) * remaining;
            outline.points.append(point(x + double(column), sum / perPixel));
            markIfSelected();
            carry = 1 - remaining;
            ++column;
            sum = 0;
            remaining = perPixel;
            if (carry <= shareTolerance) {
                carry = 0;
                ++i;
            }
        }
    }
    return close();
}
