/*
 * Checks the main menu that is built in code and titled from a table keyed by numeric tags. Each
 * menu and item carries its tag as a dynamic property, and that tag links the table, the built bar
 * and the lookup by actionForTag. The tests compare the bar with the table in both directions,
 * then check shortcuts, placement, translated titles and the walk that collects the objects of the
 * bar. Each test builds its own bar, so items added in one do not show in another.
 */
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>

#include "ScopedTranslation.h"
#include "app/VLMainMenu.h"
#include "platform/VLLocalizedString.h"

namespace {

TEST(MainMenu, TitleTableNamesSixtyThreeTagsAndNot8002)
{
    const QMap<QString, QString> table = VLMainMenu::menuTitleTable();
    EXPECT_EQ(table.size(), 63);
    EXPECT_FALSE(table.contains(QStringLiteral("8002")));
    EXPECT_EQ(table.value(QStringLiteral("2004")), QStringLiteral("Clear Menu (AUTO)"));
    EXPECT_EQ(table.value(QStringLiteral("8003")), QStringLiteral("Visit Kestrova Web Site"));
}

TEST(MainMenu, BuiltBarIsTitledByTagAndCarriesTheShortcuts)
{
    const std::unique_ptr<QMenuBar> bar(VLMainMenu::build());
    QStringList topTitles;
    for (QAction *action : bar->actions())
        topTitles.append(action->menu()->title());
    EXPECT_EQ(topTitles, (QStringList {"File", "Edit", "Item", "List", "View", "Window", "Help"}));

    const QMap<QString, QString> table = VLMainMenu::menuTitleTable();
    for (QObject *object : VLMainMenu::allMenuItemsAndSubmenus(bar.get())) {
        auto *action = qobject_cast<QAction *>(object);
        const int tag = object->property(VLMainMenu::tagProperty).toInt();
        // An object without the property reads as tag 0. Multiples of 1000, such as 2000 or 8000,
        // mark whole menus, so both are left out here and only single items are compared with the
        // table.
        if (action && tag > 1000 && tag % 1000 != 0) {
            // The table holds the keys; the menus show them as the strings tables read them.
            EXPECT_EQ(action->text(), VLLocalizedString(table.value(QString::number(tag)), "MainMenu")) << tag;
        }
    }
    // Looked up by tag and not by title, so that the check does not depend on wording or
    // translation.
    const struct
    {
        int tag;
        QKeySequence shortcut;
    } shortcuts[] = {
        {2001, QKeySequence(QStringLiteral("Ctrl+N"))},
        {2002, QKeySequence(QStringLiteral("Ctrl+O"))},
        {2006, QKeySequence(QStringLiteral("Ctrl+S"))},
        {1009, QKeySequence(QStringLiteral("Ctrl+Q"))},
        {4001, QKeySequence(QStringLiteral("Ctrl+I"))},
        {7001, QKeySequence(QStringLiteral("Ctrl+M"))},
    };
    for (const auto &[tag, shortcut] : shortcuts)
        EXPECT_EQ(VLMainMenu::actionForTag(bar.get(), tag)->shortcut(), shortcut) << tag;
    // Nothing handles an item until its owner connects it.
    EXPECT_FALSE(VLMainMenu::actionForTag(bar.get(), 2006)->isEnabled());
    // Open Recent holds Clear Menu.
    QMenu *recent = VLMainMenu::actionForTag(bar.get(), 2003)->menu();
    // The next line reads through this pointer, so a missing submenu has to end the test here.
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->actions().last()->property(VLMainMenu::tagProperty).toInt(), 2004);
}

