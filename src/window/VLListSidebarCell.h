#pragma once

#include "widgets/VLListCell.h"

// The list sidebar's cell: the rows' views (VLListSidebarRows) show the rows, so the cell draws
// nothing of its own and serves to rename a list in place, beside the icon strip.
class VLListSidebarCell : public VLListCell
{
    Q_OBJECT

public:
    using VLListCell::VLListCell;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
