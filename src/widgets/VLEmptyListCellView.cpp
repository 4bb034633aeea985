#include "widgets/VLEmptyListCellView.h"

#include <QContextMenuEvent>

void VLEmptyListCellView::contextMenuEvent(QContextMenuEvent *event)
{
    // An ignored request travels on to the parent, the first view that may have a menu.
    event->ignore();
}
