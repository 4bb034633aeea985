/*
 * These tests ask a gradient table view for its context menu at a point and check when there is
 * one, what it holds and what its item does. The fixture's host supplies the table, the selection
 * and an owner that both answers whether Get Info is allowed and records what it is told.
 */
#include <QMenu>
#include <gtest/gtest.h>

#include "TableFixture.h"
#include "widgets/VLGradientTableView.h"

namespace {

using VLTest::TableHost;

class SidebarMenu : public ::testing::Test
{
protected:
    QPoint onRow(int row) const { return host.table->rectOfRow(row).center(); }

    TableHost<VLGradientTableView> host {5, 10};
};

TEST_F(SidebarMenu, NoneWithoutASelectionOnTheLibraryRowOrOnAnotherRow)
{
    host.select({});
    EXPECT_EQ(host.table->menuForEvent(onRow(2)), nullptr);
    host.select({0});
    EXPECT_EQ(host.table->menuForEvent(onRow(0)), nullptr);
    // A menu needs the click to land on the selected row itself; a selection elsewhere is not
    // enough.
    host.select({2});
    EXPECT_EQ(host.table->menuForEvent(onRow(3)), nullptr);
    EXPECT_EQ(host.table->menuForEvent(onRow(0)), nullptr);
}

TEST_F(SidebarMenu, GetInfoOnTheSelectedListEnabledByTheOwnersAnswer)
{
    struct Case
    {
        const char *name;
        std::optional<bool> answer;
        bool enabled;
    };
    // A missing answer counts as a refusal: the item is still there but disabled.
    const Case cases[] = {{"yes", true, true}, {"no", false, false}, {"no answer", std::nullopt, false}};
    host.select({2});
    for (const Case &c : cases) {
        host.owner.allowsGetInfo = c.answer;
        QMenu *menu = host.table->menuForEvent(onRow(2));
        ASSERT_NE(menu, nullptr) << c.name;
        ASSERT_EQ(menu->actions().size(), 1) << c.name;
        QAction *getInfo = menu->actions().first();
        EXPECT_EQ(getInfo->text(), "Get Info") << c.name;
        EXPECT_EQ(getInfo->isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(getInfo->font().family(), "Helvetica") << c.name;
        EXPECT_EQ(getInfo->font().pixelSize(), 12) << c.name;
        EXPECT_TRUE(menu->title().isEmpty()) << c.name;
    }
    // The loop ended without an answer, which leaves the item disabled, so permission is given
    // again before the item is triggered.
    host.owner.allowsGetInfo = true;
    host.table->menuForEvent(onRow(2))->actions().first()->trigger();
    EXPECT_EQ(host.owner.heard, QStringList {"get info"});
}

} // namespace
