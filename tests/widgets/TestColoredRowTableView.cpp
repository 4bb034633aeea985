/*
 * Checks the context menu of a coloured-row table, the fitting of its columns and its initial
 * settings. ItemMenu selects rows, sets the answers of a fake owner, asks the table for its menu
 * and reads the items' titles, states, fonts and pictures. Triggered items are checked through the
 * list of calls the owner heard. The fitting tests replace the text measure with a simple
 * function, so that column widths follow from known numbers and do not depend on the installed
 * fonts.
 */
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QMenu>
#include <gtest/gtest.h>

#include "ItemTableFixture.h"
#include "foundation/VLDateUtil.h"
#include "foundation/VLFont.h"
#include "widgets/VLColoredRowTableHeaderView.h"

namespace {

using VLTest::ItemTable;

// The titles of a menu's items in order, separators as "-".
QStringList titles(const QMenu *menu)
{
    QStringList result;
    for (const QAction *action : menu->actions())
        result.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}

QAction *itemTitled(const QMenu *menu, const QString &title)
{
    // Looks through the menu's own items only, not those of its submenus, and gives the first with
    // that title or null.
    for (QAction *action : menu->actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

class ItemMenu : public ::testing::Test
{
protected:
    ItemTable host {{"Title", "Year"}, {{"A", 1999}, {"B", 2001}, {"C", 2003}}};
};

TEST_F(ItemMenu, NoneWithoutASelection)
{
    host.select({});
    EXPECT_EQ(host.table.menuForEvent(QPoint(5, 5)), nullptr);
}

TEST_F(ItemMenu, BrowserItemsFollowTheSelectionAndTheWebAddress)
{
    struct Case
    {
        const char *name;
        QList<int> rows;
        std::optional<QUrl> url;
        QStringList browserItems;
    };
    const QUrl address(QStringLiteral("https://example.org/item"));
    // The address counts only for a single row: without one the copy item is left out, and with
    // two rows it is left out although the owner has an address. The browser item itself is there
    // in each case, with its title in the plural for two rows.
    const Case cases[] = {
        {"one row with an address", {1}, address, {"Open Item in Browser", "Copy URL to Clipboard"}},
        {"one row without", {1}, std::nullopt, {"Open Item in Browser"}},
        {"two rows", {0, 2}, address, {"Open Items in Browser"}},
    };
    for (const Case &c : cases) {
        host.select(c.rows);
        host.owner.url = c.url;
        QMenu *menu = host.table.menuForEvent(QPoint(5, 5));
        ASSERT_NE(menu, nullptr) << c.name;
        const QStringList expected
            = QStringList {"Get Info", "-", "Backfill Attributes…", "Clear Attributes…", "-", "Rating", "-"}
            + c.browserItems
            + QStringList {"-", "Lock", "Unlock", "-", "Duplicate", "Print…", "-", "Autoresize Columns"};
        EXPECT_EQ(titles(menu), expected) << c.name;
        for (const QAction *action : menu->actions()) {
            // Separators carry no title, so their font is of no interest.
            if (action->isSeparator())
                continue;
            EXPECT_EQ(action->font().family(), "Helvetica") << c.name;
            EXPECT_EQ(action->font().pixelSize(), 12) << c.name;
        }
    }
}

TEST_F(ItemMenu, GetInfoShownAndEnabledOnlyWhenTheOwnerSaysYes)
{
    struct Case
    {
        const char *name;
        std::optional<bool> answer;
        bool enabled;
    };
    // The item stays in the menu in each case and only its enabled state changes. No answer counts
    // as a no here.
    const Case cases[] = {{"yes", true, true}, {"no", false, false}, {"no answer", std::nullopt, false}};
    host.select({0});
    for (const Case &c : cases) {
        host.owner.allowsGetInfo = c.answer;
        QAction *getInfo = itemTitled(host.table.menuForEvent(QPoint()), QStringLiteral("Get Info"));
        ASSERT_NE(getInfo, nullptr) << c.name;
        EXPECT_EQ(getInfo->isEnabled(), c.enabled) << c.name;
    }
}

TEST_F(ItemMenu, ListsStartWithTheLibraryAndGoToTheOwner)
{
    host.select({0});
    host.owner.allowsShowInLists = true;
    // The empty list comes first: even without lists of its own the owner gets a submenu holding
    // "Library".
    for (const QList<VLListMenuEntry> &lists :
        {QList<VLListMenuEntry> {}, QList<VLListMenuEntry> {{"Favourites", "fav"}, {"Lent", "lent"}}}) {
        host.owner.lists = lists;
        QMenu *menu = host.table.menuForEvent(QPoint());
        QAction *listsItem = itemTitled(menu, QStringLiteral("Lists"));
        ASSERT_NE(listsItem, nullptr);
        ASSERT_NE(listsItem->menu(), nullptr);
        QStringList expected {"Library"};
        for (const VLListMenuEntry &entry : lists)
            expected.append(entry.name);
        EXPECT_EQ(titles(listsItem->menu()), expected);
        // A separator closes the lists before "Duplicate".
        const QStringList all = titles(menu);
        EXPECT_EQ(all.at(all.indexOf("Lists") + 1), "-");
    }
    // The owner still has the two lists from the loop's last round, so place 0 is "Library" and
    // place 2 is "Lent". The menu is asked for again because the items may have been rebuilt.
    QAction *listsItem = itemTitled(host.table.menuForEvent(QPoint()), QStringLiteral("Lists"));
    listsItem->menu()->actions().at(0)->trigger();
    listsItem->menu()->actions().at(2)->trigger();
    // The owner hears the entry's second value, "lent", and not the title "Lent" that the menu
    // shows.
    EXPECT_EQ(host.owner.heard, QStringList({"locate library", "locate lent"}));

    // Without an answer the whole item is left out, whereas "Get Info" would only be disabled.
    host.owner.allowsShowInLists = std::nullopt;
    EXPECT_EQ(itemTitled(host.table.menuForEvent(QPoint()), QStringLiteral("Lists")), nullptr);
}

TEST_F(ItemMenu, RatingItemsCarryZeroToFiveWithStarsAsTallAsNone)
{
    host.select({0});
    QAction *rating = itemTitled(host.table.menuForEvent(QPoint()), QStringLiteral("Rating"));
    ASSERT_NE(rating, nullptr);
    ASSERT_NE(rating->menu(), nullptr);
    const QList<QAction *> items = rating->menu()->actions();
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items.at(0)->text(), "None");
    EXPECT_TRUE(items.at(0)->icon().isNull());
    // The height the pictures are measured against: the bounds of the word "None" in the
    // application's font, rounded to whole pixels.
    const int height = int(std::lround(QFontMetricsF(QApplication::font()).boundingRect("None").height()));
    for (int value = 0; value < 6; ++value) {
        // The rating travels in the item's data; the star items have no text that could tell them
        // apart.
        EXPECT_EQ(items.at(value)->data().toInt(), value);
        if (value == 0)
            continue;
        EXPECT_TRUE(items.at(value)->text().isEmpty()) << value;
        const QList<QSize> sizes = items.at(value)->icon().availableSizes();
        // One size only, so the picture is made for this height and is not picked from several.
        ASSERT_EQ(sizes.size(), 1) << value;
        // The width is that of five stars for a rating of 1 as well, which keeps the pictures the
        // same size down the menu.
        EXPECT_EQ(sizes.first().height(), height) << value;
        // The stars keep their proportions: five of them side by side.
        EXPECT_EQ(sizes.first().width(), height * 5) << value;
    }
    items.at(3)->trigger();
    EXPECT_EQ(host.owner.heard, QStringList {"rating 3"});
}

// The menu draws the stars as large as they are made: the platform's style would squeeze them
// into its small square for an item's picture.
TEST_F(ItemMenu, TheRatingSubmenuDrawsItsStarsAtTheTextsHeight)
{
    host.select({0});
    QAction *rating = itemTitled(host.table.menuForEvent(QPoint()), QStringLiteral("Rating"));
    ASSERT_NE(rating, nullptr);
    QMenu *stars = rating->menu();
    // Gives the menu its full size without opening it, so that the picture taken next holds each
    // item.
    stars->adjustSize();
    const QImage shot = stars->grab().toImage();
    const int height = int(std::lround(QFontMetricsF(QApplication::font()).boundingRect("None").height()));
    // One pixel more than the style's panel width, to keep the frame's edge out of the search.
    const int frame = stars->style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, stars) + 1;
    // The first item is the text "None" and has no stars to look for.
    for (QAction *item : stars->actions().mid(1)) {
        const QRect place = stars->actionGeometry(item);
        // The rows and columns of the item that hold anything but its background, read well right
        // of the stars; the items reach the menu's frame, which lines the sides and the last one's
        // bottom.
        const QRect inside = place.adjusted(frame, frame, -frame, -frame);
        // An eighth of the width in from the right, at half height, where only the item's
        // background is expected.
        const QColor background = shot.pixelColor(inside.right() - inside.width() / 8, inside.center().y());
        // The bounds start inside out, so the first pixel that differs sets all four. If nothing
        // is drawn, top stays below bottom and the check after the loops fails.
        int top = place.bottom();
        int bottom = place.top();
        int left = place.right();
        int right = place.left();
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                if (shot.pixelColor(x, y) == background)
                    continue;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        ASSERT_LE(top, bottom) << item->data().toInt();
        // The drawing of a star leaves a little room around it.
        EXPECT_GE(bottom - top + 1, height * 3 / 4) << item->data().toInt();
        EXPECT_LE(bottom - top + 1, height) << item->data().toInt();
        // For a text height of 14 the stars must be at least 14 * 5 * 3 / 4 = 52 pixels wide and
        // 10 high. Stars squeezed into a small square would fall short of that width.
        EXPECT_GE(right - left + 1, height * 5 * 3 / 4) << item->data().toInt();
    }
}

TEST_F(ItemMenu, RebuildingKeepsNoOldSubmenus)
{
    host.select({0});
    host.owner.allowsShowInLists = true;
    QMenu *menu = nullptr;
    for (int rightClick = 0; rightClick < 3; ++rightClick) {
        menu = host.table.menuForEvent(QPoint());
        // Objects given to deleteLater go away only when an event loop handles the deletion. No
        // loop runs here, so it is forced; otherwise old submenus could still be counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // "Lists" and "Rating" are the two submenus of a single build. Three builds that left theirs
    // behind would give six.
    EXPECT_EQ(menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly).size(), 2);
}

TEST_F(ItemMenu, PrintCarriesTagOne)
{
    host.select({0});
    QAction *print = itemTitled(host.table.menuForEvent(QPoint()), QStringLiteral("Print…"));
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->data().toInt(), 1);
    print->trigger();
    EXPECT_EQ(host.owner.heard, QStringList {"print 1"});
}

