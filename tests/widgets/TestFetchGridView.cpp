/*
 * Checks the grid that shows, for each site (a column) and attribute (a row), whether a value was
 * found. Attribute keys pass through a delegate that supplies labels, the labels decide the row
 * order, and result maps then mark the column named by their "order" entry. The first tests read
 * the states through the grid's accessors; the later ones grab the painted grid and compare pixels
 * with colours and positions worked out by hand. Marking works before start(), but the squares are
 * painted only after it.
 */
#include <QImage>
#include <QMap>
#include <cmath>
#include <gtest/gtest.h>

#include "ForcedLook.h"
#include "PixelSamples.h"
#include "widgets/VLFetchGridView.h"
#include "widgets/VLFetchGridViewDelegate.h"
#include "widgets/VLNamedColors.h"

namespace {

using VLTest::ForcedLook;
using State = VLFetchGridView::State;

// A library that answers display keys from a table and has none for other keys.
class FakeLibrary : public VLFetchGridViewDelegate
{
public:
    explicit FakeLibrary(const QMap<QString, QString> &displayKeys)
        : m_displayKeys(displayKeys)
    {
    }

    std::optional<QString> displayAttributeKeyForKey(const QString &key) override
    {
        // Noted before the lookup, so keys without a label are counted too.
        asked.append(key);
        if (!m_displayKeys.contains(key))
            return std::nullopt;
        return m_displayKeys.value(key);
    }

