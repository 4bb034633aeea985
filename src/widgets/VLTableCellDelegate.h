#pragma once

#include <QStyledItemDelegate>

// The cells of the program's tables, drawn over the selection the table draws itself: the style's
// selection highlight and focus frame are left out, and text on a selected row takes the colour the
// table chooses for it. Rows whose drag picture is being drawn are drawn as if unselected.
class VLTableCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit VLTableCellDelegate(QObject *parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

    // Whether the cell is drawn on a selected row (and not into a drag picture).
    static bool isDrawnSelected(const QStyleOptionViewItem &option, const QModelIndex &index);
};
