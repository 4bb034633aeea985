/*
 * Traces a button outline with round top corners and square bottom ones, and passes it with the
 * title and state to the shared painter of edge buttons.
 */
#include "widgets/VLRoundedTopButtonCell.h"

#include "foundation/BezierPathCategory.h"
#include "widgets/VLControlDrawing.h"

namespace {

constexpr qreal cornerRadius = 10;

} // namespace

QPainterPath VLRoundedTopButtonCell::path(const QRect &frame)
{
    const QRectF body = VLControlDrawing::edgeButtonBody(frame);
    const qreal midX = body.center().x();
    const qreal midY = body.center().y();
    QPainterPath outline;
    // The trace starts at the middle of the top edge and runs down the left and up the right, so
    // each top corner is met half an edge away.
    outline.moveTo(midX, body.top());
    VLCategory::appendBezierPathWithArcFromPoint(outline, body.topLeft(), QPointF(body.left(), midY), cornerRadius);
    outline.lineTo(body.left(), body.bottom());
    outline.lineTo(midX, body.bottom());
    outline.lineTo(body.right(), body.bottom());
    outline.lineTo(body.right(), midY);
    VLCategory::appendBezierPathWithArcFromPoint(outline, body.topRight(), QPointF(midX, body.top()), cornerRadius);
    outline.closeSubpath();
    return outline;
}

void VLRoundedTopButtonCell::drawWithFrame(
    QPainter &painter, const QRect &frame, const QString &title, bool on, bool enabled)
{
    VLControlDrawing::drawEdgeRoundedButton(painter, frame, path(frame), title, on, enabled);
}
