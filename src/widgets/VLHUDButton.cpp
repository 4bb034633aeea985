/*
 * Paints a push button wholly through VLHUDButtonCell instead of the style, with the title last so
 * that the pressed fill cannot cover it.
 */
#include "widgets/VLHUDButton.h"

#include <QPainter>

#include "widgets/VLHUDButtonCell.h"

VLHUDButton::VLHUDButton(QWidget *parent)
    : QPushButton(parent)
{
}

VLHUDButton::VLHUDButton(const QString &title, QWidget *parent)
    : QPushButton(title, parent)
{
}

void VLHUDButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    VLHUDButtonCell::drawBezel(painter, rect());
    if (isDown())
        VLHUDButtonCell::drawHighlight(painter, rect());
    VLHUDButtonCell::drawTitle(painter, text(), titleRect(), font());
}
