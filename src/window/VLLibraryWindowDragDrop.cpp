// The library window's drags and drops: items, lists and filter values between its tables, items
// between library windows, links and codes from other programs, and the window effect of an item
// drag.

#include "window/VLLibraryWindow.h"
#include "window/VLListToolTipTracker.h"

#include <QCursor>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <algorithm>

#include "document/VLDocument.h"
#include "document/VLDocumentCodes.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "model/VLManagedObjectContext.h"
#include "model/VLSmartList.h"
#include "platform/VLTemporaryFolder.h"
#include "widgets/VLBrowser.h"
#include "widgets/VLBrowserMatrix.h"
#include "widgets/VLColoredRowTableView.h"
#include "widgets/VLGradientTableView.h"
#include "widgets/VLPrivateDrag.h"
#include "window/VLFilterBrowserController.h"
#include "window/VLItemEditorSheet.h"
#include "window/VLItemTableModel.h"
#include "window/VLListTableViewController.h"
#include "window/VLSheetHost.h"
#include "window/VLSheetRegistry.h"

namespace {

constexpr int dragCheckMilliseconds = 50;
constexpr double fadedOpacity = 0.3;
const QString dragFolderName = QStringLiteral("VellumoDrag");
const QString dateAddedKey = QStringLiteral("dateAdded");

// Wayland lets no program place or fade its own window; elsewhere the frame follows the pointer.
bool platformMovesWindows()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// A link from another program: its URL, else its text read as one.
QUrl draggedInURL(const QMimeData &data)
{
    if (data.hasUrls() && !data.urls().isEmpty())
        return data.urls().first();
    if (data.hasText() && !data.text().isEmpty())
        return QUrl(data.text());
    return {};
}

// Puts each oid the list does not hold yet at its front, walking the oids from last to first, so
// that the new ones come first in the oids' order. Answers whether any was added.
bool prependMissing(VLList &list, const QStringList &oids)
{
    QStringList held = list.itemOids();
    const qsizetype before = held.size();
    for (auto oid = oids.crbegin(); oid != oids.crend(); ++oid) {
        if (!held.contains(*oid))
            held.prepend(*oid);
    }
    if (held.size() == before)
        return false;
    list.setItemOids(held);
    list.updateListData();
    return true;
}

} // namespace

void VLLibraryWindow::setUpDragAndDrop()
{
    m_dragTimer = new QTimer(this);
    m_dragTimer->setInterval(dragCheckMilliseconds);
    connect(m_dragTimer, &QTimer::timeout, this, &VLLibraryWindow::checkDrag);
    for (VLColoredRowTableView *table : {m_itemsTableView, m_filteredItemsTableView}) {
        table->setDragEnabled(true);
        table->setDragDropMode(QAbstractItemView::DragOnly);
    }
    // Only the main item table takes drops: items of its own, to reorder them.
    m_itemsTableView->setDragDropMode(QAbstractItemView::DragDrop);
    m_itemsTableView->registerForDraggedTypes({VLPrivateDrag::pbType});
    m_itemListsTableView->setDragEnabled(true);
    m_itemListsTableView->setDragDropMode(QAbstractItemView::DragDrop);
    m_itemListsTableView->registerForDraggedTypes(
        {VLPrivateDrag::pbType, QStringLiteral("text/uri-list"), QStringLiteral("text/plain")});
    // The document outlives its window by a moment when it closes.
    document().setDraggedInCodeHandler([window = QPointer<VLLibraryWindow>(this)](const VLDraggedInCode &code) {
        if (window)
            window->openSheetForDraggedInCode(code);
    });
}

// --- The window effect ------------------------------------------------------------------------------------

QRect VLLibraryWindow::shrunkenFrame(const QRect &frame)
{
    return QRect(frame.x() + frame.width() / 4, frame.y() + frame.height() / 4, frame.width() / 2, frame.height() / 2);
}

void VLLibraryWindow::applyDragFrame(const QRect &frame, double opacity)
{
    if (!platformMovesWindows() || !frame.isValid())
        return;
    if (geometry() != frame)
        setGeometry(frame);
    setWindowOpacity(opacity);
}

