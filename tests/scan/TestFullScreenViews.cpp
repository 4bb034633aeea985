/*
 * Draws the full-screen views into images and checks pixels at points worked out from their
 * layout. The grid is given attributes, sites and a row count, then reset and started; answers
 * from sites and the final finish() change how its capsules look. Cover geometry is tested first
 * as plain rectangles and then in the drawn detail and history views. Name and title sizes are
 * checked by measuring the text again in the same font, not against fixed font heights.
 */
#include "FullScreenTestSupport.h"

#include <QPainter>

#include "foundation/VLFont.h"
#include "scan/fullscreen/VLFullScreenCover.h"
#include "scan/fullscreen/VLFullScreenDetailView.h"
#include "scan/fullscreen/VLFullScreenFetchGridView.h"
#include "scan/fullscreen/VLFullScreenHistoryView.h"

namespace {

// The two colours differ by 160 in red and in blue, far beyond the tolerances used below, so one
// can't pass for the other.
const QColor coverRed(200, 40, 40);
const QColor coverBlue(40, 40, 200);

// A cover of one colour, or of two: the upper half blue and the lower half red.
QImage cover(int width, int height, const QColor &color = coverRed)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The two halves show which way up the picture is drawn, which tells a reflection from a plain
// copy.
QImage twoToneCover(int width, int height)
{
    QImage image = cover(width, height, coverRed);
    QPainter painter(&image);
    painter.fillRect(0, 0, width, height / 2, coverBlue);
    return image;
}

// The widget's own drawing on a transparent image, without its background.
QImage rendered(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Leaving DrawWindowBackground out of the flags keeps the palette's background away, so an
    // alpha of 0 marks a pixel the widget didn't paint.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

int grey(const QImage &image, int x, int y)
{
    // Alpha plays no part, so a fully transparent pixel counts as 0, like black.
    return qGray(image.pixel(x, y));
}

// Compares the colour channels one by one. Alpha is left out, and tests that depend on opacity
// check it separately.
bool sameRgb(const QColor &left, const QColor &right, int tolerance = 3)
{
    return std::abs(left.red() - right.red()) <= tolerance && std::abs(left.green() - right.green()) <= tolerance
        && std::abs(left.blue() - right.blue()) <= tolerance;
}

class FullScreenGrid : public ::testing::Test
{
protected:
    // The grid at 1000 by 600 with three sites and ten attributes, started.
    void feed(quint64 sites = 3)
    {
        grid.resize(1000, 600);
        grid.handleAttributeArray(attributes, &namer);
        QStringList names;
        for (quint64 site = 0; site < sites; ++site)
            names << QStringLiteral("S%1").arg(site);
        grid.handleFetchers(names);
        grid.setRows(quint64(attributes.size()));
        // The reset has to come before start(): a grid that is reset afterwards draws as one not
        // yet started.
        grid.reset();
        grid.start();
    }

    const QStringList attributes {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"};
    // The grid is handed this object's address. Declared first, the namer is destroyed after the
    // grid.
    KeyNamer namer;
    VLFullScreenFetchGridView grid;
};

} // namespace

TEST_F(FullScreenGrid, CellsOfThreeSitesAndTenAttributesIn1000By600)
{
    feed();
    const QRectF drawing(0, 0, 1000, 600);
    const VLFullScreenFetchGridView::Layout layout = grid.layoutForRect(drawing);
    // Three cells of 332 with two gaps of 1 take 998 of the 1000 pixels, leaving 1 on either side.
    // Eleven rows of 53, the header included, with ten gaps take 593 of 600; half of the remaining
    // 7 is the 3.5 that becomes 4.
    EXPECT_EQ(layout.cellWidth, 332);
    EXPECT_EQ(layout.cellHeight, 53);
    EXPECT_EQ(layout.x0, 1);
    EXPECT_EQ(layout.y0, 4) << "3.5 goes to the even neighbour";
    // The header row under the margin, the attribute rows below it, one pixel apart.
    EXPECT_EQ(layout.headerRect(drawing, 0), QRectF(1, 5, 332, 53));
    EXPECT_EQ(layout.headerRect(drawing, 2), QRectF(1 + 2 * 333, 5, 332, 53));
    EXPECT_EQ(layout.cellRect(drawing, 0, 0), QRectF(1, 5 + 54, 332, 53));
    // Row 9 lies ten steps of 54 below the header, since the header takes the first step. It runs
    // from 545 to 598, inside the 600.
    EXPECT_EQ(layout.cellRect(drawing, 9, 1), QRectF(334, 5 + 10 * 54, 332, 53));
    EXPECT_TRUE(layout.rowNamesFit);
    EXPECT_TRUE(layout.columnNamesFit);
    EXPECT_LT(layout.rowNameSize, VLFullScreenFetchGridView::largestNameSize) << "a 50 pixel line is higher than 53";
}

TEST_F(FullScreenGrid, FoundPendingAndNotFoundCapsules)
{
    feed();
    // Site 0 found a0 and a1; site 1 found nothing; site 2 has not answered.
    grid.handleFetchDictionary({{"order", 0}, {"a0", "x"}, {"a1", "y"}});
    // "order" gives the site's column. An answer with nothing else in it turns the column from
    // pending to not found, so a silent site and an empty answer look different.
    grid.handleFetchDictionary({{"order", 1}});
    const QImage image = rendered(grid);
    const QRectF drawing(0, 0, 1000, 600);
    const VLFullScreenFetchGridView::Layout layout = grid.layoutForRect(drawing);

    // Beside the text: a little right of the capsule's round end, half-way down.
    const auto beside = [](const QRectF &capsule) {
        // For the first header, 332 by 53 at (1, 5), x is int(1 + 26.5 + 4) = 31 and y is
        // int(31.5) = 31.
        return QPoint(int(capsule.left() + capsule.height() / 2 + 4), int(capsule.center().y()));
    };
    // On the capsule's straight upper edge, beside the text.
    const auto onTopEdge = [&beside](const QRectF &capsule) { return QPoint(beside(capsule).x(), int(capsule.top())); };

    // A found cell is filled black; a found header shades from white at the bottom to dark grey.
    const QPoint foundCell = beside(layout.cellRect(drawing, 0, 0));
    EXPECT_EQ(image.pixelColor(foundCell), QColor(0, 0, 0));
    const QRectF foundHeader = layout.headerRect(drawing, 0);
    EXPECT_GT(grey(image, beside(foundHeader).x(), int(foundHeader.bottom()) - 4), 200);
    EXPECT_LT(grey(image, beside(foundHeader).x(), int(foundHeader.top()) + 4), 120);

    // Pending and not found are outlines over the background, the pending one the brighter.
    const QRectF pendingHeader = layout.headerRect(drawing, 2);
    const QRectF missedHeader = layout.headerRect(drawing, 1);
    // The inside of an unfilled capsule serves as the background sample. The background shades
    // from top to bottom, so greys are compared at equal heights: the headers of sites 1 and 2
    // share a row.
    const int background = grey(image, beside(pendingHeader).x(), beside(pendingHeader).y());
    const int pendingOutline = grey(image, onTopEdge(pendingHeader).x(), onTopEdge(pendingHeader).y());
    const int missedOutline = grey(image, onTopEdge(missedHeader).x(), onTopEdge(missedHeader).y());
    EXPECT_GT(pendingOutline, missedOutline + 10);
    EXPECT_GT(missedOutline, background);
    EXPECT_EQ(grey(image, beside(missedHeader).x(), beside(missedHeader).y()), background) << "no fill";
    const QRectF missedCell = layout.cellRect(drawing, 0, 1);
    const QRectF pendingCell = layout.cellRect(drawing, 0, 2);
    EXPECT_GT(grey(image, onTopEdge(pendingCell).x(), onTopEdge(pendingCell).y()),
        grey(image, onTopEdge(missedCell).x(), onTopEdge(missedCell).y()) + 10);

    // After the end every capsule not found turns faint; found ones stay.
    grid.finish();
    const QImage finished = rendered(grid);
    EXPECT_EQ(finished.pixelColor(foundCell), QColor(0, 0, 0));
    // Exact equality is possible because both headers lie on the same row, with the same
    // background behind their outlines.
    EXPECT_EQ(grey(finished, onTopEdge(pendingHeader).x(), onTopEdge(pendingHeader).y()), missedOutline);
}

TEST_F(FullScreenGrid, BeforeStartAndWithoutSitesOnlyTheBackgroundIsDrawn)
{
    // A grid that was never fed gives the reference picture for the two comparisons at the end.
    VLFullScreenFetchGridView empty;
    empty.resize(1000, 600);
    const QImage background = rendered(empty);
    // A dark rounded background, lighter at the top, with a white border.
    EXPECT_GT(grey(background, 500, 20), grey(background, 500, 580));
    EXPECT_NEAR(grey(background, 500, 580), 21, 4);
    EXPECT_NEAR(grey(background, 500, 20), 59, 4);
    EXPECT_GT(grey(background, 500, 0), 200);
    EXPECT_EQ(background.pixelColor(0, 0).alpha(), 0) << "the corner is rounded off";

    feed();
    grid.reset();
    EXPECT_EQ(rendered(grid), background) << "before start";
    feed(0);
    // The grid has started here, so it is the lack of columns, not a missing start, that leaves
    // the background bare.
    EXPECT_TRUE(grid.hasStarted());
    EXPECT_EQ(rendered(grid), background) << "without sites";
}

TEST_F(FullScreenGrid, NamesTooLongStopAt9AndMoveByAQuarter)
{
    // Cells 18 pixels high: two lines of the smallest size do not fit.
    grid.resize(300, 40);
    const QStringList longNames {QStringLiteral("an attribute whose name is far too long for any cell of this grid "
                                                "however small its letters are drawn")};
    grid.handleAttributeArray(longNames, &namer);
    grid.handleFetchers({"Site"});
    grid.setRows(1);
    grid.start();
    const QRectF drawing(0, 0, 300, 40);
    const VLFullScreenFetchGridView::Layout tooLong = grid.layoutForRect(drawing);
    EXPECT_EQ(tooLong.rowNameSize, VLFullScreenFetchGridView::smallestNameSize);
    EXPECT_FALSE(tooLong.rowNamesFit);
    const qreal height = tooLong.rowNameHeights.value(longNames.first());
    // The difference used below is negative only if the name is higher than its cell.
    EXPECT_GT(height, tooLong.cellHeight);
    const QRectF capsule = tooLong.cellRect(drawing, 0, 0);
    // The last argument says whether the names fit. If not, the text moves by a quarter of the
    // difference: a name 50 high in a cell of 18 starts (18 - 50) / 4 = -8, that is 8 pixels above
    // the capsule.
    EXPECT_EQ(tooLong.textRect(capsule, height, false).top(), capsule.top() + (tooLong.cellHeight - height) / 4);
    EXPECT_LT(tooLong.textRect(capsule, height, false).top(), capsule.top()) << "a name taller than its cell moves up";
    // The short site name still fits at its own size, centred.
    EXPECT_TRUE(tooLong.columnNamesFit);
    EXPECT_GT(tooLong.columnNameSize, VLFullScreenFetchGridView::smallestNameSize);
    const qreal siteHeight = tooLong.columnNameHeights.value("Site");
    // A name that fits is centred by half the difference: 12 high in a cell of 18, it would start
    // 3 pixels down.
    EXPECT_EQ(tooLong.textRect(capsule, siteHeight, true).top(), capsule.top() + (tooLong.cellHeight - siteHeight) / 2);
    // Drawing it ends.
    EXPECT_FALSE(rendered(grid).isNull());
}

TEST_F(FullScreenGrid, EveryNameIsMeasuredAgainAtTheSharedSize)
{
    grid.resize(1000, 600);
    grid.handleAttributeArray({"w", "a somewhat longer attribute name"}, &namer);
    grid.handleFetchers({"S"});
    grid.setRows(2);
    const VLFullScreenFetchGridView::Layout layout = grid.layoutForRect(QRectF(0, 0, 1000, 600));
    const QFont font = VLFont::fontWithName(QStringLiteral("Helvetica-Bold"), layout.rowNameSize);
    for (const QString &name : {QStringLiteral("w"), QStringLiteral("a somewhat longer attribute name")}) {
        EXPECT_LE(layout.rowNameHeights.value(name), layout.cellHeight) << name.toStdString();
        // The rows share one size, so "w" is drawn at the size the longer name allows. A height
        // left over from trying another size would differ from this fresh measurement. The text
        // width is 4 less than the cell's.
        EXPECT_EQ(layout.rowNameHeights.value(name), grid.heightForString(name, font, layout.cellWidth - 4, font));
    }
}

TEST_F(FullScreenGrid, RowsBeyondTheAttributeListAndMarksBeyond40AreNotDrawn)
{
    grid.resize(1000, 600);
    grid.handleAttributeArray({"a0"}, &namer);
    QStringList sites;
    for (int site = 0; site < 45; ++site)
        sites << QStringLiteral("S%1").arg(site);
    grid.handleFetchers(sites);
    // More rows than the attribute list names.
    grid.setRows(3);
    grid.start();
    // The 45 sites are cut to maximumSize columns, and the layout below is made for that number.
    EXPECT_EQ(grid.cols(), VLFetchGridView::maximumSize);
    const QImage image = rendered(grid);
    const QRectF drawing(0, 0, 1000, 600);
    const VLFullScreenFetchGridView::Layout layout = grid.layoutForRect(drawing);
    // The named row has its outline; the unnamed row's place shows only the background.
    const auto topEdge = [&image](const QRectF &capsule, int below) {
        return grey(image, int(capsule.left() + capsule.height() / 2 + 4), int(capsule.top()) + below);
    };
    const QRectF named = layout.cellRect(drawing, 0, 0);
    const QRectF unnamed = layout.cellRect(drawing, 1, 0);
    EXPECT_GT(topEdge(named, 0), topEdge(unnamed, 0) + 10);
    // An outline would make the edge stand out from the place three pixels under it. The
    // background's own shading changes by no more than 1 over that distance.
    EXPECT_NEAR(topEdge(unnamed, 0), topEdge(unnamed, 3), 1);
}

TEST(TextMeasure, WrapsAtTheWidthAndSizesTheJoinedLines)
{
    VLTextMeasure measure;
    const QFont font = VLFont::fontWithName(QStringLiteral("Helvetica-Bold"), 20);
    const qreal oneLine = measure.heightForString(QStringLiteral("one"), font, 1000, font);
    EXPECT_GT(oneLine, 0);
    EXPECT_EQ(measure.heightForString(QStringLiteral("one two three"), font, 1000, font), oneLine);
    // At a width of 60 the three words fall on three lines. The tolerance of half a line tells
    // three lines from two or four.
    const qreal wrapped = measure.heightForString(QStringLiteral("one two three"), font, 60, font);
    EXPECT_NEAR(wrapped, 3 * oneLine, oneLine / 2);
    // The joined lines are sized in the other font.
    const QFont larger = VLFont::fontWithName(QStringLiteral("Helvetica-Bold"), 40);
    EXPECT_GT(measure.heightForString(QStringLiteral("one"), font, 1000, larger), oneLine);
}

TEST(FullScreenCover, CoverRectangles)
{
    struct Case
    {
        const char *why;
        QSize image;
        QRectF shown;
    };
    // A slot 400 high: the box is 400 by 300.
    const QRectF box = VLFullScreenCover::coverBox(0, QRectF(0, 0, 1000, 400));
    ASSERT_EQ(box, QRectF(0, 0, 400, 300));
    // A cover smaller than the box keeps its size, centred and standing on the bottom: 100 by 80
    // starts at (400 - 100) / 2 = 150 and 300 - 80 = 220. Square and higher ones are fitted to the
    // height of 300. Wider ones are fitted to the width of 400 and centred vertically, so 500 by
    // 400 becomes 400 by 320 and starts 10 above the box.
    const Case cases[] = {
        {"smaller both ways", {100, 80}, {150, 220, 100, 80}},
        {"square", {500, 500}, {50, 0, 300, 300}},
        {"the box's proportion", {800, 600}, {0, 0, 400, 300}},
        {"higher than wide", {300, 600}, {125, 0, 150, 300}},
        {"wider than high, narrower than the box", {500, 400}, {0, -10, 400, 320}},
        {"much wider than high", {800, 200}, {0, 100, 400, 100}},
    };
    for (const Case &test : cases)
        EXPECT_EQ(VLFullScreenCover::coverRect(box, QSizeF(test.image)), test.shown) << test.why;
    // Edges are rounded outwards: 37.5 to 138.5 becomes 37 to 139, a width of 102, and 10 to 85.75
    // becomes 10 to 86, a height of 76.
    EXPECT_EQ(VLFullScreenCover::coverBox(37.5, QRectF(0, 10, 100, 101)), QRectF(37, 10, 102, 76)) << "whole pixels";
}

TEST(FullScreenDetailView, CoversStandInTheirBoxWithTheirReflectionBelow)
{
    struct Case
    {
        const char *why;
        QSize image;
        QRect shown;
    };
    const Case cases[] = {
        {"smaller both ways", {100, 80}, {150, 220, 100, 80}},
        {"square", {500, 500}, {50, 0, 300, 300}},
        {"the box's proportion", {800, 600}, {0, 0, 400, 300}},
        {"overflowing above and below", {500, 400}, {0, -10, 400, 320}},
    };
    VLFullScreenDetailView view;
    // A height of 400 gives the same 400 by 300 box as in the rectangle test, so the expected
    // places are the same.
    view.resize(1000, 400);
    for (const Case &test : cases) {
        SCOPED_TRACE(test.why);
        view.setImage(twoToneCover(test.image.width(), test.image.height()));
        const QImage image = rendered(view);
        const QRect shown = test.shown;
        // A cover that starts at -10 loses its first rows at the view's edge, so its visible top
        // is row 0.
        const int top = std::max(shown.top(), 0);
        // The corners: blue at the top, red at the bottom; nothing just outside.
        EXPECT_TRUE(sameRgb(image.pixelColor(shown.left() + 1, top + 1), coverBlue));
        EXPECT_TRUE(sameRgb(image.pixelColor(shown.right() - 1, top + 1), coverBlue));
        EXPECT_TRUE(sameRgb(image.pixelColor(shown.left() + 1, shown.bottom() - 1), coverRed));
        EXPECT_TRUE(sameRgb(image.pixelColor(shown.right() - 1, shown.bottom() - 1), coverRed));
        // A cover at the left edge has no pixel beside it to look at.
        if (shown.left() > 0) {
            EXPECT_EQ(image.pixelColor(shown.left() - 2, shown.center().y()).alpha(), 0);
        }
        // The reflection: the cover's lower part upside down, from half opacity to nothing a quarter
        // of the cover's height down.
        const QColor justBelow = image.pixelColor(shown.center().x(), shown.bottom() + 1);
        // Red is next to the cover because the reflection is upside down; a plain copy would begin
        // with blue. The wider tolerance allows for colour lost to rounding at half opacity.
        EXPECT_TRUE(sameRgb(justBelow, coverRed, 12));
        EXPECT_NEAR(justBelow.alpha(), 125, 10);
        const QColor lower = image.pixelColor(shown.center().x(), shown.bottom() + shown.height() / 8);
        EXPECT_LT(lower.alpha(), justBelow.alpha());
        EXPECT_GT(lower.alpha(), 0);
        // The row has to lie inside the image to be read. For a cover 300 high it is 299 + 75 + 3
        // = 377, within the 400.
        if (shown.bottom() + shown.height() / 4 + 3 < view.height()) {
            EXPECT_EQ(image.pixelColor(shown.center().x(), shown.bottom() + shown.height() / 4 + 3).alpha(), 0);
        }
    }
}

TEST(FullScreenDetailView, ATitleAloneStandsRightOfTheEmptyBox)
{
    VLFullScreenDetailView view;
    view.resize(1000, 200);
    view.setText(QStringLiteral("A Title"));
    const QImage image = rendered(view);
    // The empty box still takes its 200 pixels, the view's height, and the title gets the
    // remaining 800.
    EXPECT_EQ(view.textRect(), QRectF(200, 0, 800, 200));
    bool inBox = false;
    bool inText = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() == 0)
                continue;
            (x < 200 ? inBox : inText) = true;
        }
    }
    EXPECT_FALSE(inBox);
    EXPECT_TRUE(inText);
    const int size = view.titleFontSize();
    EXPECT_GT(size, VLFullScreenDetailView::smallestTitleSize);
    const QFont font = VLFont::fontWithName(QStringLiteral("Helvetica-Bold"), size);
    EXPECT_LT(view.heightForString(view.text(), font, 800, font), 200);
    // The chosen size is the last whose wrapped title stays below the view's height; one size more
    // reaches 200 or passes it.
    const QFont next = VLFont::fontWithName(QStringLiteral("Helvetica-Bold"), size + 1);
    EXPECT_GE(view.heightForString(view.text(), next, 800, next), 200);
}

