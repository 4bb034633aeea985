#pragma once

#include "widgets/VLListCell.h"

// The list sidebar's cell: VLListCell filled for each row from the row's own data (the library's
// subtitle, or a list's icon, count and share of the library) before it is drawn.
class VLListSidebarCell : public VLListCell
{
    Q_OBJECT

public:
    using VLListCell::VLListCell;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
