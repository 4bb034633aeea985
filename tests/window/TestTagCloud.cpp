/*
 * Drives the library window's tag view with real clicks and checks what it offers, draws and
 * filters. The fixture opens a sample library and switches to the tag view; a test then edits
 * items, clicks a type in the matrix, clicks values in the cloud and compares the titles the
 * window lists. Edited items reach the cloud through the document's caches, so these are updated
 * before the values are read. Clicks on values become rules in the controller's qualifier
 * dictionary, and those rules decide which items are shown.
 */
#include <QAbstractButton>
#include <QMenu>
#include <QScrollArea>
#include <gtest/gtest.h>

#include "../widgets/ForcedLook.h"
#include "WindowLibrary.h"
#include "document/VLDocumentFilters.h"
#include "foundation/ImageCategory.h"
#include "foundation/VLRatingValueTransformer.h"
#include "widgets/VLButtonMatrix.h"
#include "widgets/VLRoundedMatrixButtonCell.h"
#include "widgets/VLTabView.h"
#include "window/VLTagCloudLayout.h"
#include "window/VLTagCloudView.h"
#include "window/VLTagController.h"

namespace {

// Holds the opened window and shortcuts into it. Item indexes are places in the main list. As the
// tests' results show, 0 is The Hobbit, 1 an Apple a Day, 4 Middlemarch, 6 Dune and 9 Ulysses; a
// change to the sample library's order would upset the expected titles.
class TagCloud : public ::testing::Test
{
protected:
    // The order matters: the pointers are set before the hook runs, so an override may use them,
    // and the hook runs before the switch, because entering the tag view is what first reads the
    // values. If the window does not open, the fatal assertion keeps the test body from running.
    void SetUp() override
    {
        window = library.open();
        ASSERT_NE(window, nullptr);
        window->resize(900, 600);
        tags = window->tagController();
        cloud = tags->mainView();
        beforeTheTagView();
        window->toggleViewToSegment(VLLibraryWindow::TagViewMode);
    }
    // What a suite does once the window is open, before the tag view is first entered.
    virtual void beforeTheTagView() {}

    // The index must lie within the main list, since at() does no fallback.
    VLItem *item(int index) const
    {
        return library.document->itemForOid(library.document->mainList()->itemOids().at(index));
    }
    // Gives the items at the indexes the value, and lets the cloud read the values again.
    void give(const char *key, const QVariant &value, const QList<int> &indexes)
    {
        // A null QVariant takes the value away from the items.
        for (int index : indexes)
            item(index)->setValue(QString::fromLatin1(key), value);
        // Done once after the whole batch. An item's own setter is not enough for the cloud, which
        // is why a test that calls setKeywords directly makes this call too.
        library.document->updateMainCaches();
    }
    // A click on the type's place in the matrix.
    void chooseType(const QString &title)
    {
        const int index = int(tags->tagArray().indexOf(title));
        ASSERT_GE(index, 0) << title.toStdString();
        VLButtonMatrix *matrix = tags->tagMatrix();
        // The matrix is filled column by column, so the row is the remainder and the column the
        // quotient. With three rows, index 4 is row 1, column 1, and index 6 is row 0, column 2.
        const QRect frame = matrix->cellFrame(index % matrix->numberOfRows(), index / matrix->numberOfRows());
        QTest::mouseClick(matrix, Qt::LeftButton, Qt::NoModifier, frame.center());
        ASSERT_EQ(tags->selectedTag(), title);
    }
    int indexOfValue(const QString &title) const
    {
        for (int index = 0; index < cloud->tags().size(); ++index) {
            if (cloud->tags().at(index).title == title)
                return index;
        }
        // No such value in the cloud. Passing this on to at() would be out of range, so callers
        // that do so need the value to be present.
        return -1;
    }
    // A click in the middle of the value's button.
    void clickValue(const QString &title)
    {
        const int index = indexOfValue(title);
        ASSERT_GE(index, 0) << title.toStdString();
        // The tags' frames are in the cloud's own coordinates, so the click goes to the cloud and
        // needs no mapping for the scroll position.
        QTest::mouseClick(cloud, Qt::LeftButton, Qt::NoModifier, cloud->tags().at(index).frame.center().toPoint());
    }
    // value() rather than at(): for a title the cloud lacks, index -1 yields a default-constructed
    // tag instead of an out-of-range access.
    bool isOn(const QString &title) const { return cloud->tags().value(indexOfValue(title)).on; }
    QStringList shownTitles() const
    {
        QStringList titles = library.shownTitles();
        // Sorted so that the tests do not depend on the table's sort order. QString compares by
        // character code, so capitals come before small letters: "The Hobbit" stands before "an
        // Apple a Day".
        titles.sort();
        return titles;
    }

