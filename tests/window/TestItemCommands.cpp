/*
 * Runs the item commands of a library window, such as editing, duplicating, locking, rating,
 * opening links, removing and paging, and checks the table, the lists and the document's records
 * after each. Several commands depend on which of the two tables is key, so the tests set the
 * focus and the selected rows before the call. Fake sheets registered by name log the calls they
 * get and are ended by hand, which lets a test play the user's part without a real dialog. Removal
 * questions are likewise answered by the test after the command has returned.
 */
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <functional>
#include <gtest/gtest.h>

#include "FakeSheets.h"
#include "SiteHostsOverride.h"
#include "TableRows.h"
#include "WindowLibrary.h"
#include "app/VLMainMenu.h"
#include "model/VLManagedObjectContext.h"
#include "widgets/VLSearchField.h"
#include "window/VLSheetHost.h"
#include "window/VLSmartListController.h"

namespace {

// The order of the members matters: they are destroyed from the last to the first, so the library
// goes before the registered fakes. The fakes are also registered before SetUp opens the window,
// which is when it could first look for a sheet.
class ItemCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = library.open();
        ASSERT_NE(window, nullptr);
        items = window->itemsTableView();
        sidebar = window->itemListsTableView();
        // A copy of the order at the start. It doesn't follow later changes, so tests can use it
        // to name an item by its old row and to check what has moved or gone.
        mainOids = library.document->mainList()->itemOids();
    }

    void selectRows(const QList<int> &rows) { selectTableRows(items, rows); }
    // A failed assertion in a helper leaves only the helper, not the test that called it. It is
    // still recorded, so the test fails even though its remaining lines run.
    void focusItems()
    {
        items->setFocus();
        ASSERT_TRUE(items->isKey());
    }
    void focusSidebar()
    {
        sidebar->setFocus();
        ASSERT_TRUE(sidebar->isKey());
    }
    QStringList titles(const QStringList &oids) const
    {
        QStringList result;
        for (const QString &oid : oids)
            result.append(library.title(oid));
        return result;
    }
    QStringList mainTitles() const { return titles(library.document->mainList()->itemOids()); }
    // Looks for the record itself and not for membership in a list. This is how the removal tests
    // tell an item taken out of one list from an item deleted altogether.
    bool isInLibrary(const QString &oid) const
    {
        return library.document->managedObjectContext()
            ->oidObjectDictionary()
            .value(library.document->itemEntityName())
            .contains(oid);
    }

    // The sheets outlive the window that made them.
    RegisteredFake<FakeItemEditor> editor {VLSheetRegistry::itemControllerName(QStringLiteral("Book"))};
    RegisteredFake<FakeBatchSheet> multipleEdit {VLSheetRegistry::multipleEditControllerName(QStringLiteral("Book"))};
    RegisteredFake<FakeBatchSheet> multipleAdd {VLSheetRegistry::multipleItemAddControllerName};
    RegisteredFake<FakeGameSheet> game {VLSheetRegistry::gameControllerName};
    WindowLibrary library;
    VLLibraryWindow *window = nullptr;
    VLColoredRowTableView *items = nullptr;
    VLGradientTableView *sidebar = nullptr;
    QStringList mainOids;
};

// --- Sheets -------------------------------------------------------------------------------------------------

TEST_F(ItemCommands, EditOpensTheEditorForOneItemTheKindsBatchSheetForSeveralAndNothingForNone)
{
    // The logs are compared whole, so both the calls and their order are fixed. When an item is
    // edited, prepareToOpen comes before handleItem and handleIsAdding.
    struct Case
    {
        QList<int> rows;
        QStringList editorCalls;
        QStringList batchCalls;
    };
    const Case cases[] = {
        {{}, {}, {}},
        {{4},
            {"setVlDocument", "clear", "handleCacheDictionary", "prepareToOpen", "handleItem:" + mainOids.at(4),
                "handleIsAdding:0"},
            {}},
        {{1, 4, 7}, {}, {"setVlDocument", "clear", "handleItems:3", "handleCacheDictionary"}},
    };
    for (const Case &c : cases) {
        // The same fakes serve all cases, so calls logged by the case before would otherwise be
        // counted again.
        editor.log.clear();
        multipleEdit.log.clear();
        selectRows(c.rows);
        window->editItem();
        EXPECT_EQ(editor.log, c.editorCalls) << c.rows.size();
        EXPECT_EQ(multipleEdit.log, c.batchCalls) << c.rows.size();
        // A sheet stays made after its first use, so its visibility and not its existence tells
        // whether this case opened it. It is ended here so that the next case starts with no open
        // sheet.
        if (editor.made && editor.made->dialog()->isVisible())
            editor.made->finish(0);
        if (multipleEdit.made && multipleEdit.made->dialog()->isVisible()) {
            EXPECT_EQ(multipleEdit.made->dialog()->windowModality(), Qt::WindowModal);
            multipleEdit.made->finish(0);
        }
    }
}

