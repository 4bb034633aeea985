/*
 * Draws the parts of a capsule button with the caller's painter and keeps no state of its own.
 * Bezel and highlight use the same outline, so the pressed look lies exactly over the ring.
 */
#include "widgets/VLHUDButtonCell.h"

#include <QFontMetricsF>
#include <QPainter>

#include "foundation/BezierPathCategory.h"
#include "widgets/VLControlDrawing.h"
#include "widgets/VLHUDDrawing.h"

namespace {

constexpr qreal pressedAlpha = 0.75;

QPainterPath capsule(const QRectF &frame)
{
    // The inset leaves room for the outer half of the 2-wide stroke.
    return VLCategory::bezierPathWithRoundedRect(VLControlDrawing::insetBy(frame, 1, 1), VLHUDButtonCell::cornerRadius);
}

} // namespace

void VLHUDButtonCell::drawBezel(QPainter &painter, const QRectF &frame)
{
    VLHUDDrawing::drawPath(painter, capsule(frame), {}, VLHUDDrawing::white(), 2);
}

void VLHUDButtonCell::drawHighlight(QPainter &painter, const QRectF &frame)
{
    VLHUDDrawing::drawPath(
        painter, capsule(frame), VLHUDDrawing::gray(pressedAlpha), VLHUDDrawing::white(pressedAlpha), 2);
}

QString VLHUDButtonCell::visibleTitle(const QString &title, const QFont &font, qreal width)
{
    // The font must be the one the title is painted with, or the cut would not match the width.
    return QFontMetricsF(font).elidedText(title, Qt::ElideRight, width);
}

QRect VLHUDButtonCell::drawTitle(QPainter &painter, const QString &title, const QRect &frame, const QFont &font)
{
    // The caller gets its frame back even when there is nothing to draw.
    if (title.isEmpty() || frame.isEmpty())
        return frame;
    painter.save();
    painter.setFont(font);
    painter.setPen(VLHUDDrawing::white());
    painter.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, visibleTitle(title, font, frame.width()));
    painter.restore();
    return frame;
}
