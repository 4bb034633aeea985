// The library window's layouts, the columns shown in its item tables and the Options panel that
// changes them.

#include <QHeaderView>
#include <algorithm>

#include "document/VLDocument.h"
#include "document/VLDocumentColumns.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLNotificationCenter.h"
#include "widgets/VLColoredRowTableView.h"
#include "window/VLItemTableModel.h"
#include "window/VLLibraryWindow.h"
#include "window/VLOptionsController.h"

// makeLayoutCurrent posts this with the layout as its value, before the tables take the new
// columns.
const QString VLOptionsOwner::layoutChangedNotification = QStringLiteral("VLLayoutChanged");

// --- Layouts ---------------------------------------------------------------------------------------------

void VLLibraryWindow::addLayout()
{
    // The change is made on a copy of the document's list, so it counts only once setLayouts gives
    // the copy back; saving comes after that.
    QList<VLLayout> layouts = document().layouts();
    // The columns are taken from the list view's table alone, and the browse view's table has no
    // say in a new layout.
    layouts.append(VLLayout(VLLocalizedString(QStringLiteral("<layout>")), document().fontSize(),
        document().rowHeight(), tableColumns(m_itemsTableView)));
    document().setLayouts(layouts);
    document().saveLayoutArray();
}

void VLLibraryWindow::removeLayoutWithTag(int tag)
{
    QList<VLLayout> layouts = document().layouts();
    // The tag is the layout's index: with three layouts 0 to 2 pass, and another tag changes
    // nothing.
    if (tag < 0 || tag >= layouts.size())
        return;
    layouts.removeAt(tag);
    document().setLayouts(layouts);
    document().saveLayoutArray();
}

void VLLibraryWindow::setLayoutWithTag(int tag)
{
    const QList<VLLayout> layouts = document().layouts();
    if (tag < 0 || tag >= layouts.size())
        return;
    makeLayoutCurrent(layouts.at(tag));
}

bool VLLibraryWindow::canSwitchLayout() const
{
    return !document().layouts().isEmpty();
}

void VLLibraryWindow::switchLayout()
{
    const QList<VLLayout> layouts = document().layouts();
    if (layouts.isEmpty())
        return;
    // With layouts A, B and C and B current, next becomes 1 + 1 = 2, so C follows. With C current
    // the second test fails, next stays 0 and A follows. Without a current layout the first one is
    // taken too.
    qsizetype next = 0;
    if (m_currentLayout) {
        const auto current = std::find_if(layouts.cbegin(), layouts.cend(),
            [this](const VLLayout &layout) { return layout.isSameLayout(*m_currentLayout); });
        // A removed current layout, like the last one, starts the round again.
        if (current != layouts.cend() && current + 1 != layouts.cend())
            next = current - layouts.cbegin() + 1;
    }
    makeLayoutCurrent(layouts.at(next));
}

void VLLibraryWindow::makeLayoutCurrent(const VLLayout &layout)
{
    // Set before the post, so that a listener asking the window at once finds the new layout,
    // although the tables keep their old columns until handleLayout has run.
    m_currentLayout = layout;
    VLNotificationCenter::defaultCenter().post(layoutChangedNotification, QVariant::fromValue(layout));
    handleLayout(layout);
    // The old sort goes with the indicators that handleLayout cleared, so the window keeps no sort
    // that its headers do not show.
    m_sortKeys.clear();
}

void VLLibraryWindow::handleLayout(const VLLayout &layout)
{
    // Sizes are used as stored, even outside the Options panel's ranges.
    document().setFontSize(layout.fontSize());
    // The size goes into the window's display values as well as into the document's font size.
    document().setWindowDisplayValue(VLDocument::fontSizeKey, layout.fontSize());
    updateRowHeight(layout.rowHeight(), false);
    buildColumns(layout.columns());
    // The columns are new: no header shows a sort any more.
    clearSortIndicators();
    // Stored after buildColumns, so that the new layout's columns are kept and not the ones
    // before.
    storeColumns();
    m_itemsTableView->viewport()->update();
    m_filteredItemsTableView->viewport()->update();
}

void VLLibraryWindow::clearSortIndicators()
{
    for (VLColoredRowTableView *table : {m_itemsTableView, m_filteredItemsTableView}) {
        // An empty image takes the indicator away. The count comes from the table's own model, as
        // columns are added to and removed from the two tables separately.
        for (int column = 0; column < modelOfTable(table)->columnCount(); ++column)
            table->setIndicatorImage(QImage(), column);
    }
}