// The fake editor stores nothing, so the test does that part itself and then ends the sheet with
// 1, the code for OK. The window has to find the new item in the main list when the sheet ends.
TEST_F(ItemCommands, SavingTheEditorShowsTheNewItemAndKeepsTheSelection)
{
    selectRows({2});
    window->addItem();
    // For a new item handleIsAdding comes before prepareToOpen, the other way round than in
    // editing, and no handleItem is logged.
    EXPECT_EQ(editor.log,
        QStringList({"setVlDocument", "clear", "handleCacheDictionary", "handleIsAdding:1", "prepareToOpen"}));
    ASSERT_TRUE(editor.made->dialog()->isVisible());
    // The editor stores the item itself before it ends with OK.
    VLManagedObjectContext &context = *library.document->managedObjectContext();
    auto *added = context.insertNewObject<VLItem>(library.document->itemEntityName());
    added->setValue(QStringLiteral("title"), QStringLiteral("Emma"));
    // Registering makes the record known to the context, and the main list needs the oid as well:
    // without the second step the item would exist but not be in the list shown.
    context.registerObject(library.document->itemEntityName(), added);
    VLList *main = library.document->mainList();
    main->setItemOids(main->itemOids() << added->oid());
    editor.made->finish(1);
    EXPECT_EQ(window->displayedOids().size(), 13);
    EXPECT_EQ(library.shownTitles().last(), "Emma");
    // The selection is compared by item. The added one goes to the end, as row 13, and doesn't
    // take the selection from the item in row index 2.
    EXPECT_EQ(window->selectedItems(), QList<VLItem *>({library.document->itemForOid(mainOids.at(2))}));
}

// Sidebar row 1 is a plain list, for which nothing opens, and row 3 is a smart list. With the
// items table key, the same command opens the item editor instead.
TEST_F(ItemCommands, GetInfoWithTheSidebarKeyOpensOnlyASmartListsEditor)
{
    focusSidebar();
    sidebar->selectRow(1);
    window->getInfo();
    EXPECT_EQ(window->smartListController(), nullptr);
    EXPECT_EQ(editor.made, nullptr);
    sidebar->selectRow(3);
    window->getInfo();
    ASSERT_NE(window->smartListController(), nullptr);
    // Closes the smart list's editor before the test goes on to the items.
    window->smartListController()->reject();

    sidebar->selectRow(0);
    selectRows({0});
    focusItems();
    window->getInfo();
    ASSERT_NE(editor.made, nullptr);
    EXPECT_TRUE(editor.made->dialog()->isVisible());
}

TEST_F(ItemCommands, ManyItemsAndTheQuizOpenTheirSheets)
{
    window->addMultipleItems();
    EXPECT_EQ(multipleAdd.log, QStringList({"setVlDocument", "clear"}));
    multipleAdd.made->finish(1);
    window->playGame();
    EXPECT_EQ(game.log, QStringList({"setVlDocument", "reset"}));
    EXPECT_TRUE(game.made->dialog()->isVisible());
    game.made->finish(0);
    // Made once, kept for the next opening.
    window->playGame();
    // The log isn't cleared between the openings, so it shows both: the document is set once, when
    // the sheet is made, and reset is called each time.
    EXPECT_EQ(game.log, QStringList({"setVlDocument", "reset", "reset"}));
}

// --- Duplicating, locking, rating ---------------------------------------------------------------------------