    QStringList asked;

private:
    QMap<QString, QString> m_displayKeys;
};

QVariantMap result(const QStringList &keys, const QVariant &order)
{
    QVariantMap map;
    // The marking tests depend on which keys are present, so one text serves for all of them.
    for (const QString &key : keys)
        map.insert(key, QStringLiteral("value"));
    // An invalid variant leaves the entry out altogether, which is how a test asks for a result
    // without an order.
    if (order.isValid())
        map.insert(QStringLiteral("order"), order);
    return map;
}

// The grid as an owner sets it up: rows for "genre", "image" and "title" (in that order, as their
// labels sort), sites A to D, started.
class FetchGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table has "cover" but no "image", so the image row gets its label only if the grid
        // asks for the one in place of the other. The library ends with SetUp, so the grid may use
        // it only during handleAttributeArray.
        FakeLibrary library({{QStringLiteral("title"), QStringLiteral("Title")},
            {QStringLiteral("cover"), QStringLiteral("Cover")}, {QStringLiteral("genre"), QStringLiteral("genre")}});
        grid.handleAttributeArray(
            {QStringLiteral("title"), QStringLiteral("image"), QStringLiteral("genre")}, &library);
        grid.handleFetchers({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
        // The number of rows is set apart from the keys; the number of columns comes from the list
        // of sites.
        grid.setRows(3);
        grid.reset();
        grid.start();
    }

    // The states of one column, top row first.
    QList<State> column(quint64 c) const
    {
        // Reads as many rows as the grid has, so a comparison with a list also checks the row
        // count.
        QList<State> states;
        for (quint64 row = 0; row < grid.rows(); ++row)
            states.append(grid.cellState(row, c));
        return states;
    }

    VLFetchGridView grid;
};

TEST_F(FetchGrid, RowsFollowTheLabelsCaseInsensitivelyAndImageIsLabelledAsCover)
{
    // Case-sensitively "Cover" and "Title" would both come before "genre".
    EXPECT_EQ(grid.attributeArray(),
        (QStringList {QStringLiteral("image"), QStringLiteral("genre"), QStringLiteral("title")}));
    EXPECT_EQ(grid.attributeToDisplayNameDictionary().value(QStringLiteral("image")), QStringLiteral("Cover"));
    EXPECT_EQ(grid.fetcherArray().size(), 4);
    EXPECT_EQ(grid.cols(), 4u);
    EXPECT_EQ(grid.rows(), 3u);
}

TEST(FetchGridRows, KeysWithoutADisplayKeyGetNoRowAndEqualLabelsGiveOneRowForTheLaterKey)
{
    FakeLibrary library({{QStringLiteral("datePublished"), QStringLiteral("date")},
        {QStringLiteral("dateReleased"), QStringLiteral("date")}, {QStringLiteral("title"), QStringLiteral("title")}});
    // Two keys share the label "date", and the later one, dateReleased, takes the row. "unknown"
    // has no label and gets none, so four keys leave two rows.
    VLFetchGridView grid;
    grid.setRows(5);
    grid.handleAttributeArray({QStringLiteral("datePublished"), QStringLiteral("unknown"), QStringLiteral("title"),
                                  QStringLiteral("dateReleased")},
        &library);
    EXPECT_EQ(grid.attributeArray(), (QStringList {QStringLiteral("dateReleased"), QStringLiteral("title")}));
    // All four keys were put to the library, the refused one included.
    EXPECT_EQ(library.asked.size(), 4);
    EXPECT_FALSE(grid.attributeToDisplayNameDictionary().contains(QStringLiteral("unknown")));
    // Dropping keys does not shrink the grid: it keeps the rows it was told to have.
    EXPECT_EQ(grid.rows(), 5u);

    // An owner that answers nothing, or no owner, gives no rows.
    VLFetchGridViewDelegate silent;
    grid.handleAttributeArray({QStringLiteral("title")}, &silent);
    EXPECT_TRUE(grid.attributeArray().isEmpty());
    grid.handleAttributeArray({QStringLiteral("title")}, nullptr);
    EXPECT_TRUE(grid.attributeArray().isEmpty());
}

TEST_F(FetchGrid, AResultMarksItsColumnAndItsHeader)
{
    grid.handleFetchDictionary(result({QStringLiteral("title")}, 2));
    // "title" is the third row. The other two squares of the column turn to not found at once,
    // because the site has now answered without them.
    EXPECT_EQ(column(2), (QList<State> {State::NotFound, State::NotFound, State::Found}));
    EXPECT_EQ(grid.headerState(2), State::Found);
    for (quint64 other : {0, 1, 3}) {
        EXPECT_EQ(column(other), (QList<State> {State::Pending, State::Pending, State::Pending})) << other;
        EXPECT_EQ(grid.headerState(other), State::Pending) << other;
    }

    // A later result for the column marks further squares found; the rest stay not found.
    grid.handleFetchDictionary(result({QStringLiteral("image")}, 2));
    // "title" keeps its mark although the second result lacks it: a later result can add finds but
    // does not take one back.
    EXPECT_EQ(column(2), (QList<State> {State::Found, State::NotFound, State::Found}));
}

TEST_F(FetchGrid, AResultWithoutRowsOrWithoutOrder)
{
    struct Case
    {
        const char *label;
        QVariantMap result;
        quint64 column;
        QList<State> states;
        State header;
    };
    const Case cases[] = {
        {"no row among its keys", result({QStringLiteral("publisher")}, 1), 1,
            {State::NotFound, State::NotFound, State::NotFound}, State::NotFound},
        {"no order counts as column 0", result({QStringLiteral("genre")}, QVariant()), 0,
            {State::NotFound, State::Found, State::NotFound}, State::Found},
        {"order as text", result({QStringLiteral("genre")}, QStringLiteral("3")), 3,
            {State::NotFound, State::Found, State::NotFound}, State::Found},
    };
    for (const Case &c : cases) {
        // Returns all squares to pending between cases. It also undoes the start, which shows that
        // results are recorded in a grid that is not running.
        grid.reset();
        grid.handleFetchDictionary(c.result);
        EXPECT_EQ(column(c.column), c.states) << c.label;
        EXPECT_EQ(grid.headerState(c.column), c.header) << c.label;
    }
}

TEST_F(FetchGrid, FinishTurnsWhatIsPendingNotFound)
{
    grid.handleFetchDictionary(result({QStringLiteral("title")}, 1));
    grid.finish();
    // Finishing is not the opposite of starting: the grid counts as started until reset(), so its
    // squares stay visible.
    EXPECT_TRUE(grid.hasStarted());
    // Only pending squares change, so the find in this column and its header survive.
    EXPECT_EQ(column(1), (QList<State> {State::NotFound, State::NotFound, State::Found}));
    EXPECT_EQ(grid.headerState(1), State::Found);
    for (quint64 other : {0, 2, 3}) {
        EXPECT_EQ(column(other), (QList<State> {State::NotFound, State::NotFound, State::NotFound})) << other;
        EXPECT_EQ(grid.headerState(other), State::NotFound) << other;
    }

    grid.reset();
    EXPECT_FALSE(grid.hasStarted());
    EXPECT_EQ(column(1), (QList<State> {State::Pending, State::Pending, State::Pending}));
    EXPECT_EQ(grid.headerState(1), State::Pending);
}

TEST_F(FetchGrid, ResultsOutsideTheGridChangeNothing)
{
    // With columns 0 to 3, 4 is the first one outside. Columns are unsigned, so -1 would become a
    // huge number if it were converted without a check.
    for (const QVariant &order : {QVariant(57), QVariant(4), QVariant(-1)}) {
        grid.handleFetchDictionary(result({QStringLiteral("title"), QStringLiteral("genre")}, order));
        for (quint64 c = 0; c < grid.cols(); ++c) {
            EXPECT_EQ(column(c), (QList<State> {State::Pending, State::Pending, State::Pending})) << order.toInt();
            EXPECT_EQ(grid.headerState(c), State::Pending) << order.toInt();
        }
    }
    // Asking about a square outside the grid is allowed and answers pending.
    EXPECT_EQ(grid.headerState(57), State::Pending);
    EXPECT_EQ(grid.cellState(0, 57), State::Pending);
}

TEST_F(FetchGrid, KeysPastTheRowsAreIgnored)
{
    // Three attribute keys, two rows: "title", the third key, has no square.
    grid.setRows(2);
    // The site did answer, so its column leaves the pending state, but a find without a square
    // does not count for the header either.
    grid.handleFetchDictionary(result({QStringLiteral("title")}, 0));
    EXPECT_EQ(column(0), (QList<State> {State::NotFound, State::NotFound}));
    EXPECT_EQ(grid.headerState(0), State::NotFound);
    EXPECT_EQ(grid.cellState(2, 0), State::Pending);
}

TEST(FetchGridSize, WithoutColumnsNothingIsMarkedAndCountsStopAtTheMaximum)
{
    VLFetchGridView grid;
    grid.resize(100, 60);
    FakeLibrary library({{QStringLiteral("title"), QStringLiteral("title")}});
    grid.handleAttributeArray({QStringLiteral("title")}, &library);
    grid.setRows(1);
    // An empty list of sites gives zero columns. Marking, finishing and painting must all cope
    // with that, including any division by the number of columns.
    grid.handleFetchers({});
    grid.start();
    grid.handleFetchDictionary(result({QStringLiteral("title")}, 0));
    grid.finish();
    EXPECT_EQ(grid.cols(), 0u);
    EXPECT_EQ(grid.cellState(0, 0), State::Pending);
    EXPECT_FALSE(grid.grab().toImage().isNull());

    // Larger counts are cut to the maximum and not refused.
    grid.setRows(1000);
    grid.setCols(1000);
    EXPECT_EQ(grid.rows(), VLFetchGridView::maximumSize);
    EXPECT_EQ(grid.cols(), VLFetchGridView::maximumSize);
    grid.handleFetchDictionary(result({QStringLiteral("title")}, 39));
    EXPECT_EQ(grid.cellState(0, 39), State::Found);
    // Squares outside the grid answer pending, so not found here proves that the square at row 39,
    // column 39 exists. It has no key behind it and is still marked with its column.
    EXPECT_EQ(grid.cellState(39, 39), State::NotFound);
}

// The background's colour at a pixel row: the first colour at the bottom of the rectangle inset by
// one pixel vertically, the second at its top, at an alpha over the window.
QColor backgroundAt(int y, int height, qreal alpha, const QColor &window)
{
    const QColor bottom(198, 220, 188);
    const QColor top(255, 255, 231);
    // The share of the top colour at the pixel's centre. For row 30 of 60 it is (59 - 30.5) / 58,
    // about 0.49, which puts red at 198 + 0.49 * 57, about 226.
    const qreal t = ((height - 1) - (y + 0.5)) / (height - 2);
    const auto channel = [t](int from, int to) { return (from + t * (to - from)) / 255.0; };
    const QColor fill = QColor::fromRgbF(float(channel(bottom.red(), top.red())),
        float(channel(bottom.green(), top.green())), float(channel(bottom.blue(), top.blue())));
    return VLTest::over(fill, alpha, window);
}

// Grabs the grid at 100 x 60 with four rows and three columns: squares 30 wide and 13 high, the
// first at (4, 4), each 31 across and 14 down from the one before.
QImage grabbed(VLFetchGridView &grid)
{
    grid.resize(100, 60);
    return grid.grab().toImage();
}

QPoint squareCentre(int row, int column)
{
    // Half of 30 x 13 added to the square's corner: row 1, column 1 gives (50, 24).
    return QPoint(4 + 31 * column + 15, 4 + 14 * row + 6);
}

class FetchGridPixels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Labels equal to their keys keep the rows in the order a, b, c, d, so a key's row is its
        // place in the alphabet.
        FakeLibrary library({{QStringLiteral("a"), QStringLiteral("a")}, {QStringLiteral("b"), QStringLiteral("b")},
            {QStringLiteral("c"), QStringLiteral("c")}, {QStringLiteral("d"), QStringLiteral("d")}});
        grid.handleAttributeArray(
            {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}, &library);
        grid.handleFetchers({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        grid.setRows(4);
        // Left unstarted on purpose; the tests that need squares call start() themselves.
        grid.reset();
    }

    VLFetchGridView grid;
};

TEST_F(FetchGridPixels, BeforeTheStartOnlyTheDimBackgroundAndADashedBorder)
{
    // States set before the start do not show.
    grid.handleFetchDictionary(result({QStringLiteral("a")}, 0));
    const QColor gray = VLNamedColors::color(VLNamedColors::Name::Gray);
    for (ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark}) {
        const ForcedLook forced(look);
        const std::string label = ForcedLook::name(look);
        const QColor window = QApplication::palette().color(QPalette::Window);
        const QImage image = grabbed(grid);
        for (int row = 0; row < 4; ++row) {
            for (int c = 0; c < 3; ++c) {
                const QPoint centre = squareCentre(row, c);
                // The centres of the squares to come show the background alone, at 0.3 of its
                // strength.
                VLTest::expectPixel(image, centre.x(), centre.y(), backgroundAt(centre.y(), 60, 0.3, window), label);
            }
        }
        // The top edge of the border: dashes of the grey at 0.3 with gaps of the window between them;
        // the round ends of the dashes leave one pixel of each gap of three.
        int dashes = 0;
        int gaps = 0;
        // Row 0 lies outside the inset background, so between the dashes the bare window shows.
        // The range stays clear of the corners.
        for (int x = 20; x < 80; ++x) {
            const QColor pixel = image.pixelColor(x, 0);
            dashes += VLTest::isNear(pixel, VLTest::over(gray, 0.3, window), 8) ? 1 : 0;
            gaps += VLTest::isNear(pixel, window, 8) ? 1 : 0;
        }
        // Counts stand in for exact dash positions, and pixels where a dash blends into a gap may
        // fall in neither.
        EXPECT_GT(dashes, 10) << label;
        EXPECT_GE(gaps, 5) << label;
    }
}

