/*
 * Carries out the drags and drops of one library window: it packs dragged rows into mime data,
 * judges where a drop may land, and then changes the lists or items. A drag passes from
 * writeRowsWithIndexes through validateDrop to acceptDrop, and draggingSessionEnded clears up
 * after it. Both drop stages branch on the table under the pointer and on the widget VLPrivateDrag
 * names as the source, where no source means the drag came from another program. Sidebar row 0
 * stands for the library and row n for itemLists().at(n - 1), so list code subtracts one
 * throughout. An item drag also stores the window's frame, which a timer shrinks and restores as
 * the pointer leaves and returns.
 */
#include "window/VLLibraryDragDrop.h"

#include <QCursor>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QMainWindow>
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
#include "window/VLLibraryDragDropOwner.h"
#include "window/VLLibraryWindowContext.h"
#include "window/VLListTableViewController.h"
#include "window/VLListToolTipTracker.h"
#include "window/VLQuickSearch.h"
#include "window/VLSheetHost.h"
#include "window/VLSheetRegistry.h"

namespace {

// The pointer is polled at this interval, 20 times a second, for as long as an item drag runs.
constexpr int dragCheckMilliseconds = 50;
// Opacity of the shrunken window while the pointer is outside its content; back inside, it returns
// to 1.0.
constexpr double fadedOpacity = 0.3;
const QString dragFolderName = QStringLiteral("VellumoDrag");
const QString dateAddedKey = QStringLiteral("dateAdded");

// Wayland lets no program place or fade its own window; elsewhere the frame follows the pointer.
bool platformMovesWindows()
{
    // A prefix test, so that variants such as wayland-egl count as Wayland too.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// A link from another program: its URL, else its text read as one.
QUrl draggedInURL(const QMimeData &data)
{
    // URLs win over text, and only the first one is used, however many the drag carries.
    if (data.hasUrls() && !data.urls().isEmpty())
        return data.urls().first();
    if (data.hasText() && !data.text().isEmpty())
        return QUrl(data.text());
    // With neither URL nor text the answer is an empty QUrl, which callers hand on to the document
    // to judge.
    return {};
}

// Puts each oid the list does not hold yet at its front, walking the oids from last to first, so
// that the new ones come first in the oids' order. Answers whether any was added.
bool prependMissing(VLList &list, const QStringList &oids)
{
    // Works on a copy and writes it back once. With X held and A, B given, B goes in front first
    // and then A, leaving A, B, X; an oid already held keeps its place.
    QStringList held = list.itemOids();
    const qsizetype before = held.size();
    for (auto oid = oids.crbegin(); oid != oids.crend(); ++oid) {
        if (!held.contains(*oid))
            held.prepend(*oid);
    }
    // Oids are only ever added here, so an equal size means nothing changed and the list need not
    // be written.
    if (held.size() == before)
        return false;
    list.setItemOids(held);
    list.updateListData();
    return true;
}

} // namespace

// The context, owner and window are kept as references, so they must outlive this object. Both
// item tables start as drag sources only, and the main one is then widened to take drops as well.
VLLibraryDragDrop::VLLibraryDragDrop(
    VLLibraryWindowContext &context, VLLibraryDragDropOwner &owner, QMainWindow &window, const Views &views)
    : m_context(context)
    , m_owner(owner)
    , m_window(window)
    , m_views(views)
{
    m_dragTimer.setInterval(dragCheckMilliseconds);
    connect(&m_dragTimer, &QTimer::timeout, this, &VLLibraryDragDrop::checkDrag);
    for (VLColoredRowTableView *table : {m_views.itemsTable, m_views.filteredItemsTable}) {
        table->setDragEnabled(true);
        table->setDragDropMode(QAbstractItemView::DragOnly);
    }
    // Only the main item table takes drops: items of its own, to reorder them.
    m_views.itemsTable->setDragDropMode(QAbstractItemView::DragDrop);
    // Only the private type is registered here, whereas the sidebar below also takes URLs and
    // plain text, the two forms draggedInURL reads.
    m_views.itemsTable->registerForDraggedTypes({VLPrivateDrag::pbType});
    m_views.sidebar->setDragEnabled(true);
    m_views.sidebar->setDragDropMode(QAbstractItemView::DragDrop);
    m_views.sidebar->registerForDraggedTypes(
        {VLPrivateDrag::pbType, QStringLiteral("text/uri-list"), QStringLiteral("text/plain")});
    // The document outlives its window by a moment when it closes.
    document().setDraggedInCodeHandler([dragDrop = QPointer<VLLibraryDragDrop>(this)](const VLDraggedInCode &code) {
        if (dragDrop)
            dragDrop->openSheetForDraggedInCode(code);
    });
}

VLDocument &VLLibraryDragDrop::document() const
{
    return m_context.document();
}

// --- The window effect ------------------------------------------------------------------------------------

QRect VLLibraryDragDrop::shrunkenFrame(const QRect &frame)
{
    // Half the size around the same centre: a frame at 100, 100 of 800 by 600 becomes one at 300,
    // 250 of 400 by 300.
    return QRect(frame.x() + frame.width() / 4, frame.y() + frame.height() / 4, frame.width() / 2, frame.height() / 2);
}

// Does nothing for an invalid frame, which is what the stored rectangles are until the first item
// drag. The geometry is set only when it differs, because checkDrag calls this on each tick of the
// timer, mostly with the frame already in place.
void VLLibraryDragDrop::applyDragFrame(const QRect &frame, double opacity)
{
    if (!platformMovesWindows() || !frame.isValid())
        return;
    if (m_window.geometry() != frame)
        m_window.setGeometry(frame);
    m_window.setWindowOpacity(opacity);
}

// The stored frames must be set before this call, since stopping first puts the window back at
// m_storedRect before the timer starts afresh.
void VLLibraryDragDrop::startDragging()
{
    stopDragging();
    m_dragTimer.start();
}

// Runs on each timer tick. The test uses the content's present size, so once the window has shrunk
// the pointer must reach the small frame to bring back the full one; a drop being validated over
// the item table restores it as well.
void VLLibraryDragDrop::checkDrag()
{
    QWidget *content = m_window.centralWidget();
    if (!content)
        return;
    // A position function set from outside replaces the real cursor; without one the cursor's
    // global position is used.
    const QPoint pointer = m_pointerPosition ? m_pointerPosition() : QCursor::pos();
    if (content->rect().contains(content->mapFromGlobal(pointer)))
        applyDragFrame(m_storedRect, 1.0);
    else
        applyDragFrame(m_storedRectSmall, fadedOpacity);
}

// The timer stops before the frame is restored, so that no later tick can shrink the window again.
void VLLibraryDragDrop::stopDragging()
{
    m_dragTimer.stop();
    restoreDragFrame();
}

void VLLibraryDragDrop::restoreDragFrame()
{
    // The width is 0 until an item drag has stored a frame, and then there is nothing to restore.
    if (m_storedRect.width() > 0)
        applyDragFrame(m_storedRect, 1.0);
}

// --- Writing a drag ------------------------------------------------------------------------------------------

std::optional<QMimeData *> VLLibraryDragDrop::writeRowsWithIndexes(VLTableView *tableView, const QList<int> &rows)
{
    // Each path answers a filled optional: where there is nothing to drag it holds a null pointer,
    // not std::nullopt.
    if (rows.isEmpty())
        return nullptr;
    if (tableView == m_context.currentItemsTableView())
        return itemDragData(rows);
    if (tableView == m_views.sidebar)
        return listDragData(rows);
    return nullptr;
}

// Turns table rows into oids, skipping rows outside the shown items, and answers null if none
// remain. Besides building the data it starts the window effect, which runs until
// draggingSessionEnded or another call to stopDragging.
QMimeData *VLLibraryDragDrop::itemDragData(const QList<int> &rows)
{
    const QStringList &shown = m_context.displayedOids();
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
        // The link is an extra for other programs; an item without a valid one is still dragged
        // with its private data.
        const QUrl link = first->urlWithAssociateTag(document().settings().associateTagURLSuffix);
        if (link.isValid() && !link.isEmpty()) {
            data->setUrls({link});
            data->setText(link.toString());
        }
    }
    // Both frames are taken before startDragging, which applies m_storedRect at once.
    m_storedRect = m_window.geometry();
    m_storedRectSmall = shrunkenFrame(m_storedRect);
    startDragging();
    return data;
}

