/*
 * Makes the list tables of an editor and carries out adding, removing, editing and dragging of
 * their rows. Each table gets its own model and cell delegate, found again through hashes keyed by
 * the table, while this object serves as data source for them all. User actions arrive here, are
 * checked against m_editable, and go to the table's model, which changes the shared working copy
 * and calls m_makeDirty. A drag passes through writeRowsWithIndexes(), validateDrop() and
 * acceptDrop() in turn, and the last two both check that the drag began in the same table.
 */
#include "editor/VLEditorListTables.h"

#include <QHeaderView>
#include <QMimeData>

#include "editor/VLEditorListCell.h"
#include "editor/VLEditorListHeaderView.h"
#include "editor/VLEditorListModel.h"
#include "widgets/VLPrivateDrag.h"
#include "widgets/VLStandardGradientTableView.h"

namespace {

constexpr int popUpColumnWidth = 76;
constexpr int rowNumberColumnWidth = 28;

} // namespace

VLEditorListTables::VLEditorListTables(
    QVariantMap &workingCopy, std::function<bool()> editable, std::function<void()> makeDirty, QObject *parent)
    : QObject(parent)
    , m_workingCopy(workingCopy)
    , m_editable(std::move(editable))
    , m_makeDirty(std::move(makeDirty))
{
}

VLStandardGradientTableView *VLEditorListTables::addTable(const VLEditorTableDescription &description, QWidget *parent)
{
    auto *table = new VLStandardGradientTableView(parent);
    table->setObjectName(description.tableView);
    // Model and delegate are made for this table alone, and the model is its child, so it goes
    // when the table goes. The model gets m_makeDirty as its callback for edits, which is how a
    // typed cell marks the item dirty.
    auto *model = new VLEditorListModel(m_workingCopy, description, m_editable, m_makeDirty, table);
    auto *cell = new VLEditorListCell(table);
    table->setModel(model);
    table->setItemDelegate(cell);
    table->setDataSource(this);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    table->setDragEnabled(true);
    table->setDragDropMode(QAbstractItemView::DragDrop);
    table->setDefaultDropAction(Qt::CopyAction);
    // The drag type is the description's own, so tables with different types do not take each
    // other's rows.
    table->registerForDraggedTypes({VLPrivateDrag::mimeTypeForDragType(description.drag.dragType)});
    table->setUsesGradientSelection(true);
    if (description.headerFontSize > 0) {
        auto *titles = new VLEditorListHeaderView(description.headerFontSize, table);
        // The header is replaced before the columns are sized below; sizes set on the old header
        // would go with it.
        table->setHorizontalHeader(titles);
        if (description.headerHeight > 0)
            titles->setFixedHeight(description.headerHeight);
    } else {
        table->horizontalHeader()->hide();
    }
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->verticalHeader()->setDefaultSectionSize(18);
    // Text columns share the width; a number or a pop-up keeps its own.
    QHeaderView *header = table->horizontalHeader();
    // The model must be set by now: a header has no sections to size until its model gives it
    // columns.
    for (int column = 0; column < int(description.columns.size()); ++column) {
        switch (description.columns.at(column).kind) {
        case VLEditorTableColumn::Kind::Text:
            header->setSectionResizeMode(column, QHeaderView::Stretch);
            break;
        case VLEditorTableColumn::Kind::PopUp:
            header->setSectionResizeMode(column, QHeaderView::Fixed);
            header->resizeSection(column, popUpColumnWidth);
            break;
        case VLEditorTableColumn::Kind::RowNumber:
            header->setSectionResizeMode(column, QHeaderView::Fixed);
            header->resizeSection(column, rowNumberColumnWidth);
            break;
        }
    }
    m_tables.append(table);
    m_models.insert(table, model);
    m_cells.insert(table, cell);
    return table;
}

VLStandardGradientTableView *VLEditorListTables::tableView(const QString &outlet) const
{
    // Outlet names should differ within a sheet, since the first table with the name is answered.
    for (VLStandardGradientTableView *table : m_tables) {
        if (table->objectName() == outlet)
            return table;
    }
    return nullptr;
}

VLEditorListModel *VLEditorListTables::model(const VLTableView *tableView) const
{
    // A table that was not made by addTable(), or a null one, gives null; the methods below rely
    // on that to ignore foreign tables.
    return m_models.value(tableView);
}

VLEditorListCell *VLEditorListTables::cell(const VLTableView *tableView) const
{
    return m_cells.value(tableView);
}

const VLEditorTableDescription *VLEditorListTables::description(const VLTableView *tableView) const
{
    const VLEditorListModel *listModel = model(tableView);
    // The pointer leads into the model's own copy and is valid as long as the model.
    return listModel ? &listModel->description() : nullptr;
}

int VLEditorListTables::firstEditableColumnForTableView(const VLTableView *tableView) const
{
    const VLEditorTableDescription *found = description(tableView);
    return found ? found->firstEditableColumn : 0;
}

