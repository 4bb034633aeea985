#pragma once

#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QString>

#include "app/VLMenuTag.h"

class QAction;
class QMenuBar;
class QObject;
class QWidget;

// The menu bar of the application, built from one table. Every menu and item carries a tag (the
// "tag" property); titles come from the "MainMenu" strings table by tag, so a translation renames
// them all in one place and a menu bar made elsewhere can be retitled the same way.
class VLMainMenu
{
public:
    static const char *const tagProperty;

    struct Item
    {
        VLMenuTag tag = VLMenuTag::Separator;
        QKeySequence shortcut;
        // The items of the item's own submenu, after whatever its owner puts there (recent
        // libraries before "Clear Menu").
        QList<VLMenuTag> submenu = {};
    };
    struct Menu
    {
        VLMenuTag tag = VLMenuTag::Separator;
        QString titleKey;
        QList<Item> items; // VLMenuTag::Separator stands for a separator
    };

    // From the tag written in decimal to the key of its title in "MainMenu".
    static QMap<QString, QString> menuTitleTable();
    // The menus of the bar, in order, with their items and shortcuts.
    static const QList<Menu> &layout();

    // A menu bar laid out as layout(), titled through applyTitles(). Actions that nothing handles
    // stay disabled: whoever implements one connects and enables it (actionForTag()).
    static QMenuBar *build(QWidget *parent = nullptr);
    // Titles every top-level menu and every tagged item found in the table; an item with a tag of 0
    // or below, or one the table does not name, keeps its title.
    static void applyTitles(QMenuBar *menuBar);
    static QAction *actionForTag(QMenuBar *menuBar, VLMenuTag tag);
    // The same for a tag as a menu item's "tag" property holds it.
    static QAction *actionForTag(QMenuBar *menuBar, int tag);

    // Every menu and action reachable from the object (itself included), each once.
    static QList<QObject *> allMenuItemsAndSubmenus(QObject *root);
};