std::optional<QMimeData *> VLLibraryDragDrop::listDragData(const QList<int> &rows)
{
    // The selected row decides which list is dragged, and the first dragged row must agree with
    // it. Row 0, the library, fails the row < 1 test.
    const int row = m_context.selectedListRow();
    const QList<VLList *> lists = document().itemLists();
    // Only the shown list is dragged, and never the library.
    if (row < 1 || row > lists.size() || rows.first() != row)
        return nullptr;
    QMimeData *data = VLPrivateDrag::mimeDataForList(row).release();
    if (const auto *smartList = dynamic_cast<const VLSmartList *>(lists.at(row - 1))) {
        // No file promises here: the file is written now, into a folder of its own that goes when
        // the drag ends, and offered by its address.
        removeDraggedSavedSearch();
        // A fresh UUID names a folder for this drag alone, so removing it later cannot touch
        // another drag's file. If no temporary folder can be had, the list is still dragged inside
        // the program, just without a file.
        const QString drags = VLTemporaryFolder::shared().subfolder(dragFolderName);
        const QString folder
            = drags.isEmpty() ? QString() : QDir(drags).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (!folder.isEmpty() && QDir().mkpath(folder)) {
            // Remembered before the file is written, so that the folder is cleared away even when
            // writing yields no path.
            m_draggedSavedSearchFolder = folder;
            const QString path = m_owner.filenameOfSavedSmartFolderFromSmartList(smartList, folder);
            if (!path.isEmpty())
                data->setUrls({QUrl::fromLocalFile(path)});
        }
    }
    return data;
}

