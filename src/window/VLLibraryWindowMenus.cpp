/*
 * Keeps the menu bar's commands in step with the window and runs them. connectMenuCommands
 * registers commands through addMenuCommand, which keeps their actions in m_menuCommands, and
 * updateMenuItemStates goes over these again when the selection, the focus, the lists or the items
 * change. Both the refresh and the triggering ask isMenuCommandEnabled, which joins the rule in
 * validateMenuItem with the sheet named by sheetNeededForTag. The menu bar, the tables and their
 * models have to be in place before connectMenuCommands runs.
 */
#include "window/VLLibraryWindow.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>

#include "app/VLMainMenu.h"
#include "document/VLDocument.h"
#include "model/VLList.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLColoredRowTableView.h"
#include "widgets/VLGradientTableView.h"
#include "window/VLItemTableModel.h"
#include "window/VLScanServices.h"
#include "window/VLSheetHost.h"
#include "window/VLSheetRegistry.h"

// Answers true or false for the tags it has a rule for and std::nullopt for the rest, which leaves
// the decision to the caller.
std::optional<bool> VLLibraryWindow::validateMenuItem(int tag) const
{
    VLColoredRowTableView *table = currentItemsTableView();
    const bool hasSelection = currentTableHasSelection();
    bool enabled = false;
    switch (VLMenuTag(tag)) {
    case VLMenuTag::AddItem:
    case VLMenuTag::AddMultipleItems:
    case VLMenuTag::AddList:
        enabled = true;
        break;
    case VLMenuTag::RemoveItem:
        enabled = !isSmartListSelected() && hasSelection;
        break;
    case VLMenuTag::GetInfo:
        enabled = canGetInfo();
        break;
    case VLMenuTag::Backfill:
    case VLMenuTag::ClearAttributes:
    case VLMenuTag::Print:
        enabled = hasSelection;
        break;
    case VLMenuTag::Duplicate:
        // Selected items are not enough: the item table has to be key as well, so the command is
        // off while the sidebar is.
        enabled = table && table->isKey() && hasSelection;
        break;
    case VLMenuTag::SwitchLayout:
        enabled = canSwitchLayout();
        break;
    case VLMenuTag::FindDuplicates:
        // A duplicate takes two items, so a main list with a single oid leaves the command off.
        enabled = document().mainList() && document().mainList()->itemOids().size() > 1;
        break;
    case VLMenuTag::SelectBluetoothScanner: {
        const VLScanServices *scan = VLSheetRegistry::shared().scanServices();
        enabled = scan && scan->isBluetoothScanningAllowed();
        break;
    }
    // The Bluetooth panel opens without a controller too: it is where the person sees there is none.
    case VLMenuTag::Bluetooth:
    case VLMenuTag::Video:
    case VLMenuTag::Code:
        enabled = VLSheetRegistry::shared().scanServices() != nullptr;
        break;
    case VLMenuTag::ShowInFinder:
        enabled = !document().packagePath().isEmpty();
        break;
    case VLMenuTag::SaveAs:
    case VLMenuTag::Revert:
        enabled = false;
        break;
    case VLMenuTag::Delete: {
        const int row = selectedListRow();
        // The key table decides what would be deleted. In the sidebar it is a list, so with three
        // lists rows 1 to 3 pass and row 0, the library, does not. In the item table it is the
        // selected items, under the same rule as RemoveItem. With neither key, enabled stays
        // false.
        if (m_itemListsTableView->isKey())
            enabled = row >= 1 && row <= document().itemLists().size();
        else if (table && table->isKey())
            enabled = !isSmartListSelected() && hasSelection;
        break;
    }
    default:
        // Leaves before the sheet test below; isMenuCommandEnabled makes that test for these tags.
        return std::nullopt;
    }
    // Nothing pretends: a command whose sheet its subsystem has not registered is off.
    const QString sheet = sheetNeededForTag(VLMenuTag(tag));
    return enabled && (sheet.isEmpty() || m_sheets->canMake(sheet));
}

std::optional<bool> VLLibraryWindow::selectionAllowsGetInfo()
{
    // Uses the menu's own rule, so that a caller elsewhere gets the same answer as the menu.
    return isMenuCommandEnabled(VLMenuTag::GetInfo);
}

