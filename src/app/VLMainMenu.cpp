#include "app/VLMainMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

#include "platform/VLLocalizedString.h"

const char *const VLMainMenu::tagProperty = "tag";

namespace {

const QString stringsTable = QStringLiteral("MainMenu");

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
    QAction *action = menu->addAction(QString::number(item.tag));
    action->setProperty(VLMainMenu::tagProperty, item.tag);
    action->setShortcut(item.shortcut);
    action->setEnabled(false);
    return action;
}

} // namespace

QMap<QString, QString> VLMainMenu::menuTitleTable()
{
    static const QList<std::pair<long, const char *>> entries = {
        {1001, "About Vellumo"},
        {1002, "Check For New Version…"},
        {1003, "Preferences…"},
        {1004, "Select Bluetooth Scanner…"},
        {1005, "Services"},
        {1006, "Hide Vellumo"},
        {1007, "Hide Others"},
        {1008, "Show All"},
        {1009, "Quit Vellumo"},
        {2001, "New Library"},
        {2002, "Open…"},
        {2003, "Open Recent"},
        {2004, "Clear Menu (AUTO)"},
        {2005, "Close"},
        {2006, "Save"},
        {2007, "Save As…"},
        {2008, "Revert"},
        {2009, "Import…"},
        {2010, "Export…"},
        {2011, "Export to iPod classic…"},
        {2012, "Show In Finder"},
        {2013, "Show All Libraries"},
        {2014, "Page Setup…"},
        {2015, "Print…"},
        {3001, "Undo"},
        {3002, "Redo"},
        {3003, "Cut"},
        {3004, "Copy"},
        {3005, "Paste"},
        {3006, "Delete"},
        {3007, "Select All"},
        {3008, "Spelling"},
        {3009, "Spelling…"},
        {3010, "Check Spelling"},
        {3011, "Check Spelling as You Type"},
        {4001, "Get Info"},
        {4002, "Add Item…"},
        {4003, "Add Multiple Items…"},
        {4004, "Remove Item"},
        {4005, "Duplicate"},
        {4006, "Backfill Attributes…"},
        {4007, "Clear Attributes…"},
        {4008, "Find Duplicates"},
        {4009, "Find Unlisted"},
        {4010, "Play Game…"},
        {5001, "Add List"},
        {5002, "Add Smart List…"},
        {6001, "Hide Toolbar"},
        {6002, "Customize Toolbar…"},
        {6003, "List View"},
        {6004, "Filter View"},
        {6005, "Tag View"},
        {6006, "Autoresize Columns"},
        {6007, "Switch Layout"},
        {6008, "Video"},
        {6009, "Toggle Detail"},
        {6010, "Toggle Options Panel"},
        {6011, "Bluetooth"},
        {6012, "Code"},
        {7001, "Minimize"},
        {7002, "Bring All to Front"},
        {8001, "Vellumo Help"},
        {8003, "Visit Kestrova Web Site"},
    };
    // Built afresh each time, so that a translator installed since is followed.
    QMap<QString, QString> table;
    for (const auto &[tag, key] : entries)
        table.insert(QString::asprintf("%li", tag), QString::fromUtf8(key));
    return table;
}

