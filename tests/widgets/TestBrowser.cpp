/*
 * Drives a VLBrowser over the fake owner and checks its selection, its titles, the messages it
 * sends, its dragging and the drawing of its title strip. Most tests load the fixture, act through
 * selectRow(), mouse or key events, and compare the owner's list of heard messages whole, so an
 * extra notification fails them too. Tests that need focus or real painting show the window first;
 * the others work on a hidden one. The type-ahead text is shared by all browsers, so its test
 * first moves the time of the last key back.
 */
#include <QApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "BrowserFixture.h"
#include "ForcedLook.h"
#include "PixelSamples.h"
#include "foundation/VLLook.h"
#include "platform/VLNotificationCenter.h"
#include "widgets/VLBrowserHistogram.h"
#include "widgets/VLNamedColors.h"
#include "widgets/VLPrivateDrag.h"
#include "widgets/VLTypeAheadBuffer.h"

namespace {

using VLTest::BrowserFixture;
using VLTest::ForcedLook;

// The fake owner writes down the row of the value column, so the notification about the default
// attribute reads -1: the attribute is chosen but no value is.
TEST(Browser, ColumnZeroDefaultsToRowZeroOnceWhenLoaded)
{
    BrowserFixture fixture;
    fixture.browser->loadColumnZero();
    EXPECT_EQ(fixture.owner.heard, QStringList {QStringLiteral("changed -1")});
    EXPECT_EQ(fixture.browser->selectedRowInColumn(0), 0);
    EXPECT_EQ(fixture.browser->selectedColumn(), 0);

    // A second load keeps the chosen attribute, and drawing the browser changes nothing.
    fixture.owner.heard.clear();
    // The row comes first in selectRow(), so this chooses row 1 of column 0. The load after it
    // goes back to row 0, and the three calls together notify the owner once.
    fixture.browser->selectRow(1, 0);
    fixture.browser->loadColumnZero();
    fixture.picture();
    EXPECT_EQ(fixture.browser->selectedRowInColumn(0), 0);
    EXPECT_EQ(fixture.owner.heard, QStringList {QStringLiteral("changed -1")});
}

// A column's rows are counted when something first wants them, not when the column is loaded: a
// value the owner gained in between is shown.
TEST(Browser, AColumnsRowsAreCountedWhenFirstWanted)
{
    BrowserFixture fixture;
    fixture.load();
    // Added after the load but before anything asks for the rows. The two lists grow together so
    // that the new value has a count of its own.
    fixture.owner.values.append(QStringLiteral("Travel"));
    fixture.owner.counts.append(2);
    ASSERT_TRUE(fixture.showActive());
    const QAbstractItemModel *values = fixture.browser->matrix(1)->model();
    ASSERT_EQ(values->rowCount(), 4);
    EXPECT_EQ(values->index(3, 0).data().toString(), QStringLiteral("Travel"));
    fixture.browser->selectRow(3, 1);
    EXPECT_EQ(fixture.browser->selectedRowInColumn(1), 3);
}

// Without rows in column 0 there is nothing to choose by default, so the load sends no
// notification and the path stays empty.
TEST(Browser, NoAttributesSelectNothing)
{
    BrowserFixture fixture;
    fixture.owner.attributes.clear();
    fixture.browser->loadColumnZero();
    fixture.picture();
    EXPECT_TRUE(fixture.owner.heard.isEmpty());
    EXPECT_EQ(fixture.browser->selectedColumn(), -1);
    EXPECT_EQ(fixture.browser->path(), QString());
}

// The separator also stands in front of the first part, so a path begins with it.
TEST(Browser, PathJoinsTheAttributeAndTheValue)
{
    BrowserFixture fixture;
    fixture.load();
    fixture.browser->selectRow(1, 0);
    fixture.browser->selectRow(0, 1);
    const QString separator = VLBrowser::pathSeparator;
    EXPECT_EQ(fixture.browser->path(), separator + "Genre" + separator + "Fantasy");
    EXPECT_EQ(separator, QStringLiteral("[VELLUMO BROWSER SEPARATOR]"));
}

TEST(Browser, DisplayTitleCountsTheValuesUnlessTheAttributeIsBoolean)
{
    struct Case
    {
        const char *name;
        QVariantMap filters;
        int values;
        QString title;
    };
    const auto entry = [](const char *type) {
        return QVariantMap {{QStringLiteral("type"), QString::fromLatin1(type)}};
    };
    // Only an entry of type boolean drops the count. A missing entry is treated like any other
    // type, and an empty column still shows its 0.
    const Case cases[] = {
        {"counted", {{QStringLiteral("Authors"), entry("string")}}, 1234, QStringLiteral("Authors (1,234)")},
        {"boolean", {{QStringLiteral("Authors"), entry("boolean")}}, 2, QStringLiteral("Authors")},
        {"missing entry", {}, 1234, QStringLiteral("Authors (1,234)")},
        {"no values", {{QStringLiteral("Authors"), entry("string")}}, 0, QStringLiteral("Authors (0)")},
    };
    for (const Case &c : cases) {
        BrowserFixture fixture;
        fixture.owner.filters = c.filters;
        fixture.owner.valueTitle = QStringLiteral("Authors");
        fixture.owner.values.clear();
        for (int i = 0; i < c.values; ++i)
            fixture.owner.values.append(QString::number(i));
        fixture.load();
        EXPECT_EQ(fixture.browser->displayTitle(), c.title) << c.name;
    }
}

// The expected rows match x * 3 / 200, rounded and held to the last row: 33 gives 0.495 and row 0,
// 34 gives 0.51 and row 1, 100 gives 1.5 and row 2, and 199 gives 2.985, which is held to 2.
TEST(Browser, TitleClicksChooseTheValueUnderThePointer)
{
    struct Case
    {
        const char *name;
        int x; // from the left edge of the value column's strip
        int row;
    };
    // Three values across 200 pixels: the rows change at a sixth, a half and five sixths.
    const Case cases[] = {
        {"left edge", 0, 0},
        {"just before a sixth", 33, 0},
        {"just after a sixth", 34, 1},
        {"middle, half to even", 100, 2},
        {"right edge", 199, 2},
    };
    for (const Case &c : cases) {
        BrowserFixture fixture;
        fixture.load();
        const QRect strip = fixture.browser->titleFrameOfColumn(1);
        ASSERT_EQ(strip, QRect(200, 0, 200, VLBrowser::titleHeight));
        // The strip belongs to the browser itself, so the click goes there and not to a column's
        // matrix.
        QTest::mouseClick(fixture.browser, Qt::LeftButton, {}, QPoint(strip.x() + c.x, 5));
        EXPECT_EQ(fixture.browser->selectedRowInColumn(1), c.row) << c.name;
        EXPECT_EQ(fixture.owner.heard, QStringList {QStringLiteral("changed %1").arg(c.row)}) << c.name;
    }
}

TEST(Browser, ClicksOutsideTheValueStripOrWithoutValuesDoNothing)
{
    BrowserFixture fixture;
    fixture.load();
    QTest::mouseClick(fixture.browser, Qt::LeftButton, {}, QPoint(100, 5)); // the attribute strip
    EXPECT_TRUE(fixture.owner.heard.isEmpty());
    // The browser sees the emptied values through a new load. That load notifies the owner, so the
    // list is cleared again before the click.
    fixture.owner.values.clear();
    fixture.browser->loadColumnZero();
    fixture.owner.heard.clear();
    QTest::mouseClick(fixture.browser, Qt::LeftButton, {}, QPoint(300, 5));
    EXPECT_TRUE(fixture.owner.heard.isEmpty());
    EXPECT_EQ(fixture.browser->selectedRowInColumn(1), -1);
}

// Every move notifies, even when the row stays the same. The press at the strip's left edge gives
// row 0; 260 is 60 pixels in and gives 0.9, so row 1; 330 gives 1.95 and 399 gives 2.985, both row
// 2.
TEST(Browser, DraggingAlongTheStripScrubsOneNotificationPerMove)
{
    BrowserFixture fixture;
    fixture.load();
    QTest::mousePress(fixture.browser, Qt::LeftButton, {}, QPoint(200, 5));
    for (int x : {260, 330, 399}) {
        // Built by hand to look like a drag: no button changes with the move, but the left one is
        // held.
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 5), fixture.browser->mapToGlobal(QPointF(x, 5)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fixture.browser, &move);
        // The stored row belongs to a drawn outline, and nothing is drawn between these moves.
        EXPECT_EQ(fixture.browser->storedSelectedRow(), -1);
    }
    EXPECT_EQ(fixture.owner.heard,
        QStringList({QStringLiteral("changed 0"), QStringLiteral("changed 1"), QStringLiteral("changed 2"),
            QStringLiteral("changed 2")}));
}