TEST_F(ItemMenu, AutoresizeColumnsFitsEveryColumnThroughTheTable)
{
    // Ten pixels a letter and a half: the half shows that the fraction is dropped before the extra
    // pixel is added.
    host.table.setWidthFunction([](const QString &text, const QFont &) { return text.size() * 10.0 + 0.5; });
    host.select({0});
    itemTitled(host.table.menuForEvent(QPoint()), QStringLiteral("Autoresize Columns"))->trigger();
    // "Title" is 5 letters, the widest year 4: 50.5 -> 51, 40.5 -> 41.
    EXPECT_EQ(host.table.columnWidth(0), 51);
    EXPECT_EQ(host.table.columnWidth(1), 41);
}

TEST(ItemTableFitting, WidestValueRoundsDownThenGainsOnePixel)
{
    // The null and the empty value must neither stop the fitting nor widen the column.
    ItemTable host({"T"}, {{"short"}, {"widest"}, {QVariant()}, {""}});
    host.table.setWidthFunction([](const QString &text, const QFont &) {
        return text == "widest" ? 87.6 : text == "short" ? 40.0 : 5.0;
    });
    host.table.resizeToFitColumnNumber(0);
    // 87.6 goes down to 87 and gains one pixel. Adding the pixel to a value rounded up would give
    // 89.
    EXPECT_EQ(host.table.columnWidth(0), 88);
}

