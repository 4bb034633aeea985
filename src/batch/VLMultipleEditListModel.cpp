/*
 * Presents one list attribute of the edit model as a table without keeping rows of its own: counts
 * and cells are read from m_edit under m_key each time. Edits go back through setData(), which
 * compares the row count before and after to tell the views whether a row left or only changed.
 */
#include "batch/VLMultipleEditListModel.h"

#include "batch/VLMultipleItemEditModel.h"

VLMultipleEditListModel::VLMultipleEditListModel(VLMultipleItemEditModel &edit, const QString &key, QObject *parent)
    : QAbstractTableModel(parent)
    , m_edit(edit)
    , m_key(key)
{
}

void VLMultipleEditListModel::reload()
{
    beginResetModel();
    endResetModel();
}

int VLMultipleEditListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_edit.rows(m_key).size());
}

int VLMultipleEditListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant VLMultipleEditListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // value() gives an empty QVariant for a row past the end, and the empty map and string follow
    // from it, so a stale index reads as blank text.
    return m_edit.rows(m_key).value(index.row()).toMap().value(VLMultipleItemEditModel::newNameKey).toString();
}

bool VLMultipleEditListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // The view is still closing its cell editor: the row is taken out, or redrawn, rather than the
    // whole table reset under it.
    const int before = rowCount();
    m_edit.setObjectValue(value.toString(), index.row(), m_key);
    if (rowCount() < before) {
        beginRemoveRows({}, index.row(), index.row());
        endRemoveRows();
    } else {
        Q_EMIT dataChanged(index, index);
    }
    return true;
}

Qt::ItemFlags VLMultipleEditListModel::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}
