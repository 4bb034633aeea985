/*
 * Drives the filter view of a library window and checks which rows it offers and which items each
 * choice leaves in the table. A choice takes two steps: an attribute picked in column 0 fills
 * column 1 with its values, and a value picked there decides the filtered items. The fixture opens
 * a new window on a library of twelve items for each test. Tests that edit an item directly tell
 * the document about it before they read rows or choose a value, because the rows come from the
 * document's caches.
 */
#include <QLabel>
#include <QMessageBox>
#include <gtest/gtest.h>

#include "TableRows.h"
#include "WindowLibrary.h"
#include "document/VLDocumentFilters.h"
#include "document/VLDocumentValueCache.h"
#include "widgets/VLBrowser.h"
#include "window/VLFilterBrowserController.h"

namespace {

// Google Test builds a new fixture for each test, so an edit or a removal in one test can't reach
// the next. The three pointers are borrowed, and the fixture never deletes them.
class FilterBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = library.open();
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use the
        // window without checking it again.
        ASSERT_NE(window, nullptr);
        controller = window->filterBrowserController();
        browser = controller->itemBrowser();
        window->toggleViewToSegment(VLLibraryWindow::FilterViewMode);
    }

    // Titles are compared whole and in their case, and the first match in the library's order
    // wins, which matters once an item has a copy of the same title. An unknown title gives null,
    // and the callers use the result at once, so pass only titles the library holds.
    VLItem *item(const char *title) const
    {
        for (const QString &oid : library.document->mainList()->itemOids()) {
            if (library.title(oid) == QString::fromUtf8(title))
                return library.document->itemForOid(oid);
        }
        return nullptr;
    }
    // As a click on the attribute's row does.
    void chooseAttribute(const char *title)
    {
        // The text must be a filter key exactly as the document spells it: indexOf gives -1 for
        // any other, and then no attribute's row is picked.
        browser->selectRow(int(library.document->filterKeys().indexOf(QString::fromUtf8(title))), 0);
        browser->sendAction();
    }
    // Asks the controller anew on each call, so the count follows the attribute chosen last.
    // Column 1 holds the values.
    int rows() { return controller->numberOfRowsInColumn(browser, 1); }
    VLBrowserCellContents cell(int row) { return controller->contentsOfCell(browser, 1, row); }
    // Chooses the value row whose title is the text and answers the filtered titles.
    QStringList choose(const char *attribute, const QString &value)
    {
        chooseAttribute(attribute);
        // The row is found by its title and not by a fixed number, so the tests keep working when
        // an edit adds a value above it.
        for (int row = 0; row < rows(); ++row) {
            if (cell(row).title == value) {
                browser->selectRow(row, 1);
                controller->itemBrowserChanged(browser);
                return library.shownTitles();
            }
        }
        // The fatal assertions can only be used in functions that return void. This one records
        // the failure and goes on, and the empty list then usually fails the caller's comparison
        // too.
        ADD_FAILURE() << "no row " << value.toStdString();
        return {};
    }
    // The title must name an entry of the filter tables, since the pointer is dereferenced
    // unchecked.
    const VLFilterEntry &entry(const char *title) const
    {
        return *library.document->filterTables()->entry(QString::fromUtf8(title));
    }

    WindowLibrary library;
    VLLibraryWindow *window = nullptr;
    VLFilterBrowserController *controller = nullptr;
    VLBrowser *browser = nullptr;
};

TEST_F(FilterBrowser, ColumnZeroListsTheKindsAttributesAndTruthValuesHaveTwoRows)
{
    // Column 0 has one row for each filter key, in the keys' order. Its rows are no leaves because
    // each leads on to a column of values.
    EXPECT_EQ(controller->numberOfRowsInColumn(browser, 0), library.document->filterKeys().size());
    EXPECT_EQ(controller->contentsOfCell(browser, 0, 0).title, library.document->filterKeys().first());
    EXPECT_FALSE(controller->contentsOfCell(browser, 0, 0).isLeaf);

    chooseAttribute("Locked");
    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(cell(0).title, "Yes");
    EXPECT_EQ(cell(0).amount, 1u);
    EXPECT_EQ(cell(1).title, "No");
    EXPECT_EQ(cell(1).amount, 11u);
    // The total belongs to the whole list and not to the row: 1 locked and 11 unlocked items make
    // 12, and each row carries that 12.
    EXPECT_EQ(cell(1).total, 12u);
    EXPECT_TRUE(cell(1).isLeaf);
    // A rating offers no "<none>" row.
    chooseAttribute("Rating");
    for (int row = 0; row < rows(); ++row)
        EXPECT_NE(cell(row).title, "<none>");
}

