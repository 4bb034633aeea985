/*
 * Checks the options panel of a library window against the document, the tables and the files in
 * the library's package. openPanel puts numbered layouts into the document, shows the panel and
 * returns its controller, and click chooses a layout by its tag. Choosing a layout applies it to
 * the window, and later changes go into that layout as well as into the display settings. The
 * tests set the layouts before they open the panel, or call updateLayoutMatrix afterwards so that
 * the cells follow.
 */
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "WindowLibrary.h"
#include "document/VLDocumentColumns.h"
#include "platform/VLPropertyList.h"
#include "widgets/VLButtonMatrix.h"
#include "widgets/VLHUDCheckboxButton.h"
#include "widgets/VLHUDRoundButton.h"
#include "widgets/VLHUDSlider.h"
#include "window/VLOptionsController.h"

namespace {

// Layout tags run down the first column of the matrix and on into the next, so a tag's row is tag
// % rows and its column tag / rows.
constexpr int rows = VLOptionsController::layoutMatrixRows;

// Reads the file anew at each call, so a test sees what has been written to disk and not what the
// document holds in memory.
QVariantList storedLayouts(const WindowLibrary &library)
{
    return VLPropertyList::fromFile(library.package.filePath(VLDocument::layoutsFileName)).toList();
}

// A file that cannot be opened gives empty bytes, just like an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Layouts named "L0", "L1" ... with the font size 10 + their index.
QList<VLLayout> numberedLayouts(int count)
{
    // Index 1, for example, gives "L1" with font size 11, row height 30 and a single column,
    // title, 200 wide. The differing font sizes let a test tell which layout was applied.
    QList<VLLayout> layouts;
    for (int index = 0; index < count; ++index)
        layouts.append(VLLayout(QStringLiteral("L%1").arg(index), 10 + index, 30, {{"title", 200}}));
    return layouts;
}

struct OptionsPanel : ::testing::Test
{
    // Opening in the initialiser works because library is declared before window and so is already
    // built. The fade interval is set before a panel is made, to keep the fades short.
    OptionsPanel()
        : window(library.open())
    {
        VLOptionsController::setFadeInterval(1);
    }
    // The interval is static and would otherwise stay at 1 for the tests that run after this one.
    ~OptionsPanel() override { VLOptionsController::setFadeInterval(30); }

    // toggleOptionsPanel hides a panel that is shown, so this is meant for a window whose panel is
    // still closed.
    VLOptionsController *openPanel(int layouts)
    {
        library.document->setLayouts(numberedLayouts(layouts));
        window->toggleOptionsPanel();
        return window->optionsController();
    }

    // Goes through the matrix like a user's click. Tag 2, for example, is row 2 of column 0.
    void click(VLOptionsController *panel, int tag) { panel->layoutMatrix()->performClick(tag % rows, tag / rows); }

    QList<int> markedTags(VLOptionsController *panel) const
    {
        // Looks at every cell up to the limit, not only at those with a layout, so a mark left on
        // a spare cell or on a second one shows up too.
        QList<int> marked;
        for (int tag = 0; tag < VLLibraryWindow::layoutLimit; ++tag) {
            if (panel->layoutCell(tag)->isOn())
                marked.append(tag);
        }
        return marked;
    }

    // False when no layout is current. The index has to be within the document's layouts.
    bool currentIs(int index) const
    {
        return window->currentLayout() && window->currentLayout()->isSameLayout(library.document->layouts().at(index));
    }

    WindowLibrary library;
    VLLibraryWindow *window;
};

TEST_F(OptionsPanel, TheAddButtonStopsAtTwelveLayoutsAndTheRemoveButtonAtOne)
{
    // Eleven layouts are one below the limit, so exactly one more may be added.
    VLOptionsController *panel = openPanel(11);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->addLayoutButton()->isEnabled());
    panel->addLayout();
    EXPECT_EQ(library.document->layouts().size(), 12);
    EXPECT_EQ(panel->layoutCell(11)->title(), "Untitled Layout");
    EXPECT_EQ(markedTags(panel), QList<int> {11});
    EXPECT_FALSE(panel->addLayoutButton()->isEnabled());
    // Called directly, past the disabled button, to show that the method itself keeps the limit.
    panel->addLayout();
    EXPECT_EQ(library.document->layouts().size(), 12);
    // The refused call must not have reached the file either.
    EXPECT_EQ(storedLayouts(library).size(), 12);

