/*
 * Replaces the push button's own painting with the cell's, handing over the present bounds, text,
 * checked and enabled states at each paint; a press is not passed on.
 */
#include "widgets/VLRoundedBottomButton.h"

#include <QPainter>

#include "widgets/VLRoundedBottomButtonCell.h"

VLRoundedBottomButton::VLRoundedBottomButton(QWidget *parent)
    : QPushButton(parent)
{
}

VLRoundedBottomButton::VLRoundedBottomButton(const QString &title, QWidget *parent)
    : QPushButton(title, parent)
{
}

void VLRoundedBottomButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    VLRoundedBottomButtonCell::drawWithFrame(painter, rect(), text(), isChecked(), isEnabled());
}