std::optional<bool> VLLibraryWindow::validateItemMenuCommand(VLItemMenuCommand command)
{
    switch (command) {
    case VLItemMenuCommand::backfill:
        return isMenuCommandEnabled(VLMenuTag::Backfill);
    case VLItemMenuCommand::clearAttributes:
        return isMenuCommandEnabled(VLMenuTag::ClearAttributes);
    case VLItemMenuCommand::print:
        return isMenuCommandEnabled(VLMenuTag::Print);
    }
    // Reached just by a value outside the three cases, since each of them returns.
    return std::nullopt;
}

// Names the sheet a command cannot do without; an empty name means that none is needed. PlayGame,
// Import, Export and IPodExport have no rule in validateMenuItem, so for them this name alone
// decides whether they are enabled.
QString VLLibraryWindow::sheetNeededForTag(VLMenuTag tag) const
{
    const QString itemType = document().itemType();
    switch (tag) {
    case VLMenuTag::AddItem:
        return VLSheetRegistry::itemControllerName(itemType);
    case VLMenuTag::GetInfo:
        // The sidebar's smart list has its editor here; items need the kind's editor or, for several,
        // the kind's multiple-edit sheet.
        if (m_itemListsTableView->isKey())
            return {};
        // Two selected rows ask for the multiple-edit sheet; one row, or none, asks for the single
        // item's editor.
        return currentItemsTableView()->selectionModel()->selectedRows().size() > 1
            ? VLSheetRegistry::multipleEditControllerName(itemType)
            : VLSheetRegistry::itemControllerName(itemType);
    case VLMenuTag::AddMultipleItems:
        return VLSheetRegistry::multipleItemAddControllerName;
    case VLMenuTag::Backfill:
        return VLSheetRegistry::backfillControllerName;
    case VLMenuTag::ClearAttributes:
        return VLSheetRegistry::clearAttributesControllerName;
    case VLMenuTag::Print:
        return VLSheetRegistry::printConfigurationControllerName;
    case VLMenuTag::PlayGame:
        return VLSheetRegistry::gameControllerName;
    case VLMenuTag::Import:
        return VLSheetRegistry::importConfigurationControllerName;
    case VLMenuTag::Export:
        return VLSheetRegistry::exportConfigurationControllerName;
    case VLMenuTag::IPodExport:
        return VLSheetRegistry::iPodExportControllerName;
    default:
        return {};
    }
}

void VLLibraryWindow::addMenuCommand(VLMenuTag tag, std::function<void()> command)
{
    QAction *action = VLMainMenu::actionForTag(menuBar(), tag);
    // A menu bar without this entry and an empty command are both passed over, so nothing is
    // stored or connected for them.
    if (!action || !command)
        return;
    m_menuCommands.insert(tag, action);
    // Each call adds a connection, so a tag registered twice would run both commands; a tag is to
    // be registered once.
    connect(action, &QAction::triggered, this, [this, tag, command = std::move(command)] {
        // A shortcut can fire while the item's state is stale: the rule is asked again.
        if (isMenuCommandEnabled(tag))
            command();
    });
    // Sets the first state now, because the signals that refresh it wait for a later change.
    updateMenuCommandState(tag, action);
}

void VLLibraryWindow::updateMenuCommandState(VLMenuTag tag, QAction *action) const
{
    const bool enabled = isMenuCommandEnabled(tag);
    action->setEnabled(enabled);
    if (tag != VLMenuTag::SelectBluetoothScanner)
        return;
    // A command dimmed for want of hardware says why; the person cannot tell from the menu alone.
    const bool noController = !enabled && VLSheetRegistry::shared().scanServices();
    // The text appears when scan services exist but do not allow scanning. Without services the
    // reason is a different one, so the tip is empty, and it is emptied again once the command is
    // enabled.
    action->setToolTip(
        noController ? VLLocalizedString(QStringLiteral("No Bluetooth controller is present.")) : QString());
}

bool VLLibraryWindow::isMenuCommandEnabled(VLMenuTag tag) const
{
    const QString sheet = sheetNeededForTag(tag);
    // The rule's answer wins where there is one. Import has none, so value_or falls back to
    // whether its sheet can be made, and ToggleDetail, with neither rule nor sheet, is enabled.
    return validateMenuItem(int(tag)).value_or(sheet.isEmpty() || m_sheets->canMake(sheet));
}