TEST(ItemTableFitting, DatesAreMeasuredAsTheStandardDateFormatterWritesThem)
{
    const QDate date(2021, 3, 4);
    ItemTable host({"Added"}, {{date}, {QDateTime(date, QTime(10, 30))}});
    QStringList measured;
    host.table.setWidthFunction([&measured](const QString &text, const QFont &) {
        measured.append(text);
        return 10.0;
    });
    host.table.resizeToFitColumnNumber(0);
    const QString written = VLDateUtil::standardDateFormatter().stringFromDate(date.startOfDay());
    // The title is measured first, then the rows in order. A date with a time of 10:30 is written
    // just like the plain date.
    EXPECT_EQ(measured, QStringList({"Added", written, written}));
}

TEST(ItemTableFitting, NumbersAreMeasuredAsDigits)
{
    ItemTable host({"N"}, {{1234}, {2.5}});
    QStringList measured;
    host.table.setWidthFunction([&measured](const QString &text, const QFont &) {
        measured.append(text);
        return 10.0;
    });
    host.table.resizeToFitColumnNumber(0);
    // 2.5 is measured without added zeros, and 1234 without a separator between the thousands.
    EXPECT_EQ(measured, QStringList({"N", "1234", "2.5"}));
}

TEST(ItemTableFitting, APictureColumnKeepsItsWidthWhileTheOthersAreFitted)
{
    QImage cover(4, 4, QImage::Format_ARGB32);
    cover.fill(Qt::red);
    // The cover column starts with a text and has its picture only in the second row, so looking
    // at the first value would not be enough to recognise it.
    ItemTable host({"Title", "Cover", "Year"}, {{"A", "text first", 1999}, {"B", cover, 2001}});
    host.table.setWidthFunction([](const QString &text, const QFont &) { return text.size() * 10.0; });
    host.table.resizeAllColumnsToFit();
    // A whole number gains the pixel too: 5 letters give 50 and then 51, while the picture column
    // stays at its starting 100.
    EXPECT_EQ(host.table.columnWidth(0), 51);
    EXPECT_EQ(host.table.columnWidth(1), 100);
    EXPECT_EQ(host.table.columnWidth(2), 41);
}

