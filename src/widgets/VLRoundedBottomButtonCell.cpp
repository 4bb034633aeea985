/*
 * Builds a closed outline, square at the top and round at the bottom, and hands it to the shared
 * edge-button drawing with the title and states.
 */
#include "widgets/VLRoundedBottomButtonCell.h"

#include "foundation/BezierPathCategory.h"
#include "widgets/VLControlDrawing.h"

namespace {

constexpr qreal cornerRadius = 10;

} // namespace

QPainterPath VLRoundedBottomButtonCell::path(const QRect &frame)
{
    const QRectF body = VLControlDrawing::edgeButtonBody(frame);
    const qreal midX = body.center().x();
    const qreal midY = body.center().y();
    QPainterPath outline;
    outline.moveTo(midX, body.top());
    outline.lineTo(body.left(), body.top());
    outline.lineTo(body.left(), midY);
    // Each arc takes the corner to round and a point on the edge that follows it, so the calls
    // must keep the order in which the outline runs: down the left, along the bottom, up the
    // right.
    VLCategory::appendBezierPathWithArcFromPoint(
        outline, body.bottomLeft(), QPointF(midX, body.bottom()), cornerRadius);
    VLCategory::appendBezierPathWithArcFromPoint(
        outline, body.bottomRight(), QPointF(body.right(), midY), cornerRadius);
    outline.lineTo(body.right(), body.top());
    outline.lineTo(midX, body.top());
    outline.closeSubpath();
    return outline;
}

void VLRoundedBottomButtonCell::drawWithFrame(
    QPainter &painter, const QRect &frame, const QString &title, bool on, bool enabled)
{
    VLControlDrawing::drawEdgeRoundedButton(painter, frame, path(frame), title, on, enabled);
}
