#include "scan/decoder/VLBarSpaceReader.h"
#include "scan/decoder/VLScanEdge.h"
#include "scan/decoder/VLScanEdgeDelegate.h"

#include <array>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

// A quiet zone (light, element 1) followed by seven elements: what a probe across a symbol's end shows.
const VLBarBand symbolEnd = {0, 400, 24, 24, 24, 48, 24, 24, 24};
// The same with elements far narrower than a symbol's: only passes where nothing is compared.
const VLBarBand narrowEnd = {0, 400, 4, 4, 4, 4, 24, 24, 24};

// Answers each probe with the band set for its position along the edge; a probe anywhere else sees
// light only, as outside a frame.
class ProbeReader : public VLBarSpaceReader
{
public:
    explicit ProbeReader(bool alongRows)
        : m_alongRows(alongRows)
    {
    }

    // The threshold argument is left unnamed because the answers come from the map, not from
    // pixels.
    int64_t numberOfBarsAndSpaces(
        int64_t col1, int64_t row1, int64_t col2, int64_t row2, VLBarBand &barBand, int64_t) override
    {
        // Recorded before the lookup, so probes that find no band count as well.
        probes.push_back({col1, row1, col2, row2});
        // The midpoint across the probe is its position along the edge: a probe from (70, 10) to
        // (130, 10) gives row 10, and one from (10, 70) to (10, 130) gives column 10 when reading
        // along columns.
        const int64_t position = m_alongRows ? (row1 + row2) / 2 : (col1 + col2) / 2;
        const auto found = bands.find(position);
        // Widths are in eighths of a pixel and a band opens with its dark run, here empty. A
        // horizontal probe from column 70 to 130 covers 61 pixels and so gets {0, 488}, with no
        // elements after the light run.
        VLBarBand band = found != bands.end() ? found->second : VLBarBand {0, 8 * (std::abs(col2 - col1) + 1)};
        barBand = band;
        barBand.push_back(0);
        // The count leaves out the closing zero just appended, so a caller finds that zero at
        // index count.
        return int64_t(band.size());
    }

    std::map<int64_t, VLBarBand> bands;
    std::vector<std::array<int64_t, 4>> probes;

private:
    bool m_alongRows;
};

// An edge whose runs meet the line 100 on positions 10 to 12 (rows for angles 90 and 270, columns
// for 180 and 360), fitted and reset.
std::unique_ptr<VLScanEdge> fittedEdge(int64_t angle, bool starting, int64_t runWidth = 30)
{
    std::unique_ptr<VLScanEdge> edge;
    for (int64_t position = 10; position <= 12; ++position) {
        // The run's first pixel in reading order for a starting edge, its last for an ending one.
        const bool endsAtLine = (angle == 90 || angle == 180) != starting;
        // With a width of 30 at angle 90, a starting edge's run covers columns 100 to 129 and an
        // ending edge's covers 71 to 100. Angle 270 reads the other way, so the two swap.
        const int64_t from = endsAtLine ? 100 - runWidth + 1 : 100;
        const VLRectangle run = angle == 90 || angle == 270 ? VLRectangle(from, position, runWidth, 1)
                                                            : VLRectangle(position, from, 1, runWidth);
        if (!edge)
            edge = std::make_unique<VLScanEdge>(angle, starting ? 20 : 41, run, starting, 9.5, 7, 128);
        else
            edge->handleRectangle(run);
    }
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void.
    EXPECT_TRUE(edge->isValidWithValidatorIndex(1));
    edge->reset();
    return edge;
}

struct WalkCase
{
    const char *name;
    std::map<int64_t, VLBarBand> bands;
    double firstRow;
    double lastRow;
};