    library.document->setLayouts(numberedLayouts(1));
    // The layouts were replaced behind the panel's back, so its cells have to be told.
    panel->updateLayoutMatrix();
    // With a layout chosen, the number of layouts is the only thing left to keep the remove button
    // off.
    click(panel, 0);
    EXPECT_FALSE(panel->removeLayoutButton()->isEnabled());
    EXPECT_TRUE(panel->addLayoutButton()->isEnabled());
    // The lower limit, too, is held by the method and not just by the button.
    panel->removeLayout();
    EXPECT_EQ(library.document->layouts().size(), 1);
    // Cells without a layout are out of use.
    EXPECT_FALSE(panel->layoutCell(1)->isEnabled());
    EXPECT_EQ(panel->layoutCell(1)->title(), "");
}

TEST_F(OptionsPanel, RemoveRightAfterAddRemovesTheNewLayout)
{
    VLOptionsController *panel = openPanel(3);
    ASSERT_NE(panel, nullptr);
    // Another layout is chosen first. If adding did not move the choice to the new one, the
    // removal would take L1.
    click(panel, 1);
    panel->addLayout();
    ASSERT_EQ(library.document->layouts().size(), 4);
    EXPECT_EQ(markedTags(panel), QList<int> {3});
    EXPECT_EQ(panel->selectedLayoutTag(), 3);
    EXPECT_TRUE(panel->removeLayoutButton()->isEnabled());
    panel->removeLayout();
    // Comparing all names shows which layout went; the number alone would be right for a wrong one
    // as well.
    QStringList names;
    for (const VLLayout &layout : library.document->layouts())
        names << layout.name();
    EXPECT_EQ(names, QStringList({"L0", "L1", "L2"}));
}

TEST_F(OptionsPanel, RemovingChoosesTheLayoutThatTakesThePlaceOrTheNewLast)
{
    struct Case
    {
        int removed;
        const char *applied;
    };
    // From L0 to L4: removing tag 4 leaves no layout at that place, so the new last, L3, is
    // chosen. Removing tag 1 moves L2 to place 1, and removing tag 0 moves L1 to place 0.
    const Case cases[] = {{4, "L3"}, {1, "L2"}, {0, "L1"}};
    for (const Case &c : cases) {
        // Each case gets a library of its own, since a removal changes the layouts for good.
        WindowLibrary fresh;
        VLLibraryWindow *shown = fresh.open();
        ASSERT_NE(shown, nullptr);
        fresh.document->setLayouts(numberedLayouts(5));
        shown->toggleOptionsPanel();
        VLOptionsController *panel = shown->optionsController();
        panel->layoutMatrix()->performClick(c.removed % rows, c.removed / rows);
        EXPECT_TRUE(panel->removeLayoutButton()->isEnabled());
        panel->removeLayout();
        const QList<VLLayout> layouts = fresh.document->layouts();
        ASSERT_EQ(layouts.size(), 4);
        // Finds the place of the expected layout after the removal. If it is not there the search
        // ends at 4, which the check below catches before the list is indexed.
        const int chosen = int(std::find_if(layouts.begin(), layouts.end(), [&c](const VLLayout &layout) {
            return layout.name() == c.applied;
        }) - layouts.begin());
        ASSERT_LT(chosen, 4) << c.removed;
        EXPECT_EQ(panel->selectedLayoutTag(), chosen) << c.removed;
        ASSERT_TRUE(shown->currentLayout()) << c.removed;
        EXPECT_TRUE(shown->currentLayout()->isSameLayout(layouts.at(chosen))) << c.removed;
        // The choice has to be applied as well as marked. After removing tag 1, for example, the
        // font size is 12, that of L2.
        EXPECT_EQ(fresh.document->fontSize(), layouts.at(chosen).fontSize()) << c.removed;
        EXPECT_EQ(panel->fontSizeSlider()->value(), int(layouts.at(chosen).fontSize())) << c.removed;
    }
}

