/*
 * Connects a library window to its document and keeps its lists of item oids, item tables and
 * filter browser in step when items change. The set-up makes the command objects, and most of the
 * item methods at the end then simply forward to one of them. After an edit or an addition, the
 * oids are read again from the selected list before the table models reload, and the filter
 * browser and statistics follow. While a quick search is in use, its own result list stands in for
 * the list's oids, so those are mostly left as they are.
 */
#include "window/VLLibraryWindow.h"

#include <QAction>
#include <QApplication>

#include "app/VLDesktopWorkspace.h"
#include "document/VLDocument.h"
#include "model/VLList.h"
#include "widgets/VLBrowser.h"
#include "widgets/VLColoredRowTableView.h"
#include "window/VLFilterBrowserController.h"
#include "window/VLItemCommands.h"
#include "window/VLItemTableModel.h"
#include "window/VLLibraryCommands.h"
#include "window/VLSheetHost.h"

// --- Set-up --------------------------------------------------------------------------------------------

void VLLibraryWindow::setUpCommands()
{
    // Each helper is built from the document or the window by reference, so none of them may be
    // used after the window is gone. A workspace given to setWorkspace() before this call is
    // replaced here.
    m_sheets = std::make_unique<VLSheetHost>(document(), *this);
    m_workspace = std::make_unique<VLDesktopWorkspace>();
    m_itemCommands = std::make_unique<VLItemCommands>(*this, *this, *this);
    m_libraryCommands = std::make_unique<VLLibraryCommands>(*this, *this, *this);
    document().setDocumentWindow(this);
}

void VLLibraryWindow::tearDownCommands()
{
    // Once, when the document closes (which may delete it before the window goes) or the window
    // goes first.
    if (m_commandsDetached)
        return;
    // Set before any work is done, so a second call, from whichever side closes later, returns at
    // the test above and never reaches document().
    m_commandsDetached = true;
    // The document's pointer is cleared only if it still names this window; another window
    // registered in the meantime stays registered.
    if (document().documentWindow() == this)
        document().setDocumentWindow(nullptr);
    disconnect(qApp, nullptr, this, nullptr);
    // An action may have been destroyed before the window. Its QPointer is then null and the entry
    // is skipped.
    for (const QPointer<QAction> &action : std::as_const(m_menuCommands)) {
        if (action)
            disconnect(action, nullptr, this, nullptr);
    }
    m_menuCommands.clear();
}

void VLLibraryWindow::setWorkspace(std::unique_ptr<VLWorkspace> workspace)
{
    // A null workspace is ignored and the present one stays, so m_workspace is never emptied from
    // here.
    if (workspace)
        m_workspace = std::move(workspace);
}

// --- Selections ------------------------------------------------------------------------------------------

QStringList VLLibraryWindow::selectedOids(VLTableView *table) const
{
    // The filtered table shows the browse view's items; the main table what the list view shows.
    const QStringList &oids = table == m_filteredItemsTableView
        ? m_subItemOids
        : (m_quickSearch.usingSearch() ? m_quickSearch.searchedItemOids() : m_listOids);
    QStringList result;
    // Rows are positions in the chosen oid list, and a row past its end is dropped. With three
    // oids and rows 1 and 5 selected, only the oid at position 1 is returned.
    for (int row : selectedRows(table)) {
        if (row < oids.size())
            result.append(oids.at(row));
    }
    return result;
}

// With no list selected, the oids become empty. The indexes go with them, because they belong to
// the oids just replaced.
void VLLibraryWindow::takeInListChange()
{
    const VLList *list = selectedList();
    m_listOids = list ? list->itemOids() : QStringList();
    m_listIndexes.clear();
}