// Called both before a new saved search is written and when a drag ends. Only one folder is
// remembered, so the previous one has to go before the member is overwritten.
void VLLibraryDragDrop::removeDraggedSavedSearch()
{
    if (m_draggedSavedSearchFolder.isEmpty())
        return;
    QDir(m_draggedSavedSearchFolder).removeRecursively();
    m_draggedSavedSearchFolder.clear();
}

void VLLibraryDragDrop::draggingSessionWillBegin()
{
    m_isDragging = true;
    // A list's tip would stand over the rows the drag is aimed at.
    if (m_views.listToolTips)
        m_views.listToolTips->dragWillBegin();
}

// The window effect belongs to item drags, so only the two item tables stop it. The saved search
// folder is removed after a drag from any table, which does nothing if none was made.
void VLLibraryDragDrop::draggingSessionEnded(VLTableView *tableView)
{
    m_isDragging = false;
    if (tableView == m_views.itemsTable || tableView == m_views.filteredItemsTable)
        stopDragging();
    removeDraggedSavedSearch();
}

// --- Sources ---------------------------------------------------------------------------------------------

VLLibraryWindowContext *VLLibraryDragDrop::windowOfItemTable(const QWidget *source)
{
    // A cross cast from the top-level widget to the context interface: it succeeds only if the
    // window's class implements both. The source must then be one of that window's two item
    // tables, not just some widget inside it.
    auto *window = source ? dynamic_cast<VLLibraryWindowContext *>(source->window()) : nullptr;
    if (window && (source == window->itemsTableView() || source == window->filteredItemsTableView()))
        return window;
    return nullptr;
}

// A matrix in another library window is of the same type, so the parent chain is climbed until
// this window's own browser is met or the chain ends.
bool VLLibraryDragDrop::isOwnBrowserMatrix(const QWidget *source) const
{
    if (!dynamic_cast<const VLBrowserMatrix *>(source))
        return false;
    const VLBrowser *browser = m_views.filterBrowser->itemBrowser();
    for (const QWidget *view = source->parentWidget(); view; view = view->parentWidget()) {
        if (view == browser)
            return true;
    }
    return false;
}