TEST_F(OptionsPanel, ChoosingALayoutShowsItsValuesAndColumns)
{
    QList<VLLayout> layouts = numberedLayouts(2);
    // Layout 1 is given values that differ from those of layout 0, so that each control has to
    // change. One of its columns is known to the document and one is not.
    layouts[1].setRowHeight(80);
    layouts[1].setColumns({QVariantMap {{"identifier", "genre"}, {"width", 90.0}},
        QVariantMap {{"identifier", "notAColumn"}, {"width", 90.0}}});
    library.document->setLayouts(layouts);
    window->toggleOptionsPanel();
    VLOptionsController *panel = window->optionsController();
    click(panel, 1);
    EXPECT_TRUE(currentIs(1));
    // numberedLayouts gives layout 1 the size 10 + 1.
    EXPECT_EQ(panel->fontSize(), 11.0);
    EXPECT_EQ(panel->rowHeight(), 80.0);
    EXPECT_EQ(panel->fontSizeTextField()->value(), 11);
    EXPECT_EQ(panel->rowHeightSlider()->value(), 80);
    EXPECT_EQ(panel->rowHeightTextField()->value(), 80);
    const VLDocumentColumns *columns = library.document->columnTables();
    // A box's tag is the index of its column in columnKeys. Only genre may be ticked: setColumns
    // replaced the title column, and the unknown identifier has no box.
    for (int tag = 0; tag < columns->columnKeys().size(); ++tag)
        EXPECT_EQ(panel->columnBox(tag)->isChecked(), columns->columnKeys().at(tag) == "genre") << tag;
    EXPECT_EQ(markedTags(panel), QList<int> {1});
    EXPECT_TRUE(panel->removeLayoutButton()->isEnabled());
}

// A blank name is the default title as the strings table gives it, the same a new layout gets.
TEST_F(OptionsPanel, RenamingInPlaceStoresTheNameAndABlankNameIsTheDefaultTitle)
{
    struct Case
    {
        const char *typed;
        const char *stored;
    };
    // White space alone counts as blank, whether spaces or a tab.
    const Case cases[] = {{"Wide", "Wide"}, {"", "Untitled Layout"}, {"  \t ", "Untitled Layout"}};
    VLOptionsController *panel = openPanel(3);
    for (const Case &c : cases) {
        click(panel, 2);
        panel->doubleClickLayoutMatrix();
        QLineEdit *field = panel->renameField();
        ASSERT_NE(field, nullptr);
        // The whole name is selected, so typing replaces it.
        EXPECT_EQ(field->selectedText(), field->text());
        // The field has to cover exactly the cell of tag 2, which is row 2 of column 0.
        EXPECT_EQ(field->geometry(), panel->layoutMatrix()->cellFrame(2, 0));
        field->setText(c.typed);
        // setText does not emit editingFinished, so the test emits it to end the renaming.
        Q_EMIT field->editingFinished();
        // Finishing takes the field away, which lets the next case open a new one.
        EXPECT_EQ(panel->renameField(), nullptr);
        EXPECT_EQ(panel->layoutCell(2)->title(), c.stored);
        EXPECT_EQ(library.document->layouts().at(2).name(), c.stored);
        EXPECT_EQ(storedLayouts(library).at(2).toMap().value("name").toString(), c.stored);
    }

    // A double click on a cell chooses it and opens the field over it.
    VLButtonMatrix *matrix = panel->layoutMatrix();
    // Sends a real mouse event to the matrix, where the cases above called the controller
    // directly.
    QTest::mouseDClick(matrix, Qt::LeftButton, Qt::NoModifier, matrix->cellFrame(0, 0).center());
    EXPECT_EQ(panel->selectedLayoutTag(), 0);
    ASSERT_NE(panel->renameField(), nullptr);
    EXPECT_EQ(panel->renameField()->geometry(), matrix->cellFrame(0, 0));
    EXPECT_EQ(panel->renameField()->text(), "L0");

    // Choosing another layout while renaming ends the renaming without storing the name.
    click(panel, 1);
    panel->doubleClickLayoutMatrix();
    panel->renameField()->setText("Unstored");
    click(panel, 0);
    EXPECT_EQ(panel->renameField(), nullptr);
    EXPECT_EQ(panel->layoutCell(1)->title(), "Unstored");
    EXPECT_EQ(library.document->layouts().at(1).name(), "L1");
}

