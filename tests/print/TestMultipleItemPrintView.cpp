/*
 * Checks a printed list of items, from its layout numbers to its pixels. The helpers build
 * columns, margin-free paper and library items; listView joins them into a view, and the tests
 * read its geometry or paint it through stripImage and look for ink. The view stacks its pages in
 * one tall strip with y growing upward, while images have y growing downward, so a rectangle goes
 * through flipped() before it is compared with pixels. On the usual paper of 436 by 300 points the
 * content is 400 wide and 246 high, and many expected numbers follow from that.
 */
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <gtest/gtest.h>

#include "Ink.h"
#include "LibraryFixture.h"
#include "WindowLibrary.h"
#include "foundation/VLDateUtil.h"
#include "foundation/VLFont.h"
#include "foundation/VLLook.h"
#include "model/VLAttributeKeys.h"
#include "print/VLMultipleItemPrintView.h"
#include "print/VLPrintText.h"
#include "window/VLItemPrinting.h"

namespace {

// Describes a column as the map the view takes, with the three flags off; a test that needs a flag
// inserts it over the 0. The width is a share rather than a final size, since the view stretches
// its columns to the content width.
QVariantMap column(const QString &keypath, double width, const QString &title = QStringLiteral("Title"))
{
    return {{VLItemPrinting::keypathKey, keypath}, {VLItemPrinting::titleKey, title}, {VLItemPrinting::widthKey, width},
        {VLItemPrinting::isToManyKey, 0}, {VLItemPrinting::isImageKey, 0}, {VLItemPrinting::isBooleanKey, 0}};
}

// Paper of the size with no margins: the content is the paper less the view's own margins.
QPageLayout paper(double width, double height)
{
    return QPageLayout(QPageSize(QSizeF(width, height), QPageSize::Point), QPageLayout::Portrait, QMarginsF());
}

// Items of a new library, titled when a title is given.
class Books
{
public:
    explicit Books(int count, const QString &title = {})
    {
        for (int i = 0; i < count; ++i) {
            VLItem *item = library.insertItem();
            // Without a title the attribute stays unset, so a title cell is empty and its row
            // takes the least height of 10.
            if (!title.isEmpty())
                item->setValue(VLAttributeKey::title, title);
            items.append(item);
        }
    }
    LibraryFixture library;
    QList<VLItem *> items;
};

// The last argument, the library document, is null here. The test of the statistics line passes a
// real one and therefore builds its view itself.
std::unique_ptr<VLMultipleItemPrintView> listView(
    const QList<VLItem *> &items, const QVariantList &columns, const QPageLayout &layout = paper(436.0, 300.0))
{
    return std::make_unique<VLMultipleItemPrintView>(
        items, columns, QStringLiteral("Shelf"), QStringLiteral("Header"), false, layout, nullptr);
}

// The whole strip drawn at one pixel per point, y downward from its top.
QImage stripImage(const VLMultipleItemPrintView &view, const QRectF &dirty)
{
    // The frame covers all pages stacked, so three pages of 300 points give an image 900 pixels
    // high. The dirty rectangle stays in the view's own coordinates and is not flipped.
    const QSize size = view.frameSize().toSize();
    QImage image(size, QImage::Format_RGB32);
    // The fill must be plain white, because the checks count what differs from white as ink.
    image.fill(Qt::white);
    QPainter painter(&image);
    view.drawRect(painter, dirty);
    return image;
}

QRect inside(const QRectF &rect)
{
    // Rounds outward to whole pixels, then steps 2 pixels in on each side, so that ink on an edge
    // shared with a neighbouring row is not counted for this one.
    return rect.toAlignedRect().adjusted(2, 2, -2, -2);
}

} // namespace

