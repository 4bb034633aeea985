/*
 * Builds the knob's outline and paints it, putting the painter's state back afterwards. A
 * rectangle with no area left after the inset gives an empty path, and nothing is drawn.
 */
#include "widgets/VLSliderCell.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include "widgets/VLControlDrawing.h"
#include "widgets/VLNamedColors.h"

QPainterPath VLSliderCell::knobPath(const QRect &knobRect)
{
    const QRectF r = VLControlDrawing::insetBy(QRectF(knobRect), 1, 1);
    QPainterPath path;
    if (r.isEmpty())
        return path;
    // A 12 by 22 knob rectangle at (0, 0) gives (1, 1), (11, 1), (11, 11), the tip (6, 21) and (1,
    // 11).
    path.addPolygon(QPolygonF({r.topLeft(), r.topRight(), QPointF(r.right(), r.center().y()),
        QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())}));
    path.closeSubpath();
    return path;
}

void VLSliderCell::drawKnob(QPainter &painter, const QRect &knobRect)
{
    const QPainterPath path = knobPath(knobRect);
    if (path.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    VLControlDrawing::fillDownwards(
        path, painter, {QColor(Qt::white), VLNamedColors::color(VLNamedColors::Name::DarkGray)});
    QPen pen(VLControlDrawing::withAlpha(QColor(Qt::black), 0.8), 1);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.strokePath(path, pen);
    painter.restore();
}
