#pragma once

#include <QAbstractItemDelegate>
#include <QPointer>

class VLTableView;

// A column that shows a pop-up in the rows its table's owner chooses and its usual cell in the
// others. Set it as the column's delegate; it draws, sizes and edits each row through the cell it
// hands out for that row.
class VLTableColumn : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    // The column belongs to the table, whose owner chooses the rows.
    explicit VLTableColumn(VLTableView *tableView);

    // The pop-up for rows whose owner says yes, the usual cell for the others (also when there is
    // no pop-up cell).
    QAbstractItemDelegate *dataCellForRow(int row) const;

    QAbstractItemDelegate *popUpButtonCell() const { return m_popUpButtonCell; }
    QAbstractItemDelegate *dataCell() const { return m_dataCell; }

    // Both cells are owned by the column from then on.
    void setPopUpButtonCell(QAbstractItemDelegate *cell);
    void setDataCell(QAbstractItemDelegate *cell);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(
        QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    // The view watches an open editor through the column: Return, Tab and Escape reach the cell
    // that made the editor, which commits or closes it as it does in any table.
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void adopt(QPointer<QAbstractItemDelegate> &slot, QAbstractItemDelegate *cell);

    QPointer<VLTableView> m_tableView;
    QPointer<QAbstractItemDelegate> m_popUpButtonCell;
    QPointer<QAbstractItemDelegate> m_dataCell;
};