TEST_F(ItemCommands, DuplicatingPutsEachCopyBelowItsSource)
{
    focusItems();
    selectRows({2, 5});
    window->duplicateItems();
    const QStringList shown = library.shownTitles();
    ASSERT_EQ(shown.size(), 14);
    EXPECT_EQ(shown.at(2), "Zebra Crossing");
    EXPECT_EQ(shown.at(3), "Zebra Crossing");
    EXPECT_EQ(shown.at(6), "A Tale of Two Cities");
    EXPECT_EQ(shown.at(7), "A Tale of Two Cities");
    // Source and copy have the same title, so only the oids tell them apart: row 3 must be a new
    // record, while row 6 is still the old one from row 5.
    EXPECT_NE(window->displayedOids().at(3), mainOids.at(2));
    EXPECT_EQ(window->displayedOids().at(6), mainOids.at(5));
    EXPECT_TRUE(isInLibrary(window->displayedOids().at(7)));
    EXPECT_EQ(mainTitles(), shown);
    EXPECT_TRUE(library.document->isDocumentEdited());
    // The copies are not selected.
    for (const VLItem *selected : window->selectedItems())
        EXPECT_FALSE(
            selected->oid() == window->displayedOids().at(3) || selected->oid() == window->displayedOids().at(7));
}

// Middlemarch is row 1 of the list, so its copy becomes row 2 there. The library takes the copy at
// index 2 too, where Zebra Crossing stood, and not below Middlemarch's own place in the library.
TEST_F(ItemCommands, DuplicatingInAListCopiesInTheListAndAtTheSameIndexInTheLibrary)
{
    sidebar->selectRow(1);
    ASSERT_EQ(library.shownTitles(), QStringList({"The Hobbit", "Middlemarch", "The Hobbit", "beloved"}));
    focusItems();
    selectRows({1});
    window->duplicateItems();
    EXPECT_EQ(
        library.shownTitles(), QStringList({"The Hobbit", "Middlemarch", "Middlemarch", "The Hobbit", "beloved"}));
    EXPECT_EQ(titles(library.list("Favourites")->itemOids()), library.shownTitles());
    const QStringList main = mainTitles();
    ASSERT_EQ(main.size(), 13);
    EXPECT_EQ(main.at(2), "Middlemarch");
    EXPECT_EQ(library.document->mainList()->itemOids().at(2), window->displayedOids().at(2));
}

// The library's name and role indexes outlive items coming and going: made again from every record
// after each change, they made duplicating many items in a large library quadratic.
TEST_F(ItemCommands, DuplicatingRemovingAndPruningKeepTheNameAndRoleIndexes)
{
    struct Case
    {
        const char *label;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"duplicating",
            [&] {
                focusItems();
                selectRows({2, 5});
                window->duplicateItems();
            }},
        {"removing from the library",
            [&] {
                selectRows({1, 3});
                window->removeSelectedItemsInTableView(items, true);
            }},
        {"pruning the unused records", [&] { library.document->prune(); }},
    };
    VLManagedObjectContext &context = *library.document->managedObjectContext();
    // Looks up an author, a keyword and an author's role, so that the indexes for all three are in
    // use when the builds are counted.
    const auto lookUp = [&context] {
        context.namedEntityWithName(QStringLiteral("VLAuthor"), QStringLiteral("No One"));
        context.namedEntityWithName(QStringLiteral("VLKeyword"), QStringLiteral("nothing"));
        context.roleRecordWithNameAndRole(QStringLiteral("VLAuthorRole"), QStringLiteral("No One"), QString());
    };
    for (const Case &c : cases) {
        lookUp();
        // The count is taken after a first lookup, which builds whatever is not there yet. If the
        // change threw an index away, the second lookup would have to build it again and the count
        // would rise.
        const qsizetype builds = context.indexBuilds();
        c.change();
        lookUp();
        EXPECT_EQ(context.indexBuilds(), builds) << c.label;
    }
    // Two items are copied and two removed, so the library is back at its twelve, and pruning must
    // not have taken any item from it.
    EXPECT_EQ(library.document->mainList()->itemOids().size(), mainOids.size());
}

TEST_F(ItemCommands, LockingAndUnlockingSetTheSelectedItems)
{
    selectRows({0, 2});
    window->lockItems();
    EXPECT_TRUE(library.document->itemForOid(mainOids.at(0))->isLocked());
    EXPECT_TRUE(library.document->itemForOid(mainOids.at(2))->isLocked());
    // Row 3 wasn't selected and shows that the command stays within the selection.
    EXPECT_FALSE(library.document->itemForOid(mainOids.at(3))->isLocked());
    EXPECT_TRUE(library.document->isDocumentEdited());
    EXPECT_TRUE(library.document->oidsUpdated().contains(mainOids.at(0)));
    // No rows are selected again: the selection has to outlast locking, and the locked items must
    // still accept being unlocked.
    window->unlockItems();
    EXPECT_FALSE(library.document->itemForOid(mainOids.at(0))->isLocked());
    EXPECT_FALSE(library.document->itemForOid(mainOids.at(2))->isLocked());
}