// True only if the editor sheet for the document's item type exists and its window is visible; a
// sheet that was made but is hidden does not count.
bool VLLibraryDragDrop::isItemEditorOpen() const
{
    auto *editor
        = m_owner.sheets().sheet<VLItemEditorSheet>(VLSheetRegistry::itemControllerName(document().itemType()));
    return editor && editor->window() && editor->window()->isVisible();
}

void VLLibraryDragDrop::openSheetForDraggedInCode(const VLDraggedInCode &code)
{
    // The item editor looks the code up at once and saves what it finds by itself.
    const QString name = code.opensMultipleAdd ? VLSheetRegistry::multipleItemAddControllerName
                                               : VLSheetRegistry::itemControllerName(document().itemType());
    if (code.opensMultipleAdd)
        m_owner.addMultipleItems();
    else
        m_owner.addItem();
    // The sheet is fetched by name only after the owner was asked to open it, and the code is
    // dropped if it is not visible by then, since opening it may not have succeeded.
    VLSheet *sheet = m_owner.sheets().sheetNamed(name);
    if (sheet && sheet->window() && sheet->window()->isVisible())
        sheet->handleDraggedInCode(code.type, code.code);
}

// --- Validating a drop ---------------------------------------------------------------------------------

Qt::DropAction VLLibraryDragDrop::validateDrop(
    VLTableView *tableView, const QMimeData &data, int &row, VLTableDropOperation &operation)
{
    // Row and operation are passed by reference so that a validator can move the drop to where it
    // will really land; acceptDrop is written for those adjusted values.
    if (tableView == m_views.itemsTable)
        return validateItemTableDrop(row, operation);
    if (tableView == m_views.sidebar)
        return validateSidebarDrop(data, row, operation);
    return Qt::IgnoreAction;
}

Qt::DropAction VLLibraryDragDrop::validateItemTableDrop(int row, VLTableDropOperation &operation)
{
    // The items are back over their window.
    restoreDragFrame();
    // acceptItemTableDrop writes the displayed oids back as the selected list's whole contents, so
    // no reordering is taken while a search is in use or for items from any other table.
    if (m_owner.quickSearch().usingSearch() || VLPrivateDrag::source() != m_views.itemsTable)
        return Qt::IgnoreAction;
    if (row < 0 || !m_context.isListViewShown())
        return Qt::IgnoreAction;
    // Reordering places items between rows, so a drop on a row is turned into one above it.
    operation = VLTableDropOperation::Above;
    return Qt::CopyAction;
}

// Sorts the drop by its source: another program, this window's filter browser, the sidebar itself,
// or an item table of any library window. Each accepted case sets the sidebar's mark to match the
// place, and each refusal clears it.
Qt::DropAction VLLibraryDragDrop::validateSidebarDrop(const QMimeData &data, int &row, VLTableDropOperation &operation)
{
    VLGradientTableView *sidebar = m_views.sidebar;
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
        // A link belongs to no particular list, so the drop is aimed at the table as a whole, with
        // row -1.
        row = -1;
        operation = VLTableDropOperation::On;
        sidebar->setOn(-1);
        return Qt::CopyAction;
    }
    if (dynamic_cast<VLBrowserMatrix *>(source)) {
        if (!isOwnBrowserMatrix(source) || row < 1)
            return refuse();
        // A filter value dropped between rows makes a new list there; dropped on a row it adds to
        // that list, which must exist and must not be a smart list.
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
    // No item table as source leaves only a list being moved within this sidebar, which goes
    // between rows, at row 1 or later, so that the library stays on top.
    if (!windowOfItemTable(source)) {
        if (source != sidebar || row < 1)
            return refuse();
        operation = VLTableDropOperation::Above;
        sidebar->setAbove(row);
        return Qt::MoveAction;
    }
    // Items of a library window.
    const QList<VLList *> lists = document().itemLists();
    // Items go on a row: 0 for the library, or a list that allows item drops.
    if (row < 0 || row > lists.size())
        return refuse();
    if (row > 0 && !lists.at(row - 1)->allowsItemDrop())
        return refuse();
    operation = VLTableDropOperation::On;
    sidebar->setOn(row);
    return Qt::CopyAction;
}

