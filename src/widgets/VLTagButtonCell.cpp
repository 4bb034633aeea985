/*
 * Paints the tag pill in layers within one saved painter state: the body, then whatever the
 * caller's function draws, then the outline, body and outline sharing one path.
 */
#include "widgets/VLTagButtonCell.h"

#include <QPainter>

#include "foundation/ApplicationCategory.h"
#include "foundation/BezierPathCategory.h"
#include "widgets/VLControlDrawing.h"
#include "widgets/VLNamedColors.h"

namespace {

constexpr qreal cornerRadius = 18;

VLControlDrawing::Fill tagFill(bool on)
{
    if (on)
        return VLControlDrawing::onOffFill(true);
    return VLCategory::isLightAppearance() ? VLControlDrawing::Fill {QColor(Qt::white), QColor(210, 210, 210)}
                                           : VLControlDrawing::Fill {QColor(Qt::black), QColor(45, 45, 45)};
}

} // namespace

QPainterPath VLTagButtonCell::path(const QRect &frame)
{
    return VLCategory::bezierPathWithRoundedRect(VLControlDrawing::insetBy(QRectF(frame), 1, 1), cornerRadius);
}

void VLTagButtonCell::drawWithFrame(
    QPainter &painter, const QRect &frame, bool on, const std::function<void()> &interior)
{
    const QPainterPath outline = path(frame);
    // A frame with no room for a body draws nothing, not even the interior; returning before the
    // save keeps saves and restores paired.
    if (outline.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    VLControlDrawing::fillDownwards(outline, painter, tagFill(on));
    if (interior) {
        // The interior gets its own saved state, so a pen, font or clip it sets does not carry
        // over into the outline.
        painter.save();
        interior();
        painter.restore();
    }
    VLControlDrawing::strokePath(outline, painter, VLNamedColors::color(VLNamedColors::Name::Gray), 0.5);
    painter.restore();
}
