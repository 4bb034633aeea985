#include "widgets/VLEmptyImageView.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

VLEmptyImageView::VLEmptyImageView(QWidget *parent)
    : VLImageViewBase(parent)
{
}

// An ignored event travels on to the nearest enclosing widget that takes it.
void VLEmptyImageView::mousePressEvent(QMouseEvent *event)
{
    event->ignore();
}

void VLEmptyImageView::contextMenuEvent(QContextMenuEvent *event)
{
    event->ignore();
}