void VLLibraryWindow::takeOutOids(const QSet<QString> &removed)
{
    if (m_quickSearch.usingSearch()) {
        m_quickSearch.searchedItemOidsForWriting()
            = VLItemCommands::withoutOids(m_quickSearch.searchedItemOids(), removed);
        m_searchIndexes.clear();
    }
    // The list's oids are read afresh rather than filtered by the removed set, so an oid that the
    // selected list still holds stays in m_listOids. The list must therefore have dropped the
    // items before this call.
    takeInListChange();
    m_subItemOids = VLItemCommands::withoutOids(m_subItemOids, removed);
    m_subItemIndexes.clear();
}

// --- Item sheets ---------------------------------------------------------------------------------------

void VLLibraryWindow::completeSingleItemEditSheet()
{
    // The detail pane follows the selection, which is restored below. The editor has taken each
    // item it saved into the main caches, so a large library is not gone through again.
    reloadAfterItemEdit(true, MainCaches::AlreadyTakenIn);
}

void VLLibraryWindow::reloadAfterItemEdit(bool keepSelection, MainCaches caches)
{
    VLColoredRowTableView *table = currentItemsTableView();
    // The selection is remembered as row numbers and must be read before the reloads below. It is
    // put back by position once both models have reloaded, not by oid.
    const QList<int> rows = keepSelection ? selectedRows(table) : QList<int>();
    VLDocument &library = document();
    // The main caches come first, since everything below is reloaded from the library's data. A
    // caller that passes AlreadyTakenIn vouches that they are up to date.
    if (caches == MainCaches::Rebuild)
        library.updateMainCaches();
    reloadListTableView();
    if (!m_quickSearch.usingSearch())
        takeInListChange();
    m_itemsModel->reload();
    m_filteredItemsModel->reload();
    if (keepSelection)
        selectItemRows(table, rows);
    refreshFilterBrowser();
    updateItemStatistics();
}

void VLLibraryWindow::completeMultipleEditSheet()
{
    reloadAfterItemEdit(true);
}

// Unlike reloadAfterItemEdit(), this always rebuilds the main caches and does not restore a
// selection.
void VLLibraryWindow::completeAddMultipleItemsSheet()
{
    document().updateMainCaches();
    reloadListTableView();
    if (!m_quickSearch.usingSearch())
        takeInListChange();
    m_itemsModel->reload();
    refreshFilterBrowser();
    m_filteredItemsModel->reload();
    updateItemStatistics();
}

// --- Updates after outside changes ---------------------------------------------------------------------

void VLLibraryWindow::refresh()
{
    if (!m_quickSearch.usingSearch()) {
        const VLList *list = selectedList();
        // Comparing first keeps m_listIndexes when the oids are unchanged. With no list selected,
        // the old oids stay, whereas takeInListChange() would empty them.
        if (list && list->itemOids() != m_listOids)
            takeInListChange();
    }
    m_itemsModel->reload();
}

// Takes the same steps as completeAddMultipleItemsSheet(), but without rebuilding the main caches
// or reloading the list table.
void VLLibraryWindow::doneAddingVideoScannedItem()
{
    if (!m_quickSearch.usingSearch())
        takeInListChange();
    m_itemsModel->reload();
    refreshFilterBrowser();
    m_filteredItemsModel->reload();
    updateItemStatistics();
}

void VLLibraryWindow::refreshFilterBrowser()
{
    VLBrowser *browser = m_filterBrowser->itemBrowser();
    // Only a selection in column 1 or beyond is refreshed; at column 0 or below there is no chosen
    // value to restore.
    if (browser->selectedColumn() <= 0)
        return;
    reselectFilterBrowserRows();
    m_filterBrowser->itemBrowserChanged(browser);
}

void VLLibraryWindow::reselectFilterBrowserRows()
{
    // Selecting the first row and then the remembered ones reloads the value column without losing
    // the place.
    VLBrowser *browser = m_filterBrowser->itemBrowser();
    // Both rows are read before the first selectRow(), which changes the selection. With attribute
    // row 3 and value row 5, the calls select row 0, then row 3 in column 0, then row 5 in column
    // 1. The attribute has to come before the value, because selecting it reloads the value
    // column. A negative row means nothing was selected there and is skipped.
    const int attributeRow = browser->selectedRowInColumn(0);
    const int valueRow = browser->selectedRowInColumn(1);
    browser->selectRow(0, 0);
    if (attributeRow >= 0)
        browser->selectRow(attributeRow, 0);
    if (valueRow >= 0)
        browser->selectRow(valueRow, 1);
}

