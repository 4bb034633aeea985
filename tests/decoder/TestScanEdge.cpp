#include "scan/decoder/VLDecoderMath.h"
#include "scan/decoder/VLLineSegment.h"
#include "scan/decoder/VLRectangle.h"
#include "scan/decoder/VLScanEdge.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

struct RunAt
{
    int64_t x;
    int64_t y;
    int64_t width = 30;
};

// A row edge (angle 90) whose runs start at the given pixels.
std::unique_ptr<VLScanEdge> rowEdge(const std::vector<RunAt> &runs, bool starting = true)
{
    auto edge = std::make_unique<VLScanEdge>(
        90, starting ? 20 : 41, VLRectangle(runs[0].x, runs[0].y, runs[0].width, 1), starting, 9.5, 7, 128);
    for (std::size_t i = 1; i < runs.size(); ++i)
        edge->handleRectangle(VLRectangle(runs[i].x, runs[i].y, runs[i].width, 1));
    return edge;
}

std::vector<RunAt> column(int64_t x, int64_t firstRow, int64_t lastRow, double slope = 0, int64_t width = 30)
{
    std::vector<RunAt> runs;
    for (int64_t y = firstRow; y <= lastRow; ++y)
        runs.push_back({x + int64_t(slope * double(y - firstRow)), y, width});
    return runs;
}

TEST(ScanEdge, SumsFollowTheEdgePointsOfItsRuns)
{
    const auto start = rowEdge({{40, 10}, {41, 11}});
    EXPECT_EQ(start->sumWidth(), 81);
    EXPECT_EQ(start->sumHeight(), 21);
    EXPECT_EQ(start->sumArea(), 40 * 10 + 41 * 11);
    EXPECT_EQ(start->sumWidthSquared(), 40 * 40 + 41 * 41);
    EXPECT_EQ(start->sumHeightSquared(), 100 + 121);
    EXPECT_EQ(start->sumLongDimension(), 60);
    EXPECT_EQ(start->averageLongDimension(), 30);
    // An ending edge counts the last pixel of its runs.
    const auto end = rowEdge({{40, 10}}, false);
    EXPECT_EQ(end->sumWidth(), 69);
    start->reset();
    EXPECT_TRUE(start->rectangleScans().empty());
    EXPECT_EQ(start->storedAverageLongDimension(), 30);
}

TEST(ScanEdge, FewerThanThreeRunsNeverFit)
{
    EXPECT_FALSE(rowEdge(column(40, 10, 11))->isValidWithValidatorIndex(1));
    const auto upright = rowEdge(column(40, 10, 12));
    ASSERT_TRUE(upright->isValidWithValidatorIndex(1));
    // All points share one x: slope 0 and a vertical segment without width.
    EXPECT_EQ(upright->slope(), 0);
    EXPECT_EQ(upright->intercept(), 40);
    EXPECT_EQ(upright->lineSegment()->p1(), QPointF(40, 10));
    EXPECT_EQ(upright->lineSegment()->p2(), QPointF(40, 12));
    EXPECT_EQ(upright->lineSegmentBounds(), VLRectangle(40, 10, 0, 2));
}

TEST(ScanEdge, StrayRunsAreDroppedOneAtATimeUntilTheRestLieWithinAQuarterRun)
{
    // a = 30, so residuals up to 7 stay.
    const auto straying = rowEdge({{40, 10}, {40, 11}, {52, 12}, {40, 13}, {40, 14}});
    ASSERT_TRUE(straying->isValidWithValidatorIndex(1));
    EXPECT_EQ(straying->rectangleScans().size(), 4u);
    EXPECT_EQ(straying->sumLongDimension(), 120);
    EXPECT_EQ(straying->sumWidth(), 160);
    EXPECT_DOUBLE_EQ(straying->intercept(), 40);
    const auto near = rowEdge({{40, 10}, {40, 11}, {46, 12}, {40, 13}, {40, 14}});
    ASSERT_TRUE(near->isValidWithValidatorIndex(1));
    EXPECT_EQ(near->rectangleScans().size(), 5u);
    // Scattered runs are trimmed until fewer than 3 remain.
    EXPECT_FALSE(rowEdge({{40, 10}, {60, 11}, {40, 12}, {60, 13}})->isValidWithValidatorIndex(1));
}