void VLLibraryWindow::startDragging()
{
    stopDragging();
    m_dragTimer->start();
}

void VLLibraryWindow::checkDrag()
{
    QWidget *content = centralWidget();
    if (!content)
        return;
    const QPoint pointer = m_pointerPosition ? m_pointerPosition() : QCursor::pos();
    if (content->rect().contains(content->mapFromGlobal(pointer)))
        applyDragFrame(m_storedRect, 1.0);
    else
        applyDragFrame(m_storedRectSmall, fadedOpacity);
}

void VLLibraryWindow::stopDragging()
{
    m_dragTimer->stop();
    restoreDragFrame();
}

bool VLLibraryWindow::isDragTimerActive() const
{
    return m_dragTimer && m_dragTimer->isActive();
}

void VLLibraryWindow::restoreDragFrame()
{
    if (m_storedRect.width() > 0)
        applyDragFrame(m_storedRect, 1.0);
}

// --- Writing a drag ------------------------------------------------------------------------------------------

std::optional<QMimeData *> VLLibraryWindow::writeRowsWithIndexes(VLTableView *tableView, const QList<int> &rows)
{
    if (rows.isEmpty())
        return nullptr;
    if (tableView == currentItemsTableView())
        return itemDragData(rows);
    if (tableView == m_itemListsTableView)
        return listDragData(rows);
    return nullptr;
}

QMimeData *VLLibraryWindow::itemDragData(const QList<int> &rows)
{
    const QStringList &shown = displayedOids();
    QStringList oids;
    for (int row : rows) {
        if (row >= 0 && row < shown.size())
            oids.append(shown.at(row));
    }
    if (oids.isEmpty())
        return nullptr;
    QMimeData *data = VLPrivateDrag::mimeDataForItems({document().mediaDragType(), oids}).release();
    // Other programs take the first item's web link.
    if (const VLItem *first = document().itemForOid(oids.first())) {
        const QUrl link = first->urlWithAssociateTag(document().settings().associateTagURLSuffix);
        if (link.isValid() && !link.isEmpty()) {
            data->setUrls({link});
            data->setText(link.toString());
        }
    }
    m_storedRect = geometry();
    m_storedRectSmall = shrunkenFrame(m_storedRect);
    startDragging();
    return data;
}

std::optional<QMimeData *> VLLibraryWindow::listDragData(const QList<int> &rows)
{
    const int row = selectedListRow();
    const QList<VLList *> lists = document().itemLists();
    // Only the shown list is dragged, and never the library.
    if (row < 1 || row > lists.size() || rows.first() != row)
        return nullptr;
    QMimeData *data = VLPrivateDrag::mimeDataForList(row).release();
    if (const auto *smartList = dynamic_cast<const VLSmartList *>(lists.at(row - 1))) {
        // No file promises here: the file is written now, into a folder of its own that goes when
        // the drag ends, and offered by its address.
        removeDraggedSavedSearch();
        const QString drags = VLTemporaryFolder::shared().subfolder(dragFolderName);
        const QString folder
            = drags.isEmpty() ? QString() : QDir(drags).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (!folder.isEmpty() && QDir().mkpath(folder)) {
            m_draggedSavedSearchFolder = folder;
            const QString path = filenameOfSavedSmartFolderFromSmartList(smartList, folder);
            if (!path.isEmpty())
                data->setUrls({QUrl::fromLocalFile(path)});
        }
    }
    return data;
}

void VLLibraryWindow::removeDraggedSavedSearch()
{
    if (m_draggedSavedSearchFolder.isEmpty())
        return;
    QDir(m_draggedSavedSearchFolder).removeRecursively();
    m_draggedSavedSearchFolder.clear();
}

void VLLibraryWindow::draggingSessionWillBegin(VLTableView *tableView)
{
    Q_UNUSED(tableView);
    m_isDragging = true;
    // A list's tip would stand over the rows the drag is aimed at.
    if (m_listToolTips)
        m_listToolTips->dragWillBegin();
}