TEST(MainMenu, EveryKeptItemIsInTheBarAndTheApplicationItemsCloseTheirMenus)
{
    const std::unique_ptr<QMenuBar> bar(VLMainMenu::build());
    // Items that only the original desktop has: the update check, services, hiding, spelling.
    const QSet<int> leftOut {1002, 1005, 1006, 1007, 1008, 3008, 3009, 3010, 3011};
    QSet<int> found;
    for (QObject *object : VLMainMenu::allMenuItemsAndSubmenus(bar.get())) {
        auto *action = qobject_cast<QAction *>(object);
        const int tag = object->property(VLMainMenu::tagProperty).toInt();
        if (action && tag > 0 && tag % 1000 != 0)
            found.insert(tag);
    }
    QSet<int> kept;
    for (const QString &tag : VLMainMenu::menuTitleTable().keys()) {
        if (!leftOut.contains(tag.toInt()))
            kept.insert(tag.toInt());
    }
    // Equality of the sets works both ways: an item of the table that is missing from the bar
    // fails, and so does a tag in the bar that the table does not name or that is listed as left
    // out.
    EXPECT_EQ(found, kept);

    // These items have tags in the 1000 range but sit in menus of another range: 1001 in the menu
    // tagged 8000, 1003 in 3000 and 1009 in 2000.
    const struct
    {
        int tag;
        int menuTag;
    } placements[] = {{1001, 8000}, {1003, 3000}, {1009, 2000}};
    for (const auto &[tag, menuTag] : placements) {
        QMenu *menu = nullptr;
        for (QAction *top : bar->actions()) {
            // The tag is read from the action that stands for the menu in the bar, so that action
            // has to carry it too.
            if (top->property(VLMainMenu::tagProperty).toInt() == menuTag)
                menu = top->menu();
        }
        ASSERT_NE(menu, nullptr) << menuTag;
        QList<QAction *> items = menu->actions();
        EXPECT_TRUE(items.contains(VLMainMenu::actionForTag(bar.get(), tag))) << tag;
    }
    // Quit and About end their menus, as people look for them there.
    EXPECT_EQ(bar->actions().first()->menu()->actions().last(), VLMainMenu::actionForTag(bar.get(), 1009));
    EXPECT_EQ(bar->actions().last()->menu()->actions().last(), VLMainMenu::actionForTag(bar.get(), 1001));
}

TEST(MainMenu, TitlesFollowTheTranslationAndUntaggedItemsKeepTheirs)
{
    const std::unique_ptr<QMenuBar> bar(VLMainMenu::build());
    QMenu *help = bar->actions().last()->menu();
    QAction *unnamed = help->addAction(QStringLiteral("Release Notes"));
    // The table has no title for 8002, so this item covers a tag that is set but unknown. The two
    // below cover no tag at all and a tag of 0. All three must keep their own text.
    unnamed->setProperty(VLMainMenu::tagProperty, 8002);
    QAction *untagged = help->addAction(QStringLiteral("Tips"));
    QAction *zero = help->addAction(QStringLiteral("Zero"));
    zero->setProperty(VLMainMenu::tagProperty, 0);

    // Comes after the bar is built, so the German titles can only arrive through the applyTitles
    // call below. The left-hand strings are the titles in the table, which serve as translation
    // keys.
    const ScopedTranslation german(
        {{"Save", "Sichern"}, {"File", "Ablage"}, {"Clear Menu (AUTO)", "Menü löschen"}}, "MainMenu");
    VLMainMenu::applyTitles(bar.get());
    EXPECT_EQ(VLMainMenu::actionForTag(bar.get(), 2006)->text(), QStringLiteral("Sichern"));
    EXPECT_EQ(VLMainMenu::actionForTag(bar.get(), 2004)->text(), QStringLiteral("Menü löschen"));
    EXPECT_EQ(bar->actions().at(0)->menu()->title(), QStringLiteral("Ablage"));
    // Close is not among the translations above, so it falls back to its key.
    EXPECT_EQ(VLMainMenu::actionForTag(bar.get(), 2005)->text(), QStringLiteral("Close"));
    EXPECT_EQ(unnamed->text(), QStringLiteral("Release Notes"));
    EXPECT_EQ(untagged->text(), QStringLiteral("Tips"));
    EXPECT_EQ(zero->text(), QStringLiteral("Zero"));
}

TEST(MainMenu, EveryMenuAndItemIsCollectedOnce)
{
    EXPECT_TRUE(VLMainMenu::allMenuItemsAndSubmenus(nullptr).isEmpty());
    const std::unique_ptr<QMenuBar> bar(VLMainMenu::build());
    // The same action in two menus is still one object.
    QAction *shared = VLMainMenu::actionForTag(bar.get(), 3004);
    // Adding an action to a second menu neither copies it nor changes its owner, so a plain walk
    // through the menus would meet it twice.
    bar->actions().last()->menu()->addAction(shared);
    const QList<QObject *> all = VLMainMenu::allMenuItemsAndSubmenus(bar.get());
    // The set drops repeats, so the sizes agree only if no object was listed twice.
    EXPECT_EQ(QSet<QObject *>(all.begin(), all.end()).size(), all.size());
    EXPECT_TRUE(all.contains(bar.get()));
    EXPECT_TRUE(all.contains(VLMainMenu::actionForTag(bar.get(), 2004)));
    EXPECT_TRUE(all.contains(VLMainMenu::actionForTag(bar.get(), 2003)->menu()));
}

} // namespace