TEST(ItemTableFitting, TheDefaultMeasureIsTheFontsAdvancePlusPadding)
{
    const QFont font = VLFont::fontWithName("Helvetica", 12);
    const qreal advance = QFontMetricsF(font).horizontalAdvance("Some title");
    const qreal width = VLColoredRowTableView::defaultTextWidth("Some title", font);
    // Only the range is fixed: there is some padding, but less than 12 pixels in all.
    EXPECT_GT(width, advance);
    EXPECT_LT(width, advance + 12);
}

TEST(ItemTableSetUp, AlternatingRowsGridRatingsAndNoClickedColumns)
{
    ItemTable host({"T"}, {});
    EXPECT_TRUE(host.table.alternatingRowColors());
    EXPECT_TRUE(host.table.showGrid());
    EXPECT_EQ(host.table.gridStyle(), Qt::SolidLine);
    ASSERT_EQ(host.table.images().size(), 5);
    for (const QImage &image : host.table.images())
        EXPECT_FALSE(image.isNull());
    // -1 stands for no column, since 0 is already the first one.
    EXPECT_EQ(host.table.clickedColumn1(), -1);
    EXPECT_EQ(host.table.clickedColumn2(), -1);
    // The header with the extra features must be the very object the table uses as its horizontal
    // header; the cast lets the two pointers be compared.
    EXPECT_EQ(static_cast<QHeaderView *>(host.table.coloredHeader()), host.table.horizontalHeader());
}

} // namespace
