/*
 * Forwards the delegate calls for a row to one of two cells, chosen afresh each time by
 * dataCellForRow(). Signals travel the other way: adopt() links those of a cell to the column's
 * own. An editor carries a note of the cell that made it, so its events still go to that cell when
 * the choice for the row changes while it is open.
 */
#include "widgets/VLTableColumn.h"

#include <QVariant>

#include "widgets/VLTableCellDelegate.h"
#include "widgets/VLTableView.h"
#include "widgets/VLTableViewDataSource.h"

namespace {

// The cell that made an editor, kept on the editor.
constexpr const char *editingCellProperty = "vlTableColumnCell";

} // namespace

VLTableColumn::VLTableColumn(VLTableView *tableView)
    : QAbstractItemDelegate(tableView)
    , m_tableView(tableView)
{
    setDataCell(new VLTableCellDelegate);
}

QAbstractItemDelegate *VLTableColumn::dataCellForRow(int row) const
{
    VLTableViewDataSource *dataSource = m_tableView ? m_tableView->dataSource() : nullptr;
    // A data source that gives no answer counts as saying no.
    if (m_popUpButtonCell && dataSource && dataSource->shouldShowPopUpForRow(row).value_or(false))
        return m_popUpButtonCell;
    return m_dataCell;
}

void VLTableColumn::setPopUpButtonCell(QAbstractItemDelegate *cell)
{
    adopt(m_popUpButtonCell, cell);
}

void VLTableColumn::setDataCell(QAbstractItemDelegate *cell)
{
    // Null is replaced by a new default cell, because the forwarding methods use the chosen cell
    // without a null test. The pop-up cell may be null.
    adopt(m_dataCell, cell ? cell : new VLTableCellDelegate);
}

void VLTableColumn::adopt(QPointer<QAbstractItemDelegate> &slot, QAbstractItemDelegate *cell)
{
    // Setting the present cell again has to stop here, or it would be deleted below and then
    // stored.
    if (slot == cell)
        return;
    // A cell that has since been given another parent is let go but not deleted.
    if (slot && slot->parent() == this)
        delete slot.data();
    slot = cell;
    if (!cell)
        return;
    cell->setParent(this);
    // An editor the cell opens reports back through the column, which the view listens to.
    connect(cell, &QAbstractItemDelegate::commitData, this, &QAbstractItemDelegate::commitData);
    connect(cell, &QAbstractItemDelegate::closeEditor, this, &QAbstractItemDelegate::closeEditor);
    connect(cell, &QAbstractItemDelegate::sizeHintChanged, this, &QAbstractItemDelegate::sizeHintChanged);
}

void VLTableColumn::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    dataCellForRow(index.row())->paint(painter, option, index);
}

QSize VLTableColumn::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return dataCellForRow(index.row())->sizeHint(option, index);
}

QWidget *VLTableColumn::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QAbstractItemDelegate *cell = dataCellForRow(index.row());
    QWidget *editor = cell->createEditor(parent, option, index);
    // Stored as a plain QObject pointer, the type eventFilter() reads back; a cell may return no
    // editor for a row.
    if (editor)
        editor->setProperty(editingCellProperty, QVariant::fromValue(static_cast<QObject *>(cell)));
    return editor;
}

bool VLTableColumn::eventFilter(QObject *object, QEvent *event)
{
    QObject *cell = object->property(editingCellProperty).value<QObject *>();
    // The noted cell may have been replaced and deleted while the editor was open, so the pointer
    // is only compared until it matches a cell the column still holds.
    if (cell && (cell == m_dataCell || cell == m_popUpButtonCell))
        return cell->eventFilter(object, event);
    return QAbstractItemDelegate::eventFilter(object, event);
}

void VLTableColumn::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    dataCellForRow(index.row())->setEditorData(editor, index);
}

void VLTableColumn::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    dataCellForRow(index.row())->setModelData(editor, model, index);
}

void VLTableColumn::updateEditorGeometry(
    QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    dataCellForRow(index.row())->updateEditorGeometry(editor, option, index);
}
