/*
 * Checks the parts of a sidebar of lists: the table rows, the share bar, the selection, the empty
 * cell and a cell painted straight into an image. Row tests fill a row through a fake document,
 * then post list notifications and step the flash animation by hand, so nothing waits on a clock.
 * Drawing tests render into an image and sample chosen pixels, often against a second rendering of
 * an empty bar. Positions in those tests follow from the fixed sizes the helpers draw at, so
 * changing a helper's size means working them out again.
 */
#include <QContextMenuEvent>
#include <QLabel>
#include <QPainter>
#include <QSequentialAnimationGroup>
#include <gtest/gtest.h>

#include "ForcedLook.h"
#include "PixelSamples.h"
#include "TableFixture.h"
#include "model/VLList.h"
#include "platform/VLNotificationCenter.h"
#include "widgets/VLEmptyListCellView.h"
#include "widgets/VLLibraryListTableCellView.h"
#include "widgets/VLListCell.h"
#include "widgets/VLListCellDocument.h"
#include "widgets/VLListProgressView.h"
#include "widgets/VLListTableCellView.h"
#include "widgets/VLListTableRowView.h"
#include "widgets/VLListTextField.h"

namespace {

using VLTest::ForcedLook;

// Stands in for the document behind a row: it hands out fixed gradient colours and records the
// field's text each time an edit ends.
class FakeDocument : public VLListCellDocument
{
public:
    std::optional<VLGradientColors> itemListsTableViewGradientColorDictionary() override { return colors; }
    void listTextFieldDidEndEditing(VLListTextField *field) override { renamed.append(field->text()); }

    std::optional<VLGradientColors> colors = VLTest::fakeGradientColors();
    QStringList renamed;
};

// The list's identifier travels as the notification's object, and a row compares it with its own
// to decide whether to flash.
void post(const QString &listIdentifier)
{
    VLNotificationCenter::defaultCenter().post(VLList::listUpdatedNotification, listIdentifier);
}

class ListRow : public ::testing::Test
{
protected:
    // The share of 0.5 and the index 4 are fixed here and checked by the filling test; callers
    // vary the list and the count.
    void inject(const QString &list, quint64 count = 3)
    {
        row.injectDocument(&document, list, QImage(), QStringLiteral("Favourites"), 0.5, count, 4);
    }