TEST_F(OptionsPanel, ChangesGoIntoTheChosenLayoutOnly)
{
    VLOptionsController *panel = openPanel(2);
    const QString display = library.package.filePath(VLDocument::displayFileName);
    const QString layoutsFile = library.package.filePath(VLDocument::layoutsFileName);
    // indexOf gives -1 for a key it does not find, and that must not be used as a tag.
    const int series = int(library.document->columnTables()->columnKeys().indexOf("series"));
    ASSERT_GE(series, 0);

    // Nothing chosen: the tables and the display settings change, the layouts do not.
    const QByteArray layoutsBefore = fileBytes(layoutsFile);
    // Whole files are compared byte by byte, so any rewrite with other content is noticed.
    const QByteArray displayBefore = fileBytes(display);
    panel->columnBox(series)->click();
    // A column ticked in the panel goes into the table of filtered items too, not only into the
    // main one.
    EXPECT_GE(window->modelOfTable(window->filteredItemsTableView())->columnForIdentifier("series"), 0);
    EXPECT_EQ(fileBytes(layoutsFile), layoutsBefore);
    EXPECT_NE(fileBytes(display), displayBefore);

    // Chosen, the layout's columns are shown and ticked; a tick adds to the tables and the layout.
    click(panel, 1);
    // Layout 1 has just the title column, so choosing it takes away the series column added a
    // moment ago.
    EXPECT_FALSE(panel->columnBox(series)->isChecked());
    EXPECT_LT(window->modelOfTable(window->itemsTableView())->columnForIdentifier("series"), 0);
    panel->columnBox(series)->click();
    EXPECT_GE(window->modelOfTable(window->itemsTableView())->columnForIdentifier("series"), 0);
    // A newly ticked column is stored behind the others, so it is looked for at the end. The list
    // must not be empty, as last() needs an element.
    const QVariantList stored = storedLayouts(library).at(1).toMap().value("columns").toList();
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.last().toMap().value("identifier").toString(), "series");

    // One move of the slider has to reach four places: the number field, the document, the stored
    // layout and the display settings.
    panel->fontSizeSlider()->setValue(24);
    EXPECT_EQ(panel->fontSizeTextField()->value(), 24);
    EXPECT_EQ(library.document->fontSize(), 24.0);
    EXPECT_EQ(storedLayouts(library).at(1).toMap().value("fontSize").toDouble(), 24.0);
    EXPECT_EQ(VLPropertyList::fromFile(display).toMap().value("fontSize").toDouble(), 24.0);
    // The other direction: a value set in the number field moves the slider.
    panel->rowHeightTextField()->setValue(120);
    EXPECT_EQ(panel->rowHeightSlider()->value(), 120);
    EXPECT_EQ(storedLayouts(library).at(1).toMap().value("rowHeight").toDouble(), 120.0);
    // Layout 0 keeps the 30 it was made with, which shows that the change went into the chosen
    // layout alone.
    EXPECT_EQ(storedLayouts(library).at(0).toMap().value("rowHeight").toDouble(), 30.0);

    // Stored columns go from none to as many as the document has keys, so both commands write to
    // the layout at once.
    panel->selectNoCheckboxes();
    EXPECT_TRUE(storedLayouts(library).at(1).toMap().value("columns").toList().isEmpty());
    panel->selectAllCheckboxes();
    EXPECT_EQ(storedLayouts(library).at(1).toMap().value("columns").toList().size(),
        library.document->columnTables()->columnKeys().size());
    EXPECT_TRUE(panel->columnBox(0)->isChecked());
}

TEST_F(OptionsPanel, TheColumnMenuSelectsAllOrNone)
{
    VLOptionsController *panel = openPanel(1);
    const QList<QAction *> items = panel->columnMenu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0)->text(), "Select All");
    EXPECT_EQ(items.at(1)->text(), "Select None");
    // With this policy Qt emits a signal for a context menu request and leaves it to the receiver
    // to show the menu.
    EXPECT_EQ(panel->columnMatrix()->contextMenuPolicy(), Qt::CustomContextMenu);

    // None comes first, so that selecting all starts from a table without columns and has to add
    // each one.
    items.at(1)->trigger();
    EXPECT_EQ(window->modelOfTable(window->itemsTableView())->columnCount(), 0);
    EXPECT_FALSE(panel->columnBox(0)->isChecked());
    items.at(0)->trigger();
    // A matrix can have more boxes than the document's kind has columns. The spare ones stay
    // unticked even when all are selected.
    const int kindColumns = int(library.document->columnTables()->columnKeys().size());
    EXPECT_EQ(window->modelOfTable(window->filteredItemsTableView())->columnCount(), kindColumns);
    for (int tag = 0; tag < panel->columnBoxCount(); ++tag)
        EXPECT_EQ(panel->columnBox(tag)->isChecked(), tag < kindColumns) << tag;
}

