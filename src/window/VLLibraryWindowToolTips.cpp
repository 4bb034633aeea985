/*
 * Creates the lists table's tool tip tracker, lets it ask whether a drag is under way, and tells
 * it the mouse has left once the document closes.
 */
#include "window/VLLibraryWindow.h"

#include "document/VLDocument.h"
#include "widgets/VLGradientTableView.h"
#include "window/VLListToolTipTracker.h"

void VLLibraryWindow::setUpListToolTips()
{
    m_listToolTips = new VLListToolTipTracker(*this, m_itemListsTableView, this);
    m_listToolTips->setIsDragging([this] { return isDragging(); });
    connect(&document(), &VLDocument::closing, m_listToolTips, [this] { m_listToolTips->mouseExited(); });
}
