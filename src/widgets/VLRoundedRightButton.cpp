/*
 * Paints the button from scratch: each paint event takes an outline fitted to the present size
 * from bodyPath(), fills it by the pressed and enabled state and lays the label on top.
 */
#include "widgets/VLRoundedRightButton.h"

#include <QPainter>
#include <QPainterPath>

#include "foundation/BezierPathCategory.h"
#include "widgets/VLControlDrawing.h"

VLRoundedRightButton::VLRoundedRightButton(QWidget *parent)
    : QPushButton(parent)
{
}

VLRoundedRightButton::VLRoundedRightButton(const QString &title, QWidget *parent)
    : QPushButton(title, parent)
{
}

QPainterPath VLRoundedRightButton::bodyPath() const
{
    // A 100 by 30 button gets a body 98 wide and 26 high.
    return VLCategory::bezierPathWithRoundedRectFlatLeft(VLControlDrawing::insetBy(QRectF(rect()), 1, 2), 10);
}

void VLRoundedRightButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    VLControlDrawing::drawSideRoundedButtonBody(painter, bodyPath(), isDown(), isEnabled());
    VLControlDrawing::drawPushButtonLabel(painter, *this);
}