TEST_F(OptionsPanel, ThePanelGoesWithItsLibrary)
{
    VLOptionsController *panel = openPanel(1);
    ASSERT_TRUE(panel->isVisible());
    // Closing the document has to hide the panel, although it is a window of its own.
    library.documents.closeDocument(library.document);
    EXPECT_FALSE(panel->isVisible());
    delete window;
    // The window was deleted here, so the library's pointer to it is cleared and cannot be used
    // again.
    library.window = nullptr;
}

TEST_F(OptionsPanel, TypedSizesOutsideTheRangesNeverReachTheTables)
{
    struct Case
    {
        const char *typed;
    };
    // Two values lie below the ranges and one above. The spin box may refuse single characters
    // while they are typed, so the checks ask for a size within the range and not for a particular
    // number.
    const Case cases[] = {{"0"}, {"-5"}, {"5000"}};
    VLOptionsController *panel = openPanel(1);
    // A chosen layout takes up size changes, so the stored layout can be checked along with the
    // document.
    click(panel, 0);
    for (QSpinBox *field : {panel->fontSizeTextField(), panel->rowHeightTextField()}) {
        for (const Case &c : cases) {
            auto *edit = field->findChild<QLineEdit *>();
            ASSERT_NE(edit, nullptr);
            field->setFocus();
            // The old number is selected first, so that the typed text replaces it instead of
            // being added to it.
            edit->selectAll();
            QTest::keyClicks(field, c.typed);
            // Return makes the spin box take the typed text as its value.
            QTest::keyClick(field, Qt::Key_Return);
            // Both sizes are checked after every entry, so a value that ends up in the wrong
            // setting is noticed as well.
            EXPECT_GE(library.document->fontSize(), VLOptionsController::minFontSize) << c.typed;
            EXPECT_LE(library.document->fontSize(), VLOptionsController::maxFontSize) << c.typed;
            EXPECT_GE(library.document->rowHeight(), VLOptionsController::minRowHeight) << c.typed;
            EXPECT_LE(library.document->rowHeight(), VLOptionsController::maxRowHeight) << c.typed;
            const VLLayout stored(storedLayouts(library).at(0).toMap());
            EXPECT_GE(stored.fontSize(), VLOptionsController::minFontSize) << c.typed;
            EXPECT_GE(stored.rowHeight(), VLOptionsController::minRowHeight) << c.typed;
        }
    }
}

TEST_F(OptionsPanel, TheColumnMatrixRunsColumnByColumnAndLeavesSpareBoxesOut)
{
    // The kinds differ in their columns, so each gets a library and a panel of its own.
    for (const VLDocumentKind *kind : VLDocumentKind::all()) {
        WindowLibrary fresh(*kind);
        VLLibraryWindow *shown = fresh.open();
        ASSERT_NE(shown, nullptr);
        shown->toggleOptionsPanel();
        VLOptionsController *panel = shown->optionsController();
        const QStringList titles = fresh.document->columnTables()->displayColumnKeys();
        // Stops here if there are too few boxes, since the titles are matched to boxes by tag.
        ASSERT_GE(panel->columnBoxCount(), titles.size()) << kind->itemType.toStdString();
        for (int tag = 0; tag < panel->columnBoxCount(); ++tag) {
            VLHUDCheckboxButton *box = panel->columnBox(tag);
            const bool used = tag < titles.size();
            EXPECT_EQ(box->isEnabled(), used) << tag;
            // isVisibleTo asks whether the box would show along with the panel, so the answer does
            // not depend on the panel itself being visible.
            EXPECT_EQ(box->isVisibleTo(panel), used) << tag;
            EXPECT_EQ(box->text(), used ? titles.at(tag) : QString()) << tag;
        }
        // The tag below a box's follows it; the next column starts after the last row.
        const int below = VLOptionsController::columnMatrixRows;
        // Tag 1 lies straight below tag 0. The tag equal to the number of rows begins the second
        // column, level with tag 0.
        EXPECT_EQ(panel->columnBox(1)->x(), panel->columnBox(0)->x());
        EXPECT_GT(panel->columnBox(1)->y(), panel->columnBox(0)->y());
        EXPECT_GT(panel->columnBox(below)->x(), panel->columnBox(0)->x());
        EXPECT_EQ(panel->columnBox(below)->y(), panel->columnBox(0)->y());
        // The shown columns are ticked.
        const QStringList keys = fresh.document->columnTables()->columnKeys();
        // The position of a column's identifier in columnKeys is the tag of its box.
        for (const VLLayout::TableColumn &column : shown->tableColumns(shown->itemsTableView()))
            EXPECT_TRUE(panel->columnBox(int(keys.indexOf(column.identifier)))->isChecked());
    }
}

