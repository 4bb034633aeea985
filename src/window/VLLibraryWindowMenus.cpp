#include "window/VLLibraryWindow.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>

#include "app/VLMainMenu.h"
#include "document/VLDocument.h"
#include "model/VLList.h"
#include "widgets/VLColoredRowTableView.h"
#include "widgets/VLGradientTableView.h"
#include "window/VLItemTableModel.h"
#include "window/VLScanServices.h"
#include "window/VLSheetHost.h"
#include "window/VLSheetRegistry.h"

namespace {

// The main-menu tags this window decides or acts on.
enum Tag {
    selectBluetoothScannerTag = 1004,
    saveAsTag = 2007,
    revertTag = 2008,
    importTag = 2009,
    exportTag = 2010,
    iPodExportTag = 2011,
    showInFinderTag = 2012,
    printTag = 2015,
    deleteTag = 3006,
    getInfoTag = 4001,
    addItemTag = 4002,
    addMultipleItemsTag = 4003,
    removeItemTag = 4004,
    duplicateTag = 4005,
    backfillTag = 4006,
    clearAttributesTag = 4007,
    findDuplicatesTag = 4008,
    playGameTag = 4010,
    addListTag = 5001,
    autoresizeColumnsTag = 6006,
    switchLayoutTag = 6007,
    toggleDetailTag = 6009,
    toggleOptionsPanelTag = 6010,
};

} // namespace

std::optional<bool> VLLibraryWindow::validateMenuItem(int tag) const
{
    VLColoredRowTableView *table = currentItemsTableView();
    const bool hasSelection = currentTableHasSelection();
    bool enabled = false;
    switch (tag) {
    case addItemTag:
    case addMultipleItemsTag:
    case addListTag:
        enabled = true;
        break;
    case removeItemTag:
        enabled = !isSmartListSelected() && hasSelection;
        break;
    case getInfoTag:
        enabled = canGetInfo();
        break;
    case backfillTag:
    case clearAttributesTag:
    case printTag:
        enabled = hasSelection;
        break;
    case duplicateTag:
        enabled = table && table->isKey() && hasSelection;
        break;
    case switchLayoutTag:
        enabled = canSwitchLayout();
        break;
    case findDuplicatesTag:
        enabled = document().mainList() && document().mainList()->itemOids().size() > 1;
        break;
    case selectBluetoothScannerTag: {
        const VLScanServices *scan = VLSheetRegistry::shared().scanServices();
        enabled = scan && scan->isBluetoothScanningAllowed();
        break;
    }
    case showInFinderTag:
        enabled = !document().packagePath().isEmpty();
        break;
    case saveAsTag:
    case revertTag:
        enabled = false;
        break;
    case deleteTag: {
        const int row = selectedListRow();
        if (m_itemListsTableView->isKey())
            enabled = row >= 1 && row <= document().itemLists().size();
        else if (table && table->isKey())
            enabled = !isSmartListSelected() && hasSelection;
        break;
    }
    default:
        return std::nullopt;
    }
    // Nothing pretends: a command whose sheet its subsystem has not registered is off.
    const QString sheet = sheetNeededForTag(tag);
    return enabled && (sheet.isEmpty() || m_sheets->canMake(sheet));
}

std::optional<bool> VLLibraryWindow::selectionAllowsGetInfo()
{
    return isMenuCommandEnabled(getInfoTag);
}

std::optional<bool> VLLibraryWindow::validateItemMenuCommand(VLItemMenuCommand command)
{
    switch (command) {
    case VLItemMenuCommand::backfill:
        return isMenuCommandEnabled(backfillTag);
    case VLItemMenuCommand::clearAttributes:
        return isMenuCommandEnabled(clearAttributesTag);
    case VLItemMenuCommand::print:
        return isMenuCommandEnabled(printTag);
    }
    return std::nullopt;
}

