/*
 * Builds the menu bar in two passes: build() turns layout() into menus and tagged actions whose
 * texts are mere numbers, then applyTitles() replaces these with localized titles. The tag
 * property is the one link between the passes, and actionForTag() uses it later to find an action.
 * Searching and titling both rest on allMenuItemsAndSubmenus(), which walks whatever hangs from
 * the bar, so items added after build() are reached too.
 */
#include "app/VLMainMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

#include "platform/VLLocalizedString.h"

const char *const VLMainMenu::tagProperty = "tag";

namespace {

const QString stringsTable = QStringLiteral("MainMenu");

// An object without the property reads as 0, which is how separators made by build() drop out of
// titling.
int tagOf(const QObject *object)
{
    const QVariant tag = object->property(VLMainMenu::tagProperty);
    return tag.isValid() ? tag.toInt() : 0;
}

QString localized(const QString &key)
{
    return VLLocalizedString(key, stringsTable);
}

QAction *addItem(QMenu *menu, const VLMainMenu::Item &item)
{
    // The number is a placeholder until applyTitles() runs. An item whose tag is missing from
    // menuTitleTable() goes on showing it, so a new tag in layout() needs a title there as well.
    QAction *action = menu->addAction(QString::number(int(item.tag)));
    action->setProperty(VLMainMenu::tagProperty, int(item.tag));
    action->setShortcut(item.shortcut);
    action->setEnabled(false);
    return action;
}

} // namespace

// Turns the list of tags and title keys into a map that applyTitles() searches. The keys are the
// untranslated titles; translation happens at the lookup, not here.
QMap<QString, QString> VLMainMenu::menuTitleTable()
{
    using T = VLMenuTag;
    // Holds more tags than layout() uses, such as Services and Spelling, so that a bar made
    // elsewhere can be titled too. The top-level menus are absent because their keys stand in
    // layout(). A tag listed twice would keep its last key, since insert() overwrites.
    static const QList<std::pair<VLMenuTag, const char *>> entries = {
        {T::About, "About Vellumo"},
        {T::CheckForNewVersion, "Check For New Version…"},
        {T::Preferences, "Preferences…"},
        {T::SelectBluetoothScanner, "Select Bluetooth Scanner…"},
        {T::Services, "Services"},
        {T::HideApplication, "Hide Vellumo"},
        {T::HideOthers, "Hide Others"},
        {T::ShowAll, "Show All"},
        {T::Quit, "Quit Vellumo"},
        {T::NewLibrary, "New Library"},
        {T::Open, "Open…"},
        {T::OpenRecent, "Open Recent"},
        {T::ClearRecent, "Clear Menu (AUTO)"},
        {T::Close, "Close"},
        {T::Save, "Save"},
        {T::SaveAs, "Save As…"},
        {T::Revert, "Revert"},
        {T::Import, "Import…"},
        {T::Export, "Export…"},
        {T::IPodExport, "Export to iPod classic…"},
        {T::ShowInFinder, "Show In Finder"},
        {T::ShowAllLibraries, "Show All Libraries"},
        {T::PageSetup, "Page Setup…"},
        {T::Print, "Print…"},
        {T::Undo, "Undo"},
        {T::Redo, "Redo"},
        {T::Cut, "Cut"},
        {T::Copy, "Copy"},
        {T::Paste, "Paste"},
        {T::Delete, "Delete"},
        {T::SelectAll, "Select All"},
        {T::Spelling, "Spelling"},
        {T::SpellingPanel, "Spelling…"},
        {T::CheckSpelling, "Check Spelling"},
        {T::CheckSpellingAsYouType, "Check Spelling as You Type"},
        {T::GetInfo, "Get Info"},
        {T::AddItem, "Add Item…"},
        {T::AddMultipleItems, "Add Multiple Items…"},
        {T::RemoveItem, "Remove Item"},
        {T::Duplicate, "Duplicate"},
        {T::Backfill, "Backfill Attributes…"},
        {T::ClearAttributes, "Clear Attributes…"},
        {T::FindDuplicates, "Find Duplicates"},
        {T::FindUnlisted, "Find Unlisted"},
        {T::PlayGame, "Play Game…"},
        {T::AddList, "Add List"},
        {T::AddSmartList, "Add Smart List…"},
        {T::HideToolbar, "Hide Toolbar"},
        {T::CustomizeToolbar, "Customize Toolbar…"},
        {T::ListView, "List View"},
        {T::FilterView, "Filter View"},
        {T::TagView, "Tag View"},
        {T::AutoresizeColumns, "Autoresize Columns"},
        {T::SwitchLayout, "Switch Layout"},
        {T::Video, "Video"},
        {T::ToggleDetail, "Toggle Detail"},
        {T::ToggleOptionsPanel, "Toggle Options Panel"},
        {T::Bluetooth, "Bluetooth"},
        {T::Code, "Code"},
        {T::Minimize, "Minimize"},
        {T::BringAllToFront, "Bring All to Front"},
        {T::Help, "Vellumo Help"},
        {T::HomePage, "Visit Kestrova Web Site"},
    };
    // Built afresh each time, so that a translator installed since is followed.
    QMap<QString, QString> table;
    // The cast to long matches "%li". applyTitles() must write the tag in the same format, or its
    // lookup finds nothing. The keys hold "…" outside ASCII, hence fromUtf8().
    for (const auto &[tag, key] : entries)
        table.insert(QString::asprintf("%li", long(tag)), QString::fromUtf8(key));
    return table;
}