// The view's margins take 36 points, so paper 236 wide leaves 200, and shares of 100 and 300
// become 50 and 150. The widths -5, 0, 5 and -1 add up to -1, which gives no usable proportion, so
// four columns get 400 / 4 = 100.
TEST(MultipleItemPrintView, ColumnsStretchToTheContentWidthInTheirProportions)
{
    struct Case
    {
        double paperWidth;
        QList<double> widths;
        QList<double> printed;
    };
    const QList<Case> cases {
        {436.0, {100.0, 300.0}, {100.0, 300.0}},
        {236.0, {100.0, 300.0}, {50.0, 150.0}},
        // Widths of no proportion share the width equally.
        {436.0, {0.0, 0.0}, {200.0, 200.0}},
        {436.0, {-5.0, 0.0, 5.0, -1.0}, {100.0, 100.0, 100.0, 100.0}},
    };
    for (const Case &row : cases) {
        QVariantList columns;
        for (const double width : row.widths)
            columns.append(column(VLAttributeKey::title, width));
        // No items are needed, since the widths follow from the paper and the columns alone.
        const auto view = listView({}, columns, paper(row.paperWidth, 300.0));
        ASSERT_EQ(view->columns().size(), row.printed.size());
        for (qsizetype j = 0; j < row.printed.size(); ++j)
            EXPECT_DOUBLE_EQ(view->columns().at(j).width, row.printed.at(j)) << "paper " << row.paperWidth;
    }
}

// Both columns have the keypath of the authors, so nothing about a column may be looked up by its
// key: the second would then take the first one's width or flag. The widths add up to the content
// width of 400 and so come out unstretched.
TEST(MultipleItemPrintView, TwoColumnsOfOneAttributeKeepTheirOwnWidthsAndFlags)
{
    QVariantMap names = column(VLAttributeKey::authors, 100.0, QStringLiteral("Authors"));
    names.insert(VLItemPrinting::isToManyKey, 1);
    const auto view = listView({}, {names, column(VLAttributeKey::authors, 300.0, QStringLiteral("Raw"))});
    EXPECT_EQ(view->keys(), (QStringList {"authors", "authors"}));
    EXPECT_EQ(view->titles(), (QStringList {"Authors", "Raw"}));
    EXPECT_DOUBLE_EQ(view->columns().at(0).width, 100.0);
    EXPECT_DOUBLE_EQ(view->columns().at(1).width, 300.0);
    EXPECT_TRUE(view->columns().at(0).isToMany);
    EXPECT_FALSE(view->columns().at(1).isToMany);
}

// The three books give the three cases of a row's height: no text, one line, and a text far longer
// than a page.
TEST(MultipleItemPrintView, RowsAreAtLeastTenAndAtMostWhatAPageHoldsBelowItsTitleBar)
{
    Books books(3);
    books.items.at(1)->setValue(VLAttributeKey::title, QStringLiteral("Short"));
    books.items.at(2)->setValue(VLAttributeKey::title, QString(4000, QLatin1Char('w')).replace(7, 1, " "));
    const auto view = listView(books.items, {column(VLAttributeKey::title, 100.0)});
    // The view measures its rows lazily: the first itemHeights() call sets it up. This check must
    // stay ahead of that call.
    EXPECT_FALSE(view->hasBeenSetup());
    ASSERT_EQ(view->itemHeights().size(), 3);
    EXPECT_TRUE(view->hasBeenSetup());
    const double lineSpacing = QFontMetricsF(view->textFont()).lineSpacing();
    EXPECT_DOUBLE_EQ(view->itemHeights().at(0), 10.0);
    EXPECT_DOUBLE_EQ(view->itemHeights().at(1), std::max(10.0, lineSpacing));
    // One point less than the room under the title bar, because a row whose lower edge reaches the
    // content height opens a new page. A row of the full height would fit on no page.
    EXPECT_DOUBLE_EQ(view->itemHeights().at(2), view->contentHeight() - view->titleHeight() - 1.0);
    // The first two rows share page 1. The capped row leaves just one point spare on a page, so it
    // cannot follow them and goes to page 2.
    EXPECT_EQ(view->numberOfPages(), 2);

    // Without columns the title bar and every row take the least height.
    const auto bare = listView(books.items, {});
    EXPECT_DOUBLE_EQ(bare->titleHeight(), 10.0);
    EXPECT_EQ(bare->itemHeights(), (QList<double> {10.0, 10.0, 10.0}));
}

