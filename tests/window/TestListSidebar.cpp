/*
 * Checks the sidebar that shows the library and its lists, from the model's rows and the row
 * widgets to renaming, adding, removing and locating. Row 0 is the library, so the list at index n
 * of the document stands in row n + 1, an offset the tests use throughout. Most tests act through
 * the window or the sidebar and then look at the document, to see that both sides agree and that
 * it counts as edited only after a real change. A parameterized suite repeats the check of the row
 * widgets for each kind of library.
 */
#include <QLineEdit>
#include <QMessageBox>
#include <algorithm>
#include <gtest/gtest.h>

#include "../widgets/ForcedLook.h"
#include "EveryKind.h"
#include "WindowLibrary.h"
#include "document/VLDocumentListColors.h"
#include "widgets/VLLibraryListTableCellView.h"
#include "widgets/VLListProgressView.h"
#include "widgets/VLListTableCellView.h"
#include "widgets/VLListTextField.h"
#include "widgets/VLTabView.h"
#include "window/VLListTableViewController.h"

namespace {

class ListSidebar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = library.open();
        // A fatal failure here keeps the test body from running, so no test uses the pointers
        // below without a window.
        ASSERT_NE(window, nullptr);
        sidebar = window->itemListsTableView();
        rows = window->listTableViewController();
    }

    // Reads from the model, not from the widgets drawn in the rows; those have their own tests.
    QVariant row(int r, int role = Qt::DisplayRole) const { return rows->index(r, 0).data(role); }

    WindowLibrary library;
    VLLibraryWindow *window = nullptr;
    VLGradientTableView *sidebar = nullptr;
    VLListTableViewController *rows = nullptr;
};

TEST_F(ListSidebar, RowsShowTheLibraryAndEachList)
{
    ASSERT_EQ(rows->rowCount(), 4);
    EXPECT_EQ(row(0).toString(), "Library");
    EXPECT_TRUE(row(0, VLListTableViewController::IsLibraryRole).toBool());
    EXPECT_EQ(row(0, VLListTableViewController::SubtitleRole).toString(), "12 books");
    EXPECT_EQ(row(1).toString(), "Favourites");
    // The Hobbit is on this list twice and counts twice here, whereas the picker gives it only
    // once.
    EXPECT_EQ(row(1, VLListTableViewController::CountRole).toULongLong(), 4u);
    // Four of twelve items: a third of the bar.
    EXPECT_NEAR(row(1, VLListTableViewController::ShareRole).toDouble(), 4.0 / 12.0, 1e-9);
    EXPECT_FALSE(row(1, VLListTableViewController::IsSmartListRole).toBool());
    EXPECT_TRUE(row(3, VLListTableViewController::IsSmartListRole).toBool());
    // Row 4 is one past the end and answers with an invalid variant, not with an empty name.
    EXPECT_FALSE(rows->index(4, 0).data().isValid());
}

// What the row views show right after opening, before anything changed: the library's count
// and each list's share of it.
class ListSidebarRowViews : public ::testing::TestWithParam<const VLDocumentKind *>
{
};

