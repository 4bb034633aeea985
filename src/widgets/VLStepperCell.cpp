/*
 * Paints the stepper as two halves that meet at half the frame's height, the upper one rounded at
 * its top and the lower one at its bottom. Both go through drawHalf(), which fills the half, lays
 * the arrow on it and strokes the outline last. The pressed marks are set from outside; painting
 * only reads them.
 */
#include "widgets/VLStepperCell.h"

#include <QPainter>
#include <QPolygonF>

#include "foundation/ApplicationCategory.h"
#include "foundation/BezierPathCategory.h"
#include "widgets/VLControlDrawing.h"
#include "widgets/VLNamedColors.h"

namespace {

constexpr qreal cornerRadius = 10;
constexpr qreal arrowInset = 3;
constexpr qreal disabledOutlineAlpha = 0.22;

QRectF insetFrame(const QRect &frame)
{
    return VLControlDrawing::insetBy(QRectF(frame), 2, 0);
}

void drawHalf(QPainter &painter, const QPainterPath &path, const QPolygonF &arrow, bool pressed, bool enabled)
{
    const bool light = VLCategory::isLightAppearance();
    const VLControlDrawing::Fill fill = pressed
        ? VLControlDrawing::Fill {light ? QColor(Qt::black) : QColor(Qt::white),
            VLNamedColors::color(light ? VLNamedColors::Name::LightGray : VLNamedColors::Name::DarkGray)}
        : VLControlDrawing::idleFill();
    VLControlDrawing::fillDownwards(path, painter, fill);
    painter.setPen(Qt::NoPen);
    // The arrow is black when idle in the light look or pressed in the dark one, and white in the
    // other two cases, so it stands out from the fill.
    painter.setBrush(pressed != light ? QColor(Qt::black) : QColor(Qt::white));
    painter.drawPolygon(arrow);
    // Being disabled fades only the outline; the fill and the arrow stay as they are.
    VLControlDrawing::strokePath(path, painter,
        VLControlDrawing::withAlpha(VLControlDrawing::outlineColor(), enabled ? 1.0 : disabledOutlineAlpha), 0.5);
}

} // namespace

QRectF VLStepperCell::upperHalf(const QRect &frame)
{
    const QRectF r = insetFrame(frame);
    return QRectF(r.x(), r.y(), r.width(), r.height() / 2);
}

QRectF VLStepperCell::lowerHalf(const QRect &frame)
{
    const QRectF r = insetFrame(frame);
    // Halves are not rounded to whole pixels, so an odd height leaves no gap: a 19 by 27 frame
    // gives two of 15 by 13.5, this one starting at 13.5.
    return QRectF(r.x(), r.y() + r.height() / 2, r.width(), r.height() / 2);
}

void VLStepperCell::drawInteriorWithFrame(QPainter &painter, const QRect &frame, bool enabled) const
{
    const QRectF top = upperHalf(frame);
    const QRectF bottom = lowerHalf(frame);
    // Both halves have the same size, so one test serves for both; a frame no wider than 4 has
    // nothing to draw.
    if (top.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // In a 19 by 27 frame this arrow has its tip at (9.5, 3) and its base from (5, 10.5) to (14,
    // 10.5); the lower one mirrors it.
    drawHalf(painter, VLCategory::bezierPathWithRoundedRectFlatBottom(top, cornerRadius),
        QPolygonF({QPointF(top.center().x(), top.top() + arrowInset),
            QPointF(top.right() - arrowInset, top.bottom() - arrowInset),
            QPointF(top.left() + arrowInset, top.bottom() - arrowInset)}),
        m_clickingTop, enabled);
    drawHalf(painter, VLCategory::bezierPathWithRoundedRectFlatTop(bottom, cornerRadius),
        QPolygonF({QPointF(bottom.center().x(), bottom.bottom() - arrowInset),
            QPointF(bottom.right() - arrowInset, bottom.top() + arrowInset),
            QPointF(bottom.left() + arrowInset, bottom.top() + arrowInset)}),
        m_clickingBottom, enabled);
    painter.restore();
}