// --- Columns ---------------------------------------------------------------------------------------------

void VLLibraryWindow::removeItemTableColumn(VLColoredRowTableView *table, const QString &identifier)
{
    VLItemTableModel *model = modelOfTable(table);
    const int removed = model->columnForIdentifier(identifier);
    // A column that is not shown is no error: selectNoCheckboxes calls this for the document's
    // whole list of keys and relies on the early return.
    if (removed < 0)
        return;
    // The former value is put back at the end instead of false, so a removal within a larger
    // rebuild does not end that state early.
    const bool wasBuilding = m_isBuildingColumns;
    m_isBuildingColumns = true;
    // The table keeps cells and sort indicators by column number: the columns to the right move
    // one place left with theirs.
    const int count = model->columnCount();
    // Fetched before the shift, which overwrites its place. With five columns and column 1
    // removed, the cells of 2, 3 and 4 move to 1, 2 and 3, and place 4 is then emptied.
    QAbstractItemDelegate *cell = table->itemDelegateForColumn(removed);
    for (int column = removed; column + 1 < count; ++column) {
        table->setItemDelegateForColumn(column, table->itemDelegateForColumn(column + 1));
        table->setIndicatorImage(table->indicatorImageInTableColumn(column + 1), column);
    }
    table->setItemDelegateForColumn(count - 1, nullptr);
    table->setIndicatorImage(QImage(), count - 1);
    // Qt's views do not take ownership of a column's delegate, so the removed one is disposed of
    // here. deleteLater waits for the event loop, in case the delegate is still in use further up
    // the call.
    if (cell)
        cell->deleteLater();
    // The model loses the column after the shift, because the loop counts in the old column
    // numbers.
    model->removeColumnAt(removed);
    m_isBuildingColumns = wasBuilding;
}

void VLLibraryWindow::clickColumnMatrix(int tag, bool on)
{
    const VLDocumentColumns *columns = document().columnTables();
    if (!columns || tag < 0 || tag >= columns->columnKeys().size())
        return;
    const QString &identifier = columns->columnKeys().at(tag);
    const VLColumnDescription *description = columns->column(identifier);
    // A key without a description gets the default width.
    const double width = description ? description->width : VLDocumentColumns::columnWidth;
    for (VLColoredRowTableView *table : {m_itemsTableView, m_filteredItemsTableView}) {
        // Each table is asked for itself, so a column already there is not added twice and the
        // tables agree afterwards even if they differed before.
        const bool shown = modelOfTable(table)->columnForIdentifier(identifier) >= 0;
        if (on && !shown)
            addItemTableColumn(table, identifier, width);
        else if (!on && shown)
            removeItemTableColumn(table, identifier);
    }
    storeColumns();
}

void VLLibraryWindow::selectAllCheckboxes()
{
    const VLDocumentColumns *columns = document().columnTables();
    if (!columns)
        return;
    for (const QString &identifier : columns->columnKeys()) {
        const VLColumnDescription *description = columns->column(identifier);
        for (VLColoredRowTableView *table : {m_itemsTableView, m_filteredItemsTableView}) {
            // Columns already shown are left alone, so this adds the missing ones without
            // rebuilding the rest.
            if (modelOfTable(table)->columnForIdentifier(identifier) < 0)
                addItemTableColumn(
                    table, identifier, description ? description->width : VLDocumentColumns::columnWidth);
        }
    }
    storeColumns();
}

void VLLibraryWindow::selectNoCheckboxes()
{
    const VLDocumentColumns *columns = document().columnTables();
    if (!columns)
        return;
    for (const QString &identifier : columns->columnKeys()) {
        for (VLColoredRowTableView *table : {m_itemsTableView, m_filteredItemsTableView})
            removeItemTableColumn(table, identifier);
    }
    storeColumns();
}

// --- The Options panel -----------------------------------------------------------------------------------

VLOptionsController *VLLibraryWindow::optionsController() const
{
    return m_optionsController;
}

void VLLibraryWindow::toggleOptionsPanel()
{
    // The connection is made in the same branch as the panel, so there is one for a panel and
    // later toggles do not add more.
    if (!m_optionsController) {
        m_optionsController = new VLOptionsController(*this, *this, this);
        // The panel goes with its library; it hears the closing itself, as the window stops hearing
        // the document then.
        connect(&document(), &VLDocument::closing, m_optionsController, &QWidget::hide);
    }
    if (m_optionsController->isVisible())
        m_optionsController->close();
    else
        m_optionsController->showWindow();
}
