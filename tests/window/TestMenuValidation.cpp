/*
 * Puts a library window into various states of selection, focus and registered sheets, and checks
 * which menu commands it enables and what some of them do. The fixture registers fake sheets, then
 * opens the window. Tests ask validateMenuItem, which works out its answer when called, or look at
 * the menu bar's actions, which keep the state of their last update. VLSheetRegistry::shared() is
 * one object for the whole process, so fakes are registered through scoped objects, and a test
 * that sets scan services sets them back to null at its end.
 */
#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <functional>
#include <gtest/gtest.h>

#include "FakeSheets.h"
#include "TableRows.h"
#include "WindowLibrary.h"
#include "app/VLMainMenu.h"
#include "window/VLOptionsController.h"

namespace {

// Every tag the window's table decides.
const QList<int> decidedTags {
    1004, 2007, 2008, 2012, 2015, 3006, 4001, 4002, 4003, 4004, 4005, 4006, 4007, 4008, 5001, 6007};

class MenuValidation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use window,
        // items and sidebar without checking them again.
        window = library.open();
        ASSERT_NE(window, nullptr);
        items = window->itemsTableView();
        sidebar = window->itemListsTableView();
    }

    void selectRows(const QList<int> &rows) { selectTableRows(items, rows); }
    // The tags enabled now, of the decided ones.
    QList<int> enabledTags() const
    {
        // Collects in the order of decidedTags, which is ascending, so a list compared with the
        // result has to be sorted. A tag without an answer is reported as a failure and counted as
        // off. EXPECT is used because ASSERT cannot return from a function that has a result.
        QList<int> enabled;
        for (int tag : decidedTags) {
            const std::optional<bool> state = window->validateMenuItem(tag);
            EXPECT_TRUE(state.has_value()) << tag;
            if (state.value_or(false))
                enabled.append(tag);
        }
        return enabled;
    }
    // Looks the action up anew for each call. The tests use the result without a null check, so
    // the tag has to be in the menu bar.
    QAction *action(int tag) const { return VLMainMenu::actionForTag(window->menuBar(), tag); }

    // Members are built from top to bottom and destroyed in reverse. The fakes therefore stand
    // above the library: they are registered before the window opens and outlive it.
    RegisteredFake<FakeItemEditor> editor {VLSheetRegistry::itemControllerName(QStringLiteral("Book"))};
    RegisteredFake<FakeBatchSheet> multipleEdit {VLSheetRegistry::multipleEditControllerName(QStringLiteral("Book"))};
    RegisteredFake<FakeBatchSheet> multipleAdd {VLSheetRegistry::multipleItemAddControllerName};
    WindowLibrary library;
    VLLibraryWindow *window = nullptr;
    VLColoredRowTableView *items = nullptr;
    VLGradientTableView *sidebar = nullptr;
};

