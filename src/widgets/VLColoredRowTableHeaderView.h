#pragma once

#include <QHeaderView>
#include <QPointer>

#include "widgets/VLColoredRowTableHeaderCell.h"

class VLColoredRowTableView;

// The header of the item tables. It tells its table which columns the last two clicks were on and
// whether an added sort key was asked for (Meta- or Shift-click), which the window's sort handling
// reads; a double-click on the edge between two columns fits the column left of it to its contents.
// Its sections are drawn by the header cell.
class VLColoredRowTableHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit VLColoredRowTableHeaderView(VLColoredRowTableView *table);

    VLColoredRowTableHeaderCell &headerCell() { return m_cell; }
    const VLColoredRowTableHeaderCell &headerCell() const { return m_cell; }

    // Whether a position of the viewport lies on the edge between two columns, where a press
    // resizes the column instead of clicking it.
    bool isOnColumnEdge(const QPoint &position) const;

    // The column a double-click on a column edge fits: the one left of the edge, also when the
    // pointer is a little inside the next one; -1 for none.
    int columnToFitAt(const QPoint &position) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    void recordClickedColumn(const QPoint &position);
    void recordModifiers(Qt::KeyboardModifiers modifiers);

    QPointer<VLColoredRowTableView> m_table;
    VLColoredRowTableHeaderCell m_cell;
    int m_pressedSection = -1;
};