TEST_P(ListSidebarRowViews, ShowTheLibrarysCountAndEachListsShareFromTheStart)
{
    // The library is built in the test and not in a fixture, because the parameter decides its
    // kind.
    WindowLibrary library(*GetParam());
    VLLibraryWindow *window = library.open();
    ASSERT_NE(window, nullptr);
    VLDocument &document = *library.document;
    const qsizetype total = document.mainList()->count();
    // The total is the divisor of every share below, so an empty library must stop the test here.
    ASSERT_GT(total, 0);
    VLGradientTableView *sidebar = window->itemListsTableView();
    const QList<VLLibraryListTableCellView *> libraryRows = sidebar->findChildren<VLLibraryListTableCellView *>();
    ASSERT_EQ(libraryRows.size(), 1);
    EXPECT_EQ(libraryRows.first()->countTextField()->text(), document.itemDescriptionStringForCount(total));
    const QList<VLListTableCellView *> listRows = sidebar->findChildren<VLListTableCellView *>();
    ASSERT_EQ(listRows.size(), document.itemLists().size());
    for (VLListTableCellView *row : listRows) {
        // One local copy supplies both the begin and the end iterator; taken from two separate
        // copies they would not belong together.
        const QList<VLList *> lists = document.itemLists();
        // Row widgets are matched to lists by identifier, so the test does not depend on the order
        // in which findChildren returns them.
        const auto found = std::find_if(lists.cbegin(), lists.cend(),
            [row](const VLList *list) { return list->oid() == row->listIdentifier(); });
        ASSERT_NE(found, lists.cend());
        const VLList *list = *found;
        EXPECT_DOUBLE_EQ(row->progressView()->percent(), double(list->count()) / double(total))
            << list->value(VLList::nameKey).toString().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ListSidebarRowViews, EveryKind::values(), EveryKind::name);

// The strip at the left of each row holds its icon: the library's, a plain list's or a smart list's.
TEST_F(ListSidebar, EachRowShowsTheIconOfItsKindOfList)
{
    // With the selection on the library row, rows 1 to 3 are all drawn unselected and their strips
    // can differ only by what the rows themselves show.
    sidebar->selectRow(0);
    const QImage shot = sidebar->viewport()->grab().toImage();
    const auto strip = [&](int row) {
        // Row positions are in logical units but the image is in device pixels, so both corner and
        // size are scaled: at a ratio of 2 the 30 wide strip is 60 pixels wide. The last two units
        // of the row's height are left out.
        return shot.copy(QRect(QPoint(0, sidebar->rowViewportPosition(row)) * shot.devicePixelRatio(),
            QSize(30, sidebar->rowHeight(row) - 2) * shot.devicePixelRatio()));
    };
    // Rows 1 and 2 are plain lists, row 3 the smart list.
    EXPECT_EQ(strip(1), strip(2));
    EXPECT_NE(strip(1), strip(3));
    // Something is drawn there: not the sidebar's background alone.
    const QImage plain = strip(1);
    // Same size and format as the strip, filled with its top left pixel, so the two images are
    // unequal only if some other pixel differs.
    QImage blank(plain.size(), plain.format());
    blank.fill(plain.pixelColor(0, 0));
    EXPECT_NE(plain, blank);
    // The row views leave the clicks to the table.
    QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {},
        QPoint(15, sidebar->rowViewportPosition(3) + sidebar->rowHeight(3) / 2));
    // The click went to x 15, inside the icon strip, halfway down row 3; a row widget that kept it
    // would leave row 0 selected.
    EXPECT_EQ(window->selectedListRow(), 3);
}