void VLLibraryWindow::draggingSessionEnded(VLTableView *tableView, Qt::DropAction action)
{
    Q_UNUSED(action);
    m_isDragging = false;
    if (tableView == m_itemsTableView || tableView == m_filteredItemsTableView)
        stopDragging();
    removeDraggedSavedSearch();
}

// --- Sources ---------------------------------------------------------------------------------------------

VLLibraryWindow *VLLibraryWindow::windowOfItemTable(const QWidget *source)
{
    auto *window = source ? qobject_cast<VLLibraryWindow *>(source->window()) : nullptr;
    if (window && (source == window->m_itemsTableView || source == window->m_filteredItemsTableView))
        return window;
    return nullptr;
}

bool VLLibraryWindow::isOwnBrowserMatrix(const QWidget *source) const
{
    if (!dynamic_cast<const VLBrowserMatrix *>(source))
        return false;
    const VLBrowser *browser = m_filterBrowser->itemBrowser();
    for (const QWidget *view = source->parentWidget(); view; view = view->parentWidget()) {
        if (view == browser)
            return true;
    }
    return false;
}

bool VLLibraryWindow::isItemEditorOpen() const
{
    auto *editor = m_sheets->sheet<VLItemEditorSheet>(VLSheetRegistry::itemControllerName(document().itemType()));
    return editor && editor->window() && editor->window()->isVisible();
}

void VLLibraryWindow::openSheetForDraggedInCode(const VLDraggedInCode &code)
{
    // The item editor looks the code up at once and saves what it finds by itself.
    const QString name = code.opensMultipleAdd ? VLSheetRegistry::multipleItemAddControllerName
                                               : VLSheetRegistry::itemControllerName(document().itemType());
    if (code.opensMultipleAdd)
        addMultipleItems();
    else
        addItem();
    VLSheet *sheet = m_sheets->sheetNamed(name);
    if (sheet && sheet->window() && sheet->window()->isVisible())
        sheet->handleDraggedInCode(code.type, code.code);
}

// --- Validating a drop ---------------------------------------------------------------------------------

Qt::DropAction VLLibraryWindow::validateDrop(
    VLTableView *tableView, const QMimeData &data, int &row, VLTableDropOperation &operation)
{
    if (tableView == m_itemsTableView)
        return validateItemTableDrop(row, operation);
    if (tableView == m_itemListsTableView)
        return validateSidebarDrop(data, row, operation);
    return Qt::IgnoreAction;
}

Qt::DropAction VLLibraryWindow::validateItemTableDrop(int row, VLTableDropOperation &operation)
{
    // The items are back over their window.
    restoreDragFrame();
    if (m_quickSearch.usingSearch() || VLPrivateDrag::source() != m_itemsTableView)
        return Qt::IgnoreAction;
    if (row < 0 || !isListViewShown())
        return Qt::IgnoreAction;
    operation = VLTableDropOperation::Above;
    return Qt::CopyAction;
}

Qt::DropAction VLLibraryWindow::validateSidebarDrop(const QMimeData &data, int &row, VLTableDropOperation &operation)
{
    VLGradientTableView *sidebar = m_itemListsTableView;
    const auto refuse = [sidebar] {
        sidebar->setOff();
        return Qt::IgnoreAction;
    };
    if (isItemEditorOpen())
        return refuse();
    QWidget *source = VLPrivateDrag::source();
    if (!source) {
        if (!document().shouldAcceptDraggedInURL(draggedInURL(data)))
            return refuse();
        row = -1;
        operation = VLTableDropOperation::On;
        sidebar->setOn(-1);
        return Qt::CopyAction;
    }
    if (dynamic_cast<VLBrowserMatrix *>(source)) {
        if (!isOwnBrowserMatrix(source) || row < 1)
            return refuse();
        if (operation == VLTableDropOperation::Above) {
            sidebar->setAbove(row);
            return Qt::CopyAction;
        }
        const QList<VLList *> lists = document().itemLists();
        if (row > lists.size() || dynamic_cast<VLSmartList *>(lists.at(row - 1)))
            return refuse();
        sidebar->setOn(row);
        return Qt::CopyAction;
    }
    if (!windowOfItemTable(source)) {
        if (source != sidebar || row < 1)
            return refuse();
        operation = VLTableDropOperation::Above;
        sidebar->setAbove(row);
        return Qt::MoveAction;
    }
    // Items of a library window.
    const QList<VLList *> lists = document().itemLists();
    if (row < 0 || row > lists.size())
        return refuse();
    if (row > 0 && !lists.at(row - 1)->allowsItemDrop())
        return refuse();
    operation = VLTableDropOperation::On;
    sidebar->setOn(row);
    return Qt::CopyAction;
}