TEST(MultipleItemPrintView, PaginationOpensAPageWhereARowReachesTheContentHeight)
{
    struct Case
    {
        QList<double> heights;
        int pages;
        QList<double> itemY;
    };
    // Title bar 10, content 100, so page p (from 1) begins (p - 1) * 136 + p * 18 from the top.
    const QList<Case> cases {
        {{}, 1, {}},
        {{40.0, 49.0}, 1, {18.0 + 50.0, 18.0 + 99.0}},
        // The second row would end exactly at the content height.
        {{45.0, 45.0}, 2, {18.0 + 55.0, 136.0 + 36.0 + 55.0}},
        {{89.0, 89.0, 89.0}, 3, {18.0 + 99.0, 136.0 + 36.0 + 99.0, 272.0 + 54.0 + 99.0}},
    };
    for (const Case &row : cases) {
        // Each itemY is the lower edge of a row, measured down from the top of the strip. With
        // heights 40 and 49 the sums are 10 + 40 = 50 and 50 + 49 = 99, below 100, so one page is
        // enough. With 45 and 45 the second sum is exactly 100, so that row moves to page 2, which
        // begins at 136 + 36 = 172, and ends at 172 + 10 + 45 = 227.
        const auto pagination = VLMultipleItemPrintView::paginate(row.heights, 10.0, 100.0);
        EXPECT_EQ(pagination.numberOfPages, row.pages) << row.heights.size() << " rows";
        EXPECT_EQ(pagination.itemY, row.itemY) << row.heights.size() << " rows";
    }
}

TEST(MultipleItemPrintView, WithoutItemsThereIsOnePageCountedOneOfOne)
{
    const auto view = listView({}, {column(VLAttributeKey::title, 1.0)});
    EXPECT_EQ(view->numberOfPages(), 1);
    EXPECT_TRUE(view->itemHeights().isEmpty());
    EXPECT_TRUE(view->itemYDictionary().isEmpty());
    EXPECT_EQ(view->pageCountString(0), "Page 1 of 1");
    // Pages count from 1 in rectForPage, but from 0 in rectForTitle, rectForHeader,
    // pageCountString and the other rectangles of a page's parts.
    const QImage page = stripImage(*view, view->rectForPage(1));
    EXPECT_TRUE(hasInk(page, view->flipped(view->rectForTitle(0)).toAlignedRect()));
    EXPECT_TRUE(hasInk(page, view->flipped(view->rectForPageNumbers(0)).toAlignedRect()));
    EXPECT_TRUE(hasInk(page, view->flipped(view->rectForHeader(0)).toAlignedRect()));
}