// --- Accepting a drop ----------------------------------------------------------------------------------

bool VLLibraryDragDrop::acceptDrop(
    VLTableView *tableView, const QMimeData &data, int row, VLTableDropOperation operation)
{
    if (tableView == m_views.itemsTable)
        return acceptItemTableDrop(data, row);
    if (tableView == m_views.sidebar)
        return acceptSidebarDrop(data, row, operation);
    return false;
}

// Reorders the displayed oids and hands the result to the owner, the selected list and both table
// models. The conditions of validation are tested again, and the data must carry the same media
// type as this document.
bool VLLibraryDragDrop::acceptItemTableDrop(const QMimeData &data, int row)
{
    if (!m_context.isListViewShown() || VLPrivateDrag::source() != m_views.itemsTable
        || m_owner.quickSearch().usingSearch())
        return false;
    const std::optional<VLPrivateDrag::Items> items = VLPrivateDrag::items(data);
    if (!items || items->mediaDragType != document().mediaDragType())
        return false;
    QStringList oids = m_context.displayedOids();
    // A row equal to the number of items is allowed and means after the last one.
    if (row < 0 || row > oids.size())
        return false;
    QStringList dragged;
    qsizetype smallest = oids.size();
    for (const QString &oid : items->oids) {
        const qsizetype index = oids.indexOf(oid);
        // Skips oids that are unknown to the document, not displayed, or repeated in the drag.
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
        // Looked up afresh each time, because every move shifts the positions of others.
        const qsizetype index = oids.indexOf(oid);
        if (row < index) {
            oids.removeAt(index);
            oids.insert(row, oid);
        } else {
            // The item sits at or before the drop row, so inserting first leaves its old index
            // valid. Dropping A and B of A B C D E at row 4 gives B C D A E, then C D A B E.
            oids.insert(row, oid);
            oids.removeAt(index);
        }
    }
    // The owner takes the new order before the models reload below, and a selected list is written
    // as well so that it keeps the order.
    m_owner.takeInListOrder(oids);
    if (VLList *list = m_context.selectedList()) {
        list->setItemOids(oids);
        list->updateListData();
    }
    document().updateChangeCount();
    m_context.modelOfTable(m_views.itemsTable)->reload();
    m_context.modelOfTable(m_views.filteredItemsTable)->reload();
    return true;
}

// Sorts the drop as validateSidebarDrop does, but also reads the private data, whose kind decides
// between taking items and moving a list. Anything that matches no case answers false and changes
// nothing.
bool VLLibraryDragDrop::acceptSidebarDrop(const QMimeData &data, int row, VLTableDropOperation operation)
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
    if (const std::optional<qint64> draggedRow = VLPrivateDrag::listRow(data); draggedRow && source == m_views.sidebar)
        return acceptListMove(*draggedRow, row);
    return false;
}

// Uses the owner's subItemOids as the items to add and the dragged value's title as the name of a
// new list. Above accepts one row past the last list, to append; On needs an existing list that is
// not a smart list.
bool VLLibraryDragDrop::acceptBrowserValueDrop(const QMimeData &data, int row, VLTableDropOperation operation)
{
    const std::optional<VLPrivateDrag::BrowserValue> value = VLPrivateDrag::browserValue(data);
    VLManagedObjectContext *context = document().managedObjectContext();
    QList<VLList *> lists = document().itemLists();
    if (!value || !context || row < 1 || row > lists.size() + 1)
        return false;
    if (operation == VLTableDropOperation::On) {
        if (row > lists.size() || dynamic_cast<VLSmartList *>(lists.at(row - 1)))
            return false;
        // Succeeds even if the list held all the items already, but then the document is not
        // marked as changed.
        if (prependMissing(*lists.at(row - 1), m_owner.subItemOids()))
            document().updateChangeCount();
        return true;
    }
    // Row 2 means above the second list, so the new list takes index 1.
    VLList *list = VLList::createInManagedObjectContext(*context, row - 1);
    list->setValue(VLList::nameKey, value->title);
    prependMissing(*list, m_owner.subItemOids());
    // Needed here as well, because prependMissing writes the list data only when it added
    // something.
    list->updateListData();
    lists.insert(row - 1, list);
    document().setItemLists(lists);
    document().updateListOrderings();
    m_owner.reloadListTableView();
    document().updateChangeCount();
    return true;
}

