#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <array>

class QPainter;

// Shapes and fills of the program's own controls. Rectangles are in the widget's coordinates (y
// grows downwards); "top" and "bottom" name the sides the user sees as such. The vertical fill
// starts at the bottom the user sees; a widget that wants its start colour at the top passes the
// two colours the other way round.
namespace VLCategory {

// Rectangles with rounded corners: all four, or with one straight side (the one the name gives).
// The radius is at most half the shorter side; a radius of 0 or less gives the plain rectangle; an
// empty rectangle gives nothing. The append forms add a closed subpath to an existing path.
QPainterPath bezierPathWithRoundedRect(const QRectF &rect, qreal radius);
QPainterPath bezierPathWithRoundedRectFlatRight(const QRectF &rect, qreal radius);
QPainterPath bezierPathWithRoundedRectFlatLeft(const QRectF &rect, qreal radius);
QPainterPath bezierPathWithRoundedRectFlatTop(const QRectF &rect, qreal radius);
QPainterPath bezierPathWithRoundedRectFlatBottom(const QRectF &rect, qreal radius);
void appendBezierPathWithRoundedRect(QPainterPath &path, const QRectF &rect, qreal radius);
void appendBezierPathWithRoundedRectFlatRight(QPainterPath &path, const QRectF &rect, qreal radius);
void appendBezierPathWithRoundedRectFlatLeft(QPainterPath &path, const QRectF &rect, qreal radius);
void appendBezierPathWithRoundedRectFlatTop(QPainterPath &path, const QRectF &rect, qreal radius);
void appendBezierPathWithRoundedRectFlatBottom(QPainterPath &path, const QRectF &rect, qreal radius);

// A corner rounded towards a point: a line from the path's current point toward the corner, then the
// arc of the radius that touches both the line in and the line from the corner to the next point,
// ending where it touches the second line (the path goes no further toward the next point). The
// radius is not limited by the lengths of the sides: a large one places the arc's ends beyond them.
// Where the three points lie on one line, or the radius is not positive, the path goes straight to
// the corner; an empty path only moves to the corner.
void appendBezierPathWithArcFromPoint(QPainterPath &path, const QPointF &corner, const QPointF &next, qreal radius);

// The two colours of one gradient fill as straight (not premultiplied) red, green, blue and alpha
// from 0 to 1, and the differences end minus start.
struct GradientInterpolation
{
    std::array<qreal, 4> start;
    std::array<qreal, 4> end;
    std::array<qreal, 4> difference;
};

// The colour components of a gradient at a position from 0 (start point) to 1 (end point).
using ShadingFunction = std::array<qreal, 4> (*)(qreal position, const GradientInterpolation &colors);

// Each component moves in a straight line from the start colour to the end colour.
std::array<qreal, 4> linearShading(qreal position, const GradientInterpolation &colors);

// Fills the path, through the painter, with the colours the function gives along the line from the
// start point to the end point; nothing is drawn beyond either point.
void customFillWithCallbacks(const QPainterPath &path, QPainter &painter, ShadingFunction function,
    const QColor &firstColor, const QColor &secondColor, const QPointF &startPoint, const QPointF &endPoint);

// Fills the path from the start colour at the bottom of its bounds to the end colour at their top.
void linearGradientFillWithStartColor(
    const QPainterPath &path, QPainter &painter, const QColor &startColor, const QColor &endColor);

// Fills the path from the start colour at the left of its bounds to the end colour at their right.
void linearHorizontalGradientFillWithStartColor(
    const QPainterPath &path, QPainter &painter, const QColor &startColor, const QColor &endColor);

} // namespace VLCategory