TEST(MultipleItemPrintView, EveryRectangleOfAThreePageListFollowsThePageGeometry)
{
    // Rows of 10 under the title bar on a content height of 246: how many fit a page follows from
    // the title bar's height.
    const auto probe = listView({}, {column(VLAttributeKey::title, 1.0)});
    // The title bar's height depends on the font, so it is read from a view without items before
    // the number of rows is worked out.
    const double title = probe->titleHeight();
    // Rounding up and taking one off keeps the last row strictly above the content height. A title
    // bar of 16 leaves 230, and 23 rows would end exactly at 246, so 22 fit; a title bar of 10
    // leaves 236 and 23 fit.
    const int perPage = int(std::ceil((246.0 - title) / 10.0)) - 1;
    // Two full pages and a single row on the third, so page breaks are tested at their exact
    // place: one row more or less on a page shifts the positions after it.
    Books books(2 * perPage + 1);
    const auto view = listView(books.items, {column(VLAttributeKey::title, 1.0)});
    ASSERT_EQ(view->numberOfPages(), 3);
    const double page = 300.0;
    const double top = 3 * page;
    EXPECT_EQ(view->frameSize(), QSizeF(436.0, top));
    for (int p = 0; p < 3; ++p) {
        // With y upward, page 1 lies at the top of the strip: its upper edge is at 900, that of
        // the second page at 600 and that of the third at 300.
        const double pageTop = top - p * page;
        EXPECT_EQ(view->rectForPage(p + 1), QRectF(0.0, top - (p + 1) * page, 436.0, page));
        EXPECT_EQ(view->rectForHeader(p), QRectF(18.0, pageTop - 18.0, 400.0, 18.0));
        EXPECT_EQ(view->rectForTitle(p), QRectF(18.0, pageTop - 18.0 - title, 400.0, title));
        EXPECT_EQ(view->rectForFooter(p), QRectF(18.0, pageTop - page, 400.0, 36.0));
        // The footer's 36 points are split in two: the page numbers take the upper 18 and the
        // statistics the lower 18.
        EXPECT_EQ(view->rectForPageNumbers(p), QRectF(18.0, pageTop - page + 18.0, 400.0, 18.0));
        EXPECT_EQ(view->rectForStatistics(p), QRectF(18.0, pageTop - page, 400.0, 18.0));
    }
    for (int i = 0; i < int(books.items.size()); ++i) {
        const int p = i / perPage;
        // Each earlier page adds its content of 246, its footer of 36 and its header of 18. For
        // the first row of the second page that gives 282 + 36 + title + 10, which is 300 + 18 +
        // title + 10.
        const double bottom = p * (246.0 + 36.0) + (p + 1) * 18.0 + title + (i % perPage + 1) * 10.0;
        EXPECT_DOUBLE_EQ(view->itemYDictionary().at(i), bottom) << "item " << i;
        EXPECT_EQ(view->rectForItem(i), QRectF(18.0, top - bottom, 400.0, 10.0)) << "item " << i;
    }
    // The second page's title bar has its upper edge at 600 - 18 = 582 in the view, which is 900 -
    // 582 = 318 from the top once flipped.
    EXPECT_EQ(view->flipped(view->rectForTitle(1)), QRectF(18.0, page + 18.0, 400.0, title));
}

// A cell has two texts: one for measuring the row and one for drawing. Among these cases they
// differ for the date alone, which is measured with its day but drawn as the year. The title keeps
// its outer spaces and line break in both.
TEST(MultipleItemPrintView, CellTexts)
{
    LibraryFixture library;
    VLItem *book = library.insertItem();
    book->setValue(VLAttributeKey::title, QStringLiteral("  Dune \n"));
    book->setValue(VLAttributeKey::authors, QStringList {"Frank Herbert", "Brian Herbert"});
    book->setValue(VLAttributeKey::price, 12.5);
    book->setValue(VLAttributeKey::pricePaid, 3.0);
    book->setPricePaidLocale(QStringLiteral("EUR"));
    book->setValue(VLAttributeKey::datePublished, QDateTime(QDate(1965, 8, 1), QTime(12, 0)));
    book->setValue(VLAttributeKey::datePublishedBitFlag, 2);
    book->setValue(VLAttributeKey::signedFlag, 1);
    // The expected text comes from the formatter itself, so the test does not fix the date format.
    const QString dayDate
        = VLDateUtil::standardDateFormatter().stringFromDate(QDateTime(QDate(1965, 8, 1), QTime(12, 0)));
    struct Case
    {
        VLPrintColumn column;
        QString measured;
        QString drawn;
    };
    auto flagged = [](const QString &key, bool toMany, bool boolean) {
        VLPrintColumn column;
        column.keypath = key;
        column.isToMany = toMany;
        column.isBoolean = boolean;
        return column;
    };
    const QList<Case> cases {
        {flagged(VLAttributeKey::publisher, false, false), "", ""},
        {flagged(VLAttributeKey::title, false, false), "  Dune \n", "  Dune \n"},
        {flagged(VLAttributeKey::authors, true, false), "Frank Herbert, Brian Herbert", "Frank Herbert, Brian Herbert"},
        {flagged(VLAttributeKey::isSigned, false, true), "Yes", "Yes"},
        {flagged(VLAttributeKey::isLocked, false, true), "No", "No"},
        // The item's own currency, and the library's where the item names none.
        {flagged(VLAttributeKey::pricePaid, false, false), book->value("pricePaidString").toString(),
            book->value("pricePaidString").toString()},
        {flagged(VLAttributeKey::price, false, false), book->value("priceString").toString(),
            book->value("priceString").toString()},
        {flagged(VLAttributeKey::datePublished, false, false), dayDate, "1965"},
    };
    for (const Case &row : cases) {
        EXPECT_EQ(row.column.cellText(*book, VLPrintColumn::Use::Measuring), row.measured)
            << row.column.keypath.toStdString();
        EXPECT_EQ(row.column.cellText(*book, VLPrintColumn::Use::Drawing), row.drawn)
            << row.column.keypath.toStdString();
    }
    // The price cases compare the cell with the item's own strings, which would also match if both
    // were empty. This shows that the amount is really in the text.
    EXPECT_TRUE(book->value("pricePaidString").toString().contains(QStringLiteral("3")));
    EXPECT_NE(book->value("pricePaidString").toString().left(1), book->value("priceString").toString().left(1));
}

