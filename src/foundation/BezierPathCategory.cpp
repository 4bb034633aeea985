/*
 * Builds rounded rectangle outlines and fills paths with shaded colours. The shape functions give
 * appendRoundedRect() a starting point and four corners in walking order, and it joins them with
 * arcs or straight lines; the functions that return a path run the same code on an empty one. The
 * gradient fills take an axis from the path's bounds and pass it to customFillWithCallbacks(),
 * which samples a shading function into gradient stops and paints the part of the path between the
 * ends of the axis. Coordinates follow the screen, with y growing downwards.
 */
#include "foundation/BezierPathCategory.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

enum class Corner { Arc, Square };

struct CornerStep
{
    QPointF point;
    Corner kind;
};

// A vector of no length gives the null point instead of a division by zero; the arc code tests for
// that to spot points that coincide.
QPointF unitVector(const QPointF &vector)
{
    const qreal length = std::hypot(vector.x(), vector.y());
    return length > 0 ? vector / length : QPointF();
}

// The start must lie on the side that leads to the first corner, and the corners must follow one
// another round the rectangle, since each arc takes its direction from the point before and the
// point after.
void appendRoundedRect(QPainterPath &path, const QRectF &rect, qreal radius, const QPointF &start,
    const std::array<CornerStep, 4> &corners)
{
    // Written as "not above zero" so that a NaN size is turned away as well; the radius test below
    // does the same.
    if (!(rect.width() > 0) || !(rect.height() > 0))
        return;
    if (!(radius > 0)) {
        path.addRect(rect);
        return;
    }
    // Two arcs on one side may at most meet in its middle, where the walk may also start: a
    // rectangle of 100 by 20 with radius 15 gets radius 10.
    const qreal usedRadius = std::min(radius, std::min(rect.width(), rect.height()) / 2);
    path.moveTo(start);
    for (size_t index = 0; index < corners.size(); ++index) {
        const CornerStep &step = corners.at(index);
        // The last corner heads back to the start, so its arc bends towards the closing line.
        const QPointF next = index + 1 < corners.size() ? corners.at(index + 1).point : start;
        if (step.kind == Corner::Arc)
            VLCategory::appendBezierPathWithArcFromPoint(path, step.point, next, usedRadius);
        else
            path.lineTo(step.point);
    }
    path.closeSubpath();
}

// The conversion lets colours given in another model, such as HSV, be mixed by red, green, blue
// and alpha, in that order.
std::array<qreal, 4> componentsOf(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

// The part of the plane between the lines through the two points across the line that joins them,
// wide enough to hold the bounds.
QPainterPath bandBetween(const QPointF &startPoint, const QPointF &endPoint, const QRectF &bounds)
{
    const QPointF along = unitVector(endPoint - startPoint);
    const QPointF across(-along.y(), along.x());
    const QPointF farthest = bounds.bottomRight() - bounds.topLeft();
    // A corner of the bounds lies within half a diagonal of the centre, so a full diagonal plus
    // the way from the start point to the centre reaches past all of them.
    const qreal reach = std::hypot(farthest.x(), farthest.y())
        + std::hypot(bounds.center().x() - startPoint.x(), bounds.center().y() - startPoint.y());
    QPainterPath band;
    band.addPolygon(QPolygonF({startPoint + across * reach, endPoint + across * reach, endPoint - across * reach,
        startPoint - across * reach}));
    band.closeSubpath();
    return band;
}

// Measures how far along the axis the corners fall, 0 at the start point and 1 at the end point.
// Corners are enough because the extremes of a rectangle along a line lie there. The two points
// must differ, or the division has no meaning; the small tolerance keeps rounding from forcing a
// needless clip.
bool liesBetween(const QRectF &bounds, const QPointF &startPoint, const QPointF &endPoint)
{
    const QPointF axis = endPoint - startPoint;
    const qreal lengthSquared = QPointF::dotProduct(axis, axis);
    const QPointF corners[] = {bounds.topLeft(), bounds.topRight(), bounds.bottomLeft(), bounds.bottomRight()};
    return std::all_of(std::begin(corners), std::end(corners), [&](const QPointF &corner) {
        const qreal position = QPointF::dotProduct(corner - startPoint, axis) / lengthSquared;
        return position >= -1e-9 && position <= 1 + 1e-9;
    });
}

QPainterPath newPath(void (*append)(QPainterPath &, const QRectF &, qreal), const QRectF &rect, qreal radius)
{
    QPainterPath path;
    append(path, rect, radius);
    return path;
}

} // namespace

