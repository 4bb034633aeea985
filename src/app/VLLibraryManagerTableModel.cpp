/*
 * Feeds a two-column table view from a list of rows and one picture name that they all share.
 * setRows swaps both inside a model reset, after which the view asks again for counts, cells and
 * headers through the const overrides.
 */
#include "app/VLLibraryManagerTableModel.h"

#include "widgets/VLNamedImages.h"

VLLibraryManagerTableModel::VLLibraryManagerTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void VLLibraryManagerTableModel::setRows(const QList<Row> &rows, const QString &iconName)
{
    beginResetModel();
    m_rows = rows;
    m_iconName = iconName;
    endResetModel();
}

int VLLibraryManagerTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and the cells of a table have no children, hence 0 there.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int VLLibraryManagerTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant VLLibraryManagerTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    // This column answers the picture role alone: a path or tool tip has to be asked for in the
    // library column.
    if (index.column() == IconColumn) {
        if (role == Qt::DecorationRole)
            return VLNamedImages::image(m_iconName, QSize(iconSize, iconSize));
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return row.title;
    case Qt::ToolTipRole:
    case DisplayPathRole:
        return row.displayPath;
    case PathRole:
        return row.path;
    default:
        return {};
    }
}

QVariant VLLibraryManagerTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return section == IconColumn ? QStringLiteral("icon") : QStringLiteral("library");
    return {};
}
