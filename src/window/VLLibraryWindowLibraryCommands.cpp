/*
 * Ties the library's menu commands to the window and passes importing, exporting, printing,
 * backfilling and the searches for duplicate and unlisted items on to m_libraryCommands. A command
 * chosen in the menu first passes the check in addMenuCommand, then reaches the window's method
 * and from there VLLibraryCommands. The forwarding methods do not test m_libraryCommands, so it
 * has to be set before they are called. reloadAfterItemsChanged brings the tables, the browser and
 * the statistics up to date once items have changed.
 */
#include "window/VLLibraryWindow.h"

#include "app/VLMainMenu.h"
#include "widgets/VLBrowser.h"
#include "widgets/VLColoredRowTableView.h"
#include "window/VLFilterBrowserController.h"
#include "window/VLLibraryCommands.h"
#include "window/VLPrintView.h"

// addMenuCommand works out an action's enabled state at once, which reads the document, the tables
// and m_sheets, so these have to exist by now. The lambdas hold just the window and look up
// m_libraryCommands when a command runs.
void VLLibraryWindow::setUpLibraryCommands()
{
    setUpLibraryToolbar();
    // Whether each is enabled, its sheet included, is the menu validation's to say.
    addMenuCommand(VLMenuTag::Import, [this] { importItems(); });
    addMenuCommand(VLMenuTag::Export, [this] { exportItems(); });
    addMenuCommand(VLMenuTag::IPodExport, [this] { exportToIPod(); });
    addMenuCommand(VLMenuTag::PageSetup, [this] { runPageLayout(); });
    addMenuCommand(VLMenuTag::Print, [this] { printItems(int(VLMenuTag::Print)); });
    addMenuCommand(VLMenuTag::Backfill, [this] { backfillItems(); });
    addMenuCommand(VLMenuTag::ClearAttributes, [this] { clearAttributes(); });
    addMenuCommand(VLMenuTag::FindDuplicates, [this] { findDuplicates(); });
    addMenuCommand(VLMenuTag::FindUnlisted, [this] { findUnlisted(); });
}

void VLLibraryWindow::reloadAfterItemsChanged()
{
    // The person goes on with the items they chose, wherever the reload puts them.
    const QList<QVariant> selection = saveSelectionFromTable(currentItemsTableView());
    // The selection is read before this line, since the reload can replace the rows it belongs to.
    reloadItemsTable();
    m_filterBrowser->itemBrowser()->loadColumnZero();
    // The oids in the browse view were picked before the change, so they are dropped and not shown
    // as if they still matched.
    setSubItemOids({});
    updateItemStatistics();
    // Restoring comes last because it needs the reloaded rows. The current table is asked for
    // again here instead of being remembered from the start.
    restoreSelection(selection, currentItemsTableView(), false);
}

// --- The library commands ------------------------------------------------------------------------------

void VLLibraryWindow::findUnlisted()
{
    m_libraryCommands->findUnlisted();
}

void VLLibraryWindow::findDuplicates()
{
    m_libraryCommands->findDuplicates();
}

void VLLibraryWindow::clearAttributes()
{
    m_libraryCommands->clearAttributes();
}

void VLLibraryWindow::backfillItems()
{
    m_libraryCommands->backfillItems();
}

// Asks about a command by its name without running it; performChooserCommand is the call that
// carries it out.
bool VLLibraryWindow::answersChooserCommand(const QString &name) const
{
    return m_libraryCommands->answersChooserCommand(name);
}

bool VLLibraryWindow::performChooserCommand(const QString &name)
{
    return m_libraryCommands->performChooserCommand(name);
}

void VLLibraryWindow::importItems()
{
    m_libraryCommands->importItems();
}

void VLLibraryWindow::importItemsFromFile()
{
    m_libraryCommands->importItemsFromFile();
}

void VLLibraryWindow::importItemsFromLM()
{
    m_libraryCommands->importItemsFromLM();
}

void VLLibraryWindow::importItemsFromPD()
{
    m_libraryCommands->importItemsFromPD();
}

void VLLibraryWindow::importItemsFromBK()
{
    m_libraryCommands->importItemsFromBK();
}

void VLLibraryWindow::importItemsFromV1()
{
    m_libraryCommands->importItemsFromV1();
}

void VLLibraryWindow::completeImportSheet()
{
    m_libraryCommands->completeImportSheet();
}

void VLLibraryWindow::exportItems()
{
    m_libraryCommands->exportItems();
}

void VLLibraryWindow::exportItemsToFile()
{
    m_libraryCommands->exportItemsToFile();
}

void VLLibraryWindow::exportItemsToXML()
{
    m_libraryCommands->exportItemsToXML();
}

void VLLibraryWindow::exportItemsToHTML()
{
    m_libraryCommands->exportItemsToHTML();
}

void VLLibraryWindow::exportItemsToHTMLiPhone()
{
    m_libraryCommands->exportItemsToHTMLiPhone();
}

void VLLibraryWindow::exportCoverImages()
{
    m_libraryCommands->exportCoverImages();
}

void VLLibraryWindow::exportItemsToBibtex()
{
    m_libraryCommands->exportItemsToBibtex();
}

void VLLibraryWindow::exportItemsToMLA()
{
    m_libraryCommands->exportItemsToMLA();
}

void VLLibraryWindow::exportToIPod()
{
    m_libraryCommands->exportToIPod();
}

QFileDialog *VLLibraryWindow::savePanel() const
{
    return m_libraryCommands->savePanel();
}

QMessageBox *VLLibraryWindow::exportWarning() const
{
    return m_libraryCommands->exportWarning();
}

// The oids come as a reference to a list held elsewhere, so a caller that needs them beyond the
// next choosePrintableOids has to take a copy.
const QStringList &VLLibraryWindow::printableOids() const
{
    return m_libraryCommands->printableOids();
}

void VLLibraryWindow::choosePrintableOids(int senderTag)
{
    m_libraryCommands->choosePrintableOids(senderTag);
}

QString VLLibraryWindow::printHeaderListName() const
{
    return m_libraryCommands->printHeaderListName();
}

QVariantList VLLibraryWindow::printColumnDescriptions(const VLLayout *layout) const
{
    return m_libraryCommands->printColumnDescriptions(layout);
}

void VLLibraryWindow::printItems(int senderTag)
{
    m_libraryCommands->printItems(senderTag);
}

void VLLibraryWindow::completePrintItemsSheet()
{
    m_libraryCommands->completePrintItemsSheet();
}

// The caller gives the print view away: ownership moves on to m_libraryCommands, and the caller
// must not count on the view still existing after the call.
void VLLibraryWindow::printShowingPrintPanel(bool showPanel, std::unique_ptr<VLPrintView> view)
{
    m_libraryCommands->printShowingPrintPanel(showPanel, std::move(view));
}

void VLLibraryWindow::runPageLayout()
{
    m_libraryCommands->runPageLayout();
}

// Hands out the printer itself, as a QPrinter cannot be copied, so settings changed through the
// reference stay on it for later use.
QPrinter &VLLibraryWindow::printer()
{
    return m_libraryCommands->printer();
}

void VLLibraryWindow::setShowsPrintPanel(bool shows)
{
    m_libraryCommands->setShowsPrintPanel(shows);
}
