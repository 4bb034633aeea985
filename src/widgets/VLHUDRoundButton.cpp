/*
 * Paints a push button as a ring, a disc over it while pressed, and the label last so that the
 * disc does not hide it.
 */
#include "widgets/VLHUDRoundButton.h"

#include <QPainter>

#include "widgets/VLControlDrawing.h"
#include "widgets/VLHUDDrawing.h"

namespace {

constexpr qreal pressedAlpha = 0.75;

} // namespace

VLHUDRoundButton::VLHUDRoundButton(QWidget *parent)
    : QPushButton(parent)
{
}

void VLHUDRoundButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    VLHUDDrawing::drawOval(painter, VLControlDrawing::insetBy(bounds, 2, 2), {},
        isEnabled() ? VLHUDDrawing::white() : VLHUDDrawing::gray(), 2);
    // The disc's inset is 1 against the ring's 2: on a 40-pixel button it is 38 across, the ring
    // 36.
    if (isDown())
        VLHUDDrawing::drawOval(painter, VLControlDrawing::insetBy(bounds, 1, 1), VLHUDDrawing::gray(pressedAlpha),
            VLHUDDrawing::white(pressedAlpha), 2);
    VLControlDrawing::drawPushButtonLabel(painter, *this);
}