TEST(ScanEdge, RunsOfOneScanLineLeaveNoLineToFit)
{
    const auto sameRow = rowEdge({{40, 10}, {41, 10}, {42, 10}});
    EXPECT_FALSE(sameRow->isValidWithValidatorIndex(1));
    EXPECT_FALSE(sameRow->lineSegment().has_value());
    EXPECT_FALSE(rowEdge({{40, 10}, {41, 10}})->doesIntersectRectangle(VLRectangle(41, 10, 30, 1)));
}

TEST(ScanEdge, ASecondRunMustOverlapAndLieWithinHalfARunAcross)
{
    struct Row
    {
        const char *name;
        VLRectangle next;
        bool continues;
    };
    const Row rows[] = {
        {"overlapping on the next line", VLRectangle(45, 11, 30, 1), true},
        {"touching its last pixel", VLRectangle(69, 11, 30, 1), true},
        {"just past it", VLRectangle(70, 11, 30, 1), false},
        {"half a run across", VLRectangle(40, 25, 30, 1), true},
        {"more than half a run across", VLRectangle(40, 26, 30, 1), false},
    };
    const auto edge = rowEdge({{40, 10}});
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(edge->doesIntersectRectangle(row.next), row.continues);
    }
}

TEST(ScanEdge, LaterRunsMustLieWithinHalfARunOfTheFittedLine)
{
    struct Row
    {
        int64_t angle;
        VLRectangle next;
        bool continues;
    };
    // Points (40, 10) and (42, 11): x = 2y + 20 predicts 44 on row 12; along columns the same line
    // with x and y exchanged.
    const Row rows[] = {
        {90, VLRectangle(58, 12, 30, 1), true},
        {90, VLRectangle(59, 12, 30, 1), false},
        {90, VLRectangle(30, 12, 30, 1), true},
        {180, VLRectangle(12, 58, 1, 30), true},
        {180, VLRectangle(12, 59, 1, 30), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.next.description());
        const bool rows90 = row.angle == 90;
        VLScanEdge edge(
            row.angle, 20, rows90 ? VLRectangle(40, 10, 30, 1) : VLRectangle(10, 40, 1, 30), true, 9.5, 7, 128);
        edge.handleRectangle(rows90 ? VLRectangle(42, 11, 30, 1) : VLRectangle(11, 42, 1, 30));
        EXPECT_EQ(edge.doesIntersectRectangle(row.next), row.continues);
    }
}

struct PairCase
{
    const char *name;
    std::vector<RunAt> ending;
    bool paired;
};