// --- Accepting a drop ----------------------------------------------------------------------------------

bool VLLibraryWindow::acceptDrop(VLTableView *tableView, const QMimeData &data, int row, VLTableDropOperation operation)
{
    if (tableView == m_itemsTableView)
        return acceptItemTableDrop(data, row);
    if (tableView == m_itemListsTableView)
        return acceptSidebarDrop(data, row, operation);
    return false;
}

bool VLLibraryWindow::acceptItemTableDrop(const QMimeData &data, int row)
{
    if (!isListViewShown() || VLPrivateDrag::source() != m_itemsTableView || m_quickSearch.usingSearch())
        return false;
    const std::optional<VLPrivateDrag::Items> items = VLPrivateDrag::items(data);
    if (!items || items->mediaDragType != document().mediaDragType())
        return false;
    QStringList &oids = displayedOidsForWriting();
    if (row < 0 || row > oids.size())
        return false;
    QStringList dragged;
    qsizetype smallest = oids.size();
    for (const QString &oid : items->oids) {
        const qsizetype index = oids.indexOf(oid);
        if (!document().itemForOid(oid) || index < 0 || dragged.contains(oid))
            continue;
        dragged.append(oid);
        smallest = std::min(smallest, index);
    }
    if (dragged.isEmpty())
        return false;
    // Each move keeps the drop row pointing between the same two neighbours, so the items end up
    // together in drag order.
    if (smallest >= row)
        std::reverse(dragged.begin(), dragged.end());
    for (const QString &oid : std::as_const(dragged)) {
        const qsizetype index = oids.indexOf(oid);
        if (row < index) {
            oids.removeAt(index);
            oids.insert(row, oid);
        } else {
            oids.insert(row, oid);
            oids.removeAt(index);
        }
    }
    m_listIndexes.clear();
    if (VLList *list = selectedList()) {
        list->setItemOids(oids);
        list->updateListData();
    }
    document().updateChangeCount();
    m_itemsModel->reload();
    m_filteredItemsModel->reload();
    return true;
}

bool VLLibraryWindow::acceptSidebarDrop(const QMimeData &data, int row, VLTableDropOperation operation)
{
    QWidget *source = VLPrivateDrag::source();
    if (!source)
        return document().actOnDraggedInURL(draggedInURL(data));
    if (dynamic_cast<VLBrowserMatrix *>(source))
        return isOwnBrowserMatrix(source) && acceptBrowserValueDrop(data, row, operation);
    if (const std::optional<VLPrivateDrag::Items> items = VLPrivateDrag::items(data)) {
        if (items->mediaDragType != document().mediaDragType() || !windowOfItemTable(source))
            return false;
        return acceptItemsDrop(source, items->oids, row);
    }
    // Lists move only within the sidebar that shows them.
    if (const std::optional<qint64> draggedRow = VLPrivateDrag::listRow(data);
        draggedRow && source == m_itemListsTableView)
        return acceptListMove(*draggedRow, row);
    return false;
}