TEST(FullScreenDetailView, TitleGrowthStopsAtTheViewsHeight)
{
    struct Case
    {
        const char *why;
        QString title;
        int height;
        int most;
    };
    // Both rows test where the search for a size ends. With an empty title the size may not exceed
    // the view's height of 120. In a view 3 high no size fits, and the result may be at most one
    // below the smallest.
    const Case cases[] = {
        {"an empty title", "", 120, 120},
        {"a title that never fits", "Title", 3, VLFullScreenDetailView::smallestTitleSize - 1},
    };
    for (const Case &test : cases) {
        VLFullScreenDetailView view;
        view.resize(600, test.height);
        view.setText(test.title);
        EXPECT_LE(view.titleFontSize(), test.most) << test.why;
        EXPECT_FALSE(rendered(view).isNull());
    }
}

TEST(FullScreenHistoryView, NewestLeftmostWithPlaceholdersAndReflections)
{
    VLFullScreenHistoryView view;
    view.resize(600, 100);
    view.addImage(cover(50, 50, coverRed));
    // A null image isn't skipped: it takes a slot of its own, which is drawn as a placeholder.
    view.addImage(QImage());
    view.addImage(cover(30, 30, coverBlue));
    const QImage image = rendered(view);
    // Slot 0, the newest: the blue cover standing on the box's bottom (75).
    EXPECT_TRUE(sameRgb(image.pixelColor(50, 60), coverBlue));
    // The blue cover is 30 high and stands on 75, so it begins at row 45 and row 40 is still
    // empty.
    EXPECT_EQ(image.pixelColor(50, 40).alpha(), 0);
    EXPECT_GT(image.pixelColor(50, 77).alpha(), 0) << "its reflection";
    // Slot 2, the oldest: the red cover.
    EXPECT_TRUE(sameRgb(image.pixelColor(250, 50), coverRed));
    // Slot 1: a dashed square of side 60 standing on the box's bottom, drawn and left out by turns
    // along its left side.
    int drawn = 0;
    int gaps = 0;
    // The square spans 15 to 75, so rows 25 to 64 keep clear of its corners. Finding both painted
    // and unpainted rows shows that the line is dashed.
    for (int y = 25; y < 65; ++y)
        (image.pixelColor(120, y).alpha() > 0 ? drawn : gaps) += 1;
    EXPECT_GT(drawn, 5);
    EXPECT_GT(gaps, 2);
    EXPECT_EQ(image.pixelColor(150, 45).alpha(), 0) << "the frame is empty";
    // Nothing beyond the last slot.
    EXPECT_EQ(image.pixelColor(350, 50).alpha(), 0);
}

