/*
 * Checks the library toolbar twice, first alone against a fake owner and then inside a real
 * library window. The toolbar asks its owner which items exist and which can be used, and hands
 * clicks back to it by identifier. Its items and visibility are kept in user defaults under one
 * key, from which a new toolbar reads them. The first fixture has defaults in a temporary folder,
 * while the second works on the standard ones and must clear the key around each test. After a
 * change the toolbar cannot notice, such as a newly registered sheet, validateItems() has to be
 * called.
 */
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

#include "FakeSheets.h"
#include "WindowLibrary.h"
#include "app/VLMainMenu.h"
#include "widgets/VLNamedImages.h"
#include "widgets/VLSearchField.h"
#include "window/VLCustomizeToolbarDialog.h"
#include "window/VLLibraryToolbar.h"
#include "window/VLLibraryToolbarOwner.h"

namespace {

using Toolbar = VLLibraryToolbar;

// A window that answers every item and records what is clicked.
class FakeOwner : public VLLibraryToolbarOwner
{
public:
    QString toolbarItemType() const override { return itemType; }
    bool answersToolbarItem(const QString &identifier) const override { return !lacking.contains(identifier); }
    bool validateToolbarItem(const QString &identifier) const override { return !disabled.contains(identifier); }
    void performToolbarItem(const QString &identifier) override { performed.append(identifier); }
    // The toolbar that asks takes it.
    QWidget *toolbarSearchField() const override { return new QLineEdit; }

    // Fills the place marker in image names, so it decides which kind's pictures are shown.
    QString itemType = QStringLiteral("Book");
    // Items the window does not have are left out of the toolbar, whereas those in disabled are
    // shown but cannot be used.
    QStringList lacking;
    QStringList disabled;
    QStringList performed;
};

// Holds what a toolbar depends on, while the toolbar itself is made in the test body. A test can
// therefore change the owner or the stored defaults first.
class LibraryToolbar : public ::testing::Test
{
protected:
    // Every call works on the same defaults, so a later toolbar shows what an earlier one stored.
    std::unique_ptr<Toolbar> make() { return std::make_unique<Toolbar>(bar, owner, defaults); }

