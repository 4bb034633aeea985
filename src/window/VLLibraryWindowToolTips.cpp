#include "window/VLLibraryWindow.h"

#include "document/VLDocument.h"
#include "widgets/VLGradientTableView.h"
#include "window/VLListToolTipTracker.h"

void VLLibraryWindow::setUpListToolTips()
{
    // Until the window reports its drags to the tracker, it assumes none runs.
    m_listToolTips = new VLListToolTipTracker(*this, m_itemListsTableView);
    connect(&document(), &VLDocument::closing, m_listToolTips, [this] { m_listToolTips->mouseExited(); });
}