TEST(EdgeExtension, EndsMoveToTheOuterOfTwoConsecutiveAcceptedProbes)
{
    const std::map<int64_t, VLBarBand> segment = {{10, symbolEnd}, {11, symbolEnd}, {12, symbolEnd}};
    // Adds the segment's own bands to those of the case. Leaving them out makes positions 10 to 12
    // answer with light only, so no widths are gathered there.
    const auto with = [&](std::map<int64_t, VLBarBand> more, bool keepSegment = true) {
        if (keepSegment)
            more.insert(segment.begin(), segment.end());
        return more;
    };
    // Each case gives the bands and the rows expected for the two ends. With bands at 7, 8, 14 and
    // 15 the walk passes the empty rows 9 and 13 and ends at 7 and 15; a lone band at 8 or 14 has
    // no accepted neighbour and moves nothing.
    const WalkCase cases[] = {
        {"nothing beyond the segment", with({}), 10, 12},
        {"two on each side", with({{8, symbolEnd}, {9, symbolEnd}, {13, symbolEnd}, {14, symbolEnd}}), 8, 14},
        {"one after a gap", with({{8, symbolEnd}, {14, symbolEnd}}), 10, 12},
        {"two after a gap", with({{7, symbolEnd}, {8, symbolEnd}, {14, symbolEnd}, {15, symbolEnd}}), 7, 15},
        // Gathered widths make narrow elements beyond the segment fail the comparison.
        {"widths unlike the segment's", with({{8, narrowEnd}, {9, narrowEnd}}), 10, 12},
        // Nothing gathered on the segment: only the quiet zone and the element count are checked.
        {"nothing gathered", with({{8, narrowEnd}, {9, narrowEnd}}, false), 8, 12},
    };
    for (const WalkCase &row : cases) {
        SCOPED_TRACE(row.name);
        const auto edge = fittedEdge(90, true);
        ProbeReader reader(true);
        reader.bands = row.bands;
        VLBarBand buffer;
        edge->processWithImageManager(reader, buffer, 128);
        EXPECT_TRUE(edge->hasBeenProcessed());
        EXPECT_EQ(edge->lineSegment()->p1(), QPointF(100, row.firstRow));
        EXPECT_EQ(edge->lineSegment()->p2(), QPointF(100, row.lastRow));
        // The segment's bounds keep the fitted extent.
        EXPECT_EQ(edge->lineSegmentBounds(), VLRectangle(100, 10, 0, 2));
    }
}

TEST(EdgeExtension, ANarrowProbeEndsItsWalkAtTheFirstRejection)
{
    // Runs one pixel wide: the probe is 1 wide and W / 2 is 0.
    const auto edge = fittedEdge(90, true, 1);
    // No bands are set, so each probe sees light only and is rejected.
    ProbeReader reader(true);
    VLBarBand buffer;
    edge->processWithImageManager(reader, buffer, 128);
    // Three gathering probes, then one on each side.
    EXPECT_EQ(reader.probes.size(), 5u);
    EXPECT_EQ(edge->lineSegment()->p1(), QPointF(100, 10));
    EXPECT_EQ(edge->lineSegment()->p2(), QPointF(100, 12));
}

TEST(EdgeExtension, ProbesStartInTheQuietZoneOfEitherEdge)
{
    struct Row
    {
        int64_t angle;
        bool starting;
        std::array<int64_t, 4> firstProbe;
    };
    const Row rows[] = {
        {90, true, {70, 10, 130, 10}},
        {90, false, {130, 10, 70, 10}},
        {180, true, {10, 70, 10, 130}},
        {180, false, {10, 130, 10, 70}},
        {270, true, {130, 10, 70, 10}},
        {270, false, {70, 10, 130, 10}},
        {360, true, {10, 130, 10, 70}},
        {360, false, {10, 70, 10, 130}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.angle) + (row.starting ? " starting" : " ending"));
        const auto edge = fittedEdge(row.angle, row.starting);
        ProbeReader reader(row.angle == 90 || row.angle == 270);
        VLBarBand buffer;
        edge->processWithImageManager(reader, buffer, 128);
        // Must stop the test here, since front() on an empty vector is undefined.
        ASSERT_FALSE(reader.probes.empty());
        EXPECT_EQ(reader.probes.front(), row.firstProbe);
    }
}