TEST_F(FilterBrowser, ATextAttributeStartsWithNoneAndItsBarsCountTheItems)
{
    chooseAttribute("Keyword");
    ASSERT_EQ(rows(), 4);
    const QStringList titles {"<none>", "classic", "dragons", "fantasy"};
    // The amounts add up to 13 for 12 items: ten have no keyword, one has "classic", and The
    // Hobbit has both "dragons" and "fantasy" and so counts in two rows.
    const quint64 amounts[] = {10, 1, 1, 1};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(cell(row).title, titles.at(row));
        EXPECT_EQ(cell(row).amount, amounts[row]) << row;
        EXPECT_EQ(cell(row).total, 12u);
    }
    EXPECT_EQ(controller->itemBrowserTitleTextField()->text(), browser->displayTitle());
}

TEST_F(FilterBrowser, AChosenValueShowsTheItemsThatHaveIt)
{
    EXPECT_EQ(choose("Keyword", "fantasy"), QStringList {"The Hobbit"});
    EXPECT_EQ(choose("Keyword", "<none>").size(), 10);
    EXPECT_EQ(choose("Locked", "Yes"), QStringList {"an Apple a Day"});
    EXPECT_EQ(choose("Locked", "No").size(), 11);
    // A new choice leaves nothing selected in the table, and the statistics count the filtered
    // items: 11 after "No", not the library's 12.
    EXPECT_TRUE(window->filteredItemsTableView()->selectionModel()->selectedRows().isEmpty());
    EXPECT_TRUE(window->statisticsTextField()->text().contains("11 books"))
        << window->statisticsTextField()->text().toStdString();
}

// Guards against matching by part of a text or without regard to case. "Science Fiction" is the
// start of Dune's genre yet must find Ivanhoe alone, and Ulysses differs from Dune by case only.
TEST_F(FilterBrowser, TextsMatchWholeAndInTheirCase)
{
    item("Dune")->setValue(QStringLiteral("genre"), QStringLiteral("Science Fiction/Fantasy"));
    item("Ulysses")->setValue(QStringLiteral("genre"), QStringLiteral("science fiction/fantasy"));
    item("Ivanhoe")->setValue(QStringLiteral("genre"), QStringLiteral("Science Fiction"));
    // The items were changed behind the window's back. The caches take in the edits first and the
    // browser reloads after that, so that the new genres are there to be chosen.
    library.document->updateMainCaches();
    browser->loadColumnZero();
    EXPECT_EQ(choose("Genre", "Science Fiction/Fantasy"), QStringList {"Dune"});
    EXPECT_EQ(choose("Genre", "Science Fiction"), QStringList {"Ivanhoe"});
    // Three of the twelve items were given a genre above, which leaves nine without one.
    EXPECT_EQ(choose("Genre", "<none>").size(), 9);
}

// An attribute's values are read when the browser first shows them: an edit taken in before then
// is in the rows, as in rows read when the window opened and taken in again after the edit.
TEST_F(FilterBrowser, AnEditBeforeAnAttributeIsFirstShownIsInItsRows)
{
    item("Dune")->setKeywords({QStringLiteral("fantasy"), QStringLiteral("space")});
    library.document->updateMainCaches();
    chooseAttribute("Keyword");
    const QStringList titles {"<none>", "classic", "dragons", "fantasy", "space"};
    const quint64 amounts[] = {9, 1, 1, 2, 1};
    // Stops the test on a wrong count, because the loop uses the row as an index into both tables
    // of expected values.
    ASSERT_EQ(rows(), titles.size());
    for (int row = 0; row < rows(); ++row) {
        EXPECT_EQ(cell(row).title, titles.at(row));
        EXPECT_EQ(cell(row).amount, amounts[row]) << row;
    }
    EXPECT_EQ(choose("Keyword", "space"), QStringList {"Dune"});
}

