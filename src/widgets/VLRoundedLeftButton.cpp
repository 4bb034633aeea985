/*
 * Paints a body of its own shape, then the button's label over it, reading the pressed and enabled
 * states at each paint.
 */
#include "widgets/VLRoundedLeftButton.h"

#include <QPainter>
#include <QPainterPath>

#include "foundation/BezierPathCategory.h"
#include "widgets/VLControlDrawing.h"

VLRoundedLeftButton::VLRoundedLeftButton(QWidget *parent)
    : QPushButton(parent)
{
}

VLRoundedLeftButton::VLRoundedLeftButton(const QString &title, QWidget *parent)
    : QPushButton(title, parent)
{
}

QPainterPath VLRoundedLeftButton::bodyPath() const
{
    // A button of 80 by 24 gives a body of 78 by 20 at (1, 2), where the radius of 10 makes the
    // left end a half circle.
    return VLCategory::bezierPathWithRoundedRectFlatRight(VLControlDrawing::insetBy(QRectF(rect()), 1, 2), 10);
}

void VLRoundedLeftButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    VLControlDrawing::drawSideRoundedButtonBody(painter, bodyPath(), isDown(), isEnabled());
    VLControlDrawing::drawPushButtonLabel(painter, *this);
}
