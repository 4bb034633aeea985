/*
 * Supplies the dark panels' colours, a path builder that flips y, and the fill-and-stroke routine
 * the ovals also go through. drawOval makes a path of its rectangle and leaves the rest to
 * drawPath.
 */
#include "widgets/VLHUDDrawing.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include "foundation/BezierPathCategory.h"
#include "widgets/VLNamedColors.h"

namespace VLHUDDrawing {

namespace {

QColor named(VLNamedColors::Name name, qreal alpha)
{
    QColor color = VLNamedColors::color(name);
    // Replaces the named colour's own alpha; the two are not multiplied.
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

QColor calibratedWhite(qreal level, qreal alpha)
{
    return QColor::fromRgbF(float(level), float(level), float(level), float(alpha));
}

QColor white(qreal alpha)
{
    return calibratedWhite(1, alpha);
}

QColor gray(qreal alpha)
{
    return named(VLNamedColors::Name::Gray, alpha);
}

QColor darkGray(qreal alpha)
{
    return named(VLNamedColors::Name::DarkGray, alpha);
}

QColor lightGray(qreal alpha)
{
    return named(VLNamedColors::Name::LightGray, alpha);
}

void UpwardPath::arcThrough(qreal cornerX, qreal cornerY, qreal nextX, qreal nextY, qreal radius)
{
    // Both points are flipped but the radius is not, since a flip keeps lengths. In a picture 100
    // high, y = 10 becomes 90.
    VLCategory::appendBezierPathWithArcFromPoint(m_path, point(cornerX, cornerY), point(nextX, nextY), radius);
}

QImage transparentImage(const QSize &size)
{
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it must be cleared before drawing.
    image.fill(Qt::transparent);
    return image;
}

void drawPath(QPainter &painter, const QPainterPath &path, const QColor &fill, const QColor &stroke, qreal lineWidth,
    bool strokeFirst)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const auto doFill = [&] {
        // A default-made QColor is invalid and skips the step; one with alpha 0 still counts as
        // valid.
        if (fill.isValid())
            painter.fillPath(path, fill);
    };
    const auto doStroke = [&] {
        if (stroke.isValid())
            painter.strokePath(path, QPen(stroke, lineWidth));
    };
    // Half of the stroke lies inside the path. Stroked first, a 2-wide line loses its inner 1
    // under an opaque fill; stroked last, it shows in full.
    if (strokeFirst) {
        doStroke();
        doFill();
    } else {
        doFill();
        doStroke();
    }
    painter.restore();
}

void drawOval(
    QPainter &painter, const QRectF &rect, const QColor &fill, const QColor &stroke, qreal lineWidth, bool strokeFirst)
{
    if (rect.isEmpty())
        return;
    QPainterPath oval;
    oval.addEllipse(rect);
    drawPath(painter, oval, fill, stroke, lineWidth, strokeFirst);
}

} // namespace VLHUDDrawing