TEST_F(ListSidebar, OnlyListsAreRenamedAndOnlyToANameWithText)
{
    EXPECT_FALSE(rows->flags(rows->index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(rows->flags(rows->index(1, 0)).testFlag(Qt::ItemIsEditable));

    struct Case
    {
        const char *typed;
        const char *name;
        bool changed;
    };
    // The order matters: all cases run on one document, and once Best Books has been accepted it
    // stays edited. The cases that change nothing therefore come first.
    const Case cases[] = {{"Favourites", "Favourites", false}, {"   ", "Favourites", false}, {"", "Favourites", false},
        {"Best Books", "Best Books", true}};
    for (const Case &c : cases) {
        rows->setData(rows->index(1, 0), QString::fromUtf8(c.typed));
        EXPECT_EQ(row(1).toString(), c.name) << c.typed;
        EXPECT_EQ(library.document->isDocumentEdited(), c.changed) << c.typed;
    }
}

TEST_F(ListSidebar, RenamingInTheSidebarGoesThroughItsEditor)
{
    sidebar->setFocus();
    sidebar->setCurrentIndex(rows->index(2, 0));
    sidebar->edit(rows->index(2, 0));
    // The rows' own name fields only show the names.
    QLineEdit *editor = nullptr;
    // While editing, the sidebar contains several line edits. The one that is not a
    // VLListTextField is the editor that must receive the keys.
    for (QLineEdit *field : sidebar->findChildren<QLineEdit *>()) {
        if (!dynamic_cast<VLListTextField *>(field))
            editor = field;
    }
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "Next Up");
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over once the key has been handled.
    EXPECT_TRUE(QTest::qWaitFor([this] { return library.list("Next Up") != nullptr; }));
    // The renamed list is still at index 1, so renaming does not move it.
    EXPECT_EQ(library.list("Next Up"), library.document->itemLists().at(1));
    EXPECT_TRUE(library.document->isDocumentEdited());
}

TEST_F(ListSidebar, AddedListsAreUntitledAndGoToTheBottom)
{
    window->addList();
    window->addList();
    const QList<VLList *> lists = library.document->itemLists();
    ASSERT_EQ(lists.size(), 5);
    // Both new lists get the same name, with no number added to tell them apart; their order
    // values, 3 and 4, continue after the three lists already there.
    for (int index : {3, 4}) {
        EXPECT_EQ(lists.at(index)->value(VLList::nameKey).toString(), "untitled list");
        EXPECT_EQ(lists.at(index)->value(VLList::orderKey).toInt(), index);
        EXPECT_EQ(lists.at(index)->count(), 0);
    }
    EXPECT_EQ(rows->rowCount(), 6);
    // Adding a list does not select it: the library row stays selected.
    EXPECT_EQ(window->selectedListRow(), 0);
    EXPECT_TRUE(library.document->isDocumentEdited());
}

TEST_F(ListSidebar, RemovingAListAsksFirstAndKeepsItsItems)
{
    // The ids are copied before anything is removed, to compare with what is left afterwards.
    const QStringList items = library.document->mainList()->itemOids();
    const QStringList toRead = library.list("To Read")->itemOids();
    sidebar->selectRow(1);
    // The force argument does not skip the question: with false and with true the box appears, and
    // answering No leaves all three lists and an unedited document.
    for (const bool force : {false, true}) {
        window->removeSelectedRowsInTableView(sidebar, force);
        QMessageBox *question = window->removeListQuestion();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->text(), "Remove List");
        EXPECT_EQ(question->informativeText(), "Are you sure you want to remove the selected list from your library?");
        question->done(QMessageBox::No);
        EXPECT_EQ(library.document->itemLists().size(), 3);
        EXPECT_FALSE(library.document->isDocumentEdited());
    }

    window->removeSelectedRowsInTableView(sidebar, false);
    window->removeListQuestion()->done(QMessageBox::Yes);
    ASSERT_EQ(library.document->itemLists().size(), 2);
    EXPECT_EQ(library.list("Favourites"), nullptr);
    EXPECT_EQ(library.document->mainList()->itemOids(), items);
    EXPECT_EQ(library.list("To Read")->itemOids(), toRead);
    // The remaining lists are numbered from 0 without a gap after the first one has gone.
    EXPECT_EQ(library.list("To Read")->value(VLList::orderKey).toInt(), 0);
    EXPECT_EQ(library.list("With The")->value(VLList::orderKey).toInt(), 1);
    // The removed list was the selected one, so the selection goes to the library row and all
    // items are displayed again.
    EXPECT_EQ(window->selectedListRow(), 0);
    EXPECT_EQ(window->displayedOids(), items);
    EXPECT_TRUE(library.document->isDocumentEdited());
}

TEST_F(ListSidebar, DeleteInTheSidebarAsksToRemoveTheSelectedList)
{
    sidebar->setFocus();
    sidebar->selectRow(2);
    // Row 2 is the list at index 1, To Read. The key alone removes nothing; the list goes only
    // after the Yes below.
    QTest::keyClick(sidebar, Qt::Key_Delete);
    ASSERT_NE(window->removeListQuestion(), nullptr);
    window->removeListQuestion()->done(QMessageBox::Yes);
    EXPECT_EQ(library.list("To Read"), nullptr);
    EXPECT_EQ(library.document->itemLists().size(), 2);
}

