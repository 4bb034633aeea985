/*
 * Replaces QToolButton's painting wholesale: the base paintEvent() is not called, so only the
 * member cell marks the widget.
 */
#include "widgets/VLDatePickerPopUpButton.h"

#include <QPainter>

VLDatePickerPopUpButton::VLDatePickerPopUpButton(QWidget *parent)
    : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
}

void VLDatePickerPopUpButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    m_cell.drawWithFrame(painter, rect(), this);
}
