/*
 * Checks moving from item to item inside an open editor sheet, by its two buttons and by Ctrl with
 * the arrow keys. Paging first saves the shown item if it was changed and then loads its neighbour
 * in the order of the window's displayed oids. A later cancel therefore drops only what was typed
 * since the last move. While a new item is being added, paging has no effect.
 */
#include "EditorLibrary.h"

namespace {

enum class Direction { Previous, Next };

// click() does nothing on a disabled button, which is how the cases at either end stay on their
// row.
void page(EditorLibrary &library, Direction direction)
{
    library.button(direction == Direction::Next ? "nextButton" : "previousButton")->click();
}

} // namespace

TEST(EditorPaging, PagingSavesADirtyItemOnlyAndStopsAtTheEnds)
{
    struct Case
    {
        const char *name;
        int row;
        Direction direction;
        // A title typed before paging; none keeps the item clean.
        const char *typed;
        // The row shown afterwards.
        int shownRow;
    };
    // The sample shows twelve books, so rows 0 and 11 are the ends.
    const Case cases[] = {
        {"next from a dirty item", 4, Direction::Next, "Changed Before Next", 5},
        {"previous from a dirty item", 4, Direction::Previous, "Changed Before Previous", 3},
        {"next from a clean item", 4, Direction::Next, nullptr, 5},
        {"previous at the first item", 0, Direction::Previous, nullptr, 0},
        {"next at the last item", 11, Direction::Next, nullptr, 11},
    };
    for (const Case &c : cases) {
        EditorLibrary library;
        ASSERT_NE(library.open(), nullptr);
        // Opening may leave changes counted; from here on the edited state tells only whether
        // paging saved something.
        library.document->clearChangeCount();
        const QStringList oids = library.window->displayedOids();
        // Read before anything is typed, to compare with the title of a clean item afterwards.
        const QString startTitle = library.title(oids.at(c.row));
        library.getInfo(c.row);
        if (c.typed)
            library.type("title", c.typed);
        page(library, c.direction);
        ASSERT_TRUE(library.sheet()->isVisible()) << c.name;
        EXPECT_EQ(library.field("title")->text(),
            c.typed && c.shownRow == c.row ? QString(c.typed) : library.title(oids.at(c.shownRow)))
            << c.name;
        // Looks at the row that was left: it holds the typed title though nobody pressed save.
        EXPECT_EQ(library.title(oids.at(c.row)), c.typed ? QString(c.typed) : startTitle) << c.name;
        EXPECT_EQ(library.document->isDocumentEdited(), c.typed != nullptr) << c.name;
        EXPECT_EQ(library.button("previousButton")->isEnabled(), c.shownRow > 0) << c.name;
        // For the last case shownRow is 11 and size() - 1 is 11 too, so the button is disabled.
        EXPECT_EQ(library.button("nextButton")->isEnabled(), c.shownRow < oids.size() - 1) << c.name;
        library.cancel();
    }
}

TEST(EditorPaging, PagingDoesNothingWhileAdding)
{
    EditorLibrary library;
    ASSERT_NE(library.open(), nullptr);
    library.command(VLMenuTag::AddItem);
    EXPECT_FALSE(library.button("previousButton")->isVisible());
    EXPECT_FALSE(library.button("nextButton")->isVisible());
    library.type("title", "Still Adding");
    // Qt matches shortcuts within the active window only, so the sheet has to be made active
    // before the key is sent.
    QApplication::setActiveWindow(library.sheet());
    // The key goes to the cover well because a text field would take Ctrl+Right for itself, to
    // move its cursor by a word.
    QTest::keyClick(library.sheet()->findChild<QWidget *>("coverView"), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(library.field("title")->text(), "Still Adding");
    // Had the key paged, the half-typed item would have been saved on the way.
    EXPECT_EQ(library.itemTitled("Still Adding"), nullptr);
    library.cancel();
    EXPECT_EQ(library.itemTitled("Still Adding"), nullptr);
}

TEST(EditorPaging, TheKeysPageWhileEditing)
{
    EditorLibrary library;
    ASSERT_NE(library.open(), nullptr);
    const QStringList oids = library.window->displayedOids();
    library.getInfo(4);
    QApplication::setActiveWindow(library.sheet());
    QWidget *well = library.sheet()->findChild<QWidget *>("coverView");
    // From row 4 one step right shows row 5, and two steps left from there show row 3.
    QTest::keyClick(well, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(library.field("title")->text(), library.title(oids.at(5)));
    QTest::keyClick(well, Qt::Key_Left, Qt::ControlModifier);
    QTest::keyClick(well, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(library.field("title")->text(), library.title(oids.at(3)));
    // Return in a field ends nothing: no button is the default.
    library.field("title")->setFocus();
    QTest::keyClick(library.field("title"), Qt::Key_Return);
    EXPECT_TRUE(library.sheet()->isVisible());
    library.cancel();
}

TEST(EditorPaging, ItemsSavedByPagingShowInTheWindowAfterCancel)
{
    EditorLibrary library;
    ASSERT_NE(library.open(), nullptr);
    library.getInfo(4);
    library.type("title", "Saved On The Way");
    page(library, Direction::Next);
    // Typed into the next book after the move, so it is still unsaved when the sheet is cancelled.
    library.type("title", "Never Saved");
    library.cancel();
    EXPECT_FALSE(library.sheet()->isVisible());
    const QStringList shown = library.shownTitles();
    EXPECT_TRUE(shown.contains("Saved On The Way"));
    EXPECT_FALSE(shown.contains("Never Saved"));
    // The window's own table shows the new title too, not only its order of oids.
    const QAbstractItemModel *model = library.window->itemsTableView()->model();
    bool inTable = false;
    // Searches every cell, so the test doesn't depend on which column holds the title.
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column)
            inTable = inTable || model->index(row, column).data().toString() == "Saved On The Way";
    }
    EXPECT_TRUE(inTable);
}