void VLEditorListTables::addObject(const QVariant &element, VLTableView *tableView)
{
    VLEditorListModel *listModel = model(tableView);
    if (!listModel || !m_editable())
        return;
    // The order matters: the row must exist before it can be selected, and the current index is
    // set before the editor opens so that selection and editor stand on the same row.
    tableView->clearSelection();
    listModel->append(element);
    const int row = listModel->rowCount() - 1;
    tableView->selectRow(row);
    const QModelIndex index = listModel->index(row, firstEditableColumnForTableView(tableView));
    tableView->setCurrentIndex(index);
    tableView->setFocus();
    tableView->edit(index);
}

void VLEditorListTables::addRow(VLTableView *tableView)
{
    const VLEditorTableDescription *found = description(tableView);
    if (!found)
        return;
    // Columns without an entry key add nothing. Columns for name and role give a dictionary with
    // both entries empty; a list of texts leaves the dictionary empty, and a plain empty text is
    // added instead.
    QVariantMap entries;
    for (const VLEditorTableColumn &column : found->columns) {
        if (!column.entryKey.isEmpty())
            entries.insert(column.entryKey, QString(QLatin1String("")));
    }
    addObject(entries.isEmpty() ? QVariant(QString(QLatin1String(""))) : QVariant(entries), tableView);
}

void VLEditorListTables::removeObject(VLTableView *tableView)
{
    VLEditorListModel *listModel = model(tableView);
    const int row = tableView ? tableView->selectedRow() : -1;
    if (!listModel || row < 0 || !m_editable())
        return;
    listModel->removeAt(row);
    // The view moves its current row up when the last goes; the sheet leaves no row selected then.
    tableView->clearSelection();
    // With three rows, removing row 1 selects the row that was 2 and is now 1; removing row 2
    // leaves two rows, so nothing is selected.
    if (row < listModel->rowCount())
        tableView->selectRow(row);
}

void VLEditorListTables::reloadData()
{
    for (VLEditorListModel *listModel : std::as_const(m_models))
        listModel->reload();
}

void VLEditorListTables::commitEditing()
{
    for (VLStandardGradientTableView *table : std::as_const(m_tables))
        table->commitEditing();
}

void VLEditorListTables::setEnabled(bool enabled)
{
    for (VLStandardGradientTableView *table : std::as_const(m_tables)) {
        if (!enabled)
            commitEditing();
        // The triggers decide whether the user can open a cell editor. Selecting rows stays
        // possible in both states.
        table->setEditTriggers(enabled ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                       : QAbstractItemView::NoEditTriggers);
    }
}

std::optional<QMimeData *> VLEditorListTables::writeRowsWithIndexes(VLTableView *tableView, const QList<int> &rows)
{
    const VLEditorTableDescription *found = description(tableView);
    // The refusal is an optional that holds a null pointer, which is not the same as an empty
    // optional.
    if (!found || rows.isEmpty() || !m_editable())
        return nullptr;
    // One row travels, the first.
    return VLPrivateDrag::mimeDataForTableRow(found->drag, rows.first()).release();
}

Qt::DropAction VLEditorListTables::validateDrop(
    VLTableView *tableView, const QMimeData &data, int &row, VLTableDropOperation &operation)
{
    Q_UNUSED(data);
    // A row moves only within its own table: a drag from another table, of this sheet or of another
    // window's, is not taken even when it has the same type.
    if (!description(tableView) || VLPrivateDrag::source() != tableView || row < 0 || !m_editable())
        return Qt::IgnoreAction;
    // A drop aimed at a row itself is turned into one above it, since a list element cannot hold
    // another.
    operation = VLTableDropOperation::Above;
    return Qt::CopyAction;
}

bool VLEditorListTables::acceptDrop(
    VLTableView *tableView, const QMimeData &data, int row, VLTableDropOperation operation)
{
    Q_UNUSED(operation);
    const VLEditorTableDescription *found = description(tableView);
    // The checks of validateDrop() are made again, because edits may have been refused since the
    // drag passed over the table.
    if (!found || VLPrivateDrag::source() != tableView || !m_editable())
        return false;
    // The payload comes from outside the table: a row it names that the list does not hold is
    // refused before it reaches the list.
    const std::optional<qint64> source = VLPrivateDrag::tableRow(data, found->drag);
    VLEditorListModel *listModel = model(tableView);
    // The row is compared at its full 64 bits before it is narrowed to int, so a number too large
    // for int cannot wrap round to a row that exists.
    if (!source || *source >= listModel->rowCount())
        return false;
    // move() checks both positions against the list once more and answers false when nothing
    // moves.
    return listModel->move(int(*source), row);
}

void VLEditorListTables::removeSelectedRowsInTableView(VLTableView *tableView, bool force)
{
    Q_UNUSED(force);
    removeObject(tableView);
}

void VLEditorListTables::editSelectedRowInTableView(VLTableView *tableView)
{
    const int row = tableView->selectedRow();
    if (row < 0 || !m_editable())
        return;
    // Only reached with a selected row; the editor opens in the same column as for a new row.
    tableView->edit(model(tableView)->index(row, firstEditableColumnForTableView(tableView)));
}