// The browser remembers for which selection it last drew the outline. Drawing fills the stored
// column and row; a resize or a change of look must reset them to -1, or the next drawing would
// reuse an outline of the old size or colours.
TEST(Browser, StoredSelectionIsDroppedOnResizeAndLookChange)
{
    BrowserFixture fixture;
    fixture.load();
    fixture.browser->selectRow(2, 1);
    ASSERT_TRUE(fixture.showActive());
    fixture.picture();
    EXPECT_EQ(fixture.browser->storedSelectedColumn(), 1);
    EXPECT_EQ(fixture.browser->storedSelectedRow(), 2);
    // Compared with a count taken here rather than a fixed number, since showing the window may
    // already have painted several times.
    const int requests = fixture.owner.countRequests;
    fixture.picture();
    EXPECT_EQ(fixture.owner.countRequests, requests) << "an unchanged selection reuses the outline";

    VLNotificationCenter::defaultCenter().post(QString::fromLatin1(VLLookChangedNotification));
    EXPECT_EQ(fixture.browser->storedSelectedRow(), -1);
    fixture.picture();
    EXPECT_EQ(fixture.browser->storedSelectedRow(), 2);
    // The window is visible, so its layout passes the new size on to the browser.
    fixture.window.resize(300, 100);
    EXPECT_EQ(fixture.browser->storedSelectedColumn(), -1);
}