    // Declared first and so destroyed last; the raw pointers below lead into what it opened and
    // are not deleted here.
    WindowLibrary library;
    VLLibraryWindow *window = nullptr;
    VLTagController *tags = nullptr;
    VLTagCloudView *cloud = nullptr;
};

TEST_F(TagCloud, OffersEveryFilterAttributeButTruthValuesSortedAndChoosesTheFirst)
{
    const VLDocumentFilters *filters = library.document->filterTables();
    QStringList expected;
    for (const QString &title : library.document->filterKeys()) {
        // Truth values are left out, and the order of filterKeys() is kept, so the comparison
        // checks order as well as content.
        if (filters->entry(title)->type != VLValueType::Boolean)
            expected.append(title);
    }
    EXPECT_EQ(tags->tagArray(), expected);
    // Named outright, as the expected list comes from the document's own filter table and would
    // follow a wrong type there.
    EXPECT_FALSE(tags->tagArray().contains(QStringLiteral("Read")));
    EXPECT_FALSE(tags->tagArray().contains(QStringLiteral("Lent Out")));
    EXPECT_EQ(tags->selectedTag(), QStringLiteral("Author"));
    EXPECT_TRUE(tags->tagMatrix()->cellAt(0, 0)->isOn());
    // The first type's values: the one book with authors names two.
    EXPECT_EQ(cloud->tags().size(), 2);
    // Until a value is chosen the tag view lists no items, rather than all of them.
    EXPECT_TRUE(window->subItemOids().isEmpty());
}

// The values are read when the tag view is first entered, not when the window opens: an edit made
// in between shows, in the first type and in another.
class TagCloudAfterAnEdit : public TagCloud
{
protected:
    // Genre is not the type chosen at first, so the edit must also reach a type that is opened
    // later by a click.
    void beforeTheTagView() override { give("genre", QStringLiteral("Saga"), {0, 1}); }
};

TEST_F(TagCloudAfterAnEdit, ShowsTheEditedValues)
{
    EXPECT_EQ(tags->selectedTag(), QStringLiteral("Author"));
    EXPECT_EQ(cloud->tags().size(), 2);
    chooseType(QStringLiteral("Genre"));
    ASSERT_GE(indexOfValue(QStringLiteral("Saga")), 0);
    EXPECT_EQ(tags->tagDictionary().value(QStringLiteral("Saga")).rawCount, 2);
}

TEST_F(TagCloud, SevenTitlesFillThreeRowsColumnByColumnWithTheBlocksCorners)
{
    // A matrix of the test's own, so the window's real types do not matter. Seven titles in three
    // rows need three columns, which leaves two of the nine cells over.
    VLButtonMatrix matrix;
    matrix.renewRows(3, 3);
    const QStringList titles {"a", "b", "c", "d", "e", "f", "g"};
    VLTagController::fillTagMatrix(matrix, titles);
    struct Corners
    {
        int row, column;
        const char *title;
        // The corners belong to the outline of the filled cells, not to the grid. The last column
        // holds "g" alone, so "g" rounds both its right corners, and "f", with an empty cell to
        // its right, rounds its bottom right one.
        bool topLeft, bottomLeft, topRight, bottomRight;
    };
    const Corners cells[] = {
        {0, 0, "a", true, false, false, false},
        {1, 0, "b", false, false, false, false},
        {2, 0, "c", false, true, false, false},
        {0, 1, "d", false, false, false, false},
        {1, 1, "e", false, false, false, false},
        {2, 1, "f", false, false, false, true},
        {0, 2, "g", false, false, true, true},
    };
    for (const Corners &c : cells) {
        const auto *cell = dynamic_cast<VLRoundedMatrixButtonCell *>(matrix.cellAt(c.row, c.column));
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->isEnabled()) << c.title;
        EXPECT_EQ(cell->title(), QString::fromLatin1(c.title));
        EXPECT_EQ(cell->roundTopLeft(), c.topLeft) << c.title;
        EXPECT_EQ(cell->roundBottomLeft(), c.bottomLeft) << c.title;
        EXPECT_EQ(cell->roundTopRight(), c.topRight) << c.title;
        EXPECT_EQ(cell->roundBottomRight(), c.bottomRight) << c.title;
    }
    // The places left over after the seventh title cannot be clicked.
    EXPECT_FALSE(matrix.cellAt(1, 2)->isEnabled());
    EXPECT_FALSE(matrix.cellAt(2, 2)->isEnabled());

