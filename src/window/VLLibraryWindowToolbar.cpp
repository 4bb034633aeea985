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
#include "window/VLSheetHost.h"
#include "window/VLSheetRegistry.h"

namespace {

// Passes the toolbar's questions and commands on to the window through the owner interface. It
// keeps only a reference, so it must not be used once the window is gone.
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

// The title names what the next click would do: a shown toolbar gives "Hide Toolbar", a hidden one
// "Show Toolbar". A null action is accepted, so callers can pass the result of a menu lookup
// directly.
void updateHideToolbarTitle(QAction *action, bool shown)
{
    if (action)
        action->setText(VLLocalizedString(
            shown ? QStringLiteral("Hide Toolbar") : QStringLiteral("Show Toolbar"), QStringLiteral("MainMenu")));
}

} // namespace

void VLLibraryWindow::setUpLibraryToolbar()
{
    // The owner comes first because the toolbar is constructed with a reference to it.
    m_toolbarOwner = std::make_unique<WindowToolbarOwner>(*this);
    m_libraryToolbar = new VLLibraryToolbar(*m_toolbar, *m_toolbarOwner, VLUserDefaults::standardUserDefaults());

    QAction *hide = VLMainMenu::actionForTag(menuBar(), VLMenuTag::HideToolbar);
    if (hide) {
        hide->setEnabled(true);
        connect(hide, &QAction::triggered, this, &VLLibraryWindow::toggleToolbarShown);
        // The title is taken from the toolbar's own state, since it need not be shown when the
        // window opens.
        updateHideToolbarTitle(hide, m_libraryToolbar->isShown());
    }
    if (QAction *customize = VLMainMenu::actionForTag(menuBar(), VLMenuTag::CustomizeToolbar)) {
        customize->setEnabled(true);
        connect(customize, &QAction::triggered, this, &VLLibraryWindow::runToolbarCustomization);
    }

    // The items follow whatever their validation reads: the selections, the shown view and focus.
    const auto validate = [this] { m_libraryToolbar->validateItems(); };
    // The selection models are collected once, so the closing handler below cuts off the very
    // objects connected here, even if a table is given another model in between.
    const QList<QObject *> senders {m_itemsTableView->selectionModel(), m_filteredItemsTableView->selectionModel(),
        m_itemListsTableView->selectionModel(), m_tabView, qApp};
    for (QAbstractItemView *table :
        std::initializer_list<QAbstractItemView *> {m_itemsTableView, m_filteredItemsTableView, m_itemListsTableView})
        connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, m_libraryToolbar, validate);
    connect(m_tabView, &QStackedWidget::currentChanged, m_libraryToolbar, validate);
    // The toolbar is the context object of these connections, so Qt drops them when
    // tearDownLibraryToolbar() deletes it. The lambda therefore does not run with the null pointer
    // left behind.
    connect(qApp, &QApplication::focusChanged, m_libraryToolbar, validate);
    // A closed library may be gone before its window: the items stop asking about it.
    connect(&document(), &VLDocument::closing, m_libraryToolbar, [this, senders] {
        // The two nulls stand for any signal and any slot, so every connection from this sender to
        // the toolbar goes, whoever made it. Connections from the same sender to other receivers
        // stay.
        for (QObject *sender : senders)
            disconnect(sender, nullptr, m_libraryToolbar, nullptr);
    });
}

// The owner is left alone here, so it is still there while the toolbar that refers to it is
// destroyed. A second call does no harm, as deleting a null pointer does nothing.
void VLLibraryWindow::tearDownLibraryToolbar()
{
    delete m_libraryToolbar;
    m_libraryToolbar = nullptr;
}

// The detail and options items depend on the window's own answer; any other identifier is answered
// if VLLibraryToolbar knows an item by it, so an unknown one gives false.
bool VLLibraryWindow::answersToolbarItem(const QString &identifier) const
{
    if (identifier == VLLibraryToolbar::showDetailIdentifier || identifier == VLLibraryToolbar::showOptionsIdentifier)
        return answersDetailAndOptions();
    return VLLibraryToolbar::item(identifier) != nullptr;
}