// The table is built on the first call and then shared by reference, so build() and applyTitles()
// work from the same menus.
const QList<VLMainMenu::Menu> &VLMainMenu::layout()
{
    // Fixed keys rather than the desktop's standard ones, so that they are the same everywhere and
    // the README can list them.
    // Linux desktops have no application menu: About closes Help, Preferences (with the scanner
    // choice beside it) closes Edit and Quit closes File. The update check, services and hiding
    // have no counterpart here.
    using T = VLMenuTag;
    // Each item is a tag, a shortcut and optionally the tags of its own submenu; empty braces mean
    // no shortcut. Open Recent is the one item here with a submenu, which holds Clear Menu.
    static const QList<Menu> menus = {
        {T::FileMenu, QStringLiteral("File"),
            {{T::NewLibrary, QKeySequence(QStringLiteral("Ctrl+N"))}, {T::Open, QKeySequence(QStringLiteral("Ctrl+O"))},
                {T::OpenRecent, {}, {T::ClearRecent}}, {T::Separator, {}},
                {T::Close, QKeySequence(QStringLiteral("Ctrl+W"))}, {T::Save, QKeySequence(QStringLiteral("Ctrl+S"))},
                {T::SaveAs, QKeySequence(QStringLiteral("Ctrl+Shift+S"))}, {T::Revert, {}}, {T::Separator, {}},
                {T::Import, {}}, {T::Export, {}}, {T::IPodExport, {}}, {T::Separator, {}}, {T::ShowInFinder, {}},
                {T::ShowAllLibraries, {}}, {T::Separator, {}},
                {T::PageSetup, QKeySequence(QStringLiteral("Ctrl+Shift+P"))},
                {T::Print, QKeySequence(QStringLiteral("Ctrl+P"))}, {T::Separator, {}},
                {T::Quit, QKeySequence(QStringLiteral("Ctrl+Q"))}}},
        {T::EditMenu, QStringLiteral("Edit"),
            {{T::Undo, QKeySequence(QStringLiteral("Ctrl+Z"))}, {T::Redo, QKeySequence(QStringLiteral("Ctrl+Shift+Z"))},
                {T::Separator, {}}, {T::Cut, QKeySequence(QStringLiteral("Ctrl+X"))},
                {T::Copy, QKeySequence(QStringLiteral("Ctrl+C"))}, {T::Paste, QKeySequence(QStringLiteral("Ctrl+V"))},
                {T::Delete, QKeySequence(QStringLiteral("Del"))},
                {T::SelectAll, QKeySequence(QStringLiteral("Ctrl+A"))}, {T::Separator, {}},
                {T::Preferences, QKeySequence(QStringLiteral("Ctrl+,"))}, {T::SelectBluetoothScanner, {}}}},
        {T::ItemMenu, QStringLiteral("Item"),
            {{T::GetInfo, QKeySequence(QStringLiteral("Ctrl+I"))}, {T::Separator, {}},
                {T::AddItem, QKeySequence(QStringLiteral("Ctrl+Shift+N"))}, {T::AddMultipleItems, {}},
                {T::RemoveItem, QKeySequence(QStringLiteral("Ctrl+Backspace"))},
                {T::Duplicate, QKeySequence(QStringLiteral("Ctrl+D"))}, {T::Separator, {}}, {T::Backfill, {}},
                {T::ClearAttributes, {}}, {T::Separator, {}}, {T::FindDuplicates, {}}, {T::FindUnlisted, {}},
                {T::Separator, {}}, {T::PlayGame, {}}}},
        {T::ListMenu, QStringLiteral("List"), {{T::AddList, {}}, {T::AddSmartList, {}}}},
        {T::ViewMenu, QStringLiteral("View"),
            {{T::HideToolbar, {}}, {T::CustomizeToolbar, {}}, {T::Separator, {}},
                {T::ListView, QKeySequence(QStringLiteral("Ctrl+1"))},
                {T::FilterView, QKeySequence(QStringLiteral("Ctrl+2"))},
                {T::TagView, QKeySequence(QStringLiteral("Ctrl+3"))}, {T::Separator, {}}, {T::AutoresizeColumns, {}},
                {T::SwitchLayout, {}}, {T::ToggleDetail, {}}, {T::ToggleOptionsPanel, {}}, {T::Separator, {}},
                {T::Video, {}}, {T::Bluetooth, {}}, {T::Code, {}}}},
        {T::WindowMenu, QStringLiteral("Window"),
            {{T::Minimize, QKeySequence(QStringLiteral("Ctrl+M"))}, {T::BringAllToFront, {}}}},
        {T::HelpMenu, QStringLiteral("Help"),
            {{T::Help, QKeySequence(QStringLiteral("F1"))}, {T::HomePage, {}}, {T::Separator, {}}, {T::About, {}}}},
    };
    return menus;
}

