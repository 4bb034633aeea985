// The library window's detail pane: the container at the right edge, opened and closed, and the
// item of the current table's selection shown in it.

#include <QVBoxLayout>

#include "document/VLDocument.h"
#include "widgets/VLColoredRowTableView.h"
#include "window/VLDetailPaneHost.h"
#include "window/VLDocumentDetailController.h"
#include "window/VLLibraryWindow.h"

namespace {

// The detail view's place in its container.
constexpr int verticalMargin = 4;
constexpr int horizontalMargin = 8;

} // namespace

void VLLibraryWindow::setUpDetailPane()
{
    m_detailController = new VLDocumentDetailController(document().itemType(), this);
    m_detailPaneHost = new VLDetailPaneHost(takeCentralWidget(), this);
    setCentralWidget(m_detailPaneHost);
    QWidget *container = m_detailPaneHost->container();
    if (VLSingleItemDetailView *view = m_detailController->singleItemDetailViewVertical()) {
        m_detailController->setCurrentDetailView(view);
        auto *layout = new QVBoxLayout(container);
        layout->setContentsMargins(horizontalMargin, verticalMargin, horizontalMargin, verticalMargin);
        layout->addWidget(view);
    }
    // Pushed out first; the stored state then opens it.
    m_detailPaneHost->setRightEdgeOffset(-container->width());
    setDetailPanelToOpen(document().isDetailPanelOpen());
    showSelectedItemInDetailPane(currentItemsTableView());
    // The controller hears the closing, since the window stops hearing the document then.
    connect(&document(), &VLDocument::closing, m_detailController, [this] { m_detailController->close(); });
}

QWidget *VLLibraryWindow::rightDetailContainerView() const
{
    return m_detailPaneHost ? m_detailPaneHost->container() : nullptr;
}

int VLLibraryWindow::rightDetailEdgeConstant() const
{
    return m_detailPaneHost ? m_detailPaneHost->rightEdgeOffset() : 0;
}

void VLLibraryWindow::setDetailPanelToOpen(bool open)
{
    if (!m_detailPaneHost)
        return;
    m_detailPaneHost->setRightEdgeOffset(open ? 0 : -m_detailPaneHost->container()->width());
    m_isDetailPanelOpen = open;
    m_detailPaneHost->container()->update();
    document().setWindowDisplayValue(VLDocument::isDetailPanelOpenKey, open);
    document().saveWindowDisplayDictionary();
}

void VLLibraryWindow::showSelectedItemInDetailPane(VLColoredRowTableView *table)
{
    if (!m_detailController || m_isKeepingSelection || table != currentItemsTableView())
        return;
    const int row = table->selectedRow();
    const QStringList &oids = displayedOids();
    if (row >= 0 && row < oids.size())
        m_detailController->handleItem(document().itemForOid(oids.at(row)));
    else
        m_detailController->clear();
}