    // Declared before defaults, which needs the path on construction and must be gone before the
    // folder is removed.
    QTemporaryDir folder;
    VLUserDefaults defaults {folder.path()};
    QToolBar bar;
    FakeOwner owner;
};

TEST_F(LibraryToolbar, ANewToolbarShowsTheDefaultSetInOrder)
{
    auto toolbar = make();
    // Spelled out instead of taken from defaultItemIdentifiers(), so a changed identifier shows up
    // here. Stored configurations hold these strings, and unknown ones are dropped on reading.
    EXPECT_EQ(toolbar->itemIdentifiers(),
        (QStringList {"Add New Book ToolbarItem", "Add New Book List ToolbarItem", "Add Multiple Books ToolbarItem",
            "Print Books ToolbarItem", "Export Books ToolbarItem", "Show Detail ToolbarItem",
            "Show Options ToolbarItem", Toolbar::flexibleSpaceIdentifier, "Search Books ToolbarItem"}));
    // Seven buttons, the flexible space and the search field make nine actions.
    ASSERT_EQ(bar.actions().size(), 9);
    EXPECT_EQ(bar.actions().first()->text(), "Add");
    EXPECT_EQ(bar.actions().first()->toolTip(), "Add Item");
    EXPECT_EQ(bar.actions().last()->objectName(), "Search Books ToolbarItem");
    // Showing the default set must not store it as if it had been chosen.
    EXPECT_FALSE(defaults.hasKey(Toolbar::defaultsKey));
}

TEST_F(LibraryToolbar, TheConfigurationIsKeptAndReadBackWithUnknownIdentifiersSkipped)
{
    {
        // The inner scope destroys this toolbar, so the next one can know the configuration only
        // from the defaults.
        auto toolbar = make();
        // The separator is given twice on purpose: unlike ordinary items, it may occur more than
        // once.
        toolbar->setItemIdentifiers({Toolbar::printIdentifier, Toolbar::separatorIdentifier, Toolbar::getInfoIdentifier,
            Toolbar::separatorIdentifier, Toolbar::searchIdentifier});
        toolbar->setShown(false);
    }
    auto again = make();
    EXPECT_EQ(again->itemIdentifiers(),
        (QStringList {Toolbar::printIdentifier, Toolbar::separatorIdentifier, Toolbar::getInfoIdentifier,
            Toolbar::separatorIdentifier, Toolbar::searchIdentifier}));
    EXPECT_FALSE(again->isShown());

    // Three stored entries leave one item, because the first is unknown and the repeated import
    // item counts once. The visibility key is missing, which has to read as shown.
    defaults.setObject(Toolbar::defaultsKey,
        QVariantMap {{Toolbar::itemIdentifiersKey,
            QVariantList {"Burn Disc ToolbarItem", Toolbar::importIdentifier, Toolbar::importIdentifier}}});
    auto older = make();
    EXPECT_EQ(older->itemIdentifiers(), QStringList {Toolbar::importIdentifier});
    EXPECT_TRUE(older->isShown());
}

TEST_F(LibraryToolbar, ItemsTheWindowLacksAreNeitherShownNorOffered)
{
    // Set before make(), so the toolbar is built for an owner that lacks them.
    owner.lacking = {Toolbar::showDetailIdentifier, Toolbar::showOptionsIdentifier};
    auto toolbar = make();
    EXPECT_FALSE(toolbar->itemIdentifiers().contains(Toolbar::showDetailIdentifier));
    EXPECT_FALSE(toolbar->offeredItemIdentifiers().contains(Toolbar::showOptionsIdentifier));
    // Of the allowed items, just the two lacking ones may be missing from the offer.
    EXPECT_EQ(toolbar->offeredItemIdentifiers().size(), Toolbar::allowedItemIdentifiers().size() - 2);
}

TEST_F(LibraryToolbar, ItemsAskTheWindowWhetherTheyCanBeUsedAndSendItTheirClicks)
{
    owner.disabled = {Toolbar::printIdentifier};
    auto toolbar = make();
    EXPECT_FALSE(toolbar->actionForIdentifier(Toolbar::printIdentifier)->isEnabled());
    EXPECT_TRUE(toolbar->actionForIdentifier(Toolbar::exportIdentifier)->isEnabled());
    // Changing the owner's answer does not reach the action by itself; validateItems() makes the
    // toolbar ask again.
    owner.disabled.clear();
    toolbar->validateItems();
    EXPECT_TRUE(toolbar->actionForIdentifier(Toolbar::printIdentifier)->isEnabled());
    toolbar->actionForIdentifier(Toolbar::exportIdentifier)->trigger();
    // The click arrives at the owner as the item's identifier, once, by the time trigger()
    // returns.
    EXPECT_EQ(owner.performed, QStringList {Toolbar::exportIdentifier});
}

// Runs through the kinds with the full set of allowed items, so a picture missing for a single
// kind is found.
TEST_F(LibraryToolbar, EveryKindHasAPictureForEachItem)
{
    for (const char *kind : {"Book", "Album", "Movie", "Comic"}) {
        owner.itemType = QString::fromLatin1(kind);
        // Clears what the previous round stored, so each kind starts from the default set.
        defaults.removeObject(Toolbar::defaultsKey);
        auto toolbar = make();
        toolbar->setItemIdentifiers(Toolbar::allowedItemIdentifiers());
        for (const QString &identifier : Toolbar::allowedItemIdentifiers()) {
            const Toolbar::Item *item = Toolbar::item(identifier);
            // Entries without an item record or an image name have no picture to check.
            if (!item || item->image.isEmpty())
                continue;
            QAction *action = toolbar->actionForIdentifier(identifier);
            ASSERT_NE(action, nullptr) << identifier.toStdString();
            const QString name = action->property("imageName").toString();
            // A name with %1 yields a separate picture for each kind, while a name without it is
            // shared. The test for the marker is needed because arg() warns when there is nothing
            // to replace.
            EXPECT_EQ(name, item->image.contains("%1") ? item->image.arg(kind) : item->image);
            // The name must lead to a known picture with a size, and the action must really have
            // received an icon.
            EXPECT_FALSE(VLNamedImages::naturalSize(name).isEmpty()) << name.toStdString();
            EXPECT_FALSE(action->icon().isNull()) << name.toStdString();
        }
    }
}

TEST_F(LibraryToolbar, TheCustomizeSheetTicksAndOrdersTheItems)
{
    auto toolbar = make();
    // The dialog takes the offered items, the current ones and the default set. It lists the
    // offered ones and ticks those in use.
    VLCustomizeToolbarDialog dialog(
        toolbar->offeredItemIdentifiers(), toolbar->itemIdentifiers(), Toolbar::defaultItemIdentifiers());
    QListWidget *rows = dialog.itemList();
    ASSERT_EQ(rows->count(), Toolbar::allowedItemIdentifiers().size());
    EXPECT_EQ(dialog.chosenIdentifiers(), toolbar->itemIdentifiers());

    // Untick "Add", move "Add List" below "Add Multiple".
    rows->item(0)->setCheckState(Qt::Unchecked);
    rows->setCurrentRow(1);
    dialog.downButton()->click();
    // Add, Add List, Add Multiple becomes Add List, Add Multiple once the first is gone, then Add
    // Multiple, Add List after the swap.
    QStringList expected = Toolbar::defaultItemIdentifiers();
    expected.removeFirst();
    expected.swapItemsAt(0, 1);
    EXPECT_EQ(dialog.chosenIdentifiers(), expected);

    // Brings back the ticks as well as the order, since both were changed above.
    dialog.defaultSetButton()->click();
    EXPECT_EQ(dialog.chosenIdentifiers(), Toolbar::defaultItemIdentifiers());
}

// Runs the toolbar inside a real library window, where the window is the owner and the standard
// defaults hold the configuration.
class LibraryWindowToolbar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before the window opens, because a configuration left by another test would
        // otherwise decide the items.
        VLUserDefaults::standardUserDefaults().removeObject(Toolbar::defaultsKey);
        window = library.open();
        ASSERT_NE(window, nullptr);
        toolbar = window->libraryToolbar();
    }
    void TearDown() override { VLUserDefaults::standardUserDefaults().removeObject(Toolbar::defaultsKey); }

    WindowLibrary library;
    VLLibraryWindow *window = nullptr;
    Toolbar *toolbar = nullptr;
};