// Each case brings the window into one state and compares the whole set of enabled tags, so a
// command that is wrongly on fails as surely as one that is wrongly off.
TEST_F(MenuValidation, EveryTagFollowsItsRuleInEveryState)
{
    struct Case
    {
        const char *state;
        std::function<void()> setUp;
        QList<int> enabled;
    };
    // Backfill, clear attributes and printing have no sheets registered here, so they stay off.
    const QList<int> always {2012, 4002, 4003, 4008, 5001, 6007};
    const Case cases[] = {
        {"nothing selected",
            [&] {
                selectRows({});
                items->setFocus();
            },
            always},
        {"one item, table key",
            [&] {
                selectRows({4});
                items->setFocus();
            },
            always + QList<int> {3006, 4001, 4004, 4005}},
        // The second sample item is locked.
        {"a locked item among two",
            [&] {
                // Together with another item, the locked one turns 4001 off, while 4004, 4005 and
                // 3006 stay on. The next case shows that a locked item alone keeps 4001.
                selectRows({1, 4});
                items->setFocus();
            },
            always + QList<int> {3006, 4004, 4005}},
        {"one locked item",
            [&] {
                selectRows({1});
                items->setFocus();
            },
            always + QList<int> {3006, 4001, 4004, 4005}},
        {"one item, sidebar key on the library",
            [&] {
                // The same item is selected as in the table case, but the key focus is in the
                // sidebar: 3006, 4001 and 4005 drop out and only 4004 still follows the table's
                // selection.
                selectRows({4});
                sidebar->setFocus();
            },
            always + QList<int> {4004}},
        {"sidebar key on a list",
            [&] {
                // No item row is chosen here, so what is added comes from the sidebar row alone.
                sidebar->setFocus();
                sidebar->selectRow(1);
            },
            always + QList<int> {3006}},
        {"sidebar key on the smart list",
            [&] {
                sidebar->setFocus();
                sidebar->selectRow(3);
            },
            always + QList<int> {3006, 4001}},
        {"an item of the smart list, table key",
            [&] {
                // The list is chosen before the row, because the row has to be one of the smart
                // list's own items. 3006 and 4004, on for an item of the library, are off here.
                sidebar->selectRow(3);
                selectRows({0});
                items->setFocus();
            },
            always + QList<int> {4001, 4005}},
    };
    for (const Case &c : cases) {
        // Starts each case from the library row; otherwise the list chosen by one case would still
        // be shown in the next. Focus needs no reset, as every setUp places it.
        sidebar->selectRow(0);
        c.setUp();
        QList<int> expected = c.enabled;
        // Joining lists leaves them out of order: always + {3006} ends in 6007, 3006, while
        // enabledTags gives 3006 before 4002.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(enabledTags(), expected) << c.state;
    }
}

// The table's context menu and the menu bar hold separate actions for the same commands. They are
// paired by title and tag and must agree in each selection and registration state.
TEST_F(MenuValidation, TheItemContextMenuDimsWhatTheMenuBarDims)
{
    struct Entry
    {
        const char *title;
        int tag;
    };
    const Entry entries[]
        = {{"Get Info", 4001}, {"Backfill Attributes…", 4006}, {"Clear Attributes…", 4007}, {"Print…", 2015}};
    struct Case
    {
        const char *state;
        QList<int> rows;
    };
    const Case cases[] = {{"one item", {4}}, {"a locked item among two", {1, 4}}, {"two items", {4, 5}}};
    // A failed ASSERT in here returns from the lambda only, so the later calls of compare still
    // run.
    const auto compare = [&](const char *registered) {
        for (const Case &c : cases) {
            selectRows(c.rows);
            items->setFocus();
            // Registering or removing a sheet does not refresh the actions, so the menu bar is
            // brought up to date before it serves as the measure.
            window->updateMenuItemStates();
            QMenu *menu = items->menuForEvent(QPoint(5, 5));
            ASSERT_NE(menu, nullptr);
            for (const Entry &entry : entries) {
                QAction *item = nullptr;
                for (QAction *candidate : menu->actions()) {
                    // The titles hold an ellipsis character, which is more than one byte in the
                    // source text, hence the conversion from UTF-8.
                    if (candidate->text() == QString::fromUtf8(entry.title))
                        item = candidate;
                }
                ASSERT_NE(item, nullptr) << entry.title;
                EXPECT_EQ(item->isEnabled(), action(entry.tag)->isEnabled())
                    << entry.title << ", " << c.state << ", " << registered;
            }
        }
    };
    compare("no batch sheets");
    // Lives to the end of the test, so the last comparison runs with the backfill sheet registered
    // and the editor gone.
    RegisteredFake<FakeBatchSheet> backfill(VLSheetRegistry::backfillControllerName);
    compare("backfill registered");
    VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::itemControllerName(QStringLiteral("Book")));
    compare("no editor");
}

TEST_F(MenuValidation, OtherTagsAreLeftToTheShell)
{
    // An empty optional means that the window does not decide the tag, which differs from an
    // answer of false.
    for (int tag : {1001, 2006, 4009, 4010, 6003})
        EXPECT_FALSE(window->validateMenuItem(tag).has_value()) << tag;
}

