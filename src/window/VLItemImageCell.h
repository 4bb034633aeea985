#pragma once

#include "widgets/VLTableCellDelegate.h"

// The cell of a picture column of the item tables (the cover): the item's picture scaled down to
// fit the cell, keeping its proportions, and never scaled up; centred.
class VLItemImageCell : public VLTableCellDelegate
{
    Q_OBJECT

public:
    using VLTableCellDelegate::VLTableCellDelegate;

    // Where a picture of the size is drawn in the cell's rectangle.
    static QRect pictureRect(const QSize &picture, const QRect &cell);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
