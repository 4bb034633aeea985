#include "window/VLTagCloudLayout.h"

#include <algorithm>
#include <cmath>

namespace VLTagCloudLayout {

namespace {

constexpr double smallestFontSize = 9;
constexpr double fontSizeStep = 2;
// A view already ending at its lowest line is not moved for a rounding remainder.
constexpr double bottomTolerance = 0.0001;

} // namespace

int sizeClass(qint64 count, qint64 smallest, qint64 largest)
{
    const qint64 step = (largest - smallest) / (sizeClassCount - 1);
    // The thresholds from the lowest (class 1) up; the first one the count stays below decides.
    for (int candidate = 1; candidate < sizeClassCount; ++candidate) {
        if (count < largest - qint64(sizeClassCount - candidate) * step)
            return candidate;
    }
    return sizeClassCount;
}

QList<int> sizeClasses(const QList<qint64> &counts)
{
    if (counts.isEmpty())
        return {};
    const auto [smallest, largest] = std::minmax_element(counts.cbegin(), counts.cend());
    QList<int> classes;
    classes.reserve(counts.size());
    for (qint64 count : counts)
        classes.append(sizeClass(count, *smallest, *largest));
    return classes;
}

double fontSize(int sizeClassOfValue)
{
    return smallestFontSize + fontSizeStep * (sizeClassOfValue - 1);
}

Flow flow(const QList<QSizeF> &sizes, double width, double viewHeight, double visibleHeight)
{
    // Frames with their origin at the bottom left, y growing upwards.
    QList<QRectF> frames(sizes.size());
    double x = 0;
    double y = viewHeight - 1;
    QList<qsizetype> line;
    auto closeLine = [&] {
        if (line.isEmpty())
            return;
        double tallest = 0;
        for (qsizetype index : std::as_const(line))
            tallest = std::max(tallest, sizes.at(index).height());
        const double drop = tallest - sizes.at(line.first()).height();
        for (qsizetype index : std::as_const(line))
            frames[index].translate(0, -drop);
        y -= drop;
        line.clear();
    };
    for (qsizetype index = 0; index < sizes.size(); ++index) {
        const QSizeF size = sizes.at(index);
        const bool first = index == 0;
        if (first || x + size.width() >= width) {
            if (!first)
                closeLine();
            y -= size.height();
            x = 0;
        } else if (index == sizes.size() - 1) {
            // The last value closes its line; it is placed at the line's new bottom below.
            line.append(index);
            closeLine();
        }
        line.append(index);
        frames[index] = QRectF(QPointF(x, y), size);
        x += size.width() + 1;
    }
    // The view's bottom edge goes to the lowest line, its top edge staying.
    double height = viewHeight;
    if (std::abs(y) >= bottomTolerance) {
        height -= y;
        for (QRectF &frame : frames)
            frame.translate(0, -y);
    }
    // Measured from the top edge, which stays where it is when the view grows to the visible height.
    Flow result;
    result.height = std::max(height, visibleHeight);
    result.frames.reserve(frames.size());
    for (const QRectF &frame : std::as_const(frames))
        result.frames.append(QRectF(frame.x(), height - frame.y() - frame.height(), frame.width(), frame.height()));
    return result;
}

} // namespace VLTagCloudLayout