// Within one window the target list gains the items it lacks; between windows the items are cloned
// into this document, and the originals stay where they are. Row 0 gives no target list, so items
// dropped on their own library change nothing, though the drop still counts as accepted.
bool VLLibraryDragDrop::acceptItemsDrop(QWidget *source, const QStringList &oids, int row)
{
    VLLibraryWindowContext *sourceWindow = windowOfItemTable(source);
    VLManagedObjectContext *context = document().managedObjectContext();
    VLList *main = document().mainList();
    const QList<VLList *> lists = document().itemLists();
    if (!sourceWindow || !context || !main || row < 0 || row > lists.size())
        return false;
    VLList *target = row > 0 ? lists.at(row - 1) : nullptr;
    bool changed = false;
    if (sourceWindow == &m_context) {
        if (target) {
            QStringList held = target->itemOids();
            // The set gives quick membership tests and, as it grows with the list, also keeps out
            // oids repeated in the drag.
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
        // Objects are filed under their entity name, built here from the item type. Without a
        // source context the table is empty, so nothing is copied.
        const QHash<QString, VLManagedObject *> fromItems = fromContext
            ? fromContext->oidObjectDictionary().value(QStringLiteral("VL") + from.itemType())
            : QHash<QString, VLManagedObject *>();
        QStringList mainOids = main->itemOids();
        QList<VLItem *> copies;
        for (const QString &oid : oids) {
            // An oid that is not found gives a null pointer here and is skipped, while the rest
            // are still copied.
            const auto *item = dynamic_cast<const VLItem *>(fromItems.value(oid));
            VLItem *copy = item ? item->clone(context) : nullptr;
            if (!copy)
                continue;
            // The copy is dated as added now instead of keeping the date of the original.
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
            // Follows the writing of the main list, and comes before the smart lists are updated
            // with the whole batch of copies.
            for (const VLItem *copy : std::as_const(copies))
                document().insertOid(copy->oid());
            document().updateSmartListsWithItems(copies);
            changed = true;
            m_owner.refresh();
            document().updateMainCaches();
        }
    }
    // The sidebar and the statistics are brought up to date even if nothing was added; only a real
    // change marks the document.
    m_owner.reloadListTableView();
    m_owner.updateItemStatistics();
    if (changed) {
        m_owner.refresh();
        document().updateChangeCount();
    }
    return true;
}

// Both rows count from 1, and row names the list to land above, or one past the end. Dropping a
// list on its own row is refused.
bool VLLibraryDragDrop::acceptListMove(qint64 draggedRow, int row)
{
    QList<VLList *> lists = document().itemLists();
    // Only a list row moves, to a place between the lists.
    if (draggedRow == row || draggedRow < 1 || draggedRow > lists.size() || row < 1 || row > lists.size() + 1)
        return false;
    VLList *list = lists.at(draggedRow - 1);
    int selected = row;
    // Moving up removes first: with A B C D, row 3 dropped at row 1 gives C A B D, and row 1 is
    // selected.
    if (draggedRow > row) {
        lists.removeAt(draggedRow - 1);
        lists.insert(row - 1, list);
    } else {
        // Moving down inserts first, while both indexes still hold: with A B C D, row 1 dropped at
        // row 3 gives B A C D. The removal above it shifts the list up one, so row 2 is selected.
        lists.insert(row - 1, list);
        lists.removeAt(draggedRow - 1);
        selected = row - 1;
    }
    document().setItemLists(lists);
    document().updateListOrderings();
    {
        // Reloading may disturb the selection, so its signals are held back until selectListRow
        // picks the moved list's new row.
        const QSignalBlocker blocker(m_views.sidebar->selectionModel());
        m_views.sidebarController->reload();
    }
    m_owner.selectListRow(selected);
    document().updateChangeCount();
    return true;
}
