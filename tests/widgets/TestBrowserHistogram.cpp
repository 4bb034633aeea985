/*
 * Checks the outline that VLBrowserHistogram computes from a list of counts, as pure geometry
 * without a widget. An outline is a run of points between two corners on the base line, plus an
 * optional marker for the selected value. The expected heights come from a separate logarithmic
 * formula here, and most cases share one strip of 200 by 20. The tests go from flat outlines
 * through one point per value to several values averaged into a pixel, where a value may be split
 * between two neighbours.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

#include "widgets/VLBrowserHistogram.h"

namespace {

// The height a count rises to in a strip of the given height, as the histogram scales it.
double height(qint64 count, qint64 max, double stripHeight)
{
    // Adding 1 maps a count of 0 to height 0, and the largest count reaches stripHeight - 1. For 4
    // of 9 in a strip 20 high this is ln 5 * 19 / ln 10, about 13.3. The largest count must be
    // above 0, or the divisor is ln 1 = 0.
    return std::log(double(count) + 1) * (stripHeight - 1) / std::log(double(max) + 1);
}

std::vector<qint64> counting(qint64 n)
{
    std::vector<qint64> counts(n);
    // Starts at 1, so counts[i] is i + 1; the expected sums below rely on this shift.
    std::iota(counts.begin(), counts.end(), 1);
    return counts;
}

const QRectF strip(10, 30, 200, 20); // its bottom edge is y = 50
constexpr double base = 50;

TEST(BrowserHistogram, OutlineStartsAndEndsOnTheBaseLine)
{
    struct Case
    {
        const char *name;
        std::vector<qint64> counts;
        qint64 max;
        bool isBoolean;
        qint64 selected;
        // Leaves out the two corners, so a flat outline has 0 here although it holds two points.
        qsizetype points; // between the two corners
        bool marked;
    };
    const Case cases[] = {
        {"empty: flat, no marker", {}, 5, false, -1, 0, false},
        {"empty with a selection", {}, 5, false, 0, 0, false},
        {"boolean with one count: flat", {4}, 4, true, 0, 0, false},
        {"boolean: two peaks and the middle", {4, 9}, 9, true, -1, 3, false},
        {"max 0: flat", {0, 0, 0}, 0, false, 1, 0, false},
        {"negative max: flat", {3, 2}, -1, false, 1, 0, false},
        {"one point per value", {1, 2, 3}, 3, false, 2, 3, true},
        {"1,000 in 200 px", counting(1000), 1000, false, 17, 200, true},
        {"700 in 200 px", counting(700), 700, false, -1, 200, false},
    };
    for (const Case &c : cases) {
        const auto outline = VLBrowserHistogram::outline(c.counts, c.max, c.isBoolean, c.selected, strip);
        // Stops the test before first() and last() would be called on an empty list.
        ASSERT_GE(outline.points.size(), 2) << c.name;
        EXPECT_EQ(outline.points.first(), QPointF(10, base)) << c.name;
        EXPECT_EQ(outline.points.last(), QPointF(210, base)) << c.name;
        EXPECT_EQ(outline.points.size() - 2, c.points) << c.name;
        EXPECT_EQ(outline.marker.has_value(), c.marked) << c.name;
        // The small enlargement lets points on the right and bottom edges pass despite rounding.
        for (const QPointF &point : outline.points)
            EXPECT_TRUE(QRectF(strip).adjusted(0, 0, 0.001, 0.001).contains(point)) << c.name << " leaves the strip";
    }
}

TEST(BrowserHistogram, BooleanPeaksLieAtAQuarterAndThreeQuartersWithTheMarkerOnTheSelectedOne)
{
    for (qint64 selected : {0, 1}) {
        const auto outline = VLBrowserHistogram::outline(std::vector<qint64> {4, 9}, 9, true, selected, strip);
        ASSERT_EQ(outline.points.size(), 5);
        // A quarter of 200 is 50, plus the strip's left edge at 10; the second peak is at 10 + 150
        // = 160, and the outline returns to the base line between them at 110.
        EXPECT_NEAR(outline.points[1].x(), 60, 1e-9);
        EXPECT_NEAR(outline.points[1].y(), base - height(4, 9, 20), 1e-9);
        EXPECT_EQ(outline.points[2], QPointF(110, base));
        EXPECT_NEAR(outline.points[3].x(), 160, 1e-9);
        EXPECT_NEAR(outline.points[3].y(), base - 19, 1e-9); // the largest count reaches the top
        ASSERT_TRUE(outline.marker);
        // The points are corner, peak, middle, peak, corner, so the peaks have the indices 1 and
        // 3.
        EXPECT_EQ(*outline.marker, outline.points[1 + 2 * selected]);
    }
}

TEST(BrowserHistogram, FewerValuesThanPixelsGiveOnePointPerValueAndMarkTheSelectedOne)
{
    const std::vector<qint64> counts {0, 3, 7, 1};
    const auto outline = VLBrowserHistogram::outline(counts, 7, false, 2, strip);
    ASSERT_EQ(outline.points.size(), 6);
    for (int i = 0; i < 4; ++i) {
        // Four values share 200 pixels, so the points stand 50 apart at 10, 60, 110 and 160, each
        // at the left end of its share. Index 0 is the corner, hence i + 1.
        EXPECT_NEAR(outline.points[i + 1].x(), 10 + 50 * i, 1e-9) << i;
        EXPECT_NEAR(outline.points[i + 1].y(), base - height(counts[i], 7, 20), 1e-9) << i;
    }
    ASSERT_TRUE(outline.marker);
    EXPECT_EQ(*outline.marker, outline.points[3]);
}

TEST(BrowserHistogram, ThousandValuesInTwoHundredPixelsAverageFiveEach)
{
    const std::vector<qint64> counts = counting(1000);
    const auto outline = VLBrowserHistogram::outline(counts, 1000, false, 12, strip);
    ASSERT_EQ(outline.points.size(), 202);
    for (int p = 0; p < 200; ++p) {
        double sum = 0;
        // 1000 / 200 gives five values to a pixel, so point p averages values 5p to 5p + 4. The
        // heights are averaged after the logarithm, not the counts before it.
        for (int i = 5 * p; i < 5 * p + 5; ++i)
            sum += height(counts[i], 1000, 20);
        EXPECT_NEAR(outline.points[p + 1].x(), 10 + p, 1e-9) << p;
        EXPECT_NEAR(outline.points[p + 1].y(), base - sum / 5, 1e-9) << p;
    }
    // Value 12 is the third of point 2: the marker holds the sum of values 10 to 12 so far.
    ASSERT_TRUE(outline.marker);
    // Values 10 to 12 hold the counts 11 to 13. The sum is divided by the full 5 although three
    // values are in it, so the marker lies on or below its finished point. Its x is 10 + 12 / 5 in
    // whole pixels, which is 12.
    const double partial = height(11, 1000, 20) + height(12, 1000, 20) + height(13, 1000, 20);
    EXPECT_NEAR(outline.marker->x(), 12, 1e-9);
    EXPECT_NEAR(outline.marker->y(), base - partial / 5, 1e-9);
}

TEST(BrowserHistogram, FiveHundredValuesInTwoHundredPixelsShareTheValueAtTheBorder)
{
    const std::vector<qint64> counts = counting(500);
    const auto v = [&](int i) { return height(counts[i], 500, 20); };
    const auto outline = VLBrowserHistogram::outline(counts, 500, false, 2, strip);
    ASSERT_EQ(outline.points.size(), 202);
    // 500 / 200 makes 2.5 values to a pixel, so value 2 counts half in the first point and half in
    // the second. Both sums are divided by 2.5, the total weight.
    EXPECT_NEAR(outline.points[1].y(), base - (v(0) + v(1) + 0.5 * v(2)) / 2.5, 1e-9);
    EXPECT_NEAR(outline.points[2].y(), base - (0.5 * v(2) + v(3) + v(4)) / 2.5, 1e-9);
    EXPECT_NEAR(outline.points[2].x(), 11, 1e-9);
    // The selected value 2 ends the first point, which is where the marker lies.
    ASSERT_TRUE(outline.marker);
    EXPECT_EQ(*outline.marker, outline.points[1]);
}

TEST(BrowserHistogram, UnevenAveragingNeitherAddsNorDropsAPoint)
{
    struct Case
    {
        qint64 values;
        double width;
    };
    // Ratios that do not divide evenly, such as 700 / 300 = 2.33 and 299 / 7 = 42.7, where
    // rounding errors that add up could create or lose a point at the end.
    const Case cases[] = {{700, 300}, {1000, 300}, {100000, 333}, {301, 300}, {299, 7}};
    for (const Case &c : cases) {
        const auto outline
            = VLBrowserHistogram::outline(counting(c.values), c.values, false, c.values - 1, QRectF(0, 0, c.width, 20));
        EXPECT_EQ(outline.points.size() - 2, qsizetype(c.width)) << c.values << " in " << c.width;
        ASSERT_TRUE(outline.marker) << c.values << " in " << c.width;
        // The last value is selected, so the marker must land in the last pixel column, at width -
        // 1.
        EXPECT_NEAR(outline.marker->x(), c.width - 1, 1e-9) << c.values << " in " << c.width;
        EXPECT_NEAR(outline.points[qsizetype(c.width)].x(), c.width - 1, 1e-9);
    }
}

TEST(BrowserHistogram, CountsAboveTheLargestStayInsideTheStrip)
{
    // The count of 50 exceeds the stated largest of 5 and is held at 19 above the base, y = 50 -
    // 19 = 31. The negative count is held at the base line, where its logarithm would otherwise be
    // undefined.
    const auto outline = VLBrowserHistogram::outline(std::vector<qint64> {50, -3}, 5, false, -1, strip);
    ASSERT_EQ(outline.points.size(), 4);
    EXPECT_NEAR(outline.points[1].y(), 31, 1e-9);
    EXPECT_NEAR(outline.points[2].y(), base, 1e-9);
}

} // namespace