TEST_F(FetchGridPixels, OnceStartedSquaresShowTheirStatesInsideASolidBorder)
{
    grid.start();
    // Column 1 gets a find in row 1 and not found elsewhere, while column 0 stays pending, so one
    // image holds all three states.
    grid.handleFetchDictionary(result({QStringLiteral("b")}, 1));
    const QColor lightGray = VLNamedColors::color(VLNamedColors::Name::LightGray);
    const QColor darkGray = VLNamedColors::color(VLNamedColors::Name::DarkGray);
    const QColor gray = VLNamedColors::color(VLNamedColors::Name::Gray);
    for (ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark}) {
        const ForcedLook forced(look);
        const std::string label = ForcedLook::name(look);
        const QColor window = QApplication::palette().color(QPalette::Window);
        const QImage image = grabbed(grid);
        for (int row = 0; row < 4; ++row) {
            const QPoint centre = squareCentre(row, 1);
            // The light grey is only a quarter opaque here, so the expected colour changes with
            // the row as the background behind it does. Found and pending squares are opaque and
            // need no mixing.
            const QColor notFound = VLTest::over(lightGray, 0.25, backgroundAt(centre.y(), 60, 1, window));
            VLTest::expectPixel(image, centre.x(), centre.y(), row == 1 ? darkGray : notFound, label);
            const QPoint pending = squareCentre(row, 0);
            VLTest::expectPixel(image, pending.x(), pending.y(), lightGray, label);
        }
        // With the border solid, every pixel of the stretch must be grey; a dashed one would fail
        // at its first gap.
        for (int x = 20; x < 80; ++x)
            VLTest::expectPixel(image, x, 0, gray, label, 8);
    }
}