// Only whole ratings from 0 to 5 are stored. 6, -1, no value and a text that is no number all
// leave 0, and with the sidebar key even a valid 5 is ignored.
TEST_F(ItemCommands, RatingTakesZeroToFiveFromAKeyTable)
{
    struct Case
    {
        QVariant rating;
        bool key;
        int expected;
    };
    const Case cases[] = {{3, true, 3}, {0, true, 0}, {6, true, 0}, {-1, true, 0}, {QVariant(), true, 0},
        {QStringLiteral("four"), true, 0}, {5, false, 0}};
    selectRows({4});
    VLItem *item = library.document->itemForOid(mainOids.at(4));
    for (const Case &c : cases) {
        // Each case starts from 0. Otherwise a rating left by an earlier case could be taken for
        // the result of this one.
        item->setValue(QStringLiteral("rating"), 0);
        if (c.key)
            focusItems();
        else
            focusSidebar();
        window->setRatingOfItems(c.rating);
        EXPECT_EQ(item->value(QStringLiteral("rating")).toInt(), c.expected) << c.rating.toString().toStdString();
    }
}

// --- Links ----------------------------------------------------------------------------------------------------

class ItemLinks : public ItemCommands
{
protected:
    void SetUp() override
    {
        ItemCommands::SetUp();
        auto workspace = std::make_unique<FakeWorkspace>();
        // The plain pointer has to be taken before the move, which leaves the unique_ptr empty.
        // The window owns the workspace from then on, so desktop may be used only while the window
        // lives.
        desktop = workspace.get();
        window->setWorkspace(std::move(workspace));
        for (int row : {0, 3})
            library.document->itemForOid(mainOids.at(row))->setValue(QStringLiteral("isbn"), "0261103342");
    }

    // As a member it is in place before SetUp opens the window. It limits the sites to one and
    // points it at the local machine, so no test reaches the network.
    VLTest::SiteHostsOverride hosts {{QStringLiteral("AmazonUS")}, QUrl(QStringLiteral("http://127.0.0.1:9"))};
    FakeWorkspace *desktop = nullptr;
};

TEST_F(ItemLinks, TheSelectedLinkIsCopiedAsAddressAndText)
{
    // A known text on the clipboard makes it visible that copying without a link leaves the
    // clipboard alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    focusItems();
    selectRows({1});
    window->copySelectedItemsURLToPasteboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");

    selectRows({3});
    // Without a link this becomes an empty address, whose scheme fails the next check. Reading the
    // optional directly would be undefined in that case.
    const QUrl link = window->urlOfSelectedItem().value_or(QUrl());
    ASSERT_EQ(link.scheme(), "http");
    EXPECT_TRUE(link.path().endsWith("0261103342")) << link.toString().toStdString();
    window->copySelectedItemsURLToPasteboard();
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->urls(), QList<QUrl>({link}));
    EXPECT_EQ(copied->text(), link.toString());

    focusSidebar();
    EXPECT_FALSE(window->urlOfSelectedItem().has_value());
}

// Three rows are selected but only rows 0 and 3 have an ISBN, so two links open. When opening
// fails, the same selection gives one warning and not one for each link.
TEST_F(ItemLinks, TheSelectedItemsLinksOpenAtOnceAndAFailureWarns)
{
    selectRows({0, 1, 3});
    window->openSelectedRowsInBrowser();
    ASSERT_EQ(desktop->opened.size(), 2);
    EXPECT_EQ(desktop->opened.at(0).scheme(), "http");
    EXPECT_TRUE(window->findChildren<QMessageBox *>().isEmpty());

    desktop->opened.clear();
    desktop->fails = true;
    window->openSelectedRowsInBrowser();
    const QList<QMessageBox *> warnings = window->findChildren<QMessageBox *>();
    ASSERT_EQ(warnings.size(), 1);
    warnings.first()->done(QMessageBox::Ok);

    // No item with a link: nothing opens and nothing is said.
    desktop->opened.clear();
    selectRows({1});
    window->openSelectedRowsInBrowser();
    EXPECT_TRUE(desktop->opened.isEmpty());
}