TEST(FullScreenHistoryView, KeepsOnlyWhatItShowsScaledToItsSlot)
{
    VLFullScreenHistoryView view;
    view.resize(250, 100);
    // Slots are 100 wide, the view's height, so 250 holds two whole ones and half of a third,
    // which counts as well.
    EXPECT_EQ(view.capacity(), 3);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
    for (const QColor &colour : colours)
        view.addImage(cover(2000, 3000, colour));
    const QList<QImage> kept = view.images();
    ASSERT_EQ(kept.size(), 3);
    for (const QImage &image : kept)
        EXPECT_EQ(image.size(), QSize(50, 75)) << "as high as the box, in proportion";
    // The images are kept reduced by 40, from 2000 by 3000 to 50 by 75, so the original sizes are
    // remembered separately.
    EXPECT_EQ(view.originalSizes(), QList<QSize>(3, QSize(2000, 3000)));
    // The list runs from oldest to newest. Of five covers red and green are gone, which puts blue
    // first.
    EXPECT_TRUE(sameRgb(kept.first().pixelColor(10, 10), Qt::blue)) << "the oldest went first";
    // The third slot is cut at the strip's edge.
    const QImage image = rendered(view);
    // The third slot starts at 200 and its cover, 50 wide, at 225. The view ends at 250, so 240 is
    // in the part still visible.
    EXPECT_TRUE(sameRgb(image.pixelColor(240, 40), Qt::blue));
    EXPECT_TRUE(sameRgb(image.pixelColor(50, 40), Qt::cyan));
}

TEST(FullScreenHistoryView, EmptyDrawsNothing)
{
    VLFullScreenHistoryView view;
    view.resize(300, 100);
    QImage empty(view.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be filled before it can be compared.
    empty.fill(Qt::transparent);
    EXPECT_EQ(rendered(view), empty);
}