bool VLLibraryWindow::acceptBrowserValueDrop(const QMimeData &data, int row, VLTableDropOperation operation)
{
    const std::optional<VLPrivateDrag::BrowserValue> value = VLPrivateDrag::browserValue(data);
    VLManagedObjectContext *context = document().managedObjectContext();
    QList<VLList *> lists = document().itemLists();
    if (!value || !context || row < 1 || row > lists.size() + 1)
        return false;
    if (operation == VLTableDropOperation::On) {
        if (row > lists.size() || dynamic_cast<VLSmartList *>(lists.at(row - 1)))
            return false;
        if (prependMissing(*lists.at(row - 1), m_subItemOids))
            document().updateChangeCount();
        return true;
    }
    VLList *list = VLList::createInManagedObjectContext(*context, row - 1);
    list->setValue(VLList::nameKey, value->title);
    prependMissing(*list, m_subItemOids);
    list->updateListData();
    lists.insert(row - 1, list);
    document().setItemLists(lists);
    document().updateListOrderings();
    reloadListTableView();
    document().updateChangeCount();
    return true;
}

bool VLLibraryWindow::acceptItemsDrop(QWidget *source, const QStringList &oids, int row)
{
    VLLibraryWindow *sourceWindow = windowOfItemTable(source);
    VLManagedObjectContext *context = document().managedObjectContext();
    VLList *main = document().mainList();
    const QList<VLList *> lists = document().itemLists();
    if (!sourceWindow || !context || !main || row < 0 || row > lists.size())
        return false;
    VLList *target = row > 0 ? lists.at(row - 1) : nullptr;
    bool changed = false;
    if (sourceWindow == this) {
        if (target) {
            QStringList held = target->itemOids();
            QSet<QString> holding(held.cbegin(), held.cend());
            for (const QString &oid : oids) {
                if (!holding.contains(oid) && document().itemForOid(oid)) {
                    held.append(oid);
                    holding.insert(oid);
                    changed = true;
                }
            }
            if (changed) {
                target->setItemOids(held);
                target->updateListData();
            }
        }
    } else {
        VLDocument &from = sourceWindow->document();
        VLManagedObjectContext *fromContext = from.managedObjectContext();
        const QHash<QString, VLManagedObject *> fromItems = fromContext
            ? fromContext->oidObjectDictionary().value(QStringLiteral("VL") + from.itemType())
            : QHash<QString, VLManagedObject *>();
        QStringList mainOids = main->itemOids();
        QList<VLItem *> copies;
        for (const QString &oid : oids) {
            const auto *item = dynamic_cast<const VLItem *>(fromItems.value(oid));
            VLItem *copy = item ? item->clone(context) : nullptr;
            if (!copy)
                continue;
            copy->setValue(dateAddedKey, QDateTime::currentDateTime());
            context->registerObject(copy->entityName(), copy);
            mainOids.append(copy->oid());
            if (target)
                target->addItem(*copy);
            copies.append(copy);
        }
        if (!copies.isEmpty()) {
            // The main list and the smart lists are written once for all the copies: once per
            // copy, each would be written whole again.
            main->setItemOids(mainOids);
            main->updateListData();
            for (const VLItem *copy : std::as_const(copies))
                document().insertOid(copy->oid());
            document().updateSmartListsWithItems(copies);
            changed = true;
            refresh();
            document().updateMainCaches();
        }
    }
    reloadListTableView();
    updateItemStatistics();
    if (changed) {
        refresh();
        document().updateChangeCount();
    }
    return true;
}

bool VLLibraryWindow::acceptListMove(qint64 draggedRow, int row)
{
    QList<VLList *> lists = document().itemLists();
    // Only a list row moves, to a place between the lists.
    if (draggedRow == row || draggedRow < 1 || draggedRow > lists.size() || row < 1 || row > lists.size() + 1)
        return false;
    VLList *list = lists.at(draggedRow - 1);
    int selected = row;
    if (draggedRow > row) {
        lists.removeAt(draggedRow - 1);
        lists.insert(row - 1, list);
    } else {
        lists.insert(row - 1, list);
        lists.removeAt(draggedRow - 1);
        selected = row - 1;
    }
    document().setItemLists(lists);
    document().updateListOrderings();
    {
        const QSignalBlocker blocker(m_itemListsTableView->selectionModel());
        m_listTableViewController->reload();
    }
    selectListRow(selected);
    document().updateChangeCount();
    return true;
}
