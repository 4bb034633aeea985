/*
 * Carries out the commands on the selected items of the library window: opening sheets,
 * duplicating, setting values, following links and removing. Selected rows are translated to items
 * through the displayed oids, so the two must agree when a command starts. Changes go to the
 * document's lists and objects first, then to its caches and smart lists, and last to the table
 * models and the sidebar. The context supplies the tables and the selection, and the owner
 * supplies sheets and takes over refreshes after a change. Many commands act only while their
 * table is the key one.
 */
#include "window/VLItemCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QMimeData>
#include <algorithm>

#include "app/VLWorkspace.h"
#include "document/VLDocument.h"
#include "foundation/VLSharedTexts.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "model/VLManagedObjectContext.h"
#include "model/VLSmartList.h"
#include "platform/VLLocalizedString.h"
#include "widgets/AlertCategory.h"
#include "widgets/VLColoredRowTableView.h"
#include "widgets/VLGradientTableView.h"
#include "window/VLBatchSheet.h"
#include "window/VLGameSheet.h"
#include "window/VLItemCommandsOwner.h"
#include "window/VLItemEditorSheet.h"
#include "window/VLItemTableModel.h"
#include "window/VLLibraryWindowContext.h"
#include "window/VLListTableViewController.h"
#include "window/VLQuickSearch.h"
#include "window/VLSheetHost.h"
#include "window/VLSheetRegistry.h"

VLItemCommands::VLItemCommands(VLLibraryWindowContext &context, VLItemCommandsOwner &owner, QWidget &window)
    : m_context(context)
    , m_owner(owner)
    , m_window(window)
{
}

VLDocument &VLItemCommands::document() const
{
    return m_context.document();
}

// --- Selections ------------------------------------------------------------------------------------------

