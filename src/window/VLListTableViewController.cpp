/*
 * Serves the sidebar's rows straight from the document: no row is stored here, so each request
 * asks the window's document for its lists again. The library takes row 0, which shifts the lists
 * by one against their places in the document. The reading methods and setData() undo that shift
 * themselves, while keys, drags, drops and removals are handed on with the table's own row
 * numbers. After the document's lists change, reload() or refreshRows() has to be called before
 * attached views ask again.
 */
#include "window/VLListTableViewController.h"

#include <algorithm>

#include "document/VLDocument.h"
#include "document/VLDocumentStartState.h"
#include "foundation/StringCategory.h"
#include "model/VLList.h"
#include "model/VLSmartList.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLListProgressView.h"
#include "window/VLLibraryWindowContext.h"

VLListTableViewController::VLListTableViewController(
    VLLibraryWindowContext &window, VLTableViewDataSource &tables, QObject *parent)
    : QAbstractListModel(parent)
    , m_window(window)
    , m_tables(tables)
{
}

// Takes one off the row for the library. With 3 lists, rows 1 to 3 give lists 0 to 2, while row 0,
// row 4 and the -1 of an invalid index give null, so callers test the result instead of the row.
VLList *VLListTableViewController::listAtRow(int row) const
{
    const QList<VLList *> lists = m_window.document().itemLists();
    return row >= 1 && row <= lists.size() ? lists.at(row - 1) : nullptr;
}

void VLListTableViewController::reload()
{
    // The lists have already changed in the document, so nothing stands between the two calls. A
    // reset makes attached views drop their selection and current row; refreshRows() is the one to
    // use when the rows themselves stay.
    beginResetModel();
    endResetModel();
}

void VLListTableViewController::refreshRows()
{
    // The library row exists even without lists, so rowCount() is at least 1 and the last index is
    // valid. Naming no roles tells the views that any of them may have changed.
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

int VLListTableViewController::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, hence 0 under a valid parent; at the top, 3 lists make 4 rows.
    return parent.isValid() ? 0 : int(m_window.document().itemLists().size()) + 1;
}

QVariant VLListTableViewController::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0)
        return {};
    VLDocument &library = m_window.document();
    // A negative count is raised to 0 before the cast, since -1 would become 18446744073709551615
    // as an unsigned number.
    const quint64 total = quint64(std::max<qint64>(0, library.totalItemCount()));
    if (index.row() == 0) {
        switch (role) {
        case Qt::DisplayRole:
            return VLLocalizedString(QStringLiteral("Library"));
        case IsLibraryRole:
            return true;
        case SubtitleRole:
            return library.itemDescriptionStringForCount(library.totalItemCount());
        case CountRole:
        case TotalRole:
            return total;
        default:
            return {};
        }
    }
    VLList *list = listAtRow(index.row());
    if (!list)
        return {};
    switch (role) {
    // Both roles read the same stored name, so the rename editor starts with what the row shows,
    // and setData() compares with that same text.
    case Qt::DisplayRole:
    case Qt::EditRole:
        return list->value(VLList::nameKey).toString();
    case IsLibraryRole:
        return false;
    case IsSmartListRole:
        return dynamic_cast<VLSmartList *>(list) != nullptr;
    case CountRole:
        return quint64(list->count());
    case TotalRole:
        return total;
    case ShareRole:
        // The share is worked out from the same total that TotalRole gives, so a row's bar and its
        // numbers agree.
        return VLListProgressView::percentOfLibrary(quint64(list->count()), total);
    default:
        return {};
    }
}

QVariant VLListTableViewController::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section != 0)
        return {};
    const VLDocumentStartState *start = m_window.document().startState();
    if (role == Qt::DisplayRole)
        return start ? start->listsTitle() : QString();
    // The column's identifier, which a same-named item-table column would follow in width.
    if (role == Qt::UserRole)
        return QStringLiteral("name");
    return {};
}

Qt::ItemFlags VLListTableViewController::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The library row is never dragged; which list may be is the window's to say.
    return index.row() > 0 ? flags | Qt::ItemIsEditable | Qt::ItemIsDragEnabled : flags;
}

bool VLListTableViewController::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The library row and an invalid index both find no list here, so they are refused along with
    // values that are not strings.
    VLList *list = listAtRow(index.row());
    if (role != Qt::EditRole || !list || value.typeId() != QMetaType::QString)
        return false;
    const QString name = value.toString();
    // An unchanged name, or a blank one, leaves the list and the library as they were.
    if (name == list->value(VLList::nameKey).toString() || !VLCategory::containsNonWhitespace(name))
        return false;
    // The window does the renaming and counts lists from 0, hence the shift: row 2 renames list 1.
    m_window.updateListAtIndex(index.row() - 1, name);
    return true;
}

void VLListTableViewController::removeSelectedRowsInTableView(VLTableView *tableView, bool force)
{
    m_tables.removeSelectedRowsInTableView(tableView, force);
}

std::optional<bool> VLListTableViewController::selectionAllowsGetInfo()
{
    const int row = m_window.selectedListRow();
    const QList<VLList *> lists = m_window.document().itemLists();
    // The optional holds a value in every case: true for a smart list, false for the library row,
    // a plain list or a row out of range. The bounds are tested first because at() must not get a
    // position outside the list.
    return row >= 1 && row <= lists.size() && dynamic_cast<VLSmartList *>(lists.at(row - 1));
}

void VLListTableViewController::editSmartList(VLTableView *sender)
{
    Q_UNUSED(sender);
    m_window.editSmartList();
}

VLGradientColorProvider *VLListTableViewController::vlDocument()
{
    // What goes out is the window's colour provider, not the document.
    return m_window.gradientColors();
}

void VLListTableViewController::moveInDirection(const QString &direction, VLTableView *tableView)
{
    m_tables.moveInDirection(direction, tableView);
}

void VLListTableViewController::tabFromView(VLTableView *tableView)
{
    m_tables.tabFromView(tableView);
}

void VLListTableViewController::processTypeAheadString(const QString &typed, VLTableView *tableView)
{
    m_tables.processTypeAheadString(typed, tableView);
}

void VLListTableViewController::editSelectedRowInTableView(VLTableView *tableView)
{
    m_tables.editSelectedRowInTableView(tableView);
}

std::optional<QMimeData *> VLListTableViewController::writeRowsWithIndexes(
    VLTableView *tableView, const QList<int> &rows)
{
    // The rows keep the table's numbering with the library at 0, so they are not positions in the
    // document's lists.
    return m_tables.writeRowsWithIndexes(tableView, rows);
}

void VLListTableViewController::draggingSessionWillBegin(VLTableView *tableView)
{
    m_tables.draggingSessionWillBegin(tableView);
}

void VLListTableViewController::draggingSessionEnded(VLTableView *tableView, Qt::DropAction action)
{
    m_tables.draggingSessionEnded(tableView, action);
}

Qt::DropAction VLListTableViewController::validateDrop(
    VLTableView *tableView, const QMimeData &data, int &row, VLTableDropOperation &operation)
{
    // Row and operation travel on by reference, so a change made by the window's answer reaches
    // the table that asked.
    return m_tables.validateDrop(tableView, data, row, operation);
}

bool VLListTableViewController::acceptDrop(
    VLTableView *tableView, const QMimeData &data, int row, VLTableDropOperation operation)
{
    return m_tables.acceptDrop(tableView, data, row, operation);
}
