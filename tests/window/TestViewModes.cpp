/*
 * Drives a real library window through its three view modes and checks that segments, tabs,
 * search, focus and selection stay in step. Modes are switched by clicking a segment, by a menu
 * command, by direct calls and by selecting an item from outside. Each test gets its own
 * WindowLibrary, which fills and opens a sample library, so no mode or search carries over from
 * one test to the next.
 */
#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QLabel>
#include <gtest/gtest.h>

#include "WindowLibrary.h"
#include "app/VLMainMenu.h"
#include "widgets/VLBrowser.h"
#include "widgets/VLSearchField.h"
#include "widgets/VLTabView.h"
#include "window/VLFilterBrowserController.h"

namespace {

class ViewModes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = library.open();
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use window
        // without checking it.
        ASSERT_NE(window, nullptr);
    }

    QAbstractButton *segment(int mode) const
    {
        // The view mode's value doubles as the button's id in the group.
        return window->viewModeSegmentedControl()->findChild<QButtonGroup *>()->button(mode);
    }

    WindowLibrary library;
    // Borrowed: the library deletes it in its destructor.
    VLLibraryWindow *window = nullptr;
};

TEST_F(ViewModes, EachSegmentShowsItsModeAndEndsTheSearch)
{
    struct Case
    {
        VLLibraryWindow::ViewMode mode;
        int tab;
        int browseTab;
    };
    // The list mode's browse tab is the tag one because the loop passes through the tag mode just
    // before it, and switching to the list leaves the inner tab alone.
    const Case cases[]
        = {{VLLibraryWindow::FilterViewMode, VLLibraryWindow::browseViewTab, VLLibraryWindow::filterBrowseTab},
            {VLLibraryWindow::TagViewMode, VLLibraryWindow::browseViewTab, VLLibraryWindow::tagBrowseTab},
            {VLLibraryWindow::ListViewMode, VLLibraryWindow::listViewTab, VLLibraryWindow::tagBrowseTab}};
    for (const Case &c : cases) {
        // The search is typed in the list mode, so that the switch has something to end.
        window->toggleViewToSegment(VLLibraryWindow::ListViewMode);
        QTest::keyClicks(window->searchField(), "d");
        // Clicking the segment of the mode already shown does nothing, so the list case must leave
        // the list before its click can count.
        if (c.mode == VLLibraryWindow::ListViewMode)
            window->toggleViewToSegment(VLLibraryWindow::TagViewMode);
        QTest::mouseClick(segment(c.mode), Qt::LeftButton);
        EXPECT_EQ(window->viewMode(), c.mode);
        EXPECT_TRUE(segment(c.mode)->isChecked());
        EXPECT_EQ(window->tabView()->currentIndex(), c.tab);
        EXPECT_EQ(window->browseTabView()->currentIndex(), c.browseTab);
        EXPECT_FALSE(window->quickSearch().usingSearch());
        EXPECT_TRUE(window->searchField()->text().isEmpty());
        // With the search gone the list shows all 12 sample items again; the browse modes start
        // with an empty table.
        EXPECT_EQ(window->itemsTableView()->model()->rowCount(), c.mode == VLLibraryWindow::ListViewMode ? 12 : 0);
    }
}

TEST_F(ViewModes, TheViewMenuCommandsSwitchToTheirModes)
{
    // The window opens in the list mode, so the list comes last and each command makes a real
    // change.
    const VLLibraryWindow::ViewMode modes[]
        = {VLLibraryWindow::TagViewMode, VLLibraryWindow::FilterViewMode, VLLibraryWindow::ListViewMode};
    for (VLLibraryWindow::ViewMode mode : modes) {
        // The commands' tags run on from 6003 by the mode's value.
        QAction *command = VLMainMenu::actionForTag(window->menuBar(), 6003 + mode);
        ASSERT_NE(command, nullptr);
        EXPECT_TRUE(command->isEnabled());
        command->trigger();
        EXPECT_EQ(window->viewMode(), mode);
        EXPECT_TRUE(segment(mode)->isChecked());
    }
}

TEST_F(ViewModes, TheShownModeChangesNothing)
{
    QTest::keyClicks(window->searchField(), "d");
    QTest::mouseClick(segment(VLLibraryWindow::ListViewMode), Qt::LeftButton);
    EXPECT_TRUE(window->quickSearch().usingSearch());
    EXPECT_EQ(window->searchField()->text(), "d");
    // The "d" leaves 5 of the 12 items; that count shows the search still filters and not just
    // that its text remains.
    EXPECT_EQ(window->displayedOids().size(), 5);

    window->toggleView(7);
    EXPECT_EQ(window->viewMode(), VLLibraryWindow::ListViewMode);
    EXPECT_TRUE(window->quickSearch().usingSearch());
}

TEST_F(ViewModes, TheBrowseViewTakesTheKeysUnlessAnItemIsChosen)
{
    window->toggleViewToSegment(VLLibraryWindow::FilterViewMode);
    VLBrowser *browser = window->filterBrowserController()->itemBrowser();
    EXPECT_TRUE(browser->hasFocus());
    EXPECT_EQ(browser->selectedRowInColumn(0), 0);
    EXPECT_EQ(window->filterBrowserController()->itemBrowserTitleTextField()->text(), browser->displayTitle());
    // Without this, the comparison above would also pass with two empty titles.
    EXPECT_FALSE(browser->displayTitle().isEmpty());

    window->toggleViewToSegment(VLLibraryWindow::ListViewMode);
    // No item is selected, so the keys go to the sidebar's lists and not to the items.
    EXPECT_TRUE(window->itemListsTableView()->hasFocus());
    EXPECT_TRUE(window->filteredItemsTableView()->selectionModel()->selectedRows().isEmpty());
}

TEST_F(ViewModes, ShowingAnItemFromOutsideReturnsToTheListView)
{
    window->toggleViewToSegment(VLLibraryWindow::TagViewMode);
    // Index 3 in the main list is expected again as row 3, as the table shows the items in that
    // list's order.
    const QString oid = library.document->mainList()->itemOids().at(3);
    window->selectItemWithOid(oid);
    EXPECT_EQ(window->viewMode(), VLLibraryWindow::ListViewMode);
    EXPECT_TRUE(segment(VLLibraryWindow::ListViewMode)->isChecked());
    EXPECT_EQ(window->itemsTableView()->selectedRow(), 3);
}

} // namespace
