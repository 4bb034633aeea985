/*
 * Routes the keys that views leave to the window into one VLLibraryKeys, built by setUpKeyboard.
 * The overloads for a plain widget and for a table view end in the same VLLibraryKeys operations.
 * The forwarding methods do not test m_keys, so setUpKeyboard has to run before a key reaches
 * them.
 */
#include "window/VLLibraryWindow.h"

#include "widgets/VLTableView.h"
#include "window/VLLibraryKeys.h"

void VLLibraryWindow::setUpKeyboard()
{
    // The filter browser and the tag controller are passed as plain pointers, so both have to be
    // made before this.
    m_keys = std::make_unique<VLLibraryKeys>(*this, *this, *this,
        VLLibraryKeys::Views {m_itemListsTableView, m_itemsTableView, m_filteredItemsTableView,
            m_verticalSplitSubViewLeft, m_horizontalSplitView, m_horizontalSplitSubViewTop, m_filterBrowser.get(),
            m_tagController.get()});
}

QWidget *VLLibraryWindow::tagTypeChooser() const
{
    return m_keys->tagTypeChooser();
}

// The sending view is dropped here, unlike in moveInDirection and tabFromView, which pass theirs
// on.
void VLLibraryWindow::arrowFromView(QWidget *, Qt::Key arrow)
{
    m_keys->arrowFromView(arrow);
}

void VLLibraryWindow::arrowFromView(VLTableView *, Qt::Key arrow)
{
    m_keys->arrowFromView(arrow);
}

void VLLibraryWindow::moveInDirection(const QString &direction, QWidget *view)
{
    m_keys->moveInDirection(direction, view);
}

void VLLibraryWindow::moveInDirection(const QString &direction, VLTableView *tableView)
{
    m_keys->moveInDirection(direction, tableView);
}

void VLLibraryWindow::tabFromView(QWidget *view)
{
    m_keys->tabFromView(view);
}

void VLLibraryWindow::tabFromView(VLTableView *tableView)
{
    m_keys->tabFromView(tableView);
}

void VLLibraryWindow::editSelectedRowInTableView(VLTableView *tableView)
{
    m_keys->editSelectedRowInTableView(tableView);
}

QString VLLibraryWindow::typeAheadObjectValue(const QString &columnIdentifier, int row) const
{
    return m_keys->typeAheadObjectValue(columnIdentifier, row);
}

void VLLibraryWindow::processTypeAheadString(const QString &typed, QObject *view)
{
    m_keys->processTypeAheadString(typed, view);
}

void VLLibraryWindow::processTypeAheadString(const QString &typed, VLTableView *tableView)
{
    m_keys->processTypeAheadString(typed, tableView);
}