TEST(ScanEdge, PairsAStartingEdgeWithAnEndingEdgeOfOneSymbol)
{
    // The start edge at column 40, rows 10 to 20, runs 30 wide: its partner's runs end 284 pixels
    // further, against the 9.5 runs (285) expected, within a run either way; with runs of another
    // width, the mean of the two widths is the run.
    const int64_t partner = 40 + 285 - 1 - 29;
    const PairCase cases[] = {
        {"one symbol apart", column(partner, 10, 20), true},
        {"a run nearer", column(partner - 29, 10, 20), true},
        {"more than a run further", column(partner + 32, 10, 20), false},
        {"slopes 0.25 apart", {{partner - 1, 12}, {partner, 16}, {partner + 1, 20}}, true},
        {"slopes 0.5 apart", column(partner - 3, 10, 20, 0.5), false},
        {"runs 47 wide against 30", column(partner - 17, 10, 20, 0, 47), false},
        // A symbol seen at an angle: runs 40 wide at one end, 30 at the other. Its length lies
        // 9.5 mean runs (332.5) from the start within a mean run (35); no length is within a run of
        // 9.5 runs of each end's own width.
        {"foreshortened, runs 40 wide against 30", column(40 + 332 - 39, 10, 20, 0, 40), true},
        {"foreshortened, a mean run nearer", column(40 + 298 - 39, 10, 20, 0, 40), true},
        {"foreshortened, more than a mean run further", column(40 + 368 - 39, 10, 20, 0, 40), false},
        {"beside each other, not facing", column(partner, 100, 110), false},
    };
    const auto start = rowEdge(column(40, 10, 20));
    ASSERT_TRUE(start->isValidWithValidatorIndex(1));
    for (const PairCase &row : cases) {
        SCOPED_TRACE(row.name);
        const auto end = rowEdge(row.ending, false);
        ASSERT_TRUE(end->isValidWithValidatorIndex(1));
        EXPECT_EQ(start->isSimilarToScanEdge(*end), row.paired);
    }
    const auto other = rowEdge(column(partner, 10, 20), false);
    ASSERT_TRUE(other->isValidWithValidatorIndex(1));
    VLScanEdge columns(180, 20, VLRectangle(10, 40, 1, 30), false, 9.5, 7, 128);
    EXPECT_FALSE(start->isSimilarToScanEdge(columns));
    start->addScanEdgeToList(other.get());
    other->addScanEdgeToList(start.get());
    EXPECT_EQ(start->listOfScanEdges(), std::vector<VLScanEdge *> {other.get()});
}

TEST(ScanEdge, EdgesOfACompressedSymbolMayPairOnlyWhereTheFlatRuleRefuses)
{
    // The start edge at column 40, runs 30 wide; a flat symbol with ends of mean width m is 9.5 m
    // long. A cylinder narrows the ends, so the symbol may be up to 1.3 times as long, plus a run;
    // a label turned from the camera makes one end up to twice the other.
    struct Case
    {
        const char *name;
        int64_t length; // from the start edge's first pixel to the end edge's last
        int64_t width; // of the end edge's runs
        bool similar;
        bool compressed;
    };
    const Case cases[] = {
        {"flat", 285, 30, true, true},
        {"curved, 1.15 times as long", 328, 30, false, true},
        {"curved, 1.3 times as long and a run", 400, 30, false, true},
        {"longer than any cylinder makes it", 402, 30, false, false},
        {"shorter than a flat symbol", 255, 30, false, false},
        {"turned, one end 30 wide and the other 19", 233, 19, false, true},
        {"ends more than twice apart", 228, 14, false, false},
    };
    const auto start = rowEdge(column(40, 10, 20));
    ASSERT_TRUE(start->isValidWithValidatorIndex(1));
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const auto end = rowEdge(column(40 + row.length - row.width, 10, 20, 0, row.width), false);
        ASSERT_TRUE(end->isValidWithValidatorIndex(1));
        EXPECT_EQ(start->isSimilarToScanEdge(*end), row.similar);
        EXPECT_EQ(start->mayBoundCompressedSymbolWith(*end), row.compressed);
    }
    // Facing each other is still required.
    const auto aside = rowEdge(column(40 + 328 - 30, 100, 110), false);
    ASSERT_TRUE(aside->isValidWithValidatorIndex(1));
    EXPECT_FALSE(start->mayBoundCompressedSymbolWith(*aside));
}

