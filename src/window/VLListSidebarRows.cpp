/*
 * Lays one widget over each row of the sidebar and keeps these in step with the model. Model
 * changes run fill(), which refills the rows and ends in place(); scrolling, resized headers and
 * viewport events need only place(). Both work on m_views, where entry n belongs to row n and
 * turns null if its widget is destroyed elsewhere. The widgets are children of the sidebar's
 * viewport.
 */
#include "window/VLListSidebarRows.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

#include "model/VLList.h"
#include "widgets/VLGradientTableView.h"
#include "widgets/VLLibraryListTableCellView.h"
#include "widgets/VLListTableCellView.h"
#include "widgets/VLNamedImages.h"
#include "window/VLListTableViewController.h"

namespace {

constexpr int iconSide = 27;

// A row view lies over its row, under any editor, without taking the table's clicks, keys or drags.
template <typename View> View *rowView(QList<QPointer<QWidget>> &views, int row, QWidget *viewport)
{
    // Padding with nulls makes the index valid before it is read below.
    while (views.size() <= row)
        views.append(nullptr);
    // A view of the wanted type is reused. One of the other type, as when a list's row becomes the
    // library's, is deleted and replaced.
    if (auto *shown = qobject_cast<View *>(views.at(row).data()))
        return shown;
    delete views.at(row).data();
    auto *made = new View(viewport);
    made->setAttribute(Qt::WA_TransparentForMouseEvents);
    made->setFocusPolicy(Qt::NoFocus);
    // A focus policy does not pass down to child widgets, so each one is set.
    for (QWidget *part : made->template findChildren<QWidget *>())
        part->setFocusPolicy(Qt::NoFocus);
    made->lower();
    // A child added to a parent that is already visible stays hidden until it is shown.
    made->show();
    views[row] = made;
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
    // The signals carry different arguments; a lambda taking none can serve them all.
    const auto refill = [this] { fill(); };
    connect(&rows, &QAbstractItemModel::modelReset, this, refill);
    connect(&rows, &QAbstractItemModel::rowsInserted, this, refill);
    connect(&rows, &QAbstractItemModel::rowsRemoved, this, refill);
    connect(&rows, &QAbstractItemModel::rowsMoved, this, refill);
    connect(&rows, &QAbstractItemModel::layoutChanged, this, refill);
    connect(&rows, &QAbstractItemModel::dataChanged, this, refill);
    const auto replace = [this] { place(); };
    connect(sidebar.verticalScrollBar(), &QScrollBar::valueChanged, this, replace);
    connect(sidebar.horizontalScrollBar(), &QScrollBar::valueChanged, this, replace);
    connect(sidebar.verticalHeader(), &QHeaderView::sectionResized, this, replace);
    connect(sidebar.horizontalHeader(), &QHeaderView::sectionResized, this, replace);
    m_viewport = sidebar.viewport();
    m_viewport->installEventFilter(this);
    fill();
}

QWidget *VLListSidebarRows::viewForRow(int row) const
{
    return row >= 0 && row < m_views.size() ? m_views.at(row).data() : nullptr;
}

void VLListSidebarRows::fill()
{
    using Controller = VLListTableViewController;
    const int count = m_rows.rowCount();
    // Surplus views go from the end, so the remaining entries keep their row numbers; going from 5
    // rows to 3 deletes entries 4 and 3.
    while (m_views.size() > count)
        delete m_views.takeLast().data();
    for (int row = 0; row < count; ++row) {
        const QModelIndex index = m_rows.index(row, 0);
        if (index.data(Controller::IsLibraryRole).toBool()) {
            rowView<VLLibraryListTableCellView>(m_views, row, m_sidebar.viewport())
                ->injectSubtitle(index.data(Controller::SubtitleRole).toString());
            continue;
        }
        const VLList *list = m_rows.listAtRow(row);
        const QString icon = index.data(Controller::IsSmartListRole).toBool() ? QStringLiteral("iconSmartList")
                                                                              : QStringLiteral("iconList");
        // A row without a list gets an empty oid. The last argument is one less than the row, so
        // row 3 passes 2.
        rowView<VLListTableCellView>(m_views, row, m_sidebar.viewport())
            ->injectDocument(&m_document, list ? list->oid() : QString(),
                VLNamedImages::image(icon, QSize(iconSide, iconSide), m_sidebar.devicePixelRatioF()),
                index.data(Qt::DisplayRole).toString(), index.data(Controller::ShareRole).toDouble(),
                index.data(Controller::CountRole).toULongLong(), row - 1);
    }
    // New views have no position yet, and reused ones may have moved.
    place();
}

bool VLListSidebarRows::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        place();
    // The event is only observed; returning false lets the viewport handle it as usual.
    return false;
}

void VLListSidebarRows::place()
{
    for (int row = 0; row < m_views.size(); ++row) {
        QWidget *view = m_views.at(row);
        if (!view)
            continue;
        // visualRect() answers in viewport coordinates, which are also those of the views' parent,
        // so no conversion is needed. An invalid rectangle hides the view.
        const QRect rect = m_sidebar.visualRect(m_rows.index(row, 0));
        view->setGeometry(rect);
        view->setVisible(rect.isValid() && !m_sidebar.isRowHidden(row));
    }
}