    // Declared before the row so that it is destroyed after it, since the row keeps a pointer to
    // it.
    FakeDocument document;
    VLListTableCellView row;
};

TEST_F(ListRow, FillingShowsTheNameCountAndShare)
{
    inject(QStringLiteral("oid-a"), 12);
    EXPECT_EQ(row.listIdentifier(), "oid-a");
    EXPECT_EQ(row.document(), &document);
    EXPECT_EQ(row.nameTextField()->text(), "Favourites");
    EXPECT_EQ(row.nameTextField()->originalTitle(), "Favourites");
    EXPECT_EQ(row.nameTextField()->idx(), 4);
    EXPECT_EQ(row.countTextField()->text(), "12");
    EXPECT_EQ(row.progressView()->percent(), 0.5);
}

TEST_F(ListRow, CountsAreWrittenWithGroupedDigits)
{
    struct Case
    {
        quint64 count;
        const char *text;
    };
    // 999 and 1000 lie on either side of the first separator.
    const Case cases[] = {{1234567, "1,234,567"}, {0, "0"}, {999, "999"}, {1000, "1,000"}};
    for (const Case &c : cases) {
        inject(QStringLiteral("oid-a"), c.count);
        EXPECT_EQ(row.countTextField()->text(), c.text) << c.count;
    }
}

TEST_F(ListRow, AFinishedRenameGoesToTheDocument)
{
    inject(QStringLiteral("oid-a"));
    row.nameTextField()->setText(QStringLiteral("Best"));
    // Emitting the signal directly ends the edit without needing focus or key events.
    Q_EMIT row.nameTextField()->editingFinished();
    EXPECT_EQ(document.renamed, QStringList {"Best"});
}

TEST_F(ListRow, TwoPingsHalfASecondApartGiveOneFlash)
{
    inject(QStringLiteral("oid-a"));
    QSequentialAnimationGroup *flash = row.flashAnimation();
    // Two halves of 700 ms: the opacity falls from 1 to 0.2, then climbs back to 1. At 350 it is
    // midway, (1 + 0.2) / 2 = 0.6.
    EXPECT_EQ(flash->totalDuration(), 1400);
    post(QStringLiteral("oid-a"));
    ASSERT_TRUE(row.isAnimating());
    flash->setCurrentTime(350);
    // Half-way through the fade out the timing has eased to the middle value.
    EXPECT_NEAR(row.iconOpacity(), 0.6, 0.01);
    flash->setCurrentTime(500);
    const qreal opacityAtHalfASecond = row.iconOpacity();
    // A second change during the flash must not restart it: the time stays at 500 and the opacity
    // does not jump.
    post(QStringLiteral("oid-a"));
    EXPECT_EQ(flash->currentTime(), 500);
    EXPECT_EQ(row.iconOpacity(), opacityAtHalfASecond);
    flash->setCurrentTime(700);
    EXPECT_NEAR(row.iconOpacity(), 0.2, 0.001);
    // A Qt animation stops by itself when its current time reaches the end, so no event loop is
    // needed here.
    flash->setCurrentTime(1400);
    EXPECT_FALSE(row.isAnimating());
    EXPECT_NEAR(row.iconOpacity(), 1, 0.001);
    // Once over, the next change flashes again.
    post(QStringLiteral("oid-a"));
    EXPECT_TRUE(row.isAnimating());
}

TEST_F(ListRow, OtherListsDoNotFlashTheIcon)
{
    inject(QStringLiteral("oid-a"));
    post(QStringLiteral("oid-b"));
    EXPECT_FALSE(row.isAnimating());
}

TEST_F(ListRow, ARowReusedForAnotherListNoLongerFlashesForTheFirst)
{
    inject(QStringLiteral("oid-a"));
    // Filling the row again replaces its identifier, so a change to the first list must now be
    // ignored.
    inject(QStringLiteral("oid-b"));
    post(QStringLiteral("oid-a"));
    EXPECT_FALSE(row.isAnimating());
    post(QStringLiteral("oid-b"));
    EXPECT_TRUE(row.isAnimating());
}

TEST_F(ListRow, TheFlashDurationCanBeShortened)
{
    inject(QStringLiteral("oid-a"));
    row.setFlashDuration(10);
    // The duration set is that of one half, so 10 gives a flash of 20 in total.
    EXPECT_EQ(row.flashAnimation()->totalDuration(), 20);
}

TEST(LibraryRow, ShowsTheLibraryAndWhatItHolds)
{
    VLLibraryListTableCellView row;
    // The test supplies the subtitle alone; the name and the icon come from the row itself.
    row.injectSubtitle(QStringLiteral("1,234 books"));
    EXPECT_EQ(row.nameTextField()->text(), "Library");
    EXPECT_EQ(row.countTextField()->text(), "1,234 books");
    EXPECT_FALSE(row.iconImageView()->pixmap().isNull());
}

TEST(ListShare, AnEmptyLibraryGivesEveryListAFullBar)
{
    // The list's count comes first and the library's total second. A total of zero gives 1 instead
    // of a division by zero, while an empty list in a library with items gives 0.
    EXPECT_EQ(VLListProgressView::percentOfLibrary(0, 0), 1);
    EXPECT_EQ(VLListProgressView::percentOfLibrary(1000, 1000), 1);
    EXPECT_EQ(VLListProgressView::percentOfLibrary(1, 1000), 0.001);
    EXPECT_EQ(VLListProgressView::percentOfLibrary(0, 10), 0);
}

// The bar drawn 60 x 9 at a share.
QImage bar(double percent)
{
    VLListProgressView view;
    view.resize(60, 9);
    view.handlePercent(percent);
    return view.grab().toImage();
}

int brightness(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y).lightness();
}

TEST(ListShare, FullEmptyAndDotBarsInBothLooks)
{
    for (ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark}) {
        const ForcedLook forced(look);
        const std::string name = ForcedLook::name(look);
        // The fill is darker than the track in the light look, lighter in the dark one.
        const int sign = look == ForcedLook::Light ? -1 : 1;
        const QImage empty = bar(0);
        const QImage full = bar(1);
        // A share of 0.001 would fill 0.06 of the 60 pixels, too little to see, so a dot is
        // expected in its place.
        const QImage dot = bar(0.001);
        for (int x : {10, 30, 50})
            EXPECT_GT(sign * (brightness(full, x, 4) - brightness(empty, x, 4)), 20) << name << " full at " << x;
        // The dot: 3 x 3 from (1, 3), and the track alone beyond it.
        for (int x = 1; x <= 3; ++x) {
            for (int y = 3; y <= 5; ++y) {
                if ((x == 1 || x == 3) && (y == 3 || y == 5))
                    continue; // the circle's corners are only partly covered
                // With the corners skipped, five pixels are compared: the centre and its four
                // direct neighbours.
                EXPECT_GT(sign * (brightness(dot, x, y) - brightness(empty, x, y)), 10)
                    << name << " dot at " << x << "," << y;
            }
        }
        for (int x : {6, 30})
            VLTest::expectPixel(dot, x, 4, empty.pixelColor(x, 4), name + " beyond the dot", 1);
        // The outline is drawn over the track at both ends.
        EXPECT_NE(empty.pixelColor(30, 0), empty.pixelColor(30, 4)) << name;
    }
}