// The parent owns the new bar; without a parent the caller does. The menus and their actions
// belong to the bar or to the menu they sit in.
QMenuBar *VLMainMenu::build(QWidget *parent)
{
    auto *menuBar = new QMenuBar(parent);
    for (const Menu &menu : layout()) {
        QMenu *submenu = menuBar->addMenu(menu.titleKey);
        // An item dimmed for a reason the person cannot see (no hardware) says why in its tool tip.
        submenu->setToolTipsVisible(true);
        // The tag goes on both the menu and its action: applyTitles() and actionForTag() look at
        // actions, and the bar's own actions() list holds the menus' actions rather than the
        // menus.
        submenu->setProperty(tagProperty, int(menu.tag));
        submenu->menuAction()->setProperty(tagProperty, int(menu.tag));
        for (const Item &item : menu.items) {
            // Separators get no tag, so they can stand in a menu many times without being taken
            // for a titled item.
            if (item.tag == VLMenuTag::Separator) {
                submenu->addSeparator();
                continue;
            }
            // An item with a submenu becomes a nested menu instead of passing through addItem().
            // Its action therefore stays enabled, and a shortcut given for it in layout() would
            // not be used.
            if (!item.submenu.isEmpty()) {
                QMenu *nested = submenu->addMenu(QString::number(int(item.tag)));
                nested->menuAction()->setProperty(tagProperty, int(item.tag));
                // Divides what the owner inserts later from the fixed items below. As long as
                // nothing stands above it, QMenu by default hides a separator at the top.
                nested->addSeparator();
                // The nested items do go through addItem(), without a shortcut, and so start
                // disabled like the others.
                for (VLMenuTag nestedTag : item.submenu)
                    addItem(nested, {nestedTag, {}});
                continue;
            }
            addItem(submenu, item);
        }
    }
    // Must come after the loops: it titles only what already hangs from the bar.
    applyTitles(menuBar);
    return menuBar;
}

// Works in two steps because the titles have two sources: layout() for the top-level menus,
// menuTitleTable() for everything else. It can be called again on a finished bar, since it finds
// items by tag and not by their present text.
void VLMainMenu::applyTitles(QMenuBar *menuBar)
{
    for (const Menu &menu : layout()) {
        for (QAction *action : menuBar->actions()) {
            // Matched by tag, not by position, so a bar with other menus or another order is
            // titled as well. A tagged action without a menu is passed over here.
            if (tagOf(action) == int(menu.tag) && action->menu())
                action->menu()->setTitle(localized(menu.titleKey));
        }
    }
    // Fetched once per call, as each fetch builds the whole map anew.
    const QMap<QString, QString> table = menuTitleTable();
    for (QObject *object : allMenuItemsAndSubmenus(menuBar)) {
        auto *action = qobject_cast<QAction *>(object);
        const int tag = tagOf(object);
        // The walk also returns the bar and the menus, which fail the cast to QAction.
        if (!action || tag <= 0)
            continue;
        // A submenu's title is its action's text.
        const auto entry = table.constFind(QString::asprintf("%li", long(tag)));
        if (entry != table.constEnd())
            action->setText(localized(entry.value()));
    }
}

QAction *VLMainMenu::actionForTag(QMenuBar *menuBar, VLMenuTag tag)
{
    return actionForTag(menuBar, int(tag));
}

// Gives the first match of the walk, or null when no action has the tag or the bar is null. Tags
// should be unique within a bar: the walk goes through each menu from its end, so of two equal
// tags in one menu the lower item wins. A tag of 0 matches any untagged action, such as a
// separator.
QAction *VLMainMenu::actionForTag(QMenuBar *menuBar, int tag)
{
    for (QObject *object : allMenuItemsAndSubmenus(menuBar)) {
        auto *action = qobject_cast<QAction *>(object);
        if (action && tagOf(action) == tag)
            return action;
    }
    return nullptr;
}

// Walks depth first with an explicit stack instead of recursion. Taking from the end visits the
// last action first: for a bar made by build() the result begins with the bar, the Help menu's
// action, the Help menu and then About, its last item. Callers must not expect the order seen on
// screen.
QList<QObject *> VLMainMenu::allMenuItemsAndSubmenus(QObject *root)
{
    QList<QObject *> found;
    if (!root)
        return found;
    QSet<QObject *> seen;
    QList<QObject *> pending {root};
    while (!pending.isEmpty()) {
        QObject *object = pending.takeLast();
        // Tested when an object is taken, not when it is added, since an action shown in two menus
        // can be waiting twice. This also ends the walk should menus ever lead back to one
        // another.
        if (seen.contains(object))
            continue;
        seen.insert(object);
        found.append(object);
        // A bar or menu leads to its actions, and an action with a submenu leads to that menu; the
        // two steps together reach any depth. The root may be of either sort.
        if (auto *widget = qobject_cast<QWidget *>(object)) {
            for (QAction *action : widget->actions())
                pending.append(action);
        }
        if (auto *action = qobject_cast<QAction *>(object); action && action->menu())
            pending.append(action->menu());
    }
    return found;
}