TEST(MultipleItemPrintView, ATextIsMeasuredUntrimmedAndADateAtTheDay)
{
    Books books(1, QStringLiteral("Dune"));
    VLItem *book = books.items.first();
    book->setValue(VLAttributeKey::datePublished, QDateTime(QDate(1965, 8, 1), QTime(12, 0)));
    book->setValue(VLAttributeKey::datePublishedBitFlag, 2);
    // A column as narrow as the year alone: the day's date needs more lines.
    const QFont font = VLFont::fontWithName(QStringLiteral("Helvetica"), 8.0);
    // The cell keeps 4 points from the text, so the text has the year's width plus 1 point of
    // slack, and the year would fit on one line.
    const double yearWidth = QFontMetricsF(font).horizontalAdvance(QStringLiteral("1965")) + 4.0 + 1.0;
    // The paper is the column's width plus the view's 36 points of margin, so the column is not
    // stretched and stays too narrow for the whole date.
    const auto view
        = listView(books.items, {column(VLAttributeKey::datePublished, yearWidth)}, paper(yearWidth + 36.0, 300.0));
    const QString day = VLDateUtil::standardDateFormatter().stringFromDate(QDateTime(QDate(1965, 8, 1), QTime(12, 0)));
    EXPECT_DOUBLE_EQ(view->itemHeights().first(),
        std::max(10.0, VLPrintText::heightForString(day, view->textFont(), yearWidth - 4.0)));
    // More than one line proves that the day's date was measured, since the year that is drawn
    // would need one line.
    EXPECT_GT(view->itemHeights().first(), QFontMetricsF(font).lineSpacing());
}

namespace {

// Where a horizontal line of the picture leaves white, as runs of touching pixels.
QList<QPair<int, int>> inkRuns(const QImage &image, int y, int from, int to)
{
    QList<QPair<int, int>> runs;
    for (int x = from; x < to; ++x) {
        if (image.pixelColor(x, y) == QColor(Qt::white))
            continue;
        // A pixel next to the last run extends it; otherwise a new run starts. Ink at 118, 119 and
        // 218 gives the runs 118 to 119 and 218 to 218. The end of the range is not looked at.
        if (!runs.isEmpty() && runs.last().second == x - 1)
            runs.last().second = x;
        else
            runs.append({x, x});
    }
    return runs;
}

QImage picture(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 0, 0));
    return image;
}