TEST_F(FilterBrowser, TheMatchingRuleOfEachType)
{
    VLItem *dune = item("Dune");
    dune->setValue(QStringLiteral("copies"), 2);
    VLItem *empty = item("Ulysses");
    empty->setValue(QStringLiteral("genre"), QString());
    empty->setValue(QStringLiteral("copies"), QVariant());
    struct Case
    {
        const char *attribute;
        VLItem *item;
        const char *value;
        bool none;
        bool matches;
    };
    // The number 2 is matched by "2" but not by "2.5", so nothing is rounded or cut off. For
    // keywords it is enough that one of the item's keywords equals the value, in the same case.
    const Case cases[] = {
        {"Copies", dune, "2", false, true},
        {"Copies", dune, "2.5", false, false},
        {"Copies", empty, "2", false, false},
        {"Copies", empty, "", true, true},
        {"Genre", empty, "", true, true},
        {"Keyword", item("The Hobbit"), "dragons", false, true},
        {"Keyword", item("The Hobbit"), "Dragons", false, false},
        {"Keyword", dune, "", true, true},
        {"Locked", dune, "No", false, true},
        {"Locked", dune, "Yes", false, false},
        {"Locked", item("an Apple a Day"), "Yes", false, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(
            VLFilterBrowserController::itemMatches(*c.item, entry(c.attribute), QString::fromUtf8(c.value), c.none),
            c.matches)
            << c.attribute << " " << c.value;
    }
}

// Every value row of every attribute shows the items of the list the matching rule picks, in the
// list's order, also once the caches have taken in an edit the window was not told of.
TEST_F(FilterBrowser, EachChoiceShowsWhatTheMatchingRulePicks)
{
    VLDocument &document = *library.document;
    // Holds the window's result against a plain walk over the main list with itemMatches. A change
    // to either way of filtering that the other doesn't follow shows up here.
    auto check = [&](const char *stage) {
        for (const QString &title : document.filterKeys()) {
            const VLFilterEntry &filter = *document.filterTables()->entry(title);
            browser->selectRow(int(document.filterKeys().indexOf(title)), 0);
            browser->sendAction();
            const QVariantList values = document.cacheForRow(0).values(filter.key);
            for (int row = 0; row < rows(); ++row) {
                browser->selectRow(row, 1);
                controller->itemBrowserChanged(browser);
                const bool truth = filter.type == VLValueType::Boolean;
                const int index = filter.prohibitNone ? row : row - 1;
                const QString value = truth ? (row == 0 ? QStringLiteral("Yes") : QStringLiteral("No"))
                                            : values.value(index).toString();
                QStringList expected;
                for (const QString &oid : document.mainList()->itemOids()) {
                    if (VLFilterBrowserController::itemMatches(
                            *document.itemForOid(oid), filter, value, !truth && index < 0))
                        expected.append(oid);
                }
                EXPECT_EQ(window->subItemOids(), expected)
                    << stage << " " << title.toStdString() << " " << value.toStdString();
            }
        }
    };
    check("as made");
    item("Dune")->setValue(QStringLiteral("genre"), QStringLiteral("Desert"));
    // "sand" is given twice on purpose: the expected list holds each item once, so the repeated
    // keyword must not show Dune twice.
    item("Dune")->setKeywords({QStringLiteral("sand"), QStringLiteral("sand"), QStringLiteral("fantasy")});
    item("Ulysses")->setValue(QStringLiteral("copies"), 3);
    document.updateMainCaches();
    browser->loadColumnZero();
    check("after edits");
}

TEST_F(FilterBrowser, AnItemChangeDropsTheValueIndex)
{
    ASSERT_EQ(choose("Keyword", "fantasy"), QStringList {"The Hobbit"});
    // Choosing a value fills the index, and the change told through updateOid has to empty it. An
    // index kept from the first choice would leave Dune out of the second.
    EXPECT_FALSE(controller->valueIndex().isEmpty());
    VLItem *dune = item("Dune");
    dune->setKeywords({QStringLiteral("fantasy")});
    library.document->updateOid(dune->oid());
    EXPECT_TRUE(controller->valueIndex().isEmpty());
    // The parentheses around the list are needed: the preprocessor would otherwise take the comma
    // inside the braces as one between macro arguments.
    EXPECT_EQ(choose("Keyword", "fantasy"), (QStringList {"The Hobbit", "Dune"}));
}

TEST_F(FilterBrowser, ASelectedListOffersOnlyItsValues)
{
    window->itemListsTableView()->selectRow(1);
    chooseAttribute("Keyword");
    ASSERT_EQ(rows(), 4);
    EXPECT_EQ(cell(0).amount, 1u);
    // The list holds The Hobbit twice, and both entries count towards the total of 4 and appear in
    // the filtered table.
    EXPECT_EQ(cell(0).total, 4u);
    EXPECT_EQ(choose("Keyword", "fantasy"), (QStringList {"The Hobbit", "The Hobbit"}));

    window->itemListsTableView()->selectRow(2);
    chooseAttribute("Keyword");
    EXPECT_EQ(rows(), 1);
}

// The title counts the values of the list chosen while the filter view was not shown.
TEST_F(FilterBrowser, TheTitleCountsTheValuesOfAListChosenInTheListView)
{
    const QString libraryTitle = controller->itemBrowserTitleTextField()->text();
    EXPECT_EQ(libraryTitle, browser->displayTitle());
    window->toggleViewToSegment(VLLibraryWindow::ListViewMode);
    window->itemListsTableView()->selectRow(2);
    window->toggleViewToSegment(VLLibraryWindow::FilterViewMode);
    EXPECT_EQ(controller->itemBrowserTitleTextField()->text(), browser->displayTitle());
    // The two titles must differ, or the check before it would also pass with a title left over
    // from the library.
    EXPECT_NE(controller->itemBrowserTitleTextField()->text(), libraryTitle);
}

TEST_F(FilterBrowser, AnAttributeAloneEmptiesTheTable)
{
    ASSERT_EQ(choose("Keyword", "fantasy").size(), 1);
    chooseAttribute("Genre");
    // Row -1 takes back the choice in the value column, so only the attribute stays chosen. The
    // table then shows no items rather than all of them.
    browser->selectRow(-1, 1);
    controller->itemBrowserChanged(browser);
    EXPECT_TRUE(window->displayedOids().isEmpty());
}

TEST_F(FilterBrowser, RemovingTheLastFilteredItemsKeepsTheBrowsersPlace)
{
    ASSERT_EQ(choose("Keyword", "fantasy"), QStringList {"The Hobbit"});
    const int keywordRow = browser->selectedRowInColumn(0);
    // The oid is kept as text before the removal, because the item can't be looked up by its title
    // afterwards.
    const QString hobbit = item("The Hobbit")->oid();
    selectTableRows(window->filteredItemsTableView(), {0});
    window->removeItem();
    ASSERT_NE(window->removeItemQuestion(), nullptr);
    window->removeItemQuestion()->done(QMessageBox::Yes);
    EXPECT_TRUE(window->displayedOids().isEmpty());
    EXPECT_EQ(window->filteredItemsTableView()->model()->rowCount(), 0);
    // No item has the keyword any longer, yet the browser stays on the Keyword attribute instead
    // of jumping to another.
    EXPECT_EQ(browser->selectedRowInColumn(0), keywordRow);
    EXPECT_FALSE(library.document->mainList()->itemOids().contains(hobbit));
}

TEST_F(FilterBrowser, ADuplicateStandsBelowItsSourceInTheFilteredItems)
{
    ASSERT_EQ(choose("Locked", "Yes"), QStringList {"an Apple a Day"});
    window->filteredItemsTableView()->setFocus();
    selectTableRows(window->filteredItemsTableView(), {0});
    window->duplicateItems();
    EXPECT_EQ(library.shownTitles(), QStringList({"an Apple a Day", "an Apple a Day"}));
    const QStringList main = library.document->mainList()->itemOids();
    ASSERT_EQ(main.size(), 13);
    // The copy has index 1 in the main list as well as in the filtered table, so it is added to
    // the library and not just to the view.
    EXPECT_EQ(main.at(1), window->displayedOids().at(1));
}

// The copies count in the browser's figures and answer its filters as the items they copy.
TEST_F(FilterBrowser, DuplicatesCountAndFilterAsTheirSources)
{
    window->toggleViewToSegment(VLLibraryWindow::ListViewMode);
    const QString apple = item("an Apple a Day")->oid();
    window->itemsTableView()->setFocus();
    // The row is looked up from the oid, as the item's place in the list view isn't fixed by this
    // test.
    selectTableRows(window->itemsTableView(), {int(window->displayedOids().indexOf(apple))});
    window->duplicateItems();
    ASSERT_EQ(library.document->mainList()->itemOids().size(), 13);
    window->toggleViewToSegment(VLLibraryWindow::FilterViewMode);
    chooseAttribute("Locked");
    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(cell(0).amount, 2u);
    // One copy raises the locked items from 1 to 2 and the total from 12 to 13, and the "No" row
    // shows the new total too.
    EXPECT_EQ(cell(1).total, 13u);
    EXPECT_EQ(choose("Locked", "Yes"), QStringList({"an Apple a Day", "an Apple a Day"}));
}

} // namespace