QString VLLibraryWindow::sheetNeededForTag(int tag) const
{
    const QString itemType = document().itemType();
    switch (tag) {
    case addItemTag:
        return VLSheetRegistry::itemControllerName(itemType);
    case getInfoTag:
        // The sidebar's smart list has its editor here; items need the kind's editor or, for several,
        // the kind's multiple-edit sheet.
        if (m_itemListsTableView->isKey())
            return {};
        return currentItemsTableView()->selectionModel()->selectedRows().size() > 1
            ? VLSheetRegistry::multipleEditControllerName(itemType)
            : VLSheetRegistry::itemControllerName(itemType);
    case addMultipleItemsTag:
        return VLSheetRegistry::multipleItemAddControllerName;
    case backfillTag:
        return VLSheetRegistry::backfillControllerName;
    case clearAttributesTag:
        return VLSheetRegistry::clearAttributesControllerName;
    case printTag:
        return VLSheetRegistry::printConfigurationControllerName;
    case playGameTag:
        return VLSheetRegistry::gameControllerName;
    case importTag:
        return VLSheetRegistry::importConfigurationControllerName;
    case exportTag:
        return VLSheetRegistry::exportConfigurationControllerName;
    case iPodExportTag:
        return VLSheetRegistry::iPodExportControllerName;
    default:
        return {};
    }
}

void VLLibraryWindow::addMenuCommand(int tag, std::function<void()> command)
{
    QAction *action = VLMainMenu::actionForTag(menuBar(), tag);
    if (!action || !command)
        return;
    m_menuCommands.insert(tag, action);
    connect(action, &QAction::triggered, this, [this, tag, command = std::move(command)] {
        // A shortcut can fire while the item's state is stale: the rule is asked again.
        if (isMenuCommandEnabled(tag))
            command();
    });
    action->setEnabled(isMenuCommandEnabled(tag));
}

bool VLLibraryWindow::isMenuCommandEnabled(int tag) const
{
    const QString sheet = sheetNeededForTag(tag);
    return validateMenuItem(tag).value_or(sheet.isEmpty() || m_sheets->canMake(sheet));
}

void VLLibraryWindow::updateMenuItemStates()
{
    for (auto entry = m_menuCommands.cbegin(); entry != m_menuCommands.cend(); ++entry) {
        if (entry.value())
            entry.value()->setEnabled(isMenuCommandEnabled(entry.key()));
    }
}

void VLLibraryWindow::connectMenuCommands()
{
    addMenuCommand(getInfoTag, [this] { getInfo(); });
    addMenuCommand(addItemTag, [this] { addItem(); });
    addMenuCommand(addMultipleItemsTag, [this] { addMultipleItems(); });
    addMenuCommand(removeItemTag, [this] { removeItem(); });
    addMenuCommand(duplicateTag, [this] { duplicateItems(); });
    addMenuCommand(playGameTag, [this] { playGame(); });
    addMenuCommand(addListTag, [this] { addList(); });
    addMenuCommand(autoresizeColumnsTag, [this] { currentItemsTableView()->resizeAllColumnsToFit(); });
    addMenuCommand(deleteTag, [this] { deleteSelection(); });
    addMenuCommand(showInFinderTag, [this] { showInFinder(); });
    addMenuCommand(selectBluetoothScannerTag, [this] { selectBluetoothDevice(); });
    addMenuCommand(switchLayoutTag, [this] { switchLayout(); });
    addMenuCommand(toggleDetailTag, [this] { toggleDetailPanel(); });
    addMenuCommand(toggleOptionsPanelTag, [this] { toggleOptionsPanel(); });
    for (int tag : {saveAsTag, revertTag}) {
        if (QAction *action = VLMainMenu::actionForTag(menuBar(), tag))
            action->setEnabled(false);
    }

    const auto update = [this] { updateMenuItemStates(); };
    for (QObject *object : VLMainMenu::allMenuItemsAndSubmenus(menuBar())) {
        if (auto *menu = qobject_cast<QMenu *>(object))
            connect(menu, &QMenu::aboutToShow, this, update);
    }
    for (VLTableView *table : {static_cast<VLTableView *>(m_itemsTableView),
             static_cast<VLTableView *>(m_filteredItemsTableView), static_cast<VLTableView *>(m_itemListsTableView)}) {
        connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this, update);
        connect(table->model(), &QAbstractItemModel::modelReset, this, update);
    }
    connect(qApp, &QApplication::focusChanged, this, update);
    connect(&document(), &VLDocument::itemListsReloaded, this, update);
    connect(&document(), &VLDocument::itemsChanged, this, update);
}