QList<int> VLItemCommands::selectedRows(VLTableView *table)
{
    QList<int> rows;
    if (!table)
        return rows;
    for (const QModelIndex &index : table->selectionModel()->selectedRows())
        rows.append(index.row());
    // Qt promises no order for the selected rows. Callers rely on ascending rows, some of them by
    // reversing the list.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<VLItem *> VLItemCommands::selectedItems() const
{
    QList<VLItem *> items;
    const QStringList &oids = m_context.displayedOids();
    for (int row : selectedRows(m_context.currentItemsTableView())) {
        // A row past the displayed oids is skipped, and so is an oid the document does not know,
        // so the result can be shorter than the selection.
        if (row >= oids.size())
            continue;
        if (VLItem *item = document().itemForOid(oids.at(row)))
            items.append(item);
    }
    return items;
}

bool VLItemCommands::isSmartListSelected() const
{
    const int row = m_context.selectedListRow();
    const QList<VLList *> lists = document().itemLists();
    // Sidebar row 0 is not one of itemLists(), so row 3 stands for lists.at(2). The last valid row
    // therefore equals the size of the list.
    return row >= 1 && row <= lists.size() && dynamic_cast<VLSmartList *>(lists.at(row - 1));
}

bool VLItemCommands::currentTableHasSelection() const
{
    VLColoredRowTableView *table = m_context.currentItemsTableView();
    return table && table->selectionModel()->hasSelection();
}

// Replaces the table's selection by the given rows. Rows the model no longer has are dropped, and
// an empty list clears the selection.
void VLItemCommands::selectItemRows(VLColoredRowTableView *table, const QList<int> &rows)
{
    QItemSelection selection;
    VLItemTableModel *model = m_context.modelOfTable(table);
    for (int row : rows) {
        if (row >= 0 && row < model->rowCount())
            selection.select(model->index(row, 0), model->index(row, 0));
    }
    // Only column 0 is put into the selection; the Rows flag widens it to whole rows.
    table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QString VLItemCommands::nextOid(const QString &oid) const
{
    const QStringList &oids = m_context.displayedOids();
    // An empty or unknown oid gives -1, so like the last oid it has no next one and the answer is
    // empty.
    const qsizetype index = oid.isEmpty() ? -1 : oids.indexOf(oid);
    return index >= 0 && index + 1 < oids.size() ? oids.at(index + 1) : QString();
}

QString VLItemCommands::previousOid(const QString &oid) const
{
    const QStringList &oids = m_context.displayedOids();
    const qsizetype index = oid.isEmpty() ? -1 : oids.indexOf(oid);
    // Being greater than 0 rules out both the first oid and one that was not found.
    return index > 0 ? oids.at(index - 1) : QString();
}

// Where the item table is key, the items alone decide and the sidebar is not asked. One item is
// enough even if it is locked; several qualify only when none of them is locked.
bool VLItemCommands::canGetInfo() const
{
    VLColoredRowTableView *table = m_context.currentItemsTableView();
    if (table && table->isKey()) {
        const QList<VLItem *> items = selectedItems();
        if (items.size() <= 1)
            return items.size() == 1;
        return std::none_of(items.cbegin(), items.cend(), [](const VLItem *item) { return item->isLocked(); });
    }
    return m_owner.itemListsTableView()->isKey() && isSmartListSelected();
}

bool VLItemCommands::selectionAllowsSaveAsSmartList() const
{
    return m_owner.itemListsTableView()->isKey() && isSmartListSelected();
}

std::optional<QUrl> VLItemCommands::urlOfSelectedItem() const
{
    const QUrl url = selectedItemURL();
    // An empty address becomes no value, so callers need one test only.
    return url.isEmpty() ? std::nullopt : std::optional<QUrl>(url);
}

// Empty unless the item table is key and its selected row still has a known item.
QUrl VLItemCommands::selectedItemURL() const
{
    VLColoredRowTableView *table = m_context.currentItemsTableView();
    if (!table || !table->isKey())
        return {};
    const int row = table->selectedRow();
    if (row < 0 || row >= m_context.displayedOids().size())
        return {};
    const VLItem *item = document().itemForOid(m_context.displayedOids().at(row));
    return item ? item->urlWithAssociateTag(document().settings().associateTagURLSuffix) : QUrl();
}

// --- Item sheets ---------------------------------------------------------------------------------------

void VLItemCommands::addItem()
{
    openItemEditor(nullptr);
}

// Opens the editor for an item, or for a new one when the item is null. Does nothing when the
// registry has no editor for the document's item type.
void VLItemCommands::openItemEditor(VLItem *item)
{
    auto *editor
        = m_owner.sheets().sheet<VLItemEditorSheet>(VLSheetRegistry::itemControllerName(document().itemType()));
    if (!editor)
        return;
    editor->clear();
    // The editor gets functions rather than fixed oids, so each step to a neighbour follows the
    // order displayed at that moment.
    editor->handleNeighbourOids(
        [this](const QString &oid) { return nextOid(oid); }, [this](const QString &oid) { return previousOid(oid); });
    editor->handleCacheDictionary(document().cacheDictionary());
    // The order differs on purpose between the branches: an existing item is handed over after the
    // editor is prepared, whereas a new one needs the adding state set before that.
    if (item) {
        editor->prepareToOpen();
        editor->handleItem(item);
        editor->handleIsAdding(false);
    } else {
        editor->handleIsAdding(true);
        editor->prepareToOpen();
    }
    m_owner.sheets().run(editor, [this, editor](int result) {
        // Items saved while the editor was open have already changed, so the window is brought up
        // to date even when the sheet ends with Cancel.
        if (result == 1 || editor->hasSavedSinceOpening())
            m_owner.completeSingleItemEditSheet();
    });
}

void VLItemCommands::editItem()
{
    const QList<VLItem *> items = selectedItems();
    if (items.isEmpty())
        return;
    // One item opens the full editor; two or more go to the batch sheet together.
    if (items.size() == 1) {
        openItemEditor(items.first());
        return;
    }
    auto *sheet
        = m_owner.sheets().sheet<VLBatchSheet>(VLSheetRegistry::multipleEditControllerName(document().itemType()));
    if (!sheet)
        return;
    sheet->clear();
    sheet->handleItems(items);
    sheet->handleCacheDictionary(document().cacheDictionary());
    // No selected row (-1) is passed as row 0.
    sheet->handleSelectedListRow(std::max(0, m_context.selectedListRow()));
    m_owner.sheets().run(sheet, [this](int result) {
        if (result == 1)
            m_owner.completeMultipleEditSheet();
    });
}

// The key table decides: with the sidebar active only a smart list can be edited, and the item
// selection is ignored.
void VLItemCommands::getInfo()
{
    if (m_owner.itemListsTableView()->isKey()) {
        if (isSmartListSelected())
            m_context.editSmartList();
        return;
    }
    editItem();
}

void VLItemCommands::addMultipleItems()
{
    auto *sheet = m_owner.sheets().sheet<VLBatchSheet>(VLSheetRegistry::multipleItemAddControllerName);
    if (!sheet)
        return;
    sheet->clear();
    m_owner.sheets().run(sheet, [this](int result) {
        if (result == 1)
            m_owner.completeAddMultipleItemsSheet();
    });
}

void VLItemCommands::playGame()
{
    auto *game = m_owner.sheets().sheet<VLGameSheet>(VLSheetRegistry::gameControllerName);
    if (!game)
        return;
    game->reset();
    m_owner.sheets().run(game);
}

// --- Changing the selected items -------------------------------------------------------------------------

void VLItemCommands::duplicateItems()
{
    // Copies each selected item, registers the copy and puts it into the main list and, where one
    // is shown, the selected list. The rows are gathered in a first pass and inserted afterwards,
    // so the displayed oids stay unchanged while they are being read.
    VLManagedObjectContext *context = document().managedObjectContext();
    VLList *mainList = document().mainList();
    VLColoredRowTableView *table = m_context.currentItemsTableView();
    if (!context || !mainList || !table)
        return;
    QList<int> rows = selectedRows(table);
    if (rows.isEmpty())
        return;
    // From the highest row down, so that each insertion leaves the rows still to copy in place.
    std::reverse(rows.begin(), rows.end());
    // A search counts only in the list view; in the filter view it is ignored.
    const bool searching = m_context.isListViewShown() && m_owner.quickSearch().usingSearch();
    // Stays null for the main library in row 0, during a search and in the filter view. In these
    // cases the copies enter no list but the main one.
    VLList *shownList = m_context.isListViewShown() && !searching && m_context.selectedListRow() >= 1
        ? m_context.selectedList()
        : nullptr;
    // A reference to the owner's own oids, so the insertion below changes what the tables show.
    QStringList &displayed = m_owner.displayedOidsForWriting();
    const QString entity = document().itemEntityName();
    QList<VLItem *> copies;
    // Put in where they belong all at once: one by one, each copy would move every oid after it,
    // which made duplicating many items in a large library quadratic.
    QList<VLSharedTexts::Insertion> intoDisplayed;
    QList<VLSharedTexts::Insertion> intoLists;
    for (int row : rows) {
        if (row >= displayed.size())
            continue;
        const VLItem *source = document().itemForOid(displayed.at(row));
        VLItem *copy = source ? source->clone(context) : nullptr;
        if (!copy)
            continue;
        // Registered under the item entity before the lists take the oid, so the oid can be
        // resolved when they are shown.
        context->registerObject(entity, copy);
        const VLSharedTexts::Insertion insertion {row, copy->oid()};
        // The displayed oids are changed directly only in a search or in the filter view. In the
        // plain list view takeInListChange() below brings them in, and inserting here as well
        // would show each copy twice.
        if (!shownList && (searching || !m_context.isListViewShown()))
            intoDisplayed << insertion;
        intoLists << insertion;
        copies << copy;
    }
    VLSharedTexts::insert(displayed, intoDisplayed);
    // The lists grow in place, their holders letting go meanwhile: a copy costs the same in a large
    // library as in a small one.
    mainList->insertItemOids(intoLists);
    if (shownList)
        shownList->insertItemOids(intoLists);
    document().updateSmartListsWithItems(copies);
    // The copies count in the browser's and the statistics line's figures as the items entered do.
    document().updateMainCachesWithNewItems(copies);
    // When no source could be cloned, the document is not marked as changed.
    if (!copies.isEmpty())
        document().updateChangeCount();
    if (m_context.isListViewShown() && !searching)
        m_owner.takeInListChange();
    else
        m_owner.displayedIndexesForWriting().clear();
    m_context.modelOfTable(m_context.itemsTableView())->reload();
    m_context.modelOfTable(m_context.filteredItemsTableView())->reload();
    m_owner.reloadListTableView();
    m_owner.updateItemStatistics();
}

// Sets one attribute on each selected item and stamps it as modified. Both the lock and the rating
// commands go through here, so their refreshes are the same.
void VLItemCommands::setValueOfSelectedItems(const QString &key, const QVariant &value)
{
    QList<VLItem *> items = selectedItems();
    std::reverse(items.begin(), items.end());
    // Taken once, so that all items of one command carry the same modification time.
    const QDateTime now = QDateTime::currentDateTime();
    for (VLItem *item : std::as_const(items)) {
        item->setValue(key, value);
        item->setValue(VLAttributeKey::dateModified, now);
        // The document and the smart lists are told after both values are set, so a smart list
        // asking for either one sees the new state.
        document().updateOid(item->oid());
        document().updateSmartListsWithItem(item);
    }
    VLDocument &library = document();
    // The caches are renewed once after the loop rather than for each item, and before the filter
    // browser reads its counts from them.
    library.updateMainCaches();
    library.updateSubCaches(std::max(0, m_context.selectedListRow()));
    // The rows stay selected, as the same items stay where they are.
    VLColoredRowTableView *table = m_context.currentItemsTableView();
    // Read before the models reload and put back afterwards, because a reload may lose the
    // selection.
    const QList<int> rows = selectedRows(table);
    m_context.modelOfTable(m_context.itemsTableView())->reload();
    m_owner.refreshFilterBrowser();
    m_context.modelOfTable(m_context.filteredItemsTableView())->reload();
    selectItemRows(table, rows);
    library.updateChangeCount();
}

void VLItemCommands::setItemsToBeLocked(bool locked)
{
    setValueOfSelectedItems(VLAttributeKey::lockedFlag, locked);
}

void VLItemCommands::setRatingOfItems(const QVariant &rating)
{
    bool isNumber = false;
    const int value = rating.toInt(&isNumber);
    VLColoredRowTableView *table = m_context.currentItemsTableView();
    // Only whole ratings from 0 to 5 on a key table go through. A 7, a text that is no number and
    // an invalid value are ignored without a message.
    if (!rating.isValid() || !isNumber || value < 0 || value > 5 || !table || !table->isKey())
        return;
    // The converted number is stored, so a rating given as the text "3" is kept as the integer 3.
    setValueOfSelectedItems(VLAttributeKey::rating, value);
    m_owner.listTableViewController()->refreshRows();
}

// --- Links --------------------------------------------------------------------------------------------------

bool VLItemCommands::isOpenableLink(const QUrl &url)
{
    // A link needs a host as well as a web scheme: a mailto or file address is refused, and so is
    // an http address without a host.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void VLItemCommands::copySelectedItemsURLToPasteboard()
{
    const QUrl url = selectedItemURL();
    if (url.isEmpty())
        return;
    // The clipboard takes ownership of the data. It holds both a link and plain text, so text
    // fields can paste it too.
    auto *data = new QMimeData;
    data->setUrls({url});
    data->setText(url.toString());
    QGuiApplication::clipboard()->setMimeData(data);
}

void VLItemCommands::openSelectedRowsInBrowser()
{
    const QString tag = document().settings().associateTagURLSuffix;
    QList<QUrl> links;
    // Remembers that a link was refused, which tells this case from items that have no link at
    // all.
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
    const int opened = links.isEmpty() ? 0 : m_owner.workspace().openURLs(links);
    // The warning appears only when nothing opened although there was a link. With two web links
    // opened and one refused there is no message, nor is there one when no item has a link.
    if (opened == 0 && (skipped || !links.isEmpty())) {
        QMessageBox *warning
            = VLCategory::warningAlertWithTitle(VLLocalizedString(QStringLiteral("The links could not be opened.")),
                VLLocalizedString(QStringLiteral("Only web links (http and https) are opened.")), &m_window);
        // open() returns at once, so the box has to delete itself when closed.
        warning->setAttribute(Qt::WA_DeleteOnClose);
        warning->open();
    }
}

// --- Removing items ----------------------------------------------------------------------------------------

QMessageBox *VLItemCommands::removeItemQuestion() const
{
    return m_removeItemQuestion;
}

// Decides whether to ask first. Unforced, a smart list gives up nothing, and an ordinary list
// drops the items without a question because they stay in the library. Removal from the library
// itself, by force or from row 0, waits for the user's answer.
void VLItemCommands::removeSelectedItemRowsInTableView(VLTableView *tableView, bool force)
{
    if (!tableView || tableView != m_context.currentItemsTableView())
        return;
    if (isSmartListSelected() && !force)
        return;
    if (!force && m_context.selectedListRow() >= 1) {
        removeSelectedItemsInTableView(tableView, false);
        return;
    }
    // Kept for the answer, which compares them with the selection of that moment.
    const QStringList oids = m_owner.selectedOids(tableView);
    if (oids.isEmpty())
        return;
    const bool one = selectedRows(tableView).size() == 1;
    // Only one question is kept, so an earlier one still open gives way to the new one.
    if (m_removeItemQuestion)
        m_removeItemQuestion->deleteLater();
    m_removeItemQuestion = VLCategory::destructiveWarningAlertWithTitle(
        VLLocalizedString(one ? QStringLiteral("Remove Item") : QStringLiteral("Remove Items")),
        VLLocalizedString(one
                ? QStringLiteral("Are you sure you want to remove the selected item from your library?")
                : QStringLiteral("Are you sure you want to remove the selected items from your library?")),
        &m_window);
    m_removeItemQuestion->setAttribute(Qt::WA_DeleteOnClose);
    // The box does not block, so the table could be destroyed before the answer; the guarded
    // pointer is then null.
    QPointer<VLTableView> table = tableView;
    connect(m_removeItemQuestion, &QMessageBox::finished, this, [this, table, oids, force](int answer) {
        m_removeItemQuestion = nullptr;
        // The selection may have changed while the question was open: only what was asked about goes.
        if (answer != QMessageBox::Yes || !table || m_owner.selectedOids(table) != oids)
            return;
        removeSelectedItemsInTableView(table, force);
    });
    m_removeItemQuestion->open();
}

// Removes the selected items without asking. By force or in row 0 they leave every list and are
// deleted; in another list only their membership ends.
void VLItemCommands::removeSelectedItemsInTableView(VLTableView *tableView, bool force)
{
    VLDocument &library = document();
    VLList *mainList = library.mainList();
    // Copied first, because the steps below change the displayed oids that the selection refers
    // to.
    const QStringList oids = m_owner.selectedOids(tableView);
    if (oids.isEmpty() || !mainList)
        return;
    // Asked once for every oid of every list: a search through the selection each time would make
    // removing many items from a large library quadratic.
    const QSet<QString> removed(oids.cbegin(), oids.cend());
    const int listRow = m_context.selectedListRow();
    if (force || listRow < 1) {
        // The lists let go of the oids before the objects are deleted, so no list is left naming
        // an item that is gone.
        for (VLList *list : library.itemLists()) {
            list->setItemOids(withoutOids(list->itemOids(), removed));
            list->updateListData();
        }
        mainList->setItemOids(withoutOids(mainList->itemOids(), removed));
        mainList->updateListData();
        library.deleteOids(oids);
        if (VLManagedObjectContext *context = library.managedObjectContext()) {
            for (const QString &oid : oids) {
                // An oid that was not registered gives null and is passed over.
                if (VLManagedObject *item = context->unregisterObject(library.itemEntityName(), oid))
                    context->deleteObject(item);
            }
        }
    } else if (VLList *list = m_context.selectedList(); list && !m_owner.quickSearch().usingSearch()) {
        // While searching, the hits are what the view is based on: the list itself keeps the items.
        list->setItemOids(withoutOids(list->itemOids(), removed));
        list->updateListData();
    }
    // The displayed rows lose the oids in each case, even where a search left the list itself
    // untouched.
    m_owner.takeOutOids(removed);
    // The caches must be renewed before the browser and the tables read them again below.
    library.updateMainCaches();
    library.updateSubCaches(std::max(0, listRow));
    m_context.modelOfTable(m_context.itemsTableView())->reload();
    // With the filter result now empty, the browser's rows are selected anew before the filtered
    // table reloads.
    if (m_owner.subItemOids().isEmpty())
        m_owner.reselectFilterBrowserRows();
    m_context.modelOfTable(m_context.filteredItemsTableView())->reload();
    m_owner.listTableViewController()->refreshRows();
    m_owner.updateItemStatistics();
    library.updateChangeCount();
}

QStringList VLItemCommands::withoutOids(QStringList oids, const QSet<QString> &removed)
{
    // The list came in by value, so the caller's own list is unchanged. The remaining oids keep
    // their order.
    oids.removeIf([&removed](const QString &oid) { return removed.contains(oid); });
    return oids;
}

// Sends the delete command to the sidebar or to the item table, whichever is key. Row 0 of the
// sidebar cannot be removed, and items shown by a smart list are left alone. The owner does the
// removing in both cases, unforced, so its own rules still apply.
void VLItemCommands::deleteSelection()
{
    const int row = m_context.selectedListRow();
    if (m_owner.itemListsTableView()->isKey() && row >= 1 && row <= document().itemLists().size()) {
        m_owner.removeSelectedRowsInTableView(m_owner.itemListsTableView(), false);
        return;
    }
    VLColoredRowTableView *table = m_context.currentItemsTableView();
    if (!table || !table->isKey() || isSmartListSelected() || !table->selectionModel()->hasSelection())
        return;
    m_owner.removeSelectedRowsInTableView(table, false);
}
