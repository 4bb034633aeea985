/*
 * Shows a list of items as a read-only table whose columns are fixed by setColumns() and whose
 * rows come from setItems(); both reset the model. Cell texts are read from the items on demand,
 * and statuses from the function the sheet supplied. Nothing is cached, so the sheet has to call
 * statusesChanged() when a status moves on, or views keep showing the old one.
 */
#include "batch/VLBatchItemsModel.h"

#include "batch/VLMultipleAddTableModel.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"
#include "platform/VLLocalizedString.h"

// The title column is named by its attribute key, so data() can pass it straight to value(), as it
// does with the code types. The status column is no attribute and has a branch of its own.
const QString VLBatchItemsModel::titleColumn = VLAttributeKey::title;
const QString VLBatchItemsModel::statusColumn = QStringLiteral("status");

VLBatchItemsModel::VLBatchItemsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void VLBatchItemsModel::setColumns(const QStringList &codeTypes, StatusFunction status)
{
    beginResetModel();
    m_columns = codeTypes;
    m_columns << titleColumn;
    m_status = std::move(status);
    // The column exists only together with the function, which is why data() can call m_status for
    // it without a test.
    if (m_status)
        m_columns << statusColumn;
    endResetModel();
}

void VLBatchItemsModel::setItems(const QList<VLItem *> &items)
{
    beginResetModel();
    m_items = items;
    endResetModel();
}

void VLBatchItemsModel::statusesChanged()
{
    // Without rows or columns the last index would be built from -1 and be invalid.
    if (m_items.isEmpty() || m_columns.isEmpty())
        return;
    Q_EMIT dataChanged(
        index(0, 0), index(int(m_items.size()) - 1, int(m_columns.size()) - 1), {Qt::DisplayRole, Qt::ForegroundRole});
}

int VLBatchItemsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

int VLBatchItemsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant VLBatchItemsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size() || index.column() >= m_columns.size())
        return {};
    const QString &column = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        const QString text
            = column == statusColumn ? m_status(index.row()).text : m_items.at(index.row())->value(column).toString();
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case Qt::ForegroundRole:
        // The colour is asked for in every column, so here the function may be empty and is tested
        // first.
        return VLMultipleAddTableModel::rowColor(m_status && m_status(index.row()).finished);
    default:
        return {};
    }
}

QVariant VLBatchItemsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return {};
    const QString &column = m_columns.at(section);
    if (column == titleColumn)
        return VLLocalizedString(QStringLiteral("Title"));
    if (column == statusColumn)
        return VLLocalizedString(QStringLiteral("Status"));
    return column.toUpper();
}