TEST_F(MenuValidation, ACommandWhoseSheetIsNotRegisteredIsOff)
{
    // One item stays selected, so that only the registration can change the answer for 4006.
    selectRows({4});
    items->setFocus();
    EXPECT_FALSE(*window->validateMenuItem(4006));
    {
        // The registration ends with this inner scope, and the check after it expects the command
        // to be off again.
        RegisteredFake<FakeBatchSheet> backfill(VLSheetRegistry::backfillControllerName);
        EXPECT_TRUE(*window->validateMenuItem(4006));
    }
    EXPECT_FALSE(*window->validateMenuItem(4006));

    // Several items are edited by the multiple-edit sheet, one by the editor.
    selectRows({4, 5});
    // With two items selected 4001 depends on the multiple-edit sheet alone. Once that is gone,
    // going back to one item turns the command on again through the editor.
    EXPECT_TRUE(*window->validateMenuItem(4001));
    VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::multipleEditControllerName(QStringLiteral("Book")));
    EXPECT_FALSE(*window->validateMenuItem(4001));
    selectRows({4});
    EXPECT_TRUE(*window->validateMenuItem(4001));
    VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::itemControllerName(QStringLiteral("Book")));
    EXPECT_FALSE(*window->validateMenuItem(4001));
    // 4002 needs no selection, but it does need the editor's sheet.
    EXPECT_FALSE(*window->validateMenuItem(4002));
}

TEST_F(MenuValidation, TheScannerChoiceNeedsABluetoothController)
{
    // Two conditions have to hold, and they are added one at a time: scan services are set, and
    // they report a controller.
    EXPECT_FALSE(*window->validateMenuItem(1004));
    FakeScanServices scan;
    VLSheetRegistry::shared().setScanServices(&scan);
    EXPECT_FALSE(*window->validateMenuItem(1004));
    scan.hasController = true;
    EXPECT_TRUE(*window->validateMenuItem(1004));
    // The action still has the state from before the services were set, and a disabled action
    // ignores trigger().
    window->updateMenuItemStates();
    action(1004)->trigger();
    EXPECT_EQ(scan.calls, QStringList({"selectBluetoothDevice"}));
    // The registry holds the address of a local object, so it is cleared before that object goes
    // out of scope.
    VLSheetRegistry::shared().setScanServices(nullptr);
}

TEST_F(MenuValidation, WithoutAControllerViewBluetoothOpensAndTheScannerChoiceSaysWhyItIsDimmed)
{
    // No controller is reported until the test sets hasController further down.
    FakeScanServices scan;
    VLSheetRegistry::shared().setScanServices(&scan);
    window->updateMenuItemStates();
    EXPECT_TRUE(action(6011)->isEnabled());
    action(6011)->trigger();
    EXPECT_EQ(scan.calls, QStringList({"toggleBluetoothPanel"}));
    EXPECT_FALSE(action(1004)->isEnabled());
    EXPECT_EQ(action(1004)->toolTip(), "No Bluetooth controller is present.");
    // The menu shows the tool tip.
    const auto *menu = qobject_cast<QMenu *>(action(1004)->parent());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->toolTipsVisible());

    // Checks that the reason leaves the tool tip again once the action is enabled.
    scan.hasController = true;
    window->updateMenuItemStates();
    EXPECT_TRUE(action(1004)->isEnabled());
    EXPECT_NE(action(1004)->toolTip(), "No Bluetooth controller is present.");
    VLSheetRegistry::shared().setScanServices(nullptr);
}

TEST_F(MenuValidation, ViewVideoAndCodeToggleTheScanWindowsPanels)
{
    // Video, Bluetooth, Code.
    for (int tag : {6008, 6011, 6012})
        EXPECT_FALSE(*window->validateMenuItem(tag)) << tag;
    FakeScanServices scan;
    VLSheetRegistry::shared().setScanServices(&scan);
    EXPECT_TRUE(*window->validateMenuItem(6008));
    EXPECT_TRUE(*window->validateMenuItem(6012));
    // The Bluetooth panel opens without a controller: only the scanner choice needs one.
    EXPECT_TRUE(*window->validateMenuItem(6011));
    // Both actions were last updated without scan services, so they need a refresh before they can
    // be triggered.
    window->updateMenuItemStates();
    action(6012)->trigger();
    action(6008)->trigger();
    EXPECT_EQ(scan.calls, QStringList({"toggleCodePanel", "toggleVideoPanel"}));
    VLSheetRegistry::shared().setScanServices(nullptr);
}

