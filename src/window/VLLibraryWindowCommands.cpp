#include "window/VLLibraryWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QMimeData>
#include <QSet>
#include <algorithm>

#include "app/VLDesktopWorkspace.h"
#include "document/VLDocument.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "model/VLManagedObjectContext.h"
#include "model/VLSmartList.h"
#include "platform/VLLocalizedString.h"
#include "widgets/AlertCategory.h"
#include "widgets/VLBrowser.h"
#include "widgets/VLColoredRowTableView.h"
#include "widgets/VLGradientTableView.h"
#include "window/VLBatchSheet.h"
#include "window/VLFilterBrowserController.h"
#include "window/VLGameSheet.h"
#include "window/VLItemEditorSheet.h"
#include "window/VLItemTableModel.h"
#include "window/VLListTableViewController.h"
#include "window/VLSheetHost.h"
#include "window/VLSheetRegistry.h"

namespace {

// A copy to put into a list of oids after the row of its source.
struct Insertion
{
    int row = 0;
    QString oid;
};

// The oids with each insertion's oid after its row, the insertions given from the highest row down
// (a row past the end appends, in that order). Made in one pass: put in one by one, each copy would
// move every oid after it, which made duplicating many items in a large library quadratic.
QStringList withInsertions(const QStringList &oids, const QList<Insertion> &insertions)
{
    if (insertions.isEmpty())
        return oids;
    QStringList result;
    result.reserve(oids.size() + insertions.size());
    auto lowest = insertions.crbegin();
    for (qsizetype index = 0; index < oids.size(); ++index) {
        result << oids.at(index);
        for (; lowest != insertions.crend() && lowest->row <= index; ++lowest)
            result << lowest->oid;
    }
    for (auto pastEnd = insertions.cbegin(); pastEnd != lowest.base(); ++pastEnd)
        result << pastEnd->oid;
    return result;
}

} // namespace

// --- Set-up --------------------------------------------------------------------------------------------

void VLLibraryWindow::setUpCommands()
{
    m_sheets = std::make_unique<VLSheetHost>(document(), *this);
    m_workspace = std::make_unique<VLDesktopWorkspace>();
    document().setDocumentWindow(this);
}

void VLLibraryWindow::tearDownCommands()
{
    // Once, when the document closes (which may delete it before the window goes) or the window
    // goes first.
    if (m_commandsDetached)
        return;
    m_commandsDetached = true;
    if (document().documentWindow() == this)
        document().setDocumentWindow(nullptr);
    disconnect(qApp, nullptr, this, nullptr);
    for (const QPointer<QAction> &action : std::as_const(m_menuCommands)) {
        if (action)
            disconnect(action, nullptr, this, nullptr);
    }
    m_menuCommands.clear();
}

void VLLibraryWindow::setWorkspace(std::unique_ptr<VLWorkspace> workspace)
{
    if (workspace)
        m_workspace = std::move(workspace);
}

// --- Selections ------------------------------------------------------------------------------------------