// The smallest rectangle round the red pixels, in the coordinates of the given image; it is empty
// when there are none. A caller that passes a copy of one row gets positions relative to that row.
QRect redArea(const QImage &image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            // On white paper a pixel half covered by the picture is about (227, 127, 127) and
            // fails the green limit, so faint antialiased edges do not widen the area.
            if (color.red() > 150 && color.green() < 60)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

} // namespace

TEST(MultipleItemPrintView, TheTitleBarIsDarkAndEveryRowHasLightDividersAtTheColumnEdges)
{
    // The books have no publisher, genre or series, so the cells stay empty and the dividers are
    // the only ink expected inside a row.
    Books books(3);
    const auto view = listView(books.items,
        {column(VLAttributeKey::publisher, 100.0, "A"), column(VLAttributeKey::genre, 100.0, "B"),
            column(VLAttributeKey::series, 200.0, "C")});
    const QImage strip = stripImage(*view, view->rectForPage(1));
    const QRectF bar = view->flipped(view->rectForTitle(0));
    EXPECT_EQ(strip.pixelColor(int(bar.right()) - 6, int(bar.center().y())), QColor(51, 51, 51));
    EXPECT_EQ(strip.pixelColor(int(bar.left()) + 60, int(bar.center().y())), QColor(51, 51, 51));
    // The rounded top corners leave the paper white.
    EXPECT_EQ(strip.pixelColor(int(bar.left()), int(bar.top())), QColor(Qt::white));
    for (int i = 0; i < 3; ++i) {
        const QRectF row = view->flipped(view->rectForItem(i));
        const auto runs = inkRuns(strip, int(row.center().y()), int(row.left()) + 2, int(row.right()) - 2);
        // The widths 100, 100 and 200 fill the content of 400, so from the left margin of 18 the
        // inner edges fall at 118 and 218. The count is asserted because the next lines index both
        // runs.
        ASSERT_EQ(runs.size(), 2) << "row " << i;
        EXPECT_NEAR(runs.at(0).first, 118, 1);
        EXPECT_NEAR(runs.at(1).first, 218, 1);
        for (const auto &run : runs)
            EXPECT_GT(strip.pixelColor(run.first, int(row.center().y())).value(), 150) << "a light divider";
    }
    // One column has no dividers.
    const auto single = listView(books.items, {column(VLAttributeKey::publisher, 1.0)});
    const QImage alone = stripImage(*single, single->rectForPage(1));
    const QRectF row = single->flipped(single->rectForItem(0));
    EXPECT_TRUE(inkRuns(alone, int(row.center().y()), int(row.left()) + 2, int(row.right()) - 2).isEmpty());
}

TEST(MultipleItemPrintView, ADirtyRectangleMeetingOneRowPaintsOnlyThatRow)
{
    Books books(3, QStringLiteral("Middlemarch"));
    const auto view = listView(books.items, {column(VLAttributeKey::title, 1.0)});
    // The dirty rectangle is the middle row's own, which touches its neighbours along their edges;
    // those are therefore checked through inside().
    const QImage strip = stripImage(*view, view->rectForItem(1));
    EXPECT_TRUE(hasInk(strip, inside(view->flipped(view->rectForItem(1)))));
    EXPECT_FALSE(hasInk(strip, inside(view->flipped(view->rectForItem(0)))));
    EXPECT_FALSE(hasInk(strip, inside(view->flipped(view->rectForItem(2)))));
    EXPECT_FALSE(hasInk(strip, view->flipped(view->rectForTitle(0)).toAlignedRect()));
    EXPECT_FALSE(hasInk(strip, view->flipped(view->rectForFooter(0)).toAlignedRect()));
    EXPECT_FALSE(hasInk(strip, view->flipped(view->rectForHeader(0)).toAlignedRect()));
}