const QList<VLMainMenu::Menu> &VLMainMenu::layout()
{
    // Fixed keys rather than the desktop's standard ones, so that they are the same everywhere and
    // the README can list them.
    // Linux desktops have no application menu: About closes Help, Preferences (with the scanner
    // choice beside it) closes Edit and Quit closes File. The update check, services and hiding
    // have no counterpart here.
    static const QList<Menu> menus = {
        {2000, QStringLiteral("File"),
            {{2001, QKeySequence(QStringLiteral("Ctrl+N"))}, {2002, QKeySequence(QStringLiteral("Ctrl+O"))},
                {2003, {}, {2004}}, {0, {}}, {2005, QKeySequence(QStringLiteral("Ctrl+W"))},
                {2006, QKeySequence(QStringLiteral("Ctrl+S"))}, {2007, QKeySequence(QStringLiteral("Ctrl+Shift+S"))},
                {2008, {}}, {0, {}}, {2009, {}}, {2010, {}}, {2011, {}}, {0, {}}, {2012, {}}, {2013, {}}, {0, {}},
                {2014, QKeySequence(QStringLiteral("Ctrl+Shift+P"))}, {2015, QKeySequence(QStringLiteral("Ctrl+P"))},
                {0, {}}, {1009, QKeySequence(QStringLiteral("Ctrl+Q"))}}},
        {3000, QStringLiteral("Edit"),
            {{3001, QKeySequence(QStringLiteral("Ctrl+Z"))}, {3002, QKeySequence(QStringLiteral("Ctrl+Shift+Z"))},
                {0, {}}, {3003, QKeySequence(QStringLiteral("Ctrl+X"))}, {3004, QKeySequence(QStringLiteral("Ctrl+C"))},
                {3005, QKeySequence(QStringLiteral("Ctrl+V"))}, {3006, QKeySequence(QStringLiteral("Del"))},
                {3007, QKeySequence(QStringLiteral("Ctrl+A"))}, {0, {}}, {1003, QKeySequence(QStringLiteral("Ctrl+,"))},
                {1004, {}}}},
        {4000, QStringLiteral("Item"),
            {{4001, QKeySequence(QStringLiteral("Ctrl+I"))}, {0, {}},
                {4002, QKeySequence(QStringLiteral("Ctrl+Shift+N"))}, {4003, {}},
                {4004, QKeySequence(QStringLiteral("Ctrl+Backspace"))}, {4005, QKeySequence(QStringLiteral("Ctrl+D"))},
                {0, {}}, {4006, {}}, {4007, {}}, {0, {}}, {4008, {}}, {4009, {}}, {0, {}}, {4010, {}}}},
        {5000, QStringLiteral("List"), {{5001, {}}, {5002, {}}}},
        {6000, QStringLiteral("View"),
            {{6001, {}}, {6002, {}}, {0, {}}, {6003, QKeySequence(QStringLiteral("Ctrl+1"))},
                {6004, QKeySequence(QStringLiteral("Ctrl+2"))}, {6005, QKeySequence(QStringLiteral("Ctrl+3"))}, {0, {}},
                {6006, {}}, {6007, {}}, {6009, {}}, {6010, {}}, {0, {}}, {6008, {}}, {6011, {}}, {6012, {}}}},
        {7000, QStringLiteral("Window"), {{7001, QKeySequence(QStringLiteral("Ctrl+M"))}, {7002, {}}}},
        {8000, QStringLiteral("Help"), {{8001, QKeySequence(QStringLiteral("F1"))}, {8003, {}}, {0, {}}, {1001, {}}}},
    };
    return menus;
}

QMenuBar *VLMainMenu::build(QWidget *parent)
{
    auto *menuBar = new QMenuBar(parent);
    for (const Menu &menu : layout()) {
        QMenu *submenu = menuBar->addMenu(menu.titleKey);
        submenu->setProperty(tagProperty, menu.tag);
        submenu->menuAction()->setProperty(tagProperty, menu.tag);
        for (const Item &item : menu.items) {
            if (item.tag == 0) {
                submenu->addSeparator();
                continue;
            }
            if (!item.submenu.isEmpty()) {
                QMenu *nested = submenu->addMenu(QString::number(item.tag));
                nested->menuAction()->setProperty(tagProperty, item.tag);
                nested->addSeparator();
                for (int nestedTag : item.submenu)
                    addItem(nested, {nestedTag, {}});
                continue;
            }
            addItem(submenu, item);
        }
    }
    applyTitles(menuBar);
    return menuBar;
}

void VLMainMenu::applyTitles(QMenuBar *menuBar)
{
    for (const Menu &menu : layout()) {
        for (QAction *action : menuBar->actions()) {
            if (tagOf(action) == menu.tag && action->menu())
                action->menu()->setTitle(localized(menu.titleKey));
        }
    }
    const QMap<QString, QString> table = menuTitleTable();
    for (QObject *object : allMenuItemsAndSubmenus(menuBar)) {
        auto *action = qobject_cast<QAction *>(object);
        const int tag = tagOf(object);
        if (!action || tag <= 0)
            continue;
        // A submenu's title is its action's text.
        const auto entry = table.constFind(QString::asprintf("%li", long(tag)));
        if (entry != table.constEnd())
            action->setText(localized(entry.value()));
    }
}

QAction *VLMainMenu::actionForTag(QMenuBar *menuBar, int tag)
{
    for (QObject *object : allMenuItemsAndSubmenus(menuBar)) {
        auto *action = qobject_cast<QAction *>(object);
        if (action && tagOf(action) == tag)
            return action;
    }
    return nullptr;
}

QList<QObject *> VLMainMenu::allMenuItemsAndSubmenus(QObject *root)
{
    QList<QObject *> found;
    if (!root)
        return found;
    QSet<QObject *> seen;
    QList<QObject *> pending {root};
    while (!pending.isEmpty()) {
        QObject *object = pending.takeLast();
        if (seen.contains(object))
            continue;
        seen.insert(object);
        found.append(object);
        if (auto *widget = qobject_cast<QWidget *>(object)) {
            for (QAction *action : widget->actions())
                pending.append(action);
        }
        if (auto *action = qobject_cast<QAction *>(object); action && action->menu())
            pending.append(action->menu());
    }
    return found;
}