TEST_F(OptionsPanel, AMenuSwitchMarksItsCellAndLeavesTheControls)
{
    VLOptionsController *panel = openPanel(3);
    click(panel, 0);
    const int slider = panel->fontSizeSlider()->value();
    // Switches from the window, as the menu does, and not by a click in the panel.
    window->switchLayout();
    EXPECT_TRUE(currentIs(1));
    EXPECT_EQ(markedTags(panel), QList<int> {1});
    // The mark moves to cell 1, but the slider and the selected tag stay with layout 0. Marked and
    // selected can thus differ, and code that needs the current layout has to ask the window.
    EXPECT_EQ(panel->fontSizeSlider()->value(), slider);
    EXPECT_EQ(panel->selectedLayoutTag(), 0);

    // Showing the panel again marks the current layout's cell.
    for (int tag = 0; tag < 3; ++tag)
        panel->layoutCell(tag)->setOn(false);
    // The marks were cleared by hand just before, so the one found later must come from showing
    // the panel again and cannot be left over.
    panel->hide();
    window->toggleOptionsPanel();
    EXPECT_EQ(markedTags(panel), QList<int> {1});
}

TEST_F(OptionsPanel, ThePanelFadesInInTenStepsAndOutBeforeItHides)
{
    VLOptionsController *panel = openPanel(1);
    // The panel counts as visible from the start of the fade, while it is still fully transparent.
    ASSERT_TRUE(panel->isVisible());
    ASSERT_NE(panel->timer(), nullptr);
    EXPECT_EQ(panel->timer()->interval(), 1);
    EXPECT_EQ(panel->alphaSteps(), 0);
    // With the timer stopped, the steps come only from the calls below and can be counted.
    panel->timer()->stop();
    for (int step = 1; step <= VLOptionsController::fadeSteps; ++step) {
        panel->fadeInWindow();
        EXPECT_EQ(panel->alphaSteps(), step);
        // The timer is kept even at the last step, when the panel is already opaque.
        EXPECT_NE(panel->timer(), nullptr);
    }
    EXPECT_DOUBLE_EQ(panel->windowOpacity(), 1.0);
    // It takes one call more than there are steps: this one finds the fade finished and drops the
    // timer.
    panel->fadeInWindow();
    EXPECT_EQ(panel->timer(), nullptr);

    // Closing fades out on the event loop; the panel hides once transparent.
    window->toggleOptionsPanel();
    // Right after the toggle the fade has only begun, so the panel is still there.
    EXPECT_TRUE(panel->isVisible());
    // qWaitFor runs the event loop until the condition holds or its time is up. The interval of 1
    // set by the fixture keeps the wait short.
    EXPECT_TRUE(QTest::qWaitFor([panel] { return !panel->isVisible(); }));
    EXPECT_EQ(panel->alphaSteps(), 0);

    // Shown again, it rises from transparent to opaque on its timer.
    window->toggleOptionsPanel();
    EXPECT_TRUE(panel->isVisible());
    // The timer is dropped when the fade is over, so its absence serves as the sign that the panel
    // is opaque.
    EXPECT_TRUE(QTest::qWaitFor([panel] { return panel->timer() == nullptr; }));
    EXPECT_EQ(panel->alphaSteps(), VLOptionsController::fadeSteps);
}

} // namespace