// The check is static and needs no window, so this test does without the fixture. A link must have
// a web scheme, in either case since QUrl lowers it, and also a host, which is why the one with
// three slashes is refused.
TEST(ItemLink, OnlyWebPagesAreOpened)
{
    struct Case
    {
        const char *link;
        bool opens;
    };
    const Case cases[]
        = {{"http://example.org/a", true}, {"HTTPS://example.org/", true}, {"ftp://example.org/a", false},
            {"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"http:///nohost", false}, {"", false}};
    for (const Case &c : cases)
        EXPECT_EQ(VLLibraryWindow::isOpenableLink(QUrl(QString::fromUtf8(c.link))), c.opens) << c.link;
}

// --- Removing -------------------------------------------------------------------------------------------------

TEST_F(ItemCommands, RemovingFromTheLibraryAsksSingularOrPluralAndNoChangesNothing)
{
    struct Case
    {
        QList<int> rows;
        const char *title;
        const char *message;
    };
    const Case cases[] = {
        {{3}, "Remove Item", "Are you sure you want to remove the selected item from your library?"},
        {{3, 5}, "Remove Items", "Are you sure you want to remove the selected items from your library?"},
    };
    // After No, both the order of the library and its unedited state must be as before, so the
    // second case starts from the same library as the first.
    for (const Case &c : cases) {
        selectRows(c.rows);
        window->removeItem();
        QMessageBox *question = window->removeItemQuestion();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->text(), c.title);
        EXPECT_EQ(question->informativeText(), c.message);
        question->done(QMessageBox::No);
        EXPECT_EQ(library.document->mainList()->itemOids(), mainOids);
        EXPECT_FALSE(library.document->isDocumentEdited());
    }
    selectRows({0, 4});
    window->removeItem();
    window->removeItemQuestion()->done(QMessageBox::Yes);
    QStringList rest = mainOids;
    // The higher index goes first. Removing 0 first would shift the rest up by one, and index 4
    // would then name the item that stood at 5.
    rest.removeAt(4);
    rest.removeAt(0);
    EXPECT_EQ(library.document->mainList()->itemOids(), rest);
    EXPECT_EQ(window->displayedOids(), rest);
    // Yes deletes the record as well as the entry in the main list, and takes each occurrence out
    // of the other lists.
    EXPECT_FALSE(isInLibrary(mainOids.at(0)));
    // The Hobbit was twice in Favourites, Middlemarch once.
    EXPECT_EQ(titles(library.list("Favourites")->itemOids()), QStringList({"beloved"}));
    EXPECT_TRUE(library.document->oidsDeleted().contains(mainOids.at(4)));
    EXPECT_TRUE(library.document->isDocumentEdited());
}

// Only the chosen entry leaves the list. The library's order stays the same and the record is
// kept, so nothing is lost that would call for a question.
TEST_F(ItemCommands, DeleteInAListTakesTheItemsOutOfItWithoutAQuestion)
{
    sidebar->selectRow(1);
    focusItems();
    selectRows({1});
    window->deleteSelection();
    EXPECT_EQ(window->removeItemQuestion(), nullptr);
    EXPECT_EQ(titles(library.list("Favourites")->itemOids()), QStringList({"The Hobbit", "The Hobbit", "beloved"}));
    EXPECT_EQ(library.shownTitles(), QStringList({"The Hobbit", "The Hobbit", "beloved"}));
    EXPECT_EQ(library.document->mainList()->itemOids(), mainOids);
    EXPECT_TRUE(isInLibrary(mainOids.at(4)));
}

TEST_F(ItemCommands, ASmartListGivesUpItsItemsOnlyByForce)
{
    sidebar->selectRow(3);
    // The members are copied before anything is removed, so that the first can still be named
    // after it has left the list.
    const QStringList members = library.list("With The")->itemOids();
    ASSERT_FALSE(members.isEmpty());
    focusItems();
    selectRows({0});
    window->deleteSelection();
    window->removeItem();
    EXPECT_EQ(window->removeItemQuestion(), nullptr);
    EXPECT_EQ(library.list("With The")->itemOids(), members);

    // With true the command goes ahead on a smart list, but it asks first, because the item is
    // then deleted from the library and not just from the list.
    window->removeSelectedRowsInTableView(items, true);
    ASSERT_NE(window->removeItemQuestion(), nullptr);
    EXPECT_EQ(window->removeItemQuestion()->text(), "Remove Item");
    window->removeItemQuestion()->done(QMessageBox::Yes);
    EXPECT_FALSE(library.list("With The")->itemOids().contains(members.first()));
    EXPECT_FALSE(library.document->mainList()->itemOids().contains(members.first()));
    EXPECT_FALSE(isInLibrary(members.first()));
}

TEST_F(ItemCommands, DeleteDuringASearchInAListRemovesOnlyTheHits)
{
    sidebar->selectRow(1);
    window->searchField()->setText(QStringLiteral("middle"));
    ASSERT_EQ(library.shownTitles(), QStringList({"Middlemarch"}));
    focusItems();
    selectRows({0});
    window->deleteSelection();
    EXPECT_EQ(window->removeItemQuestion(), nullptr);
    EXPECT_TRUE(window->displayedOids().isEmpty());
    // The hit leaves only the rows on show. The list keeps all four entries, and clearing the
    // search brings them back.
    EXPECT_EQ(titles(library.list("Favourites")->itemOids()),
        QStringList({"The Hobbit", "Middlemarch", "The Hobbit", "beloved"}));
    window->searchField()->setText(QString());
    EXPECT_EQ(library.shownTitles(), QStringList({"The Hobbit", "Middlemarch", "The Hobbit", "beloved"}));
}

TEST_F(ItemCommands, TheDeleteKeyAsksInTheLibraryAndAltDeleteTakesFromASmartList)
{
    focusItems();
    selectRows({3});
    QTest::keyClick(items, Qt::Key_Delete);
    ASSERT_NE(window->removeItemQuestion(), nullptr);
    // The question has to be answered here, or the check below that plain Delete asks nothing in a
    // smart list would find this one still open.
    window->removeItemQuestion()->done(QMessageBox::No);

    sidebar->selectRow(3);
    // value(0) gives an empty text for an empty list, where at(0) would break its precondition.
    const QString member = library.list("With The")->itemOids().value(0);
    focusItems();
    selectRows({0});
    QTest::keyClick(items, Qt::Key_Delete);
    EXPECT_EQ(window->removeItemQuestion(), nullptr);
    QTest::keyClick(items, Qt::Key_Delete, Qt::AltModifier);
    ASSERT_NE(window->removeItemQuestion(), nullptr);
    window->removeItemQuestion()->done(QMessageBox::Yes);
    EXPECT_FALSE(isInLibrary(member));
    EXPECT_FALSE(library.list("With The")->itemOids().contains(member));
}

// The key table decides what deleting means: with the sidebar key the question is about the list
// in row 2, and none is asked about items.
TEST_F(ItemCommands, DeleteWithTheSidebarKeyAsksAboutTheList)
{
    focusSidebar();
    sidebar->selectRow(2);
    window->deleteSelection();
    EXPECT_NE(window->removeListQuestion(), nullptr);
    EXPECT_EQ(window->removeItemQuestion(), nullptr);
}

// --- Paging ---------------------------------------------------------------------------------------------------

TEST_F(ItemCommands, NextAndPreviousOidsStopAtTheEnds)
{
    const QStringList &shown = window->displayedOids();
    struct Case
    {
        QString oid;
        QString next;
        QString previous;
    };
    const Case cases[] = {
        {shown.first(), shown.at(1), QString()},
        {shown.at(5), shown.at(6), shown.at(4)},
        {shown.last(), QString(), shown.at(shown.size() - 2)},
        {QString(), QString(), QString()},
        {QStringLiteral("not-shown"), QString(), QString()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(window->nextOid(c.oid), c.next) << c.oid.toStdString();
        EXPECT_EQ(window->previousOid(c.oid), c.previous) << c.oid.toStdString();
    }
}

// --- Outside changes ------------------------------------------------------------------------------------------

TEST_F(ItemCommands, OutsideChangesReachTheWindowThroughItsDocument)
{
    EXPECT_EQ(library.document->documentWindow(), window);
    VLList *main = library.document->mainList();
    QStringList oids = main->itemOids();
    // Moves the first oid to the end, as a, b, c becomes b, c, a. The window shows the new order
    // only if refresh reaches it, since no command of the window made this change.
    oids.append(oids.takeFirst());
    main->setItemOids(oids);
    library.document->refresh();
    EXPECT_EQ(window->displayedOids(), oids);

    delete library.window;
    // The window is gone, so the pointer is cleared to keep it from being used or deleted again.
    // The fixture's own window and table pointers are not cleared and must not be used from here
    // on.
    library.window = nullptr;
    // The document has to forget its window when that is deleted, or the two calls below would go
    // to an object that no longer exists.
    EXPECT_EQ(library.document->documentWindow(), nullptr);
    // Nothing to tell without a window.
    library.document->refresh();
    library.document->doneAddingVideoScannedItem();
}

} // namespace