TEST(ListRowSelection, EmphasizedInTheLibrarysColoursElseFlatGrey)
{
    FakeDocument document;
    VLListTableRowView rowView;
    rowView.setDocument(&document);
    const VLGradientColors colors = VLTest::fakeGradientColors();
    for (bool emphasized : {true, false}) {
        QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            // The inner scope ends the painter before the image's pixels are read.
            QPainter painter(&image);
            rowView.drawSelectionInRect(painter, QRect(0, 0, 40, 20), emphasized);
        }
        // Without emphasis the same grey is expected at the top, middle and bottom, so neither
        // line nor gradient may show.
        if (!emphasized) {
            for (int y : {0, 10, 19})
                VLTest::expectPixel(image, 20, y, QColor(204, 204, 204), "unfocused", 1);
            continue;
        }
        VLTest::expectPixel(image, 20, 0, colors.topLineColor, "top line");
        // The row is drawn top down: the top line, the gradient, and the second line at the bottom.
        VLTest::expectPixel(
            image, 20, 1, VLTest::mix(colors.gradientStartColor, colors.gradientEndColor, 0.5 / 18), "gradient top", 8);
        // The gradient covers the 18 rows between the two lines. Colours are taken at pixel
        // centres: row 1 lies 0.5 into it and row 18 lies 17.5 into it.
        VLTest::expectPixel(image, 20, 18, VLTest::mix(colors.gradientStartColor, colors.gradientEndColor, 17.5 / 18),
            "gradient bottom", 8);
        VLTest::expectPixel(image, 20, 19, colors.bottomLineColor, "second line");
    }
}

// A view that records the context menu requests that reach it.
class MenuParent : public QWidget
{
public:
    int requests = 0;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        ++requests;
        // Accepting the event keeps it from travelling further up.
        event->accept();
    }
};

TEST(EmptyListCell, ContextMenuRequestsReachTheViewAroundIt)
{
    MenuParent parent;
    auto *cell = new VLEmptyListCellView(&parent);
    cell->resize(20, 20);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    // The event is sent to the cell, not to the parent, so a count of 1 means it was passed on
    // exactly once.
    QApplication::sendEvent(cell, &event);
    EXPECT_EQ(parent.requests, 1);
}

// A sidebar cell of the list-form drawn 200 x 40 over white in black text.
struct CellCase
{
    const char *name;
    bool mainList;
    quint64 amount;
    quint64 total;
    bool highlighted = false;
};

// The background is the colour expected in the icon strip. Left out, it is an invalid QColor.
QImage drawnListCell(const CellCase &c, const QColor &background = QColor())
{
    VLListCell cell;
    // The icon is set for list rows too, so its absence there is the cell's own decision and not a
    // missing picture.
    QImage icon(27, 27, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::red);
    cell.setImage(icon);
    cell.setIsMainList(c.mainList);
    cell.setAmount(c.amount);
    cell.setTotal(c.total);
    cell.setMediaCountString(QStringLiteral("12 books"));
    QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    cell.drawWithFrame(painter, QRectF(0, 0, 200, 40), QString(), c.highlighted, Qt::black, background);
    return image;
}

TEST(ListCell, IconStripHoldsTheIconOnlyOnTheLibrarysRow)
{
    const QColor green(0, 160, 0);
    for (bool mainList : {true, false}) {
        const QImage image = drawnListCell({"", mainList, 0, 0}, green);
        const std::string name = mainList ? "library row" : "list row";
        VLTest::expectPixel(image, 1, 20, green, name + " strip edge");
        VLTest::expectPixel(image, 2, 20, green, name + " left of the icon");
        // 27 x 27 from (3, 7): the height's spare 13 pixels split, rounded up.
        const QColor icon = mainList ? QColor(Qt::red) : green;
        // 40 - 27 leaves 13 pixels, 7 above the icon and 6 below. It therefore covers x 3 to 29
        // and y 7 to 33, and the samples at 2, 6 and 34 lie just outside.
        VLTest::expectPixel(image, 3, 7, icon, name + " icon corner");
        VLTest::expectPixel(image, 29, 33, icon, name + " icon far corner");
        VLTest::expectPixel(image, 15, 6, green, name + " above the icon");
        VLTest::expectPixel(image, 15, 34, green, name + " below the icon");
        VLTest::expectPixel(image, 31, 20, Qt::white, name + " beyond the strip");
    }
}

