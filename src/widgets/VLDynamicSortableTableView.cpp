/*
 * Draws table rows at rectangles the delegate may move, and falls back to the plain geometry
 * wherever it gives none. drawRows() asks rowsInRect() which rows to visit and rectOfRow() where
 * each one goes, then paints background, cells and grid itself; without a delegate or model the
 * base class draws.
 */
#include "widgets/VLDynamicSortableTableView.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "widgets/VLTableViewDelegate.h"

VLDynamicSortableTableView::VLDynamicSortableTableView(QWidget *parent)
    : VLTableView(parent)
{
}

// The plain rectangle goes to the delegate with the question. A delegate that called rectOfRow()
// from its answer would come back here without end; standardRectOfRow() avoids that.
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
    // As Qt's own table draws them: the grid takes the last pixel of each cell's width and height.
    const int gridSize = showGrid() ? 1 : 0;
    QStyleOptionViewItem gridOption;
    initViewItemOption(&gridOption);
    const QPen gridPen(
        QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &gridOption, this))), 0, gridStyle());
    for (qsizetype row = rows.location; row < rows.location + rows.length; ++row) {
        // The range may come from the delegate, so it is checked against the model before the row
        // is narrowed to int.
        if (row < 0 || row >= rowCount || isRowHidden(int(row)))
            continue;
        const QRect rowRect = rectOfRow(int(row));
        if (!rowRect.intersects(event->rect()))
            continue;
        // True only when the whole row is selected; a row with only some cells selected still gets
        // its shading.
        const bool rowSelected = selectionModel() && selectionModel()->isRowSelected(int(row), rootIndex());
        // Every other row is shaded; a selected row keeps the highlight drawn under the cells.
        if (alternatingRowColors() && row % 2 == 1 && !rowSelected)
            painter.fillRect(rowRect, palette().brush(QPalette::AlternateBase));
        int right = rowRect.left();
        // Walks the columns as the header shows them, since visual and logical order can differ;
        // the model is asked by logical index.
        for (int visual = 0; visual < header->count(); ++visual) {
            const int column = header->logicalIndex(visual);
            if (header->isSectionHidden(column))
                continue;
            const QModelIndex index = model()->index(int(row), column, rootIndex());
            QStyleOptionViewItem option;
            initViewItemOption(&option);
            // A column at x 100 and 80 wide gets a cell 79 wide, and its grid line is drawn at x
            // 179.
            option.rect = QRect(columnViewportPosition(column), rowRect.y(), columnWidth(column) - gridSize,
                rowRect.height() - gridSize);
            if (selectionModel() && selectionModel()->isSelected(index))
                option.state |= QStyle::State_Selected;
            if (!(model()->flags(index) & Qt::ItemIsEnabled))
                option.state &= ~QStyle::State_Enabled;
            itemDelegateForIndex(index)->paint(&painter, option, index);
            right = std::max(right, columnViewportPosition(column) + columnWidth(column));
            if (gridSize > 0) {
                // Set again for each line, because the item delegate draws with the same painter
                // and may leave another pen.
                painter.setPen(gridPen);
                const int x = columnViewportPosition(column) + columnWidth(column) - 1;
                painter.drawLine(x, rowRect.top(), x, rowRect.bottom());
            }
        }
        if (gridSize > 0) {
            painter.setPen(gridPen);
            painter.drawLine(rowRect.left(), rowRect.bottom(), std::max(rowRect.left(), right - 1), rowRect.bottom());
        }
    }
}
