/*
 * Draws one cell of a button matrix: the outline with its fill, then the title on top, in the
 * matrix's font.
 */
#include "widgets/VLHUDMatrixButtonCell.h"

#include <QPainter>

#include "foundation/BezierPathCategory.h"
#include "widgets/VLButtonMatrix.h"
#include "widgets/VLControlDrawing.h"
#include "widgets/VLHUDButtonCell.h"
#include "widgets/VLHUDDrawing.h"

void VLHUDMatrixButtonCell::drawWithFrame(QPainter &painter, const QRect &frame, const VLButtonMatrix &matrix) const
{
    if (frame.isEmpty())
        return;
    const QPainterPath outline
        = VLCategory::bezierPathWithRoundedRect(VLControlDrawing::insetBy(QRectF(frame), 1, 1), cornerRadius);
    // The invalid colour makes drawPath leave out the fill, so what lies behind an off cell shows
    // through.
    const QColor fill = isOn() ? VLHUDDrawing::calibratedWhite(0.4, 0.9) : QColor();
    VLHUDDrawing::drawPath(painter, outline, fill, VLHUDDrawing::white(), 2);
    VLHUDButtonCell::drawTitle(painter, title(), frame, matrix.font());
}