namespace {

// The sheet an item's command needs; none for the commands that need none.
QString sheetOfItem(const QString &identifier, const QString &itemType)
{
    // Only this sheet depends on the library's item type; the others have one fixed name each.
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
    // Reached by commands such as adding a list. validateToolbarItem() takes the empty name to
    // mean that no sheet has to be available.
    return {};
}

} // namespace

bool VLLibraryWindow::validateToolbarItem(const QString &identifier) const
{
    // Get Info takes its answer from the menu command, so the toolbar item and the menu item are
    // enabled together.
    if (identifier == VLLibraryToolbar::getInfoIdentifier)
        return isMenuCommandEnabled(VLMenuTag::GetInfo);
    // Print is off without a selected row, though the toolbar's print prints every shown item.
    if (identifier == VLLibraryToolbar::printIdentifier)
        return isMenuCommandEnabled(VLMenuTag::Print);
    const QString sheet = sheetOfItem(identifier, document().itemType());
    // Adding a list names no sheet and so is always valid here, while importing is valid only if
    // the registry can make the import sheet.
    return sheet.isEmpty() || sheets().canMake(sheet);
}

// Finds the command by its identifier and runs at most one. An identifier missing from the table
// does nothing.
void VLLibraryWindow::performToolbarItem(const QString &identifier)
{
    const QList<std::pair<QString, std::function<void()>>> commands {
        {VLLibraryToolbar::addItemIdentifier, [this] { addItem(); }},
        {VLLibraryToolbar::getInfoIdentifier, [this] { getInfo(); }},
        {VLLibraryToolbar::addListIdentifier, [this] { addList(); }},
        {VLLibraryToolbar::addMultipleIdentifier, [this] { addMultipleItems(); }},
        {VLLibraryToolbar::printIdentifier, [this] { printItems(0); }},
        {VLLibraryToolbar::importIdentifier, [this] { importItems(); }},
        {VLLibraryToolbar::exportIdentifier, [this] { exportItems(); }},
        {VLLibraryToolbar::playGameIdentifier, [this] { playGame(); }},
        {VLLibraryToolbar::showDetailIdentifier, [this] { triggerMenuItem(VLMenuTag::ToggleDetail); }},
        {VLLibraryToolbar::showOptionsIdentifier, [this] { triggerMenuItem(VLMenuTag::ToggleOptionsPanel); }},
    };
    for (const auto &[item, command] : commands) {
        // Validity is asked again at the moment of use, because the selection or focus may have
        // changed since the toolbar last validated its items.
        if (item == identifier && validateToolbarItem(identifier)) {
            command();
            return;
        }
    }
}

// Going through the menu's action keeps the toolbar item and the menu item on one path. Nothing
// happens if the menu has no such action, and trigger() has no effect on a disabled one.
void VLLibraryWindow::triggerMenuItem(VLMenuTag tag)
{
    if (QAction *command = VLMainMenu::actionForTag(menuBar(), tag))
        command->trigger();
}

void VLLibraryWindow::toggleToolbarShown()
{
    m_libraryToolbar->setShown(!m_libraryToolbar->isShown());
    // Read back after the change, so the title matches the state the toolbar really has.
    updateHideToolbarTitle(VLMainMenu::actionForTag(menuBar(), VLMenuTag::HideToolbar), m_libraryToolbar->isShown());
}

VLCustomizeToolbarDialog *VLLibraryWindow::customizeToolbarDialog() const
{
    return m_customizeToolbarDialog;
}

void VLLibraryWindow::runToolbarCustomization()
{
    // One dialog at a time: a second request leaves the open one as it is.
    if (m_customizeToolbarDialog)
        return;
    auto *dialog = new VLCustomizeToolbarDialog(m_libraryToolbar->offeredItemIdentifiers(),
        m_libraryToolbar->itemIdentifiers(), VLLibraryToolbar::defaultItemIdentifiers(), this);
    // open() returns at once, so the dialog has to outlive this method; it lives on the heap and
    // deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_customizeToolbarDialog = dialog;
    // Deletion on close is deferred to the event loop, so the dialog can still be asked for its
    // choice here. Any result but Accepted leaves the toolbar unchanged.
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        if (result == QDialog::Accepted)
            m_libraryToolbar->setItemIdentifiers(dialog->chosenIdentifiers());
    });
    dialog->open();
}