    // Filling the same matrix again must undo the earlier fill: a lone title gets all four
    // corners, and the cell that held "b" is switched off.
    VLTagController::fillTagMatrix(matrix, {"only"});
    const auto *only = dynamic_cast<VLRoundedMatrixButtonCell *>(matrix.cellAt(0, 0));
    EXPECT_TRUE(only->roundTopLeft() && only->roundBottomLeft() && only->roundTopRight() && only->roundBottomRight());
    EXPECT_FALSE(matrix.cellAt(1, 0)->isEnabled());
}

TEST_F(TagCloud, ValuesAreSizedByHowManyItemsCarryThem)
{
    struct Case
    {
        const char *name;
        // How many items get each genre.
        QList<int> counts;
        // Expected sizes, in the order of the counts. With counts 1, 2 and 3 the spread is 2, and
        // the middle count gets the smallest size too; with 1 and 8 the spread is 7 and the lower
        // count gets 11. Equal counts all get the largest.
        QList<double> points;
    };
    const Case cases[] = {
        {"spread under seven", {1, 2, 3}, {9, 9, 23}},
        {"all equal", {2, 2, 2}, {23, 23, 23}},
        {"one and eight", {1, 8}, {11, 23}},
    };
    for (const Case &c : cases) {
        // The next item without a genre in this case, so no item is given two. Counts 1, 2, 3 take
        // item 0, then 1 and 2, then 3 to 5. The counts of a case may add up to at most 12, the
        // items used here.
        int next = 0;
        QStringList genres;
        for (int index = 0; index < c.counts.size(); ++index) {
            const QString genre = QStringLiteral("Genre %1").arg(index);
            genres.append(genre);
            QList<int> items;
            for (int copy = 0; copy < c.counts.at(index); ++copy)
                items.append(next++);
            give("genre", genre, items);
        }
        // Clears the genre of the remaining items, which may hold one from the sample library or
        // from the case before; otherwise they would add values and change the spread. The lambda
        // is called on the spot to build the list: for counts 1 and 8 it gives 9, 10 and 11.
        give("genre", QVariant(), [&] {
            QList<int> rest;
            for (int index = next; index < 12; ++index)
                rest.append(index);
            return rest;
        }());
        chooseType(QStringLiteral("Genre"));
        // From the second case on Genre is already chosen, and clicking the chosen type changes
        // nothing, so the values are rebuilt explicitly.
        tags->selectTag();
        for (int index = 0; index < genres.size(); ++index) {
            const VLTagController::SizeRecord record = tags->tagDictionary().value(genres.at(index));
            EXPECT_EQ(record.rawCount, c.counts.at(index)) << c.name;
            EXPECT_EQ(record.fontSize, c.points.at(index)) << c.name << " " << index;
            EXPECT_EQ(cloud->tags().at(indexOfValue(genres.at(index))).font.pixelSize(), c.points.at(index));
        }
        // No genre from an earlier case or from the sample library is left.
        EXPECT_EQ(tags->tagDictionary().size(), genres.size()) << c.name;
    }
}