TEST(MultipleItemPrintView, AnImageWiderThanItsCellIsScaledToItAndOneTallerThanItsRowIsCut)
{
    Books books(3);
    // The cover column is 100 wide and leaves 96 for a picture. A picture of 200 by 50 is scaled
    // to 96 by 24, one of 40 by 20 keeps its size, and one of 50 by 2000 keeps its width of 50 but
    // loses what passes the row's height.
    ASSERT_TRUE(books.items.at(0)->takeInCover(picture(QSize(200, 50)), {}));
    ASSERT_TRUE(books.items.at(1)->takeInCover(picture(QSize(40, 20)), {}));
    ASSERT_TRUE(books.items.at(2)->takeInCover(picture(QSize(50, 2000)), {}));
    QVariantMap cover = column(QStringLiteral("largestImageAvailable"), 100.0, "Cover");
    cover.insert(VLItemPrinting::isImageKey, 1);
    const auto view = listView(books.items, {cover, column(VLAttributeKey::title, 300.0)});
    // Rows of 24 and 20 share page 1; the third is capped at the height of a page and so needs a
    // page of its own.
    ASSERT_EQ(view->numberOfPages(), 2);
    EXPECT_DOUBLE_EQ(view->itemHeights().at(0), 24.0);
    EXPECT_DOUBLE_EQ(view->itemHeights().at(1), 20.0);
    QImage strip = stripImage(*view, view->rectForPage(1));
    const QRectF first = view->flipped(view->rectForItem(0));
    // Antialiased edges may leave a pixel of the picture's colour or lose one.
    const QRect scaled = redArea(strip.copy(first.toAlignedRect()));
    EXPECT_NEAR(scaled.width(), 96, 1);
    EXPECT_NEAR(scaled.height(), 24, 1);
    EXPECT_NEAR(scaled.left(), 2, 1);
    const QRect kept = redArea(strip.copy(view->flipped(view->rectForItem(1)).toAlignedRect()));
    EXPECT_NEAR(kept.width(), 40, 1);
    EXPECT_NEAR(kept.height(), 20, 1);

    // A fresh strip with page 2 alone as the dirty rectangle leaves the covers of page 1
    // unpainted. The red found in the whole strip is then the tall cover's, in the same
    // coordinates as its flipped row.
    strip = stripImage(*view, view->rectForPage(2));
    const QRectF tall = view->flipped(view->rectForItem(2));
    EXPECT_DOUBLE_EQ(tall.height(), view->contentHeight() - view->titleHeight() - 1.0);
    const QRect cut = redArea(strip);
    EXPECT_NEAR(cut.top(), tall.top(), 1);
    EXPECT_LE(cut.bottom(), tall.bottom() + 1);
    EXPECT_NEAR(cut.width(), 50, 1);
}

TEST(MultipleItemPrintView, TheStatisticsLinePrintsDarkUnderTheDarkLook)
{
    WindowLibrary library;
    ASSERT_TRUE(library.open());
    const QPalette saved = QApplication::palette();
    // The palette and the look are shared by the whole program. The look is updated after each
    // palette change, and both are put back right after painting, before the checks, so a failing
    // check cannot leave later tests dark.
    QApplication::setPalette(QPalette(QColor(40, 40, 40)));
    VLLook::updateDefaultLook();
    QList<VLItem *> items;
    for (const QString &oid : library.window->displayedOids())
        items.append(library.document->itemForOid(oid));
    VLMultipleItemPrintView view(
        items, {column(VLAttributeKey::title, 1.0)}, {}, {}, false, paper(436.0, 600.0), library.document);
    const QImage strip = stripImage(view, view.rectForPage(1));
    QApplication::setPalette(saved);
    VLLook::updateDefaultLook();
    const QRect band = view.flipped(view.rectForStatistics(0)).toAlignedRect();
    int darkest = 255;
    // Finds the darkest pixel of the statistics band. A colour's value is its largest channel, so
    // a value below 80 means that red, green and blue are all low; light text of a dark look would
    // leave the band bright.
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            darkest = std::min(darkest, strip.pixelColor(x, y).value());
    EXPECT_LT(darkest, 80);
}