namespace VLCategory {

void appendBezierPathWithArcFromPoint(QPainterPath &path, const QPointF &corner, const QPointF &next, qreal radius)
{
    // Without a current point there is no incoming side to round, so the path just starts at the
    // corner.
    if (path.elementCount() == 0) {
        path.moveTo(corner);
        return;
    }
    const QPointF incoming = unitVector(path.currentPosition() - corner);
    const QPointF outgoing = unitVector(next - corner);
    // Rounding can push the product slightly past 1, for which acos() gives NaN.
    const qreal cosine = std::clamp(QPointF::dotProduct(incoming, outgoing), qreal(-1), qreal(1));
    const qreal halfAngle = std::acos(cosine) / 2;
    // Points that coincide, a path that doubles back and one that runs straight on have no usable
    // arc, so a plain line to the corner stands in.
    if (!(radius > 0) || incoming.isNull() || outgoing.isNull() || halfAngle < 1e-9 || halfAngle > M_PI_2 - 1e-9) {
        path.lineTo(corner);
        return;
    }
    // At a right angle the half angle is 45 degrees: the arc starts and ends one radius from the
    // corner, and its centre lies about 1.414 radii away. The radius is not limited to the length
    // of the sides here; that is up to the caller.
    const qreal tangentDistance = radius / std::tan(halfAngle);
    const QPointF arcStart = corner + incoming * tangentDistance;
    const QPointF arcEnd = corner + outgoing * tangentDistance;
    const QPointF center = corner + unitVector(incoming + outgoing) * (radius / std::sin(halfAngle));

    // Angles as QPainterPath counts them: from three o'clock, counter-clockwise as seen on screen.
    const auto angleOf = [&center](const QPointF &point) {
        return qRadiansToDegrees(std::atan2(center.y() - point.y(), point.x() - center.x()));
    };
    const qreal startAngle = angleOf(arcStart);
    // Takes the short way round. At the bottom left corner, reached from above, the angles run
    // from 180 to -90, a difference of -270, which becomes a sweep of 90.
    qreal sweep = angleOf(arcEnd) - startAngle;
    if (sweep > 180)
        sweep -= 360;
    else if (sweep <= -180)
        sweep += 360;

    path.lineTo(arcStart);
    path.arcTo(QRectF(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius), startAngle, sweep);
}

void appendBezierPathWithRoundedRect(QPainterPath &path, const QRectF &r, qreal radius)
{
    appendRoundedRect(path, r, radius, QPointF(r.center().x(), r.top()),
        {{{r.topLeft(), Corner::Arc}, {r.bottomLeft(), Corner::Arc}, {r.bottomRight(), Corner::Arc},
            {r.topRight(), Corner::Arc}}});
}

void appendBezierPathWithRoundedRectFlatRight(QPainterPath &path, const QRectF &r, qreal radius)
{
    appendRoundedRect(path, r, radius, QPointF(r.center().x(), r.top()),
        {{{r.topLeft(), Corner::Arc}, {r.bottomLeft(), Corner::Arc}, {r.bottomRight(), Corner::Square},
            {r.topRight(), Corner::Square}}});
}

// Walks clockwise, opposite to the flat right shape, so that the rounded corners again come first;
// the sign of the sweep follows by itself.
void appendBezierPathWithRoundedRectFlatLeft(QPainterPath &path, const QRectF &r, qreal radius)
{
    appendRoundedRect(path, r, radius, QPointF(r.center().x(), r.top()),
        {{{r.topRight(), Corner::Arc}, {r.bottomRight(), Corner::Arc}, {r.bottomLeft(), Corner::Square},
            {r.topLeft(), Corner::Square}}});
}

// Starts in the middle of the right side, because the top edge has no rounded corner to lead into.
void appendBezierPathWithRoundedRectFlatTop(QPainterPath &path, const QRectF &r, qreal radius)
{
    appendRoundedRect(path, r, radius, QPointF(r.right(), r.center().y()),
        {{{r.bottomRight(), Corner::Arc}, {r.bottomLeft(), Corner::Arc}, {r.topLeft(), Corner::Square},
            {r.topRight(), Corner::Square}}});
}

void appendBezierPathWithRoundedRectFlatBottom(QPainterPath &path, const QRectF &r, qreal radius)
{
    appendRoundedRect(path, r, radius, QPointF(r.left(), r.center().y()),
        {{{r.topLeft(), Corner::Arc}, {r.topRight(), Corner::Arc}, {r.bottomRight(), Corner::Square},
            {r.bottomLeft(), Corner::Square}}});
}

QPainterPath bezierPathWithRoundedRect(const QRectF &rect, qreal radius)
{
    return newPath(appendBezierPathWithRoundedRect, rect, radius);
}

QPainterPath bezierPathWithRoundedRectFlatRight(const QRectF &rect, qreal radius)
{
    return newPath(appendBezierPathWithRoundedRectFlatRight, rect, radius);
}

QPainterPath bezierPathWithRoundedRectFlatLeft(const QRectF &rect, qreal radius)
{
    return newPath(appendBezierPathWithRoundedRectFlatLeft, rect, radius);
}

QPainterPath bezierPathWithRoundedRectFlatTop(const QRectF &rect, qreal radius)
{
    return newPath(appendBezierPathWithRoundedRectFlatTop, rect, radius);
}

QPainterPath bezierPathWithRoundedRectFlatBottom(const QRectF &rect, qreal radius)
{
    return newPath(appendBezierPathWithRoundedRectFlatBottom, rect, radius);
}

std::array<qreal, 4> linearShading(qreal position, const GradientInterpolation &colors)
{
    std::array<qreal, 4> components {};
    for (size_t index = 0; index < components.size(); ++index)
        components.at(index) = colors.start.at(index) + position * colors.difference.at(index);
    return components;
}

void customFillWithCallbacks(const QPainterPath &path, QPainter &painter, ShadingFunction function,
    const QColor &firstColor, const QColor &secondColor, const QPointF &startPoint, const QPointF &endPoint)
{
    // Equal points give no direction to shade along, and liesBetween() would divide by zero.
    if (!function || path.isEmpty() || startPoint == endPoint)
        return;
    GradientInterpolation colors {componentsOf(firstColor), componentsOf(secondColor), {}};
    for (size_t index = 0; index < colors.difference.size(); ++index)
        colors.difference.at(index) = colors.end.at(index) - colors.start.at(index);

    // The painter draws gradients between stops only; stops close together follow any function,
    // and with straight (component-wise) interpolation a linear one exactly.
    constexpr int steps = 32;
    QLinearGradient gradient(startPoint, endPoint);
    gradient.setInterpolationMode(QGradient::ComponentInterpolation);
    for (int step = 0; step <= steps; ++step) {
        const qreal position = qreal(step) / steps;
        const std::array<qreal, 4> c = function(position, colors);
        // A shading function may overshoot, and QColor takes components from 0 to 1.
        const auto unit = [](qreal component) { return float(std::clamp(component, qreal(0), qreal(1))); };
        gradient.setColorAt(position, QColor::fromRgbF(unit(c[0]), unit(c[1]), unit(c[2]), unit(c[3])));
    }

    const QRectF bounds = path.boundingRect();
    // A gradient carries its end colours on beyond its two points, so a path that reaches further
    // is cut to the band to leave the rest unpainted.
    const QPainterPath area = liesBetween(bounds, startPoint, endPoint)
        ? path
        : path.intersected(bandBetween(startPoint, endPoint, bounds));
    painter.save();
    painter.fillPath(area, gradient);
    painter.restore();
}

void linearGradientFillWithStartColor(
    const QPainterPath &path, QPainter &painter, const QColor &startColor, const QColor &endColor)
{
    const QRectF bounds = path.boundingRect();
    // The start colour is at the lower edge, as bottom() is the larger y. The axis is vertical, so
    // its x does not matter; a path without height has equal ends and is not painted.
    customFillWithCallbacks(
        path, painter, linearShading, startColor, endColor, QPointF(0, bounds.bottom()), QPointF(0, bounds.top()));
}

void linearHorizontalGradientFillWithStartColor(
    const QPainterPath &path, QPainter &painter, const QColor &startColor, const QColor &endColor)
{
    const QRectF bounds = path.boundingRect();
    // Runs from left to right, and a path without width is not painted.
    customFillWithCallbacks(
        path, painter, linearShading, startColor, endColor, QPointF(bounds.left(), 0), QPointF(bounds.right(), 0));
}

} // namespace VLCategory
