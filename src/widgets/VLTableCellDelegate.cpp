#include "widgets/VLTableCellDelegate.h"

#include "widgets/VLTableView.h"

VLTableCellDelegate::VLTableCellDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

bool VLTableCellDelegate::isDrawnSelected(const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!option.state.testFlag(QStyle::State_Selected))
        return false;
    const auto *table = qobject_cast<const VLTableView *>(option.widget);
    return !table || !table->draggedRows() || !table->draggedRows()->contains(index.row());
}

void VLTableCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    const bool selected = isDrawnSelected(*option, index);
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    // A cell with a background of its own covers the selection the table drew under it: its text
    // keeps the colour it has on that background, or it would vanish (white on white).
    if (!selected || option->backgroundBrush.style() != Qt::NoBrush)
        return;
    if (const auto *table = qobject_cast<const VLTableView *>(option->widget))
        option->palette.setColor(QPalette::Text, table->selectedTextColor());
    else if (VLTableView::hasKeyFocus(option->widget))
        option->palette.setColor(QPalette::Text, option->palette.color(QPalette::HighlightedText));
}
