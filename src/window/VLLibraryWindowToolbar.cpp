// The library window's toolbar: which items it has, what they do and when they can be used.

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QToolBar>

#include "app/VLMainMenu.h"
#include "document/VLDocument.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLUserDefaults.h"
#include "widgets/VLColoredRowTableView.h"
#include "widgets/VLGradientTableView.h"
#include "widgets/VLSearchField.h"
#include "widgets/VLTabView.h"
#include "window/VLCustomizeToolbarDialog.h"
#include "window/VLLibraryToolbar.h"
#include "window/VLLibraryToolbarOwner.h"
#include "window/VLLibraryWindow.h"
#include "window/VLListTableViewController.h"
#include "window/VLSheetRegistry.h"

namespace {

constexpr int hideToolbarTag = 6001;
constexpr int customizeToolbarTag = 6002;

class WindowToolbarOwner : public VLLibraryToolbarOwner
{
public:
    explicit WindowToolbarOwner(VLLibraryWindow &window)
        : m_window(window)
    {
    }

    QString toolbarItemType() const override { return m_window.document().itemType(); }
    bool answersToolbarItem(const QString &identifier) const override
    {
        return m_window.answersToolbarItem(identifier);
    }
    bool validateToolbarItem(const QString &identifier) const override
    {
        return m_window.validateToolbarItem(identifier);
    }
    void performToolbarItem(const QString &identifier) override { m_window.performToolbarItem(identifier); }
    QWidget *toolbarSearchField() const override { return m_window.searchField(); }

private:
    VLLibraryWindow &m_window;
};

void updateHideToolbarTitle(QAction *action, bool shown)
{
    if (action)
        action->setText(VLLocalizedString(
            shown ? QStringLiteral("Hide Toolbar") : QStringLiteral("Show Toolbar"), QStringLiteral("MainMenu")));
}

} // namespace

void VLLibraryWindow::setUpLibraryToolbar()
{
    m_toolbarOwner = std::make_unique<WindowToolbarOwner>(*this);
    m_libraryToolbar = new VLLibraryToolbar(*m_toolbar, *m_toolbarOwner, VLUserDefaults::standardUserDefaults());

    QAction *hide = VLMainMenu::actionForTag(menuBar(), hideToolbarTag);
    if (hide) {
        hide->setEnabled(true);
        connect(hide, &QAction::triggered, this, &VLLibraryWindow::toggleToolbarShown);
        updateHideToolbarTitle(hide, m_libraryToolbar->isShown());
    }
    if (QAction *customize = VLMainMenu::actionForTag(menuBar(), customizeToolbarTag)) {
        customize->setEnabled(true);
        connect(customize, &QAction::triggered, this, &VLLibraryWindow::runToolbarCustomization);
    }

    // The items follow whatever their validation reads: the selections, the shown view and focus.
    const auto validate = [this] { m_libraryToolbar->validateItems(); };
    for (QAbstractItemView *table :
        std::initializer_list<QAbstractItemView *> {m_itemsTableView, m_filteredItemsTableView, m_itemListsTableView})
        connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, m_libraryToolbar, validate);
    connect(m_tabView, &QStackedWidget::currentChanged, m_libraryToolbar, validate);
    connect(qApp, &QApplication::focusChanged, m_libraryToolbar, validate);
}

void VLLibraryWindow::tearDownLibraryToolbar()
{
    delete m_libraryToolbar;
    m_libraryToolbar = nullptr;
}

bool VLLibraryWindow::answersToolbarItem(const QString &identifier) const
{
    // Stand-in until the detail pane and the Options panel are part of the window: their items are
    // neither shown nor offered before then.
    if (identifier == VLLibraryToolbar::showDetailIdentifier || identifier == VLLibraryToolbar::showOptionsIdentifier)
        return false;
    return VLLibraryToolbar::item(identifier) != nullptr;
}

