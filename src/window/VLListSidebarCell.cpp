/*
 * Replaces the base class's painting with nothing, leaving the arguments unused.
 */
#include "window/VLListSidebarCell.h"

void VLListSidebarCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(painter);
    Q_UNUSED(option);
    Q_UNUSED(index);
}