void VLLibraryWindow::updateMenuItemStates()
{
    for (auto entry = m_menuCommands.cbegin(); entry != m_menuCommands.cend(); ++entry) {
        // updateMenuCommandState uses the action without a test, so an empty entry is skipped
        // here.
        if (entry.value())
            updateMenuCommandState(entry.key(), entry.value());
    }
}

void VLLibraryWindow::connectMenuCommands()
{
    addMenuCommand(VLMenuTag::GetInfo, [this] { getInfo(); });
    addMenuCommand(VLMenuTag::AddItem, [this] { addItem(); });
    addMenuCommand(VLMenuTag::AddMultipleItems, [this] { addMultipleItems(); });
    addMenuCommand(VLMenuTag::RemoveItem, [this] { removeItem(); });
    addMenuCommand(VLMenuTag::Duplicate, [this] { duplicateItems(); });
    addMenuCommand(VLMenuTag::PlayGame, [this] { playGame(); });
    addMenuCommand(VLMenuTag::AddList, [this] { addList(); });
    addMenuCommand(VLMenuTag::AutoresizeColumns, [this] { currentItemsTableView()->resizeAllColumnsToFit(); });
    addMenuCommand(VLMenuTag::Delete, [this] { deleteSelection(); });
    addMenuCommand(VLMenuTag::ShowInFinder, [this] { showInFinder(); });
    addMenuCommand(VLMenuTag::SelectBluetoothScanner, [this] { selectBluetoothDevice(); });
    for (const auto &[tag, toggle] : {std::pair {VLMenuTag::Video, &VLScanServices::toggleVideoPanel},
             std::pair {VLMenuTag::Bluetooth, &VLScanServices::toggleBluetoothPanel},
             std::pair {VLMenuTag::Code, &VLScanServices::toggleCodePanel}}) {
        // Writing toggle = toggle makes a plain variable of the structured binding, which a C++17
        // lambda cannot capture by name. The services are looked up when the command runs, so ones
        // registered after this set-up are found too.
        addMenuCommand(tag, [toggle = toggle] {
            if (VLScanServices *scan = VLSheetRegistry::shared().scanServices())
                (scan->*toggle)();
        });
    }
    addMenuCommand(VLMenuTag::SwitchLayout, [this] { switchLayout(); });
    addMenuCommand(VLMenuTag::ToggleDetail, [this] { toggleDetailPanel(); });
    addMenuCommand(VLMenuTag::ToggleOptionsPanel, [this] { toggleOptionsPanel(); });
    // These two are not registered with addMenuCommand, so updateMenuItemStates does not reach
    // them and they are switched off directly.
    for (VLMenuTag tag : {VLMenuTag::SaveAs, VLMenuTag::Revert}) {
        if (QAction *action = VLMainMenu::actionForTag(menuBar(), tag))
            action->setEnabled(false);
    }

    const auto update = [this] { updateMenuItemStates(); };
    for (QObject *object : VLMainMenu::allMenuItemsAndSubmenus(menuBar())) {
        // Refreshed just before a menu opens, which also catches changes that none of the signals
        // below report.
        if (auto *menu = qobject_cast<QMenu *>(object))
            connect(menu, &QMenu::aboutToShow, this, update);
    }
    for (VLTableView *table : {static_cast<VLTableView *>(m_itemsTableView),
             static_cast<VLTableView *>(m_filteredItemsTableView), static_cast<VLTableView *>(m_itemListsTableView)}) {
        // The selection model is taken as it is now, and setting another model on a table would
        // replace it, so the tables need their final models first.
        connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this, update);
        // A model reset clears the selection without selectionChanged being sent, so it needs a
        // connection of its own.
        connect(table->model(), &QAbstractItemModel::modelReset, this, update);
    }
    // Several rules ask which table is key, so moving the focus can change them while the
    // selection stays the same.
    connect(qApp, &QApplication::focusChanged, this, update);
    connect(&document(), &VLDocument::itemListsReloaded, this, update);
    connect(&document(), &VLDocument::itemsChanged, this, update);
}
