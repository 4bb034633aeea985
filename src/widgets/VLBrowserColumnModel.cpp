/*
 * Passes the view's questions about one column on to the browser's delegate. Only the number of
 * rows is kept, until reload() drops it; cell contents are fetched anew for each role asked. The
 * number starts at 0, so the column stays empty until the first reload().
 */
#include "widgets/VLBrowserColumnModel.h"

#include "widgets/VLBrowser.h"
#include "widgets/VLBrowserDelegate.h"

VLBrowserColumnModel::VLBrowserColumnModel(VLBrowser *browser, int column)
    : QAbstractListModel(browser)
    , m_browser(browser)
    , m_column(column)
{
}

int VLBrowserColumnModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // A missing delegate is remembered as 0 rows too, so a delegate set later is not asked before
    // the next reload(). Negative answers count as 0.
    if (!m_rowCount) {
        VLBrowserDelegate *delegate = m_browser->delegate();
        m_rowCount = delegate ? std::max(0, delegate->numberOfRowsInColumn(m_browser, m_column)) : 0;
    }
    return *m_rowCount;
}

QVariant VLBrowserColumnModel::data(const QModelIndex &index, int role) const
{
    VLBrowserDelegate *delegate = m_browser->delegate();
    if (!delegate || !index.isValid() || index.row() >= rowCount())
        return {};
    const VLBrowserCellContents contents = delegate->contentsOfCell(m_browser, m_column, index.row());
    switch (role) {
    case Qt::DisplayRole:
        return contents.title;
    case Qt::DecorationRole:
        return contents.picture.isNull() ? QVariant() : QVariant(contents.picture);
    case AmountRole:
        return QVariant::fromValue(contents.amount);
    case TotalRole:
        return QVariant::fromValue(contents.total);
    case IsLeafRole:
        return contents.isLeaf;
    default:
        return {};
    }
}

void VLBrowserColumnModel::reload()
{
    beginResetModel();
    m_rowCount.reset();
    endResetModel();
}