TEST_F(LibraryWindowToolbar, TheWindowShowsTheDefaultItemsItAnswersWithItsSearchField)
{
    QStringList expected = Toolbar::defaultItemIdentifiers();
    for (const QString &identifier : Toolbar::defaultItemIdentifiers()) {
        // An identifier is dropped when it has an item record and the window does not answer it.
        // Those without a record, such as spaces, and the search field stay in the expected set.
        if (!window->answersToolbarItem(identifier) && Toolbar::item(identifier)
            && identifier != Toolbar::searchIdentifier)
            expected.removeAll(identifier);
    }
    EXPECT_EQ(toolbar->itemIdentifiers(), expected);
    // The window's own field has been taken over by the toolbar, not copied into it.
    EXPECT_EQ(window->searchField()->parentWidget(), window->toolbar());
    EXPECT_TRUE(window->searchField()->isVisible());
}

TEST_F(LibraryWindowToolbar, PrintNeedsThePrintSheetAndASelectedRowOfTheShownTable)
{
    QAction *print = toolbar->actionForIdentifier(Toolbar::printIdentifier);
    ASSERT_NE(print, nullptr);
    window->itemsTableView()->selectRow(1);
    // The row is selected, so it is the missing print sheet that keeps the item off.
    EXPECT_FALSE(print->isEnabled());

    RegisteredFake<FakeGameSheet> sheet(VLSheetRegistry::printConfigurationControllerName);
    // Registering the sheet does not tell the toolbar. The selection changes that follow do update
    // the item without a further call.
    toolbar->validateItems();
    EXPECT_TRUE(print->isEnabled());
    window->itemsTableView()->clearSelection();
    EXPECT_FALSE(print->isEnabled());
    window->itemsTableView()->selectRow(1);
    EXPECT_TRUE(print->isEnabled());
    // The browse view's table has no selection.
    window->toggleViewToSegment(VLLibraryWindow::FilterViewMode);
    // Row 1 of the list table is still selected, so the item going off shows that the table in
    // view is the one that counts.
    window->filteredItemsTableView()->clearSelection();
    EXPECT_FALSE(print->isEnabled());
}