// A click in a column reports through the action signal. It does not send itemBrowserChanged, so
// the owner's list stays empty to the end.
TEST(Browser, AClickInAColumnSelectsItsRowAndSendsTheAction)
{
    BrowserFixture fixture;
    fixture.load();
    ASSERT_TRUE(fixture.showActive());
    QSignalSpy action(fixture.browser, &VLBrowser::action);
    VLBrowserMatrix *values = fixture.browser->matrix(1);
    // The viewport receives the click, because visualRect() is measured in its coordinates.
    QTest::mouseClick(
        values->viewport(), Qt::LeftButton, {}, values->visualRect(values->model()->index(2, 0)).center());
    EXPECT_EQ(fixture.browser->selectedRowInColumn(1), 2);
    EXPECT_EQ(action.count(), 1);
    EXPECT_TRUE(values->hasFocus());

    // Another attribute shows its values with none chosen.
    VLBrowserMatrix *attributes = fixture.browser->matrix(0);
    QTest::mouseClick(
        attributes->viewport(), Qt::LeftButton, {}, attributes->visualRect(attributes->model()->index(1, 0)).center());
    EXPECT_EQ(fixture.browser->selectedRowInColumn(0), 1);
    EXPECT_EQ(fixture.browser->selectedColumn(), 0);
    EXPECT_EQ(action.count(), 2);
    EXPECT_TRUE(fixture.owner.heard.isEmpty());
}

TEST(BrowserKeys, TypeAheadCollectsKeysWithinHalfASecond)
{
    BrowserFixture fixture;
    BrowserFixture other;
    fixture.load();
    other.load();
    VLBrowserMatrix *matrix = fixture.browser->matrix(0);
    // Five seconds back is well past the half second, so text left by an earlier test cannot run
    // into the first key.
    VLBrowser::setTypeAheadDate(QDateTime::currentDateTimeUtc().addSecs(-5));

    QTest::keyClick(matrix, Qt::Key_F);
    QTest::keyClick(matrix, Qt::Key_A);
    EXPECT_EQ(fixture.owner.heard, QStringList({QStringLiteral("type f"), QStringLiteral("type fa")}));

    // Another browser goes on with the same text.
    QTest::keyClick(other.browser->matrix(1), Qt::Key_B);
    EXPECT_EQ(other.owner.heard, QStringList {QStringLiteral("type fab")});

    fixture.owner.heard.clear();
    // 600 ms is just past the limit, so the next key starts a new text: "a" instead of "faba".
    VLBrowser::setTypeAheadDate(QDateTime::currentDateTimeUtc().addMSecs(-600));
    QTest::keyClick(matrix, Qt::Key_A);
    EXPECT_EQ(fixture.owner.heard, QStringList {QStringLiteral("type a")});

    fixture.owner.heard.clear();
    // The minus key is not reported and ends the collected text: C arrives as "c" and not as "ac",
    // although the A came just before.
    QTest::keyClick(matrix, Qt::Key_Minus);
    QTest::keyClick(matrix, Qt::Key_C);
    EXPECT_EQ(fixture.owner.heard, QStringList {QStringLiteral("type c")});
    // The tables' buffer is another one.
    EXPECT_NE(&VLBrowser::typeAheadBuffer(), &VLTypeAheadBuffer::shared());
}