// --- The item commands --------------------------------------------------------------------------------

QList<int> VLLibraryWindow::selectedRows(VLTableView *table) const
{
    // A static call, so it works without m_itemCommands.
    return VLItemCommands::selectedRows(table);
}

QList<VLItem *> VLLibraryWindow::selectedItems() const
{
    // Needs setUpCommands() to have run, as do the other forwarders below that go through
    // m_itemCommands.
    return m_itemCommands->selectedItems();
}

void VLLibraryWindow::selectItemRows(VLColoredRowTableView *table, const QList<int> &rows)
{
    m_itemCommands->selectItemRows(table, rows);
}

bool VLLibraryWindow::isSmartListSelected() const
{
    return m_itemCommands->isSmartListSelected();
}

bool VLLibraryWindow::currentTableHasSelection() const
{
    return m_itemCommands->currentTableHasSelection();
}

bool VLLibraryWindow::canGetInfo() const
{
    return m_itemCommands->canGetInfo();
}

bool VLLibraryWindow::selectionAllowsSaveAsSmartList() const
{
    return m_itemCommands->selectionAllowsSaveAsSmartList();
}

QString VLLibraryWindow::nextOid(const QString &oid) const
{
    return m_itemCommands->nextOid(oid);
}

QString VLLibraryWindow::previousOid(const QString &oid) const
{
    return m_itemCommands->previousOid(oid);
}

std::optional<QUrl> VLLibraryWindow::urlOfSelectedItem()
{
    return m_itemCommands->urlOfSelectedItem();
}

void VLLibraryWindow::addItem()
{
    m_itemCommands->addItem();
}

void VLLibraryWindow::editItem()
{
    m_itemCommands->editItem();
}

void VLLibraryWindow::getInfo()
{
    m_itemCommands->getInfo();
}

void VLLibraryWindow::addMultipleItems()
{
    m_itemCommands->addMultipleItems();
}

void VLLibraryWindow::playGame()
{
    m_itemCommands->playGame();
}

void VLLibraryWindow::duplicateItems()
{
    m_itemCommands->duplicateItems();
}

void VLLibraryWindow::setItemsToBeLocked(bool locked)
{
    m_itemCommands->setItemsToBeLocked(locked);
}

void VLLibraryWindow::setRatingOfItems(const QVariant &rating)
{
    m_itemCommands->setRatingOfItems(rating);
}

bool VLLibraryWindow::isOpenableLink(const QUrl &url)
{
    return VLItemCommands::isOpenableLink(url);
}

void VLLibraryWindow::copySelectedItemsURLToPasteboard()
{
    m_itemCommands->copySelectedItemsURLToPasteboard();
}

void VLLibraryWindow::openSelectedRowsInBrowser()
{
    m_itemCommands->openSelectedRowsInBrowser();
}

QMessageBox *VLLibraryWindow::removeItemQuestion() const
{
    return m_itemCommands->removeItemQuestion();
}

void VLLibraryWindow::removeItem()
{
    // Acts on whichever item table is current, with force off.
    m_itemCommands->removeSelectedItemRowsInTableView(currentItemsTableView(), false);
}

void VLLibraryWindow::removeSelectedItemRowsInTableView(VLTableView *tableView, bool force)
{
    m_itemCommands->removeSelectedItemRowsInTableView(tableView, force);
}

void VLLibraryWindow::removeSelectedItemsInTableView(VLTableView *tableView, bool force)
{
    m_itemCommands->removeSelectedItemsInTableView(tableView, force);
}

void VLLibraryWindow::deleteSelection()
{
    m_itemCommands->deleteSelection();
}
