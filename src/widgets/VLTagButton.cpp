/*
 * Draws a push button as a pill: the cell paints body and outline, and between them calls back for
 * the button's own label.
 */
#include "widgets/VLTagButton.h"

#include <QPainter>

#include "widgets/VLControlDrawing.h"
#include "widgets/VLTagButtonCell.h"

VLTagButton::VLTagButton(QWidget *parent)
    : QPushButton(parent)
{
}

VLTagButton::VLTagButton(const QString &title, QWidget *parent)
    : QPushButton(title, parent)
{
}

void VLTagButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    VLTagButtonCell::drawWithFrame(
        painter, rect(), isChecked(), [&painter, this] { VLControlDrawing::drawPushButtonLabel(painter, *this); });
}