// Tab, and arrows with Ctrl, go to the owner and leave the selection's column alone. Plain Left
// and Right move between the columns, and only Left in the first column, where there is nowhere to
// go, is passed on as a move.
TEST(BrowserKeys, TabLeftAndCtrlArrowsReachTheOwner)
{
    struct Case
    {
        const char *name;
        int column; // the column with the focus and the last selection
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList heard;
        int selectedColumnAfter;
    };
    const Case cases[] = {
        {"tab", 0, Qt::Key_Tab, {}, {"tab"}, 0},
        {"tab in values", 1, Qt::Key_Tab, {}, {"tab"}, 1},
        {"left in attributes", 0, Qt::Key_Left, {}, {"move left"}, 0},
        {"left in values goes back", 1, Qt::Key_Left, {}, {}, 0},
        {"ctrl-up", 1, Qt::Key_Up, Qt::ControlModifier, {"arrow 1000013"}, 1},
        {"ctrl-left in attributes", 0, Qt::Key_Left, Qt::ControlModifier, {"arrow 1000012"}, 0},
        {"ctrl-right", 0, Qt::Key_Right, Qt::ControlModifier, {"arrow 1000014"}, 0},
        {"ctrl-down", 1, Qt::Key_Down, Qt::ControlModifier, {"arrow 1000015"}, 1},
        {"right enters the values", 0, Qt::Key_Right, {}, {}, 1},
    };
    for (const Case &c : cases) {
        BrowserFixture fixture;
        fixture.load();
        // Loading leaves column 0 as the last one selected, so only the cases in the values need a
        // choice of their own.
        if (c.column == 1)
            fixture.browser->selectRow(1, 1);
        QTest::keyClick(fixture.browser->matrix(c.column), c.key, c.modifiers);
        EXPECT_EQ(fixture.owner.heard, c.heard) << c.name;
        EXPECT_EQ(fixture.browser->selectedColumn(), c.selectedColumnAfter) << c.name;
    }
}

TEST(BrowserKeys, AnOwnerWithoutTheOptionalMessagesLosesTheKeys)
{
    BrowserFixture fixture;
    // The fake owner still writes the messages down but answers false to them.
    fixture.owner.answersOptional = false;
    fixture.load();
    fixture.browser->selectRow(1, 1);
    QTest::keyClick(fixture.browser->matrix(1), Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(fixture.browser->matrix(1), Qt::Key_Tab);
    // Row 1 of three leaves room to move, so a refused Ctrl-Down that fell back to plain arrow
    // handling would show as row 2.
    EXPECT_EQ(fixture.browser->selectedRowInColumn(1), 1);
}

TEST(BrowserDrag, OnlyTheSelectedValueIsDragged)
{
    BrowserFixture fixture;
    fixture.load();
    VLBrowserMatrix *values = fixture.browser->matrix(1);
    VLBrowserMatrix *attributes = fixture.browser->matrix(0);
    EXPECT_FALSE(fixture.browser->allowsDragOfRow(0)) << "only column 0 is selected";
    EXPECT_EQ(attributes->mimeDataForDrag(0), nullptr);

    // The two columns get different rows, so that a mix-up shows: row 0 is the chosen value but
    // not the chosen attribute.
    fixture.browser->selectRow(1, 0);
    fixture.browser->selectRow(0, 1);
    EXPECT_TRUE(fixture.browser->allowsDragOfRow(0));
    EXPECT_FALSE(fixture.browser->allowsDragOfRow(1));
    EXPECT_EQ(values->mimeDataForDrag(1), nullptr) << "an unselected row";
    EXPECT_EQ(attributes->mimeDataForDrag(0), nullptr) << "the attribute in the same row";

    const std::unique_ptr<QMimeData> data = values->mimeDataForDrag(0);
    // Fatal, because the data is dereferenced below.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->formats(), QStringList {VLPrivateDrag::pbType});
    const auto value = VLPrivateDrag::browserValue(*data);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->row, 0);
    // The dragged title joins the chosen attribute and the value, so the receiver can tell which
    // attribute "Fantasy" belongs to.
    EXPECT_EQ(value->title, QStringLiteral("Genre : Fantasy"));
}

