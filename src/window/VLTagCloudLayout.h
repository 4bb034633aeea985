#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

// The arithmetic of the tag cloud: how large each value is drawn, and where. Both are pure, so the
// cloud of tens of thousands of values is worked out once per change and only then drawn.
//
// The flow is worked out with the vertical axis pointing up from the bottom edge of the values'
// view, as the lines are closed bottom-first; flow() converts the result to widget coordinates once.
namespace VLTagCloudLayout {

constexpr int sizeClassCount = 8;

// The size class, 1 to 8, of a value carried by `count` items when the counts run from `smallest`
// to `largest`: the range is cut into seven equal whole steps down from the largest count.
int sizeClass(qint64 count, qint64 smallest, qint64 largest);
// The size classes of the counts, in their order.
QList<int> sizeClasses(const QList<qint64> &counts);
// The font size in points of a size class: 9, 11, ... 23.
double fontSize(int sizeClass);

struct Flow
{
    // Each value's rectangle in widget coordinates (y down from the top of the view).
    QList<QRectF> frames;
    // The height the view takes.
    double height = 0;
};

// Places values of the sizes in lines from the top left of a view `width` wide: a value goes on a
// new line when its right edge would reach the width; values on a line are one point apart and
// share their bottom edge; lines touch. The view is as tall as its lines and at least
// `visibleHeight`, the values staying at its top.
Flow flow(const QList<QSizeF> &sizes, double width, double viewHeight, double visibleHeight);

} // namespace VLTagCloudLayout
