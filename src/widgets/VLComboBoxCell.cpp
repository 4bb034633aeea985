/*
 * Finds the list value that completes typed text, and paints the drop-down button over what the
 * style has drawn. The geometry is chained: the frame gives the button square, the square places
 * the arrows, and the painting uses both.
 */
#include "widgets/VLComboBoxCell.h"

#include <QPainter>
#include <cmath>

#include "foundation/BezierPathCategory.h"
#include "widgets/VLControlDrawing.h"

namespace {

constexpr qreal cornerRadius = 5;
constexpr qreal disabledAlpha = 0.12;
const QString arrowName = QStringLiteral("upDownArrows");

} // namespace

VLComboBoxCell::Completion VLComboBoxCell::completedString(const QStringList &values, const QString &typed)
{
    // The loop stops at the first match: "be" against "Alpha", "Beta", "Bern" gives "Beta" with
    // index 1.
    for (qsizetype index = 0; index < values.size(); ++index) {
        const QString &value = values.at(index);
        if (value.startsWith(typed, Qt::CaseInsensitive))
            return {value, int(values.indexOf(value))};
    }
    return {};
}

QRectF VLComboBoxCell::buttonRect(const QRect &frame)
{
    const QRectF r(frame);
    return QRectF(r.x() + r.width() - r.height(), r.y() - 1, r.height(), r.height());
}

QRectF VLComboBoxCell::arrowRect(const QRect &frame)
{
    const QRectF button = buttonRect(frame);
    const QSizeF size = VLControlDrawing::pictureSizeWithHeight(arrowName, frame.height() * 5.0 / 8.0);
    const qreal x = std::floor(button.x() + button.width() - size.width() - 6);
    // Rounding down puts the lower left corner on whole points. For a frame 100 by 24 at the
    // origin the button spans y -1 to 23, the arrows are 15 high and the bottom is floor(17.5) =
    // 17.
    const qreal bottom = std::floor(button.y() + button.height() - (button.height() - size.height()) / 2 - 1);
    return QRectF(QPointF(x, bottom - size.height()), size);
}

void VLComboBoxCell::drawWithFrame(QPainter &painter, const QRect &frame, bool enabled)
{
    if (frame.isEmpty())
        return;
    const QPainterPath path
        = VLCategory::bezierPathWithRoundedRectFlatLeft(buttonRect(frame).translated(0, -1), cornerRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The fill stays opaque when disabled, so it still covers the style's button; the outline and
    // the arrows fade instead.
    VLControlDrawing::fillDownwards(path, painter, VLControlDrawing::idleFill());
    VLControlDrawing::strokePath(path, painter,
        VLControlDrawing::withAlpha(VLControlDrawing::outlineColor(), enabled ? 1.0 : disabledAlpha), 0.5);
    const QRectF arrows = arrowRect(frame);
    painter.setOpacity(enabled ? 1.0 : disabledAlpha);
    VLControlDrawing::drawPictureFromBottomLeft(painter, arrowName, arrows.size(), arrows.bottomLeft());
    painter.restore();
}
