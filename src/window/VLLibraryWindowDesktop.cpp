/*
 * Passes the sidebar's selected smart list to the saved search writer with the desktop as target,
 * reveals the library's package and forwards the choice of a Bluetooth device to the scan
 * services.
 */
#include "window/VLLibraryWindow.h"

#include <QStandardPaths>
#include <typeinfo>

#include "app/VLWorkspace.h"
#include "document/VLDocument.h"
#include "model/VLSmartList.h"
#include "window/VLScanServices.h"
#include "window/VLSheetRegistry.h"
#include "window/VLSmartListSavedSearchWriter.h"

QString VLLibraryWindow::desktopFolder() const
{
    // A folder set in m_desktopFolder wins; the system's desktop is asked for when it is empty.
    return m_desktopFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
                                     : m_desktopFolder;
}

QString VLLibraryWindow::filenameOfSavedSmartFolderFromSmartList(
    const VLSmartList *smartList, const QString &folder) const
{
    return VLSmartListSavedSearchWriter::filenameOfSavedSmartFolderFromSmartList(
        smartList, document().spotlightMediaType(), folder);
}

QString VLLibraryWindow::saveSmartListAsSmartFolder()
{
    const int row = selectedListRow();
    const QList<VLList *> lists = document().itemLists();
    // Row 0 is the library and -1 no selection, so both give an empty string. With three lists,
    // rows 1 to 3 pass and row 3 reads lists.at(2).
    if (row < 1 || row > lists.size())
        return {};
    const VLList *list = lists.at(row - 1);
    // Exactly a smart list: a subclass keeps its own kind of search.
    if (typeid(*list) != typeid(VLSmartList))
        return {};
    return filenameOfSavedSmartFolderFromSmartList(static_cast<const VLSmartList *>(list), desktopFolder());
}

void VLLibraryWindow::showInFinder()
{
    const QString path = document().packagePath();
    if (!path.isEmpty())
        m_workspace->revealPath(path);
}

void VLLibraryWindow::selectBluetoothDevice()
{
    // Without registered scan services the command does nothing.
    if (VLScanServices *scan = VLSheetRegistry::shared().scanServices())
        scan->selectBluetoothDevice();
}