QList<int> VLLibraryWindow::selectedRows(VLTableView *table) const
{
    QList<int> rows;
    if (!table)
        return rows;
    for (const QModelIndex &index : table->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

QStringList VLLibraryWindow::selectedOids(VLTableView *table) const
{
    // The filtered table shows the browse view's items; the main table what the list view shows.
    const QStringList &oids = table == m_filteredItemsTableView
        ? m_subItemOids
        : (m_quickSearch.usingSearch() ? m_quickSearch.searchedItemOids() : m_listOids);
    QStringList result;
    for (int row : selectedRows(table)) {
        if (row < oids.size())
            result.append(oids.at(row));
    }
    return result;
}

QList<VLItem *> VLLibraryWindow::selectedItems() const
{
    QList<VLItem *> items;
    const QStringList &oids = displayedOids();
    for (int row : selectedRows(currentItemsTableView())) {
        if (row >= oids.size())
            continue;
        if (VLItem *item = document().itemForOid(oids.at(row)))
            items.append(item);
    }
    return items;
}

bool VLLibraryWindow::isSmartListSelected() const
{
    const int row = selectedListRow();
    const QList<VLList *> lists = document().itemLists();
    return row >= 1 && row <= lists.size() && dynamic_cast<VLSmartList *>(lists.at(row - 1));
}

bool VLLibraryWindow::currentTableHasSelection() const
{
    VLColoredRowTableView *table = currentItemsTableView();
    return table && table->selectionModel()->hasSelection();
}

void VLLibraryWindow::selectItemRows(VLColoredRowTableView *table, const QList<int> &rows)
{
    QItemSelection selection;
    VLItemTableModel *model = modelOfTable(table);
    for (int row : rows) {
        if (row >= 0 && row < model->rowCount())
            selection.select(model->index(row, 0), model->index(row, 0));
    }
    table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void VLLibraryWindow::takeInListChange()
{
    const VLList *list = selectedList();
    m_listOids = list ? list->itemOids() : QStringList();
    m_listIndexes.clear();
}

QString VLLibraryWindow::nextOid(const QString &oid) const
{
    const QStringList &oids = displayedOids();
    const qsizetype index = oid.isEmpty() ? -1 : oids.indexOf(oid);
    return index >= 0 && index + 1 < oids.size() ? oids.at(index + 1) : QString();
}

QString VLLibraryWindow::previousOid(const QString &oid) const
{
    const QStringList &oids = displayedOids();
    const qsizetype index = oid.isEmpty() ? -1 : oids.indexOf(oid);
    return index > 0 ? oids.at(index - 1) : QString();
}

bool VLLibraryWindow::canGetInfo() const
{
    VLColoredRowTableView *table = currentItemsTableView();
    if (table && table->isKey()) {
        const QList<VLItem *> items = selectedItems();
        if (items.size() <= 1)
            return items.size() == 1;
        return std::none_of(items.cbegin(), items.cend(), [](const VLItem *item) { return item->isLocked(); });
    }
    return m_itemListsTableView->isKey() && isSmartListSelected();
}

bool VLLibraryWindow::selectionAllowsSaveAsSmartList() const
{
    return m_itemListsTableView->isKey() && isSmartListSelected();
}

std::optional<QUrl> VLLibraryWindow::urlOfSelectedItem()
{
    const QUrl url = selectedItemURL();
    return url.isEmpty() ? std::nullopt : std::optional<QUrl>(url);
}

QUrl VLLibraryWindow::selectedItemURL() const
{
    VLColoredRowTableView *table = currentItemsTableView();
    if (!table || !table->isKey())
        return {};
    const int row = table->selectedRow();
    if (row < 0 || row >= displayedOids().size())
        return {};
    const VLItem *item = document().itemForOid(displayedOids().at(row));
    return item ? item->urlWithAssociateTag(document().settings().associateTagURLSuffix) : QUrl();
}

// --- Item sheets ---------------------------------------------------------------------------------------

void VLLibraryWindow::addItem()
{
    openItemEditor(nullptr);
}

void VLLibraryWindow::openItemEditor(VLItem *item)
{
    auto *editor = m_sheets->sheet<VLItemEditorSheet>(VLSheetRegistry::itemControllerName(document().itemType()));
    if (!editor)
        return;
    editor->clear();
    editor->handleNeighbourOids([this](const QString &oid) { return nextOid(oid); },
        [this](const QString &oid) { return previousOid(oid); });
    editor->handleCacheDictionary(document().cacheDictionary());
    if (item) {
        editor->prepareToOpen();
        editor->handleItem(item);
        editor->handleIsAdding(false);
    } else {
        editor->handleIsAdding(true);
        editor->prepareToOpen();
    }
    m_sheets->run(editor, [this, editor](int result) {
        if (result == 1 || editor->hasSavedSinceOpening())
            completeSingleItemEditSheet();
    });
}

void VLLibraryWindow::editItem()
{
    const QList<VLItem *> items = selectedItems();
    if (items.isEmpty())
        return;
    if (items.size() == 1) {
        openItemEditor(items.first());
        return;
    }
    auto *sheet = m_sheets->sheet<VLBatchSheet>(VLSheetRegistry::multipleEditControllerName(document().itemType()));
    if (!sheet)
        return;
    sheet->clear();
    sheet->handleItems(items);
    sheet->handleCacheDictionary(document().cacheDictionary());
    m_sheets->run(sheet, [this](int result) {
        if (result == 1)
            reloadAfterItemEdit(true);
    });
}

void VLLibraryWindow::getInfo()
{
    if (m_itemListsTableView->isKey()) {
        if (isSmartListSelected())
            editSmartList();
        return;
    }
    editItem();
}

void VLLibraryWindow::completeSingleItemEditSheet()
{
    // The detail pane follows the selection, which is restored below. The editor has taken each
    // item it saved into the main caches, so a large library is not gone through again.
    reloadAfterItemEdit(true, MainCaches::AlreadyTakenIn);
}

void VLLibraryWindow::reloadAfterItemEdit(bool keepSelection, MainCaches caches)
{
    VLColoredRowTableView *table = currentItemsTableView();
    const QList<int> rows = keepSelection ? selectedRows(table) : QList<int>();
    VLDocument &library = document();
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

void VLLibraryWindow::addMultipleItems()
{
    auto *sheet = m_sheets->sheet<VLBatchSheet>(VLSheetRegistry::multipleItemAddControllerName);
    if (!sheet)
        return;
    sheet->clear();
    m_sheets->run(sheet, [this](int result) {
        if (result == 1)
            completeAddMultipleItemsSheet();
    });
}

void VLLibraryWindow::playGame()
{
    auto *game = m_sheets->sheet<VLGameSheet>(VLSheetRegistry::gameControllerName);
    if (!game)
        return;
    game->reset();
    m_sheets->run(game);
}

// --- Changing the selected items -------------------------------------------------------------------------

void VLLibraryWindow::duplicateItems()
{
    VLManagedObjectContext *context = document().managedObjectContext();
    VLList *mainList = document().mainList();
    VLColoredRowTableView *table = currentItemsTableView();
    if (!context || !mainList || !table)
        return;
    QList<int> rows = selectedRows(table);
    if (rows.isEmpty())
        return;
    // From the highest row down, so that each insertion leaves the rows still to copy in place.
    std::reverse(rows.begin(), rows.end());
    const bool searching = isListViewShown() && m_quickSearch.usingSearch();
    VLList *shownList = isListViewShown() && !searching && selectedListRow() >= 1 ? selectedList() : nullptr;
    QStringList &displayed = displayedOidsForWriting();
    const QString entity = document().itemEntityName();
    QList<VLItem *> copies;
    QList<Insertion> intoDisplayed;
    QList<Insertion> intoLists;
    for (int row : rows) {
        if (row >= displayed.size())
            continue;
        const VLItem *source = document().itemForOid(displayed.at(row));
        VLItem *copy = source ? source->clone(context) : nullptr;
        if (!copy)
            continue;
        context->registerObject(entity, copy);
        const Insertion insertion {row, copy->oid()};
        if (!shownList && (searching || !isListViewShown()))
            intoDisplayed << insertion;
        intoLists << insertion;
        copies << copy;
    }
    displayed = withInsertions(displayed, intoDisplayed);
    mainList->setItemOids(withInsertions(mainList->itemOids(), intoLists));
    mainList->updateListData();
    if (shownList) {
        shownList->setItemOids(withInsertions(shownList->itemOids(), intoLists));
        shownList->updateListData();
    }
    document().updateSmartListsWithItems(copies);
    if (!copies.isEmpty())
        document().updateChangeCount();
    if (searching)
        m_searchIndexes.clear();
    else if (isListViewShown())
        takeInListChange();
    else
        m_subItemIndexes.clear();
    m_itemsModel->reload();
    m_filteredItemsModel->reload();
    reloadListTableView();
    updateItemStatistics();
}

void VLLibraryWindow::setValueOfSelectedItems(const QString &key, const QVariant &value)
{
    QList<VLItem *> items = selectedItems();
    std::reverse(items.begin(), items.end());
    const QDateTime now = QDateTime::currentDateTime();
    for (VLItem *item : std::as_const(items)) {
        item->setValue(key, value);
        item->setValue(VLAttributeKey::dateModified, now);
        document().updateOid(item->oid());
        document().updateSmartListsWithItem(item);
    }
    VLDocument &library = document();
    library.updateMainCaches();
    library.updateSubCaches(std::max(0, selectedListRow()));
    // The rows stay selected, as the same items stay where they are.
    VLColoredRowTableView *table = currentItemsTableView();
    const QList<int> rows = selectedRows(table);
    m_itemsModel->reload();
    refreshFilterBrowser();
    m_filteredItemsModel->reload();
    selectItemRows(table, rows);
    library.updateChangeCount();
}

void VLLibraryWindow::setItemsToBeLocked(bool locked)
{
    setValueOfSelectedItems(VLAttributeKey::lockedFlag, locked);
}

void VLLibraryWindow::setRatingOfItems(const QVariant &rating)
{
    bool isNumber = false;
    const int value = rating.toInt(&isNumber);
    VLColoredRowTableView *table = currentItemsTableView();
    if (!rating.isValid() || !isNumber || value < 0 || value > 5 || !table || !table->isKey())
        return;
    setValueOfSelectedItems(VLAttributeKey::rating, value);
    m_listTableViewController->refreshRows();
}

// --- Links --------------------------------------------------------------------------------------------------

bool VLLibraryWindow::isOpenableLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void VLLibraryWindow::copySelectedItemsURLToPasteboard()
{
    const QUrl url = selectedItemURL();
    if (url.isEmpty())
        return;
    auto *data = new QMimeData;
    data->setUrls({url});
    data->setText(url.toString());
    QGuiApplication::clipboard()->setMimeData(data);
}

void VLLibraryWindow::openSelectedRowsInBrowser()
{
    const QString tag = document().settings().associateTagURLSuffix;
    QList<QUrl> links;
    bool skipped = false;
    for (const VLItem *item : selectedItems()) {
        const QUrl url = item->urlWithAssociateTag(tag);
        if (url.isEmpty())
            continue;
        // A stored link is data from outside: only web pages are handed to the desktop.
        if (isOpenableLink(url))
            links.append(url);
        else
            skipped = true;
    }
    const int opened = links.isEmpty() ? 0 : m_workspace->openURLs(links);
    if (opened == 0 && (skipped || !links.isEmpty())) {
        QMessageBox *warning
            = VLCategory::warningAlertWithTitle(VLLocalizedString(QStringLiteral("The links could not be opened.")),
                VLLocalizedString(QStringLiteral("Only web links (http and https) are opened.")), this);
        warning->setAttribute(Qt::WA_DeleteOnClose);
        warning->open();
    }
}

// --- Removing items ----------------------------------------------------------------------------------------

QMessageBox *VLLibraryWindow::removeItemQuestion() const
{
    return m_removeItemQuestion;
}

void VLLibraryWindow::removeItem()
{
    removeSelectedItemRowsInTableView(currentItemsTableView(), false);
}

void VLLibraryWindow::removeSelectedItemRowsInTableView(VLTableView *tableView, bool force)
{
    if (!tableView || tableView != currentItemsTableView())
        return;
    if (isSmartListSelected() && !force)
        return;
    if (!force && selectedListRow() >= 1) {
        removeSelectedItemsInTableView(tableView, false);
        return;
    }
    const QStringList oids = selectedOids(tableView);
    if (oids.isEmpty())
        return;
    const bool one = selectedRows(tableView).size() == 1;
    if (m_removeItemQuestion)
        m_removeItemQuestion->deleteLater();
    m_removeItemQuestion = VLCategory::destructiveWarningAlertWithTitle(
        VLLocalizedString(one ? QStringLiteral("Remove Item") : QStringLiteral("Remove Items")),
        VLLocalizedString(one
                ? QStringLiteral("Are you sure you want to remove the selected item from your library?")
                : QStringLiteral("Are you sure you want to remove the selected items from your library?")),
        this);
    m_removeItemQuestion->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<VLTableView> table = tableView;
    connect(m_removeItemQuestion, &QMessageBox::finished, this, [this, table, oids, force](int answer) {
        m_removeItemQuestion = nullptr;
        // The selection may have changed while the question was open: only what was asked about goes.
        if (answer != QMessageBox::Yes || !table || selectedOids(table) != oids)
            return;
        removeSelectedItemsInTableView(table, force);
    });
    m_removeItemQuestion->open();
}

void VLLibraryWindow::removeSelectedItemsInTableView(VLTableView *tableView, bool force)
{
    VLDocument &library = document();
    VLList *mainList = library.mainList();
    const QStringList oids = selectedOids(tableView);
    if (oids.isEmpty() || !mainList)
        return;
    // Asked once for every oid of every list: a search through the selection each time would make
    // removing many items from a large library quadratic.
    const QSet<QString> removed(oids.cbegin(), oids.cend());
    const auto without = [&removed](QStringList list) {
        list.removeIf([&removed](const QString &oid) { return removed.contains(oid); });
        return list;
    };
    const int listRow = selectedListRow();
    if (force || listRow < 1) {
        for (VLList *list : library.itemLists()) {
            list->setItemOids(without(list->itemOids()));
            list->updateListData();
        }
        if (m_quickSearch.usingSearch()) {
            m_quickSearch.searchedItemOidsForWriting() = without(m_quickSearch.searchedItemOids());
            m_searchIndexes.clear();
        }
        mainList->setItemOids(without(mainList->itemOids()));
        mainList->updateListData();
        library.deleteOids(oids);
        if (VLManagedObjectContext *context = library.managedObjectContext()) {
            for (const QString &oid : oids) {
                if (VLManagedObject *item = context->unregisterObject(library.itemEntityName(), oid))
                    context->deleteObject(item);
            }
        }
    } else if (m_quickSearch.usingSearch()) {
        // A search's hits are what the view is based on: the list itself keeps the items.
        m_quickSearch.searchedItemOidsForWriting() = without(m_quickSearch.searchedItemOids());
        m_searchIndexes.clear();
    } else if (VLList *list = selectedList()) {
        list->setItemOids(without(list->itemOids()));
        list->updateListData();
    }
    takeInListChange();
    m_subItemOids = without(m_subItemOids);
    m_subItemIndexes.clear();
    library.updateMainCaches();
    library.updateSubCaches(std::max(0, listRow));
    m_itemsModel->reload();
    if (m_subItemOids.isEmpty())
        reselectFilterBrowserRows();
    m_filteredItemsModel->reload();
    m_listTableViewController->refreshRows();
    updateItemStatistics();
    library.updateChangeCount();
}

void VLLibraryWindow::deleteSelection()
{
    const int row = selectedListRow();
    if (m_itemListsTableView->isKey() && row >= 1 && row <= document().itemLists().size()) {
        removeSelectedRowsInTableView(m_itemListsTableView, false);
        return;
    }
    VLColoredRowTableView *table = currentItemsTableView();
    if (!table || !table->isKey() || isSmartListSelected() || !table->selectionModel()->hasSelection())
        return;
    removeSelectedRowsInTableView(table, false);
}

// --- Updates after outside changes ---------------------------------------------------------------------

void VLLibraryWindow::refresh()
{
    if (!m_quickSearch.usingSearch()) {
        const VLList *list = selectedList();
        if (list && list->itemOids() != m_listOids)
            takeInListChange();
    }
    m_itemsModel->reload();
}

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
    const int attributeRow = browser->selectedRowInColumn(0);
    const int valueRow = browser->selectedRowInColumn(1);
    browser->selectRow(0, 0);
    if (attributeRow >= 0)
        browser->selectRow(attributeRow, 0);
    if (valueRow >= 0)
        browser->selectRow(valueRow, 1);
}