TEST_F(TagCloud, ValuesFlowInLinesAcrossTheVisibleWidth)
{
    give("genre", QStringLiteral("short"), {0});
    give("genre", QStringLiteral("a rather long genre name"), {1, 2, 3});
    give("genre", QStringLiteral("mid"), {4, 5});
    chooseType(QStringLiteral("Genre"));
    const QScrollArea *scroll = tags->scrollView();
    for (int width : {900, 420, 250}) {
        window->resize(width + 300, 600);
        // Lets pending layout and resize events arrive before the frames are read.
        QCoreApplication::processEvents();
        // The sizes are taken from the cloud itself, so this test checks only where the buttons
        // are placed, not how large they are.
        QList<QSizeF> sizes;
        for (const VLTagCloudView::Tag &tag : cloud->tags())
            sizes.append(tag.frame.size());
        const int visible = scroll->viewport()->width();
        const VLTagCloudLayout::Flow flow
            = VLTagCloudLayout::flow(sizes, visible, cloud->height(), scroll->viewport()->height());
        // The cloud is as wide as the viewport, so lines wrap instead of running off sideways, and
        // at least as high, so it covers the visible area even with few values.
        EXPECT_EQ(cloud->width(), visible);
        for (int index = 0; index < cloud->tags().size(); ++index)
            EXPECT_EQ(cloud->tags().at(index).frame, flow.frames.at(index)) << width << " " << index;
        EXPECT_GE(cloud->height(), scroll->viewport()->height());
    }
}

TEST_F(TagCloud, AClickOnAValueTurnsItOnAndFiltersTheList)
{
    give("genre", QStringLiteral("Fantasy"), {0, 6});
    give("genre", QStringLiteral("Classic"), {4, 9});
    chooseType(QStringLiteral("Genre"));
    // An item has one genre at most, so there is no choice to offer between matching all values
    // and matching one.
    EXPECT_FALSE(tags->andButton()->isEnabled());
    EXPECT_FALSE(tags->orButton()->isEnabled());

    clickValue(QStringLiteral("Fantasy"));
    EXPECT_TRUE(isOn(QStringLiteral("Fantasy")));
    // A rule is filed under the type's title, an underscore and the value, while the rule itself
    // names the attribute's key: "Genre" in one, "genre" in the other.
    EXPECT_TRUE(tags->qualifierDictionary().contains(QStringLiteral("Genre_Fantasy")));
    const QVariantMap rule = tags->qualifierDictionary().value(QStringLiteral("Genre_Fantasy"));
    EXPECT_EQ(rule.value(QStringLiteral("lhsKey")).toString(), QStringLiteral("genre"));
    EXPECT_EQ(rule.value(QStringLiteral("operator")).toString(), QStringLiteral("is"));
    EXPECT_EQ(rule.value(QStringLiteral("toMany")).toInt(), 0);
    EXPECT_EQ(shownTitles(), (QStringList {"Dune", "The Hobbit"}));

    // Two values of an attribute of one value per item: either will do.
    clickValue(QStringLiteral("Classic"));
    EXPECT_EQ(shownTitles(), (QStringList {"Dune", "Middlemarch", "The Hobbit", "Ulysses"}));

    // A second click turns a value off and takes its rule away. With no rules left the list is
    // empty, not the whole library.
    clickValue(QStringLiteral("Fantasy"));
    clickValue(QStringLiteral("Classic"));
    EXPECT_FALSE(isOn(QStringLiteral("Fantasy")));
    EXPECT_TRUE(tags->qualifierDictionary().isEmpty());
    EXPECT_TRUE(window->displayedOids().isEmpty());
    // The filter's list is the cloud's own: the library neither shows nor saves it.
    EXPECT_FALSE(library.document->itemLists().contains(tags->smartList()));
    EXPECT_FALSE(library.document->managedObjectContext()->insertedObjects().contains(tags->smartList()));

    // A click beside every value changes nothing.
    QTest::mouseClick(cloud, Qt::LeftButton, Qt::NoModifier, QPoint(cloud->width() - 2, cloud->height() - 2));
    EXPECT_TRUE(tags->qualifierDictionary().isEmpty());
}