TEST_F(FetchGridPixels, ThreeColumnsInAHundredPixelsAreThirtyWideFromAMarginOfOne)
{
    // No results are handed in, so all squares are pending and share one opaque colour that is
    // easy to trace.
    grid.start();
    const QImage image = grabbed(grid);
    const QColor lightGray = VLNamedColors::color(VLNamedColors::Name::LightGray);
    // The runs of square pixels along the middle of the top row, and down the first column.
    const auto runs = [&](bool across) {
        QList<QPair<int, int>> found;
        const int length = across ? image.width() : image.height();
        int first = -1;
        // Runs one step past the last pixel, where nothing counts as a square, so that a run
        // touching the edge is closed and recorded too. The test on i comes first to keep
        // pixelColor inside the image.
        for (int i = 0; i <= length; ++i) {
            const bool inSquare
                = i < length && VLTest::isNear(image.pixelColor(across ? i : 19, across ? 10 : i), lightGray, 2);
            if (inSquare && first < 0)
                first = i;
            if (!inSquare && first >= 0) {
                found.append({first, i - 1});
                first = -1;
            }
        }
        return found;
    };
    // Three squares of 30 and two gaps of 1 take 92 pixels: from 4 to 95.
    EXPECT_EQ(runs(true), (QList<QPair<int, int>> {{4, 33}, {35, 64}, {66, 95}}));
    // Row 0 at the top; 13 high with rows one pixel apart. Laid out from the bottom, the lowest row
    // reaches the border, which is drawn over its last pixel row.
    EXPECT_EQ(runs(false), (QList<QPair<int, int>> {{4, 16}, {18, 30}, {32, 44}, {46, 57}}));
}

TEST_F(FetchGridPixels, NoSquaresWhenTheyWouldBeUnderAPixel)
{
    // 40 columns in 50 pixels leave squares 0 wide.
    QStringList sites;
    for (int i = 0; i < 40; ++i)
        sites.append(QString::number(i));
    grid.handleFetchers(sites);
    // Started, so squares would show if they had any width, and the background is at full
    // strength.
    grid.start();
    grid.resize(50, 60);
    const QImage image = grid.grab().toImage();
    const QColor window = QApplication::palette().color(QPalette::Window);
    // Row 30 is crossed from column 5 to 44, and a square in any of the 40 columns would break the
    // plain background.
    for (int x = 5; x < 45; ++x)
        VLTest::expectPixel(image, x, 30, backgroundAt(30, 60, 1, window), "column");
}

} // namespace