TEST_F(ListSidebar, TheLibraryRowAndNoSelectionRemoveNothing)
{
    sidebar->selectRow(0);
    window->removeSelectedRowsInTableView(sidebar, false);
    EXPECT_EQ(window->removeListQuestion(), nullptr);
    sidebar->clearSelection();
    window->removeSelectedRowsInTableView(sidebar, true);
    EXPECT_EQ(window->removeListQuestion(), nullptr);
    // Passing the items table instead of the sidebar raises no question either.
    window->removeSelectedRowsInTableView(window->itemsTableView(), false);
    EXPECT_EQ(window->removeListQuestion(), nullptr);
}

TEST_F(ListSidebar, TheListsOfTheOneSelectedItem)
{
    VLColoredRowTableView *table = window->itemsTableView();
    table->setFocus();
    // The rows selected from here on are those of the items table, so the test goes on only if
    // that table is the key one.
    ASSERT_TRUE(table->isKey());
    table->selectRow(0);
    // The result has three forms: a filled list for an item on some lists, an empty list for an
    // item on none, and no value at all when more than one item is selected.
    const auto lists = window->listsHoldingSelectedItem();
    ASSERT_TRUE(lists.has_value());
    QStringList names;
    for (VLList *list : *lists)
        names.append(list->value(VLList::nameKey).toString());
    EXPECT_EQ(names.first(), "Favourites");
    EXPECT_EQ(window->selectionAllowsShowInLists(), true);

    table->selectRow(8);
    ASSERT_TRUE(window->listsHoldingSelectedItem().has_value());
    EXPECT_TRUE(window->listsHoldingSelectedItem()->isEmpty());

    // Select without Clear adds row 3 to the selected row 8, which makes two items.
    table->selectionModel()->select(
        table->model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_FALSE(window->listsHoldingSelectedItem().has_value());
    EXPECT_EQ(window->selectionAllowsShowInLists(), false);
}

TEST_F(ListSidebar, LocatingAnItemShowsItInTheChosenList)
{
    VLColoredRowTableView *table = window->itemsTableView();
    table->setFocus();
    table->selectRow(4);
    // The id is noted first, because the displayed ids change with the list shown: Middlemarch is
    // at 4 in the library but at 1 in Favourites.
    const QString middlemarch = window->displayedOids().at(4);
    window->locateItemInList(library.list("Favourites")->oid());
    EXPECT_EQ(window->selectedListRow(), 1);
    EXPECT_EQ(window->tabView()->currentIndex(), VLLibraryWindow::listViewTab);
    ASSERT_EQ(table->selectedRow(), 1);
    EXPECT_EQ(window->displayedOids().at(1), middlemarch);

    // An invalid variant in place of a list's id leads back to the library, with the same item
    // selected.
    window->locateItemInList(QVariant());
    EXPECT_EQ(window->selectedListRow(), 0);
    EXPECT_EQ(window->displayedOids().at(table->selectedRow()), middlemarch);
}

TEST_F(ListSidebar, TheBackgroundIsTheKindsColourInTheLightLookAndGreyInTheDark)
{
    for (const auto look : {VLTest::ForcedLook::Light, VLTest::ForcedLook::Dark}) {
        // The object lives for one pass of the loop, so the light look is gone before the dark one
        // is set up.
        VLTest::ForcedLook forced(look);
        window->repaint();
        const QImage shot = window->grab().toImage();
        // Below the last row, inside the sidebar.
        const QPoint below = sidebar->viewport()->mapTo(
            window, QPoint(sidebar->viewport()->width() / 2, sidebar->viewport()->height() - 5));
        const QColor sampled = shot.pixelColor(below * shot.devicePixelRatio());
        // Comparing with the sidebar's own colour shows that it is really painted. The bounds
        // below check the colour itself, which this comparison would accept whatever it was.
        EXPECT_EQ(sampled.rgb(), sidebar->gradientBackgroundColor().rgb()) << VLTest::ForcedLook::name(look);
        if (look == VLTest::ForcedLook::Light) {
            EXPECT_GT(sampled.blue(), sampled.red());
            EXPECT_GT(sampled.lightness(), 200);
        } else {
            EXPECT_EQ(sampled.red(), sampled.blue());
            EXPECT_LT(sampled.lightness(), 60);
        }
    }
}

} // namespace