TEST(ScanEdge, EdgesNearEachOtherAreInTheSamePlace)
{
    const auto edge = rowEdge(column(40, 10, 20));
    EXPECT_TRUE(edge->isNearScanEdge(*edge));
    ASSERT_TRUE(edge->isValidWithValidatorIndex(1));
    edge->reset();
    struct Row
    {
        const char *name;
        std::vector<RunAt> runs;
        bool near;
    };
    // The tolerance is a quarter of 30.
    const Row rows[] = {
        {"the same ends", column(47, 10, 20), true},
        {"ends apart, on the same line", column(40, 30, 40), true},
        {"a parallel line 8 away", column(48, 30, 40), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto other = rowEdge(row.runs);
        ASSERT_TRUE(other->isValidWithValidatorIndex(1));
        other->reset();
        EXPECT_EQ(edge->isNearScanEdge(*other), row.near);
    }
}

TEST(LineSegment, MeasuresDistanceFromItsLine)
{
    struct Row
    {
        const char *name;
        VLLineSegment segment;
        QPointF point;
        double distance;
    };
    const Row rows[] = {
        {"vertical", VLLineSegment(40, 10, 40, 20), QPointF(47, 100), 7},
        {"diagonal", VLLineSegment(0, 0, 10, 10), QPointF(10, 0), std::sqrt(50.0)},
        {"beyond the ends", VLLineSegment(0, 5, 10, 5), QPointF(30, 8), 3},
        {"ends in one point", VLLineSegment(3, 4, 3, 4), QPointF(6, 8), 5},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(row.segment.distanceFromPoint(row.point), row.distance, 1e-9);
    }
    EXPECT_EQ(VLLineSegment(1, 2, 3, 4).description(), "(1.000000,2.000000)-(3.000000,4.000000)");
}

TEST(LineSegment, KeepsItsBoundsWhenItsEndsMove)
{
    VLLineSegment segment(10, 40, 4, 20);
    EXPECT_EQ(segment.bounds(), VLRectangle(4, 20, 6, 20));
    segment.setX1(0);
    segment.setY1(0);
    segment.setX2(100);
    segment.setY2(100);
    EXPECT_EQ(segment.bounds(), VLRectangle(4, 20, 6, 20));
}

TEST(Rectangle, UnitesAndMeetsLikeAreas)
{
    const VLRectangle proper(10, 10, 20, 20);
    const VLRectangle thin(50, 0, 0, 30);
    const VLRectangle otherThin(60, 5, 0, 10);
    EXPECT_EQ(thin.unionWithRectangle(otherThin), VLRectangle());
    EXPECT_EQ(thin.unionWithRectangle(proper), proper);
    EXPECT_EQ(proper.unionWithRectangle(thin), proper);
    EXPECT_EQ(proper.unionWithRectangle(VLRectangle(25, 0, 10, 10)), VLRectangle(10, 0, 25, 30));
    EXPECT_FALSE(thin.intersects(thin));
    EXPECT_FALSE(VLRectangle().intersects(proper));
    EXPECT_TRUE(proper.intersects(VLRectangle(29, 29, 5, 5)));
    EXPECT_FALSE(proper.intersects(VLRectangle(30, 10, 5, 5)));
    // The union is cut to whole pixels.
    VLRectangle fractional;
    fractional.setX(1.7);
    fractional.setY(2.2);
    fractional.setWidth(3.9);
    fractional.setHeight(4.5);
    EXPECT_EQ(fractional.unionWithRectangle(VLRectangle()), VLRectangle(1, 2, 3, 4));
    EXPECT_EQ(proper.description(), "Rect = [x=10.000000,y=10.000000,width=20.000000,height=20.000000]");
}

TEST(DecoderMath, RunawayCoordinatesStayDefinedIntegers)
{
    EXPECT_EQ(VLDecoderMath::truncated(-2.7), -2);
    EXPECT_EQ(VLDecoderMath::truncated(1e300), int64_t(1e12));
    EXPECT_EQ(VLDecoderMath::truncated(-std::numeric_limits<double>::infinity()), -int64_t(1e12));
    EXPECT_EQ(VLDecoderMath::truncated(std::nan("")), -int64_t(1e12));
    EXPECT_EQ(VLDecoderMath::roundedHalfEven(2.5), 2);
    EXPECT_EQ(VLDecoderMath::roundedHalfEven(3.5), 4);
    EXPECT_EQ(VLDecoderMath::roundedHalfEven(159.12), 159);
}

} // namespace