// A matrix without a browser around it has no one to ask whether a row may be dragged, and must
// answer with null.
TEST(BrowserDrag, AMatrixOutsideABrowserDragsNothing)
{
    VLBrowserMatrix matrix;
    EXPECT_EQ(matrix.mimeDataForDrag(0), nullptr);
}

// The histogram of the counts 0, 3 and 40 in a 200 x 20 strip from x = 200: the value points lie at
// (200, 20), (266.7, 12.9) and (333.3, 1), and the middle one is selected.
TEST(BrowserStrip, HistogramFillMarkerLinesAndOval)
{
    for (ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark}) {
        // Set before the browser is made and, being declared first, undone after it is gone, so
        // the whole picture is drawn in one look.
        const ForcedLook forced(look);
        const bool light = look == ForcedLook::Light;
        BrowserFixture fixture;
        // The heights given above fit a logarithmic scale, 20 - 19 * ln(1 + count) / ln(1 + max):
        // for 3 of 40 that is 20 - 19 * 1.386 / 3.714, about 12.9. On a linear scale the point
        // would lie near 18.6, and the samples around the marker would miss it.
        fixture.owner.counts = {0, 3, 40};
        fixture.load();
        fixture.browser->selectRow(1, 1);
        const QImage image = fixture.picture();
        // Taken from the picture itself, at a place above the outline, so the test does not depend
        // on the strip's own colour.
        const QColor background = image.pixelColor(210, 2);
        const QColor gray = VLNamedColors::color(VLNamedColors::Name::Gray);
        const QColor top = light ? QColor(Qt::black) : QColor(Qt::white);
        const std::string name = ForcedLook::name(look);

        // The fill runs from gray at the base to the look's end colour at the top.
        VLTest::expectPixel(image, 300, 19, gray, name + " fill at the base", 20);
        // Just under the highest point at (333.3, 1). The tolerance is wide because the fill has
        // not quite reached its end colour two pixels further down.
        VLTest::expectPixel(image, 334, 3, top, name + " fill near the top", 40);
        // The marker: from the base up to the point in the look's light line, above it to the top
        // in the other, and the oval around the point.
        const QColor white(Qt::white);
        const QColor black(Qt::black);
        // Pixel column 266 holds the marker at 266.7. Row 17 lies below the point at 12.9, so the
        // line is seen over the fill, which is still close to gray there.
        VLTest::expectPixel(
            image, 266, 17, VLTest::over(light ? white : black, 0.9, gray), name + " marker line below", 40);
        VLTest::expectPixel(
            image, 266, 4, VLTest::over(light ? black : white, 0.9, background), name + " marker line above", 12);
        // Row 11 is near enough to the point at 12.9 to fall inside the oval.
        VLTest::expectPixel(image, 266, 11, light ? white : black, name + " oval fill", 40);
        // Three pixels in, the outline has hardly left the base, so the strip is still bare this
        // high up.
        VLTest::expectPixel(image, 203, 3, background, name + " above the rising outline");
        EXPECT_EQ(fixture.browser->storedSelectedRow(), 1);
    }
}

TEST(BrowserStrip, NoCountsOrNoScaleDrawNoHistogram)
{
    for (bool hasCounts : {false, true}) {
        BrowserFixture fixture;
        fixture.owner.hasCounts = hasCounts;
        // In the second round the fake owner derives a largest count of 0 from these, which leaves
        // no scale to measure heights by.
        fixture.owner.counts = {0, 0, 0};
        fixture.load();
        fixture.browser->selectRow(1, 1);
        const QImage image = fixture.picture();
        const QColor background = image.pixelColor(210, 2);
        // The samples include x = 266, where the marker of the selected row would stand, so the
        // marker must be absent along with the fill.
        for (int x : {205, 266, 300, 395})
            for (int y : {0, 10, 18})
                VLTest::expectPixel(image, x, y, background, hasCounts ? "max 0" : "no counts", 2);
    }
}

} // namespace