// One selected item needs the item editor, several need the multiple edit sheet; each is
// registered in turn to show that neither stands in for the other.
TEST_F(LibraryWindowToolbar, GetInfoNeedsAnEditorForTheSelectionOfTheKeyTable)
{
    toolbar->setItemIdentifiers({Toolbar::getInfoIdentifier});
    QAction *getInfo = toolbar->actionForIdentifier(Toolbar::getInfoIdentifier);
    ASSERT_NE(getInfo, nullptr);
    VLColoredRowTableView *table = window->itemsTableView();
    table->setFocus();
    table->selectRow(2);
    EXPECT_FALSE(getInfo->isEnabled());

    RegisteredFake<FakeItemEditor> editor(VLSheetRegistry::itemControllerName(QStringLiteral("Book")));
    toolbar->validateItems();
    EXPECT_TRUE(getInfo->isEnabled());
    table->selectionModel()->select(
        table->model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Two rows are now selected, and the single-item editor registered above no longer suffices.
    EXPECT_FALSE(getInfo->isEnabled());
    RegisteredFake<FakeBatchSheet> multipleEdit(VLSheetRegistry::multipleEditControllerName(QStringLiteral("Book")));
    toolbar->validateItems();
    EXPECT_TRUE(getInfo->isEnabled());

    // In the sidebar: a smart list, not a plain one.
    window->itemListsTableView()->setFocus();
    // Row 0 is the library itself, so the list at index n stands in row n + 1.
    window->itemListsTableView()->selectRow(int(library.document->itemLists().indexOf(library.list("With The"))) + 1);
    EXPECT_TRUE(getInfo->isEnabled());
    window->itemListsTableView()->selectRow(int(library.document->itemLists().indexOf(library.list("To Read"))) + 1);
    EXPECT_FALSE(getInfo->isEnabled());
}

TEST_F(LibraryWindowToolbar, ALibraryClosedBeforeItsWindowIsNotAskedAboutAgain)
{
    // The document goes while the window stays. The pointer is cleared because this test has no
    // open document any more.
    library.documents.closeDocument(library.document);
    library.document = nullptr;
    // Lets the events already posted by the closing run before the focus moves.
    QTest::qWait(0);
    // Focus moving elsewhere would have the items ask the library again.
    QLineEdit elsewhere;
    elsewhere.show();
    // A widget gets the focus only in the active window, so activation has to come before
    // setFocus().
    QApplication::setActiveWindow(&elsewhere);
    elsewhere.setFocus();
    QTest::qWait(0);
    // Getting here matters as much as the result: the focus change has passed through the
    // toolbar's checks without a document.
    EXPECT_TRUE(elsewhere.hasFocus());
}

// Both choices are compared with the defaults while the window is still open, so they have to be
// stored at once and not on closing.
TEST_F(LibraryWindowToolbar, HideToolbarAndCustomizeToolbarKeepTheirChoice)
{
    QAction *hide = VLMainMenu::actionForTag(window->menuBar(), 6001);
    ASSERT_NE(hide, nullptr);
    hide->trigger();
    EXPECT_FALSE(window->toolbar()->isVisible());
    // One command works both ways, and its text names what the next click will do.
    EXPECT_EQ(hide->text(), "Show Toolbar");
    EXPECT_FALSE(VLUserDefaults::standardUserDefaults()
                     .dictionaryForKey(Toolbar::defaultsKey)
                     .value(Toolbar::isShownKey)
                     .toBool());
    hide->trigger();
    EXPECT_TRUE(window->toolbar()->isVisible());
    EXPECT_EQ(hide->text(), "Hide Toolbar");

    VLMainMenu::actionForTag(window->menuBar(), 6002)->trigger();
    VLCustomizeToolbarDialog *dialog = window->customizeToolbarDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    // Leaves a single item ticked, one that is not in the default set, so the result cannot come
    // from the old configuration. The row's identifier is kept under Qt::UserRole.
    for (int row = 0; row < dialog->itemList()->count(); ++row) {
        QListWidgetItem *entry = dialog->itemList()->item(row);
        entry->setCheckState(entry->data(Qt::UserRole) == Toolbar::getInfoIdentifier ? Qt::Checked : Qt::Unchecked);
    }
    dialog->accept();
    EXPECT_EQ(toolbar->itemIdentifiers(), QStringList {Toolbar::getInfoIdentifier});
    EXPECT_EQ(VLUserDefaults::standardUserDefaults()
                  .dictionaryForKey(Toolbar::defaultsKey)
                  .value(Toolbar::itemIdentifiersKey)
                  .toStringList(),
        QStringList {Toolbar::getInfoIdentifier});
}

} // namespace
