/*
 * Hands the window's drag and drop calls to one VLLibraryDragDrop, which setUpDragAndDrop builds
 * over the window's tables, filter browser and tool tips. Apart from isDragging and shrunkenFrame,
 * the forwarding methods use that object without a test, so setUpDragAndDrop has to run before
 * them. takeInListOrder stands apart and changes the window's own list order.
 */
#include "window/VLLibraryWindow.h"

#include "window/VLLibraryDragDrop.h"

void VLLibraryWindow::setUpDragAndDrop()
{
    // The filter browser goes in as the plain pointer it is now, so it has to be made first.
    m_dragDrop = std::make_unique<VLLibraryDragDrop>(*this, *this, *this,
        VLLibraryDragDrop::Views {m_itemListsTableView, m_listTableViewController, m_itemsTableView,
            m_filteredItemsTableView, m_filterBrowser.get(), m_listToolTips});
}

void VLLibraryWindow::takeInListOrder(const QStringList &oids)
{
    m_listOids = oids;
    // Indexes kept for the old order would not fit the new oids.
    m_listIndexes.clear();
}

bool VLLibraryWindow::isDragging() const
{
    // The sidebar's tool tips ask from their set-up on.
    return m_dragDrop && m_dragDrop->isDragging();
}

QRect VLLibraryWindow::storedRect() const
{
    return m_dragDrop->storedRect();
}

QRect VLLibraryWindow::storedRectSmall() const
{
    return m_dragDrop->storedRectSmall();
}

QRect VLLibraryWindow::shrunkenFrame(const QRect &frame)
{
    return VLLibraryDragDrop::shrunkenFrame(frame);
}

void VLLibraryWindow::setPointerPosition(PointerPosition position)
{
    m_dragDrop->setPointerPosition(std::move(position));
}

void VLLibraryWindow::startDragging()
{
    m_dragDrop->startDragging();
}

void VLLibraryWindow::checkDrag()
{
    m_dragDrop->checkDrag();
}

void VLLibraryWindow::stopDragging()
{
    m_dragDrop->stopDragging();
}

bool VLLibraryWindow::isDragTimerActive() const
{
    return m_dragDrop->isDragTimerActive();
}

QString VLLibraryWindow::draggedSavedSearchFolder() const
{
    return m_dragDrop->draggedSavedSearchFolder();
}

std::optional<QMimeData *> VLLibraryWindow::writeRowsWithIndexes(VLTableView *tableView, const QList<int> &rows)
{
    return m_dragDrop->writeRowsWithIndexes(tableView, rows);
}

void VLLibraryWindow::draggingSessionWillBegin(VLTableView *)
{
    m_dragDrop->draggingSessionWillBegin();
}

// The drop action is not passed on, so VLLibraryDragDrop cannot tell from this call whether the
// drag ended in a drop.
void VLLibraryWindow::draggingSessionEnded(VLTableView *tableView, Qt::DropAction)
{
    m_dragDrop->draggingSessionEnded(tableView);
}

Qt::DropAction VLLibraryWindow::validateDrop(
    VLTableView *tableView, const QMimeData &data, int &row, VLTableDropOperation &operation)
{
    return m_dragDrop->validateDrop(tableView, data, row, operation);
}

bool VLLibraryWindow::acceptDrop(VLTableView *tableView, const QMimeData &data, int row, VLTableDropOperation operation)
{
    return m_dragDrop->acceptDrop(tableView, data, row, operation);
}
