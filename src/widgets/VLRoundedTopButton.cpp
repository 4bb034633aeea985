/*
 * Keeps no drawing state of its own: each paint event hands the bounds, the title and the checked
 * and enabled flags to the cell.
 */
#include "widgets/VLRoundedTopButton.h"

#include <QPainter>

#include "widgets/VLRoundedTopButtonCell.h"

VLRoundedTopButton::VLRoundedTopButton(QWidget *parent)
    : QPushButton(parent)
{
}

VLRoundedTopButton::VLRoundedTopButton(const QString &title, QWidget *parent)
    : QPushButton(title, parent)
{
}

void VLRoundedTopButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    VLRoundedTopButtonCell::drawWithFrame(painter, rect(), text(), isChecked(), isEnabled());
}