TEST_F(TagCloud, SeveralValuesOfAListAttributeMeanAllOfThemWithAnd)
{
    // Middlemarch now shares "fantasy" with The Hobbit but lacks "dragons", so the two ways of
    // combining give different results: two titles with Or, one with And.
    item(4)->setKeywords({QStringLiteral("fantasy"), QStringLiteral("classic")});
    library.document->updateMainCaches();
    chooseType(QStringLiteral("Keyword"));
    EXPECT_TRUE(tags->andButton()->isEnabled());
    EXPECT_TRUE(tags->orButton()->isChecked());
    clickValue(QStringLiteral("fantasy"));
    clickValue(QStringLiteral("dragons"));
    EXPECT_EQ(tags->qualifierDictionary().value(QStringLiteral("Keyword_dragons")).value("toMany").toInt(), 1);
    EXPECT_EQ(shownTitles(), (QStringList {"Middlemarch", "The Hobbit"}));

    // The switch filters again at once with the values already chosen; none has to be clicked
    // anew.
    QTest::mouseClick(tags->andButton(), Qt::LeftButton);
    EXPECT_TRUE(tags->andButton()->isChecked());
    EXPECT_FALSE(tags->orButton()->isChecked());
    EXPECT_EQ(shownTitles(), (QStringList {"The Hobbit"}));

    QTest::mouseClick(tags->orButton(), Qt::LeftButton);
    EXPECT_EQ(shownTitles(), (QStringList {"Middlemarch", "The Hobbit"}));
}

TEST_F(TagCloud, ChangingTheTypeForgetsTheChosenValues)
{
    chooseType(QStringLiteral("Keyword"));
    clickValue(QStringLiteral("classic"));
    EXPECT_EQ(shownTitles(), (QStringList {"Middlemarch"}));

    chooseType(QStringLiteral("Author"));
    // The chosen type again keeps it chosen and changes nothing.
    chooseType(QStringLiteral("Author"));
    EXPECT_TRUE(tags->qualifierDictionary().isEmpty());
    chooseType(QStringLiteral("Keyword"));
    EXPECT_FALSE(isOn(QStringLiteral("classic")));
    EXPECT_TRUE(tags->qualifierDictionary().isEmpty());
    EXPECT_TRUE(window->displayedOids().isEmpty());
    // Counts over the whole matrix, empty cells included, to show that choosing a type turned the
    // earlier one off.
    int onCells = 0;
    for (int row = 0; row < tags->tagMatrix()->numberOfRows(); ++row) {
        for (int column = 0; column < tags->tagMatrix()->numberOfColumns(); ++column)
            onCells += tags->tagMatrix()->cellAt(row, column)->isOn() ? 1 : 0;
    }
    EXPECT_EQ(onCells, 1);
}

// The buttons and the rules are separate state. Rebuilding the values turns the buttons off but
// leaves the rule in the dictionary, and refresh() filters by the rules, so the item is still
// found.
TEST_F(TagCloud, RebuildingTheValuesKeepsTheirRules)
{
    chooseType(QStringLiteral("Keyword"));
    clickValue(QStringLiteral("classic"));
    tags->selectTag();
    EXPECT_FALSE(isOn(QStringLiteral("classic")));
    EXPECT_EQ(tags->qualifierDictionary().size(), 1);
    tags->refresh();
    EXPECT_EQ(shownTitles(), (QStringList {"Middlemarch"}));
}

