#include "widgets/VLTextFieldCell.h"

#include <QPainter>

#include "widgets/VLTableView.h"

VLTextFieldCell::VLTextFieldCell(QObject *parent)
    : VLTableCellDelegate(parent)
{
}

QColor VLTextFieldCell::highlightColorWithFrame(const QRect &frame, const QWidget *view) const
{
    Q_UNUSED(frame);
    const auto *table = qobject_cast<const VLTableView *>(view);
    if (table && table->usesGradientSelection())
        return {};
    if (!VLTableView::hasKeyFocus(view))
        return VLTableView::secondarySelectedControlColor();
    if (!table)
        return {};
    const std::optional<VLGradientColors> colors = table->dataSourceGradientColors();
    return colors ? colors->bottomLineColor : QColor();
}

void VLTextFieldCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (isDrawnSelected(option, index)) {
        const QColor highlight = highlightColorWithFrame(option.rect, option.widget);
        if (highlight.isValid())
            painter->fillRect(option.rect, highlight);
    }
    VLTableCellDelegate::paint(painter, option, index);
}