TEST(ListCell, TheBarShowsTheListsShare)
{
    struct Sample
    {
        int x;
        bool filled;
    };
    // Sample positions follow from the bar's inner width of 137. Half ends at 31.5 + 68.5 = 100,
    // between the samples at 95 and 110. One in a hundred would be 1.37 wide, so the dot up to
    // 37.5 appears, covering 35 but not 42. A total of zero gives an empty bar here, whereas
    // percentOfLibrary gives a full one.
    struct BarCase
    {
        CellCase cell;
        QList<Sample> samples;
    };
    // The bar: x 31.5 to 168.5, y 25.5 to 38.5; a dot of 5 from (32.5, 29.5) when the fill is short.
    const BarCase cases[] = {
        {{"half", false, 1, 2}, {{40, true}, {95, true}, {110, false}, {160, false}}},
        {{"none", false, 0, 2}, {{40, false}, {95, false}}},
        {{"no library", false, 5, 0}, {{40, false}, {95, false}}},
        {{"every item", false, 7, 7}, {{40, true}, {160, true}}},
        {{"one in a hundred", false, 1, 100}, {{35, true}, {42, false}}},
    };
    // An empty bar serves as the reference, so the comparison does not depend on the track's own
    // shading.
    const QImage track = drawnListCell({"empty", false, 0, 2});
    for (const BarCase &c : cases) {
        const QImage image = drawnListCell(c.cell);
        for (const Sample &sample : c.samples) {
            // Row 32 runs through the middle of the bar. A positive difference means the fill is
            // darker than the track.
            const int darker = track.pixelColor(sample.x, 32).lightness() - image.pixelColor(sample.x, 32).lightness();
            if (sample.filled)
                EXPECT_GT(darker, 40) << c.cell.name << " at " << sample.x;
            else
                EXPECT_EQ(darker, 0) << c.cell.name << " at " << sample.x;
        }
    }
    // The outline of the track, darker than its inside.
    EXPECT_LT(track.pixelColor(100, 25).lightness(), track.pixelColor(100, 32).lightness());
    // The library's row has no bar.
    const QImage library = drawnListCell({"library", true, 1, 2});
    // The share is half, so a list row would show its bar here; being the main list is what
    // removes it.
    VLTest::expectPixel(library, 100, 32, Qt::white, "library row, no bar");
}

TEST(ListCell, ADottedLineSeparatesRowsThatAreNotSelected)
{
    for (bool highlighted : {false, true}) {
        const QImage image = drawnListCell({"", false, 0, 0, highlighted});
        int dotted = 0;
        int clear = 0;
        // 28 pixels hold seven periods of 4. Asking for six dots and six clear pixels leaves room
        // for one at an edge, and a lightness from 245 to 251 counts as neither.
        for (int x = 0; x < 28; ++x) {
            const int lightness = image.pixelColor(x, 39).lightness();
            dotted += lightness < 245;
            clear += lightness >= 252;
        }
        if (highlighted) {
            EXPECT_EQ(dotted, 0);
        } else {
            // One dot every 4 pixels.
            EXPECT_GE(dotted, 6);
            EXPECT_GE(clear, 6);
        }
    }
}

TEST(ListCell, TheNameIsEditedBesideTheIconStrip)
{
    // The strip's 30 pixels come off the left: x goes from 0 to 30 and the width from 150 to 120,
    // while the vertical extent stays.
    EXPECT_EQ(VLListCell::editingFrame(QRect(0, 10, 150, 40)), QRect(30, 10, 120, 40));
    VLListCell cell;
    // The multiplier scales the text's alpha and leaves its near-black colour alone.
    cell.setAlphaMultiplier(0.5);
    EXPECT_NEAR(cell.editingTextColor().alphaF(), 0.5, 0.01);
    EXPECT_NEAR(cell.editingTextColor().redF(), 0.01, 0.005);
}

} // namespace