TEST_F(TagCloud, SelectAllAndSelectNoneFromTheContextMenu)
{
    chooseType(QStringLiteral("Keyword"));
    const QList<QAction *> commands = tags->contextMenu()->actions();
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(commands.at(0)->text(), QStringLiteral("Select All"));
    EXPECT_EQ(commands.at(1)->text(), QStringLiteral("Select None"));
    // One value is on beforehand, so Select All must turn values on rather than flip them:
    // "dragons" stays on and all three keywords have a rule.
    clickValue(QStringLiteral("dragons"));
    commands.at(0)->trigger();
    for (const VLTagCloudView::Tag &tag : cloud->tags())
        EXPECT_TRUE(tag.on) << tag.title.toStdString();
    EXPECT_EQ(tags->qualifierDictionary().size(), 3);
    EXPECT_EQ(shownTitles(), (QStringList {"Middlemarch", "The Hobbit"}));
    commands.at(1)->trigger();
    for (const VLTagCloudView::Tag &tag : cloud->tags())
        EXPECT_FALSE(tag.on) << tag.title.toStdString();
    EXPECT_TRUE(tags->qualifierDictionary().isEmpty());
    EXPECT_TRUE(window->displayedOids().isEmpty());
}

TEST_F(TagCloud, RatingValuesAreFiveHeightsWideAndShowTheirStars)
{
    give("rating", 4, {0, 1});
    give("rating", 2, {2});
    // Beyond the five stars a rating can show, to test the limit of the picture.
    give("rating", 9, {3});
    chooseType(QStringLiteral("Rating"));
    QStringList values;
    for (const VLTagCloudView::Tag &tag : cloud->tags())
        values.append(tag.title);
    // Items without a rating hold 0.
    ASSERT_EQ(values, (QStringList {"0", "2", "4", "9"}));
    for (const VLTagCloudView::Tag &tag : cloud->tags()) {
        EXPECT_DOUBLE_EQ(tag.frame.width(), 5 * tag.frame.height()) << tag.title.toStdString();
        ASSERT_FALSE(tag.picture.isNull()) << tag.title.toStdString();
        // The picture takes three quarters of the button's width; one pixel is allowed because
        // images have whole pixels.
        EXPECT_NEAR(tag.picture.deviceIndependentSize().width(), 0.75 * tag.frame.width(), 1);
    }
    // A value beyond five shows five stars.
    const VLTagCloudView::Tag nine = cloud->tags().at(indexOfValue(QStringLiteral("9")));
    // The value's title stays "9" although its picture is the one for 5, scaled to the same width
    // as the button asks for.
    const QImage fiveStars = VLRatingValueTransformer().transformedValue(5).value<QImage>();
    EXPECT_EQ(nine.picture, VLCategory::imageWithWidth(fiveStars, 0.75 * nine.frame.width()));
    clickValue(QStringLiteral("4"));
    EXPECT_EQ(shownTitles(), (QStringList {"The Hobbit", "an Apple a Day"}));
}

// Choosing a list keeps the tag view and the type but drops the rules, and from then on the values
// come from that list's items alone.
TEST_F(TagCloud, AListChosenInTheSidebarGivesItsValuesAndItsItems)
{
    chooseType(QStringLiteral("Keyword"));
    clickValue(QStringLiteral("fantasy"));
    EXPECT_EQ(shownTitles(), (QStringList {"The Hobbit"}));

    // "To Read" holds Dune alone, which has no keyword.
    window->itemListsTableView()->selectRow(2);
    EXPECT_EQ(window->viewMode(), VLLibraryWindow::TagViewMode);
    EXPECT_TRUE(cloud->tags().isEmpty());
    EXPECT_TRUE(tags->qualifierDictionary().isEmpty());
    EXPECT_TRUE(window->displayedOids().isEmpty());

    // "Favourites": The Hobbit (twice) and Middlemarch, and Beloved.
    window->itemListsTableView()->selectRow(1);
    QStringList values;
    for (const VLTagCloudView::Tag &tag : cloud->tags())
        values.append(tag.title);
    // Only which keywords appear matters here, not their order.
    values.sort();
    EXPECT_EQ(values, (QStringList {"classic", "dragons", "fantasy"}));
    clickValue(QStringLiteral("classic"));
    EXPECT_EQ(shownTitles(), (QStringList {"Middlemarch"}));
}

