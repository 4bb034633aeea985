#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <optional>
#include <span>

// The small histogram in the value column's title strip: the item count of every value on a
// logarithmic scale, heights rising from the strip's bottom edge, and a marker at the selected
// value. The outline is a pure function of the counts, so the browser can keep it until they or the
// strip change.
class VLBrowserHistogram
{
public:
    struct Outline
    {
        // The line from the strip's bottom left corner through the values to its bottom right corner.
        QList<QPointF> points;
        // Where the selected value lies on the outline; nothing when no value is marked.
        std::optional<QPointF> marker;
    };

    // With more values than pixels of width the values are averaged into one point per pixel;
    // a boolean attribute shows its two counts as peaks at a quarter and three quarters of the
    // width. A largest count of 0 or less gives no scale: the outline is the flat base line.
    static Outline outline(
        std::span<const qint64> counts, qint64 max, bool isBoolean, qint64 selectedRow, const QRectF &strip);
};