namespace {

// The sheet an item's command needs; none for the commands that need none.
QString sheetOfItem(const QString &identifier, const QString &itemType)
{
    if (identifier == VLLibraryToolbar::addItemIdentifier)
        return VLSheetRegistry::itemControllerName(itemType);
    if (identifier == VLLibraryToolbar::addMultipleIdentifier)
        return VLSheetRegistry::multipleItemAddControllerName;
    if (identifier == VLLibraryToolbar::printIdentifier)
        return VLSheetRegistry::printConfigurationControllerName;
    if (identifier == VLLibraryToolbar::importIdentifier)
        return VLSheetRegistry::importConfigurationControllerName;
    if (identifier == VLLibraryToolbar::exportIdentifier)
        return VLSheetRegistry::exportConfigurationControllerName;
    if (identifier == VLLibraryToolbar::playGameIdentifier)
        return VLSheetRegistry::gameControllerName;
    return {};
}

// The menu items whose commands some toolbar items run.
const QHash<QString, int> &menuTagOfItem()
{
    static const QHash<QString, int> tags {
        {VLLibraryToolbar::getInfoIdentifier, 4001},
        {VLLibraryToolbar::addItemIdentifier, 4002},
        {VLLibraryToolbar::addMultipleIdentifier, 4003},
        {VLLibraryToolbar::playGameIdentifier, 4010},
        {VLLibraryToolbar::showDetailIdentifier, 6009},
        {VLLibraryToolbar::showOptionsIdentifier, 6010},
    };
    return tags;
}

} // namespace

bool VLLibraryWindow::validateToolbarItem(const QString &identifier) const
{
    const QString sheet = sheetOfItem(identifier, document().itemType());
    if (!sheet.isEmpty() && !VLSheetRegistry::shared().isRegistered(sheet))
        return false;
    if (identifier == VLLibraryToolbar::getInfoIdentifier)
        return toolbarSelectionAllowsGetInfo();
    if (identifier == VLLibraryToolbar::printIdentifier) {
        const VLColoredRowTableView *table = currentItemsTableView();
        return table && table->selectionModel()->hasSelection();
    }
    return true;
}

bool VLLibraryWindow::toolbarSelectionAllowsGetInfo() const
{
    // Stand-in for the item commands' own rule: the selected items of the key item table, with the
    // editor their number asks for, or a smart list chosen in the key sidebar.
    if (m_itemListsTableView->isKey())
        return m_listTableViewController->selectionAllowsGetInfo().value_or(false);
    const VLColoredRowTableView *table = currentItemsTableView();
    if (!table || !table->isKey())
        return false;
    const qsizetype selected = table->selectionModel()->selectedRows().size();
    const QString itemType = document().itemType();
    if (selected == 1)
        return VLSheetRegistry::shared().isRegistered(VLSheetRegistry::itemControllerName(itemType));
    return selected > 1
        && VLSheetRegistry::shared().isRegistered(VLSheetRegistry::multipleEditControllerName(itemType));
}

void VLLibraryWindow::performToolbarItem(const QString &identifier)
{
    if (identifier == VLLibraryToolbar::addListIdentifier)
        addList();
    else if (identifier == VLLibraryToolbar::printIdentifier)
        printItems(0);
    else if (identifier == VLLibraryToolbar::importIdentifier)
        importItems();
    else if (identifier == VLLibraryToolbar::exportIdentifier)
        exportItems();
    else if (const int tag = menuTagOfItem().value(identifier); tag > 0) {
        if (QAction *command = VLMainMenu::actionForTag(menuBar(), tag))
            command->trigger();
    }
}

void VLLibraryWindow::toggleToolbarShown()
{
    m_libraryToolbar->setShown(!m_libraryToolbar->isShown());
    updateHideToolbarTitle(VLMainMenu::actionForTag(menuBar(), hideToolbarTag), m_libraryToolbar->isShown());
}

VLCustomizeToolbarDialog *VLLibraryWindow::customizeToolbarDialog() const
{
    return m_customizeToolbarDialog;
}

void VLLibraryWindow::runToolbarCustomization()
{
    if (m_customizeToolbarDialog)
        return;
    auto *dialog = new VLCustomizeToolbarDialog(m_libraryToolbar->offeredItemIdentifiers(),
        m_libraryToolbar->itemIdentifiers(), VLLibraryToolbar::defaultItemIdentifiers(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_customizeToolbarDialog = dialog;
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        if (result == QDialog::Accepted)
            m_libraryToolbar->setItemIdentifiers(dialog->chosenIdentifiers());
    });
    dialog->open();
}