TEST_F(MenuValidation, FindDuplicatesNeedsTwoItems)
{
    VLList *main = library.document->mainList();
    // The limit is tested from both sides, with two items left and then one. It counts the items
    // of the main list; nothing is selected here.
    main->setItemOids(main->itemOids().mid(0, 2));
    EXPECT_TRUE(*window->validateMenuItem(4008));
    main->setItemOids(main->itemOids().mid(0, 1));
    EXPECT_FALSE(*window->validateMenuItem(4008));
}

TEST_F(MenuValidation, TheMenuBarFollowsSelectionFocusAndOpening)
{
    // The test does not call updateMenuItemStates: the actions have to follow changes of selection
    // and focus by themselves.
    selectRows({});
    EXPECT_FALSE(action(4004)->isEnabled());
    selectRows({4});
    EXPECT_TRUE(action(4004)->isEnabled());
    items->setFocus();
    EXPECT_TRUE(action(4005)->isEnabled());
    sidebar->setFocus();
    EXPECT_FALSE(action(4005)->isEnabled());
    EXPECT_FALSE(action(2007)->isEnabled());
    EXPECT_FALSE(action(2008)->isEnabled());

    // The quiz has no sheet until one is registered; the menu learns of it when it opens.
    EXPECT_FALSE(action(4010)->isEnabled());
    // Registering sends the menu no notice. The test emits aboutToShow itself in place of opening
    // the menu on screen.
    RegisteredFake<FakeGameSheet> game(VLSheetRegistry::gameControllerName);
    QMenu *itemMenu = VLMainMenu::actionForTag(window->menuBar(), 4000)->menu();
    Q_EMIT itemMenu->aboutToShow();
    EXPECT_TRUE(action(4010)->isEnabled());
    action(4010)->trigger();
    EXPECT_EQ(game.log, QStringList({"setVlDocument", "reset"}));
    game.made->finish(0);
}

TEST_F(MenuValidation, TriggeredItemsRunTheirCommands)
{
    items->setFocus();
    selectRows({2});
    action(4005)->trigger();
    // The sample library starts with 12 items, so one more makes 13.
    EXPECT_EQ(library.document->mainList()->itemOids().size(), 13);
    action(5001)->trigger();
    EXPECT_EQ(library.document->itemLists().size(), 4);
    const int title = window->modelOfTable(items)->columnForIdentifier(QStringLiteral("title"));
    ASSERT_GE(title, 0);
    // Makes the column too narrow on purpose, so that the command has something to widen.
    items->setColumnWidth(title, 12);
    action(6006)->trigger();
    EXPECT_GT(items->columnWidth(title), 12);
    // The commands before may have moved the selection, so it is set again for the removal.
    selectRows({2});
    action(4004)->trigger();
    ASSERT_NE(window->removeItemQuestion(), nullptr);
    // Answers the question so that it is not left open when the window goes.
    window->removeItemQuestion()->done(QMessageBox::No);
}

TEST_F(MenuValidation, TheViewMenuTogglesTheDetailPaneAndTheOptionsPanelAndSwitchesLayouts)
{
    ASSERT_FALSE(window->isDetailPanelOpen());
    // The same action opens and closes the pane, so it is triggered twice.
    action(6009)->trigger();
    EXPECT_TRUE(window->isDetailPanelOpen());
    action(6009)->trigger();
    EXPECT_FALSE(window->isDetailPanelOpen());

    action(6010)->trigger();
    ASSERT_NE(window->optionsController(), nullptr);

    // A switch needs a second layout to be more than a step in place; it has to end at the first
    // one.
    window->addLayout();
    ASSERT_GE(library.document->layouts().size(), 2);
    action(6007)->trigger();
    ASSERT_TRUE(window->currentLayout().has_value());
    EXPECT_TRUE(window->currentLayout()->isSameLayout(library.document->layouts().first()));
}

} // namespace
