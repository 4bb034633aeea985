#include "widgets/VLDynamicSortableTableView.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>

#include "widgets/VLTableViewDelegate.h"

VLDynamicSortableTableView::VLDynamicSortableTableView(QWidget *parent)
    : VLTableView(parent)
{
}

QRect VLDynamicSortableTableView::rectOfRow(int row) const
{
    const QRect standard = standardRectOfRow(row);
    if (!delegate())
        return standard;
    return delegate()->tableViewRectOfRow(this, row, standard).value_or(standard);
}

VLRange VLDynamicSortableTableView::rowsInRect(const QRect &rect) const
{
    const VLRange standard = VLTableView::rowsInRect(rect);
    if (!delegate())
        return standard;
    return delegate()->tableViewRowsInRect(this, rect, standard).value_or(standard);
}

void VLDynamicSortableTableView::drawRows(QPaintEvent *event)
{
    if (!delegate() || !model()) {
        VLTableView::drawRows(event);
        return;
    }
    QPainter painter(viewport());
    painter.setClipRegion(event->region());
    const QHeaderView *header = horizontalHeader();
    const VLRange rows = rowsInRect(event->rect());
    const int rowCount = model()->rowCount(rootIndex());
    for (qsizetype row = rows.location; row < rows.location + rows.length; ++row) {
        if (row < 0 || row >= rowCount || isRowHidden(int(row)))
            continue;
        const QRect rowRect = rectOfRow(int(row));
        if (!rowRect.intersects(event->rect()))
            continue;
        for (int visual = 0; visual < header->count(); ++visual) {
            const int column = header->logicalIndex(visual);
            if (header->isSectionHidden(column))
                continue;
            const QModelIndex index = model()->index(int(row), column, rootIndex());
            QStyleOptionViewItem option;
            initViewItemOption(&option);
            option.rect = QRect(columnViewportPosition(column), rowRect.y(), columnWidth(column), rowRect.height());
            if (selectionModel() && selectionModel()->isSelected(index))
                option.state |= QStyle::State_Selected;
            if (!(model()->flags(index) & Qt::ItemIsEnabled))
                option.state &= ~QStyle::State_Enabled;
            itemDelegateForIndex(index)->paint(&painter, option, index);
        }
    }
}
