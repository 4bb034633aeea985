#include "window/VLListSidebarRows.h"

#include "model/VLList.h"
#include "widgets/VLGradientTableView.h"
#include "widgets/VLLibraryListTableCellView.h"
#include "widgets/VLListTableCellView.h"
#include "widgets/VLNamedImages.h"
#include "window/VLListTableViewController.h"

namespace {

constexpr int iconSide = 27;

// A row view lies over its row without taking the table's clicks, keys or drags.
template <typename View> View *rowView(VLGradientTableView &sidebar, const QModelIndex &index)
{
    if (auto *shown = qobject_cast<View *>(sidebar.indexWidget(index)))
        return shown;
    auto *made = new View;
    made->setAttribute(Qt::WA_TransparentForMouseEvents);
    made->setFocusPolicy(Qt::NoFocus);
    for (QWidget *part : made->template findChildren<QWidget *>())
        part->setFocusPolicy(Qt::NoFocus);
    sidebar.setIndexWidget(index, made);
    return made;
}

} // namespace

VLListSidebarRows::VLListSidebarRows(
    VLGradientTableView &sidebar, VLListTableViewController &rows, VLListCellDocument &document)
    : QObject(&sidebar)
    , m_sidebar(sidebar)
    , m_rows(rows)
    , m_document(document)
{
    const auto refill = [this] { fill(); };
    connect(&rows, &QAbstractItemModel::modelReset, this, refill);
    connect(&rows, &QAbstractItemModel::rowsInserted, this, refill);
    connect(&rows, &QAbstractItemModel::rowsRemoved, this, refill);
    connect(&rows, &QAbstractItemModel::rowsMoved, this, refill);
    connect(&rows, &QAbstractItemModel::layoutChanged, this, refill);
    connect(&rows, &QAbstractItemModel::dataChanged, this, refill);
    fill();
}

void VLListSidebarRows::fill()
{
    using Controller = VLListTableViewController;
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        const QModelIndex index = m_rows.index(row, 0);
        if (index.data(Controller::IsLibraryRole).toBool()) {
            rowView<VLLibraryListTableCellView>(m_sidebar, index)
                ->injectSubtitle(index.data(Controller::SubtitleRole).toString());
            continue;
        }
        const VLList *list = m_rows.listAtRow(row);
        const QString icon = index.data(Controller::IsSmartListRole).toBool() ? QStringLiteral("iconSmartList")
                                                                              : QStringLiteral("iconList");
        rowView<VLListTableCellView>(m_sidebar, index)
            ->injectDocument(&m_document, list ? list->oid() : QString(),
                VLNamedImages::image(icon, QSize(iconSide, iconSide), m_sidebar.devicePixelRatioF()),
                index.data(Qt::DisplayRole).toString(), index.data(Controller::ShareRole).toDouble(),
                index.data(Controller::CountRole).toULongLong(), row - 1);
    }
}
