#pragma once

#include <QStyledItemDelegate>

#include "model/VLGradientColors.h"

// The cell of every browser column: a value's title or picture, its item count and a bar that shows
// the count against the items in view; an attribute's title and the arrow to its values.
class VLBrowserCell : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr qreal barCornerRadius = 4;
    static constexpr int rowHeight = 18;

    // The count a value cell shows: "0", "12", "1,234".
    static QString countText(quint64 amount);

    // The selection colours when the column does not have the focus.
    static VLGradientColors unfocusedSelectionColors();

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    static void drawCountBar(QPainter &painter, const QRectF &frame, quint64 amount, quint64 total, bool light);
    static void drawSelection(QPainter &painter, const QRectF &frame, const VLGradientColors &colors);
};