TEST(EdgeExtension, ASecondExtensionChangesNothing)
{
    const auto edge = fittedEdge(90, true);
    ProbeReader reader(true);
    reader.bands = {{8, symbolEnd}, {9, symbolEnd}, {10, symbolEnd}, {11, symbolEnd}, {12, symbolEnd}};
    VLBarBand buffer;
    edge->processWithImageManager(reader, buffer, 128);
    const std::size_t probes = reader.probes.size();
    // Rows 7 and 6 adjoin the end already reached at 8, so a repeated walk would have two more
    // acceptable probes to move onto.
    reader.bands[7] = symbolEnd;
    reader.bands[6] = symbolEnd;
    edge->processWithImageManager(reader, buffer, 128);
    EXPECT_EQ(reader.probes.size(), probes);
    EXPECT_EQ(edge->lineSegment()->p1(), QPointF(100, 8));
}

TEST(EdgeExtension, TheProbeTestNeedsAQuietZoneAndAboutSevenElements)
{
    struct Row
    {
        const char *name;
        VLBarBand band;
        int64_t validationIndex;
        bool accepted;
    };
    // References for the four elements after the quiet zone. The fourth allows up to 192, so 200
    // is refused, while 22 against 48 still passes although it is slightly under half.
    const std::vector<double> reference = {48, 48, 48, 96};
    const Row rows[] = {
        {"a symbol's end", symbolEnd, 1, true},
        {"no elements", {}, 0, false},
        {"a dark run reaching three quarters of the probe", {400, 40, 24, 24, 24, 48, 24, 24}, 0, false},
        {"a light run shorter than half the probe", {20, 10, 24, 24, 24, 48, 24, 24, 24}, 0, false},
        {"four elements after the quiet zone", {0, 400, 24, 24, 24, 48}, 0, false},
        {"five", {0, 400, 24, 24, 24, 48, 24}, 0, true},
        {"nine", {0, 400, 24, 24, 24, 48, 24, 24, 24, 24, 24}, 0, true},
        {"ten", {0, 400, 24, 24, 24, 48, 24, 24, 24, 24, 24, 24}, 0, false},
        {"an element above twice its reference", {0, 400, 24, 24, 24, 200, 24, 24, 24}, 1, false},
        {"an element near half its reference", {0, 400, 23, 22, 24, 46, 24, 24, 24}, 1, true},
    };
    const auto edge = fittedEdge(90, true);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The probe test can write to the values it is given, so each row works on its own copy.
        std::vector<double> values = reference;
        VLBarBand band = row.band;
        band.push_back(0);
        // The count is taken from the row's band, before the closing zero was added; the empty row
        // therefore passes 0.
        EXPECT_EQ(edge->isValidWithValidationIndex(row.validationIndex, values, int64_t(row.band.size()), band, 30),
            row.accepted);
    }
    // Index -1 gathers instead of comparing: the four elements after the quiet zone are added to
    // these zeros.
    std::vector<double> gathered(4, 0.0);
    VLBarBand band = symbolEnd;
    band.push_back(0);
    ASSERT_TRUE(edge->isValidWithValidationIndex(-1, gathered, int64_t(symbolEnd.size()), band, 30));
    EXPECT_EQ(gathered, (std::vector<double> {24, 24, 24, 48}));
}

TEST(ScanEdgeDelegate, ReportsTheOuterOfTheLatestTwoConsecutivePositions)
{
    VLScanEdgeDelegate downward(10, false);
    EXPECT_EQ(downward.x(), 11);
    // Position 8 has no accepted neighbour yet, so the reported position stays; 7 then completes
    // the pair and, being the outer one when moving down, is reported.
    downward.shift(8);
    EXPECT_EQ(downward.x(), 11);
    downward.shift(7);
    EXPECT_EQ(downward.x(), 7);
    VLScanEdgeDelegate upward(10, true);
    EXPECT_EQ(upward.x(), 9);
    upward.shift(10);
    upward.shift(11);
    EXPECT_EQ(upward.x(), 11);
    EXPECT_EQ(upward.x3(), 9);
}

} // namespace