// Leaving and returning keeps the type but drops the chosen values, and gives the keyboard focus
// to the matrix of types.
TEST_F(TagCloud, EnteringTheTagViewStartsWithNothingChosen)
{
    chooseType(QStringLiteral("Keyword"));
    clickValue(QStringLiteral("fantasy"));
    window->toggleViewToSegment(VLLibraryWindow::ListViewMode);
    window->toggleViewToSegment(VLLibraryWindow::TagViewMode);
    EXPECT_EQ(tags->selectedTag(), QStringLiteral("Keyword"));
    EXPECT_FALSE(isOn(QStringLiteral("fantasy")));
    EXPECT_TRUE(window->displayedOids().isEmpty());
    EXPECT_TRUE(tags->tagMatrix()->hasFocus());
}

// The title's pixels: the one farthest in lightness from the middle of its button, where the fill
// has its middle shade.
int titleLightness(const QImage &image, const VLTagCloudView::Tag &tag, bool wantLight)
{
    // The searched area is a band around the button's middle, a pixel short of the title at either
    // end and two thirds of the ascent high, to stay clear of the button's edges. With an ascent
    // of 15 and a centre at 20 it runs from 15 to 25. Frames are used as pixel positions, so the
    // image needs one pixel per unit.
    const QFontMetricsF metrics(tag.font);
    const QRectF title(tag.frame.center().x() - metrics.horizontalAdvance(tag.title) / 2 + 1,
        tag.frame.center().y() - metrics.ascent() / 3, metrics.horizontalAdvance(tag.title) - 2,
        2 * metrics.ascent() / 3);
    // Starts at the far end of the 0 to 255 scale, so the first pixel read replaces it or equals
    // it.
    int result = wantLight ? 0 : 255;
    // Keeps pixel() within the image if the band reaches past its edge.
    const QRect pixels = title.toAlignedRect().intersected(image.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const int lightness = QColor(image.pixel(x, y)).lightness();
            result = wantLight ? std::max(result, lightness) : std::min(result, lightness);
        }
    }
    return result;
}

TEST_F(TagCloud, TitlesAreDrawnInTheColoursOfTheLook)
{
    chooseType(QStringLiteral("Keyword"));
    clickValue(QStringLiteral("fantasy"));
    // Copied after the click, so the frames and fonts are those of the buttons as grabbed below.
    const VLTagCloudView::Tag on = cloud->tags().at(indexOfValue(QStringLiteral("fantasy")));
    const VLTagCloudView::Tag off = cloud->tags().at(indexOfValue(QStringLiteral("classic")));
    struct Case
    {
        VLTest::ForcedLook::Look look;
        QColor onColour, offColour;
    };
    const Case cases[] = {
        {VLTest::ForcedLook::Light, Qt::white, QColor::fromRgbF(0, 0, 0, 0.8f)},
        {VLTest::ForcedLook::Dark, Qt::black, QColor::fromRgbF(1, 1, 1, 0.8f)},
    };
    for (const Case &c : cases) {
        // Must live until the end of the pass, as both the colours and the grabbed image depend on
        // the look in force.
        const VLTest::ForcedLook look(c.look);
        EXPECT_EQ(VLTagCloudView::titleColor(true), c.onColour) << VLTest::ForcedLook::name(c.look);
        // Compared as 8-bit values, so that rounding of the 0.8 opacity in QColor's finer
        // components does not count.
        EXPECT_EQ(VLTagCloudView::titleColor(false).rgba(), c.offColour.rgba()) << VLTest::ForcedLook::name(c.look);
        const QImage image = cloud->grab().toImage();
        const bool light = c.look == VLTest::ForcedLook::Light;
        // Light: white on the dark pressed fill, black (a little see-through) on the pale one.
        if (light) {
            // The limits are looser for values that are off, whose titles are drawn at 0.8 opacity
            // and let a fifth of the fill through. Black over even a white fill comes to about 51,
            // below 70; white over even a black fill comes to about 204, above 190. The opaque
            // titles must come close to pure white or black.
            EXPECT_GE(titleLightness(image, on, true), 245);
            EXPECT_LE(titleLightness(image, off, false), 70);
        } else {
            EXPECT_LE(titleLightness(image, on, false), 10);
            EXPECT_GE(titleLightness(image, off, true), 190);
        }
    }
}

} // namespace
