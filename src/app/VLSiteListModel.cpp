/*
 * Presents the controller's site list to a Qt view without keeping a copy of it. Data is read from
 * the controller on each request; only the row count is remembered, and it changes solely in
 * resetData. After the list changes, reloadData or resetData must therefore be called, and a new
 * model shows no rows until then. Drags and drops are passed to the controller in terms of row
 * numbers.
 */
#include "app/VLSiteListModel.h"

#include <QMimeData>
#include <algorithm>

#include "app/VLPreferencesController.h"
#include "app/VLSettingsSiteTableCellView.h"
#include "app/VLSiteCatalogue.h"
#include "document/VLFetcherRegistry.h"
#include "widgets/VLPrivateDrag.h"

VLSiteListModel::VLSiteListModel(VLPreferencesController &controller, QObject *parent)
    : QAbstractListModel(parent)
    , m_controller(controller)
{
}

void VLSiteListModel::reloadData()
{
    const QVariantList *list = m_controller.localesArray();
    const int count = list ? int(list->size()) : 0;
    // dataChanged cannot tell a view that rows came or went, so going from 11 entries to 12 needs
    // a full reset.
    if (count != m_shownCount) {
        resetData();
        return;
    }
    if (count > 0)
        Q_EMIT dataChanged(index(0), index(count - 1));
}

void VLSiteListModel::resetData()
{
    // The count changes between the begin and end calls, as Qt requires, so that views drop their
    // old indexes before they ask for the new rows.
    beginResetModel();
    const QVariantList *list = m_controller.localesArray();
    m_shownCount = list ? int(list->size()) : 0;
    endResetModel();
}

int VLSiteListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shownCount;
}

QVariant VLSiteListModel::data(const QModelIndex &index, int role) const
{
    const QVariantList *list = m_controller.localesArray();
    // The live list may already be shorter than the count last shown, so the row is checked
    // against the list itself.
    if (!list || !index.isValid() || index.row() >= list->size())
        return {};
    const QVariantMap entry = list->at(index.row()).toMap();
    const QString identifier = entry.value(VLFetcherRegistry::localeKey).toString();
    switch (role) {
    case Qt::DisplayRole:
        return VLSiteCatalogue::displayName(identifier);
    case Qt::CheckStateRole:
        return entry.value(VLFetcherRegistry::activeFlagKey).toBool() ? Qt::Checked : Qt::Unchecked;
    case VLSettingsSiteTableCellView::FlagImageRole:
        return VLSiteCatalogue::flagImageName(identifier);
    case VLSettingsSiteTableCellView::SiteUrlRole: {
        const QUrl page = VLSiteCatalogue::homePage(identifier);
        return page.isValid() ? QVariant(page) : QVariant();
    }
    default:
        return {};
    }
}

Qt::ItemFlags VLSiteListModel::flags(const QModelIndex &index) const
{
    // Rows are dropped between, never onto.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList VLSiteListModel::mimeTypes() const
{
    return {VLPrivateDrag::siteListType};
}

QMimeData *VLSiteListModel::mimeData(const QModelIndexList &indexes) const
{
    QList<int> rows;
    for (const QModelIndex &index : indexes)
        rows.append(index.row());
    // The caller of mimeData owns the result, so the controller's smart pointer gives it up here.
    return m_controller.writeRows(rows).release();
}

Qt::DropActions VLSiteListModel::supportedDragActions() const
{
    // With a move, Qt's item views would try to remove the dragged rows themselves afterwards; a
    // copy leaves changing the list to acceptDrop.
    return Qt::CopyAction;
}

Qt::DropActions VLSiteListModel::supportedDropActions() const
{
    return Qt::CopyAction;
}

int VLSiteListModel::targetRow(int row, const QModelIndex &parent) const
{
    // Qt passes -1 when the drop is not between two rows.
    if (row >= 0)
        return row;
    return parent.isValid() ? parent.row() : m_shownCount;
}

bool VLSiteListModel::canDropMimeData(
    const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) const
{
    Q_UNUSED(action);
    Q_UNUSED(column);
    return m_controller.validateDrop(data, targetRow(row, parent));
}

bool VLSiteListModel::dropMimeData(
    const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent)
{
    if (!data || !canDropMimeData(data, action, row, column, parent))
        return false;
    return m_controller.acceptDrop(*data, targetRow(row, parent));
}
