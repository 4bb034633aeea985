/*
 * Tests the validator step by step: rounding run widths to a code index, finding edges in a line,
 * decoding a symbol between two edges, checking the check digit and choosing among results. Edges
 * and results pile up inside a validator, so tests that compare several cases build a new arena
 * and validator for each. Results pass through two stages that must run in order:
 * chooseBestScanResults settles the candidates of one pair of edges, then processScanResults
 * settles overlapping results of different pairs. Symbol tests skip the edge search and hand in
 * edges made directly by the arena.
 */
#include "DecoderTestSupport.h"
#include "scan/decoder/VLBarcodeValidator.h"
#include "scan/decoder/VLScanArena.h"

#include <gtest/gtest.h>

namespace {

using DecoderTest::codeString;

// One window of runs and the index it should give. The widths are in any unit, since only their
// share of the total counts: modules says how many modules the window spans. low and high bound
// the accepted indexes, both included, and -1 is expected when no pass finds one.
struct CodeIndexCase
{
    const char *name;
    std::vector<int64_t> widths;
    int64_t modules;
    int64_t low;
    int64_t high;
    int64_t expected;
};

TEST(BarcodeValidator, CodeIndexRoundsWidthsIntoModulesInUpToFourPasses)
{
    // In the first row the widths add up to 100 for 10 modules, so a module is 10 and the runs
    // measure 1, 0.9, 1.1, 3, 2.1, 1 and 0.9. That rounds to 1113211, index 20. In the last row 9,
    // 6, 3, 3 is exactly 3211, which is L 0 and lies outside 10 to 19; the inverted pass then
    // settles on 4111, G 6. An index in range is therefore no proof that the widths fit it well.
    const CodeIndexCase cases[] = {
        // 0.9 of a module rounds up and passes its deficit on: 1113211.
        {"rounding example", {10, 9, 11, 30, 21, 10, 9}, 10, 20, 39, 20},
        {"exact start guard with L 0", {3, 3, 3, 9, 6, 3, 3}, 10, 20, 39, 20},
        // 1114111 looks up as R 6 with end guard, outside a start's range; the inverted fourth pass
        // reads the same widths as 1113112, start guard with L 9.
        {"1114111 as a start", {1, 1, 1, 4, 1, 1, 1}, 10, 20, 39, 29},
        {"1114111 as an end", {1, 1, 1, 4, 1, 1, 1}, 10, 40, 49, 46},
        {"forward with the worst element inverted", {31, 19, 16, 4}, 7, 0, 19, 0},
        {"backward", {34, 26, 5, 6}, 7, 0, 19, 0},
        {"backward with the worst element inverted", {17, 12, 16, 11, 12, 36, 19}, 10, 20, 39, 24},
        {"middle guard", {5, 6, 4, 5, 5}, 5, 50, 50, 50},
        {"a wide middle element is no middle guard", {1, 1, 4, 1, 1}, 5, 50, 50, -1},
        {"an inverted pass reads a neighbour's pattern", {9, 6, 3, 3}, 7, 10, 19, 16},
    };
    for (const CodeIndexCase &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(VLBarcodeValidator::codeIndex(
                      row.widths.data(), 0, int64_t(row.widths.size()), row.modules, row.low, row.high),
            row.expected);
    }
}

TEST(BarcodeValidator, CodeIndexReadsFromTheStartIndex)
{
    // The window is the seven runs from index 1. The light run of 50 before it and the closing 0
    // must not enter the total, or the module width would come out wrong.
    const int64_t band[] = {50, 10, 9, 11, 30, 21, 10, 9, 0};
    EXPECT_EQ(VLBarcodeValidator::codeIndex(band, 1, 7, 10, 20, 39), 20);
}

class ValidatorLine : public ::testing::Test
{
protected:
    VLBarBand line(const std::string &code, int64_t pixelsPerModule = 3, int64_t start = 40)
    {
        // The generator is only there to satisfy the signature: with a jitter of 0 nothing is
        // drawn from it, and the boundaries are exact.
        std::mt19937 random(1);
        return DecoderTest::lineRuns(
            DecoderTest::boundaries(code, double(pixelsPerModule), double(start), 0, random), 400);
    }
    int64_t feed(const VLBarBand &band, int64_t angle = 90, int64_t x = 0, int64_t y = 7)
    {
        // The count passed leaves out the closing 0, which ends the band but is not a run.
        return validator.bsCount(x, y, int64_t(band.size()) - 1, band.data(), angle, 128);
    }

    // The arena is declared before the validator because members are built in that order and the
    // validator is constructed with it; it also outlives the validator.
    VLScanArena arena;
    VLBarcodeValidator validator {1, arena};
};

TEST_F(ValidatorLine, ALineAcrossASymbolGivesOneStartingAndOneEndingEdge)
{
    // Leading 4, first left digit 0 (L-coded): start index 20; check digit 1: end index 41.
    EXPECT_EQ(feed(line("4006381333931")), 30);
    ASSERT_EQ(validator.listOfStartingScanEdges().size(), 1u);
    ASSERT_EQ(validator.listOfEndingScanEdges().size(), 1u);
    const VLScanEdge &start = *validator.listOfStartingScanEdges().front();
    const VLScanEdge &end = *validator.listOfEndingScanEdges().front();
    EXPECT_EQ(start.val(), 20);
    EXPECT_TRUE(start.isStartingEdge());
    EXPECT_EQ(start.rectangleScans().front(), VLRectangle(40, 7, 30, 1));
    EXPECT_EQ(end.val(), 41);
    EXPECT_FALSE(end.isStartingEdge());
    // The end window is the last 30 pixels of a symbol 285 pixels wide, so it starts at 40 + 285 -
    // 30 = 295.
    EXPECT_EQ(end.rectangleScans().front(), VLRectangle(40 + 95 * 3 - 30, 7, 30, 1));
    EXPECT_EQ(start.dimension(), 9.5);
}

TEST_F(ValidatorLine, LinesOfOppositeDirectionsPlaceTheirRunsFromTheirFirstPixel)
{
    // A row read right to left from column 399, and a column read bottom to top from row 399.
    feed(line("4006381333931"), 270, 399, 7);
    ASSERT_EQ(validator.listOfStartingScanEdges().size(), 1u);
    EXPECT_EQ(validator.listOfStartingScanEdges().front()->rectangleScans().front(),
        VLRectangle(399 - 40 - 30 + 1, 7, 30, 1));
    feed(line("4006381333931"), 360, 5, 399);
    // The validator still holds the edge from the row, so the one from the column is the second
    // and is looked up at the back.
    ASSERT_EQ(validator.listOfStartingScanEdges().size(), 2u);
    EXPECT_EQ(
        validator.listOfStartingScanEdges().back()->rectangleScans().front(), VLRectangle(5, 399 - 40 - 30 + 1, 1, 30));
}

TEST_F(ValidatorLine, ASymbolReadFromItsEndGivesOnlyStartEdgesOfGCodes)
{
    VLBarBand band = line("4006381333931");
    // The closing 0 stays last while the runs turn round. Reversed R widths are G widths, so the
    // former end guard reads as a start guard with a G digit, index 30 to 39. At the other end the
    // reversed L 0 gives 1123111, which is no end pattern.
    std::reverse(band.begin(), band.end() - 1);
    feed(band);
    EXPECT_TRUE(validator.listOfEndingScanEdges().empty());
    ASSERT_FALSE(validator.listOfStartingScanEdges().empty());
    for (const VLScanEdge *edge : validator.listOfStartingScanEdges()) {
        EXPECT_GE(edge->val(), 30);
        EXPECT_LE(edge->val(), 39);
    }
}

TEST_F(ValidatorLine, ALineThatStartsDarkLosesItsFirstBar)
{
    // With the symbol at pixel 0 the light run before it has length 0, but it keeps its place so
    // that light and dark runs still alternate from a light one.
    VLBarBand band = line("4006381333931", 3, 0);
    ASSERT_EQ(band.front(), 0);
    feed(band);
    EXPECT_TRUE(validator.listOfStartingScanEdges().empty());
    EXPECT_EQ(validator.listOfEndingScanEdges().size(), 1u);
}

TEST_F(ValidatorLine, ALineTooShortForAWindowGivesNoEdge)
{
    // An edge window takes seven runs starting with a bar. Here six follow the light run, and in
    // the second band six remain once its first bar and the space after it are gone.
    const VLBarBand lightFirst = {5, 3, 3, 3, 3, 3, 3, 0};
    const VLBarBand darkFirst = {0, 3, 3, 3, 3, 3, 3, 3, 3, 0};
    EXPECT_EQ(feed(lightFirst), VLBarcodeValidator::noPatternWidth);
    EXPECT_EQ(feed(darkFirst), VLBarcodeValidator::noPatternWidth);
    EXPECT_TRUE(validator.listOfStartingScanEdges().empty());
}

TEST_F(ValidatorLine, AnInnerSpaceIsAQuietZoneOnlyWhenLongerThanSevenModules)
{
    struct Row
    {
        int64_t space;
        std::size_t startingEdges;
    };
    // The window is 10 modules of 3 pixels: 7 modules are 21 pixels.
    for (const Row row : {Row {21, 0}, Row {22, 1}}) {
        SCOPED_TRACE(row.space);
        VLScanArena localArena;
        VLBarcodeValidator local(1, localArena);
        // The line becomes a light run of 10, a bar of 6, the space under test and then the
        // symbol. Two runs are inserted so that the symbol's bars keep their places in the light
        // and dark order. A space of exactly 21 pixels is not enough; 22 is.
        VLBarBand band = line("4006381333931", 3, 0);
        band[0] = row.space;
        band.insert(band.begin(), {10, 6});
        local.bsCount(0, 0, int64_t(band.size()) - 1, band.data(), 90, 128);
        EXPECT_EQ(local.listOfStartingScanEdges().size(), row.startingEdges);
    }
}

struct SymbolCase
{
    const char *name;
    std::string code;
    // Element index and the module widths written over the symbol's elements from there.
    std::size_t changeAt;
    std::vector<int> change;
    // recorded is what isValidWithBarSpaceCount returns; decoded is what remains after
    // chooseBestScanResults. They differ for a wrong check digit, which does not stop a reading
    // from being recorded but leaves it without a code.
    bool recorded;
    std::optional<std::string> decoded;
};

TEST(BarcodeValidatorSymbol, DecodesFiftyNineElementsIntoACode)
{
    const SymbolCase cases[] = {
        {"EAN-13", "4006381333931", 0, {}, true, "4006381333931"},
        {"UPC-A reads with a leading 0", "0036000291452", 0, {}, true, "0036000291452"},
        // The first left digit 0 drawn with its G widths (reversed): parity begins with B.
        {"first left digit G-coded", "4006381333931", 3, {1, 1, 2, 3}, false, std::nullopt},
        {"middle guard not 11111", "4006381333931", 27, {1, 1, 4, 1, 1}, false, std::nullopt},
        {"wrong check digit", "4006381333932", 0, {}, true, std::nullopt},
    };
    for (const SymbolCase &row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<int> widths = SyntheticBarcode::elementWidths(row.code);
        // The change overwrites as many elements as it has, so the count stays 59 and only the
        // widths can cause a rejection. Element 3 is the first after the start guard, and 27 = 3 +
        // 6 * 4 is the first of the middle guard.
        std::copy(row.change.begin(), row.change.end(), widths.begin() + std::ptrdiff_t(row.changeAt));
        const VLBarBand band = DecoderTest::scaled(widths, 24);
        VLScanArena arena;
        VLBarcodeValidator validator(1, arena);
        VLScanEdge *start = arena.makeEdge(90, 20, VLRectangle(0, 0, 30, 1), true, 9.5, 7, 128);
        VLScanEdge *end = arena.makeEdge(90, 41, VLRectangle(300, 0, 30, 1), false, 9.5, 7, 128);
        EXPECT_EQ(validator.isValidWithBarSpaceCount(59, band.data(), start, end), row.recorded);
        EXPECT_EQ(validator.scanResults().size(), row.recorded ? 1u : 0u);
        // A result that has no valid code is dropped here, even when it is the only candidate for
        // its edges.
        validator.chooseBestScanResults();
        if (row.decoded) {
            ASSERT_EQ(validator.scanResults().size(), 1u);
            EXPECT_EQ(validator.scanResults().front()->decodedString(), row.decoded);
        } else {
            EXPECT_TRUE(validator.scanResults().empty());
        }
    }
}

TEST(BarcodeValidatorSymbol, LeftCodeIndexesKeepTheirParity)
{
    // Leading 4 is ABAABB: left digits 2, 5 and 6 are G-coded and held as digit + 10.
    VLScanArena arena;
    VLBarcodeValidator validator(1, arena);
    VLScanEdge *start = arena.makeEdge(90, 20, VLRectangle(0, 0, 30, 1), true, 9.5, 7, 128);
    const VLBarBand band = DecoderTest::scaled(SyntheticBarcode::elementWidths("4006381333931"), 16);
    ASSERT_TRUE(validator.isValidWithBarSpaceCount(59, band.data(), start, start));
    // The second 0 is held as 10, the 8 as 18 and the 1 before the middle guard as 11. Right
    // digits have one coding and stay below 10.
    EXPECT_EQ(validator.integerList(), (std::vector<int64_t> {4, 0, 10, 6, 3, 18, 11, 3, 3, 3, 9, 3, 1}));
}

// The element widths of a symbol with the bar at element swallowed by a highlight: it and the two
// spaces beside it make one wide space.
std::vector<int> swallowed(std::vector<int> widths, std::size_t element)
{
    // element must be a bar, thus an even index, with a space on each side. The widths are added
    // before the erase, because it moves the later elements down by two. The total width is
    // unchanged and the symbol has two runs fewer, 57 instead of 59.
    widths[element - 1] += widths[element] + widths[element + 1];
    widths.erase(widths.begin() + std::ptrdiff_t(element), widths.begin() + std::ptrdiff_t(element) + 2);
    return widths;
}

TEST(BarcodeValidatorSymbol, ALineThatLostABarReadsItsOtherDigitsFromBothGuards)
{
    constexpr int64_t gap = VLUndecodedUnit;
    const std::vector<int> symbol = SyntheticBarcode::elementWidths("4006381333931");
    struct Row
    {
        const char *name;
        std::vector<int> widths;
        std::optional<std::vector<int64_t>> recorded; // leading digit, then the code indexes
    };
    // Past a lost bar the elements no longer sit at their usual places from the start, so the
    // digits there are found by counting back from the end guard. With the middle guard damaged
    // all twelve digits can still be read, and so the leading digit too. In the last row 48 counts
    // in the already shortened list: it is element 50 of the symbol, inside the eleventh digit's
    // elements 48 to 51.
    const Row rows[] = {
        // Without all six left digits no parity names the leading digit.
        {"a bar of the third digit", swallowed(symbol, 12),
            std::vector<int64_t> {gap, 0, 10, gap, 3, 18, 11, 3, 3, 3, 9, 3, 1}},
        {"a bar of the ninth digit", swallowed(symbol, 42),
            std::vector<int64_t> {4, 0, 10, 6, 3, 18, 11, 3, 3, gap, 9, 3, 1}},
        {"a bar of the middle guard", swallowed(symbol, 28),
            std::vector<int64_t> {4, 0, 10, 6, 3, 18, 11, 3, 3, 3, 9, 3, 1}},
        {"bars of the second and the eleventh digit leave two digits", swallowed(swallowed(symbol, 8), 48),
            std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const VLBarBand band = DecoderTest::scaled(row.widths, 24);
        VLScanArena arena;
        VLBarcodeValidator validator(1, arena);
        VLScanEdge *start = arena.makeEdge(90, 20, VLRectangle(0, 0, 30, 1), true, 9.5, 7, 128);
        // This check looks at the number of runs alone, so it also passes for the last row, whose
        // 55 runs are then refused.
        ASSERT_TRUE(VLBarcodeValidator::mayHoldSymbol(int64_t(band.size()) - 1));
        EXPECT_EQ(validator.isValidWithBarSpaceCount(int64_t(band.size()) - 1, band.data(), start, start),
            row.recorded.has_value());
        if (row.recorded) {
            EXPECT_EQ(validator.integerList(), *row.recorded);
        }
    }
}

// From the left the weights go 1, 3, 1, 3 and so on. For 400638133393 the sum is 4 + 0 + 0 + 18 +
// 3 + 24 + 1 + 9 + 3 + 9 + 9 + 9 = 89, so the check digit is 1.
TEST(BarcodeValidatorCheckDigit, WeighsTheDigitBeforeTheCheckDigitThree)
{
    struct Row
    {
        VLCodeString code;
        bool valid;
    };
    VLCodeString gCoded = codeString("4006381333931");
    // An index from 10 to 19 counts as its digit, so 10 weighs as 0 and 18 as 8. validCode also
    // returns the plain digits.
    gCoded[2] += 10;
    gCoded[5] += 10;
    const Row rows[] = {
        {codeString("4006381333931"), true},
        {codeString("4006381333932"), false},
        // 0 + 3*0 + 0 + 3*0 ... : the sum is a multiple of 10, so the check digit must be 0.
        {codeString("0000000000000"), true},
        {codeString("0000000000550"), true},
        {codeString("0000000000051"), false},
        {gCoded, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.code));
        EXPECT_EQ(VLBarcodeValidator::validateCheckDigit(row.code), row.valid);
    }
    EXPECT_EQ(VLBarcodeValidator::validCode(gCoded), "4006381333931");
    EXPECT_EQ(VLBarcodeValidator::validCode(codeString("4006381333932")), std::nullopt);
}

class ValidatorResults : public ::testing::Test
{
protected:
    // Each call makes a new edge with the same contents. Results are told apart by which edges
    // they belong to, so two calls stand for two different places.
    VLScanEdge *edge(bool starting)
    {
        return arena.makeEdge(90, starting ? 20 : 41, VLRectangle(0, 0, 30, 1), starting, 9.5, 7, 128);
    }
    void read(const std::string &digits, VLScanEdge *start, VLScanEdge *end, int times = 1)
    {
        std::vector<int64_t> list;
        for (char digit : digits)
            list.push_back(digit - '0');
        for (int i = 0; i < times; ++i)
            validator.processIntegerCodeList(list, 12, start, end);
    }

    VLScanArena arena;
    VLBarcodeValidator validator {1, arena};
};

TEST_F(ValidatorResults, OnePairOfEdgesKeepsItsBestSupportedResultTheEarlierOnATie)
{
    struct Row
    {
        int firstReads;
        int secondReads;
        const char *kept;
    };
    // Two valid codes that agree in fewer than half their positions never join one result.
    for (const Row row : {Row {2, 2, "4006381333931"}, Row {2, 3, "9780306406157"}}) {
        // The two codes agree in just one of thirteen positions, the fifth, so they stay separate
        // candidates for one pair of edges.
        VLScanArena localArena;
        VLBarcodeValidator local(1, localArena);
        VLScanEdge *start = localArena.makeEdge(90, 20, VLRectangle(0, 0, 30, 1), true, 9.5, 7, 128);
        VLScanEdge *end = localArena.makeEdge(90, 41, VLRectangle(0, 0, 30, 1), false, 9.5, 7, 128);
        for (int i = 0; i < row.firstReads; ++i)
            local.processIntegerCodeList({4, 0, 0, 6, 3, 8, 1, 3, 3, 3, 9, 3, 1}, 12, start, end);
        for (int i = 0; i < row.secondReads; ++i)
            local.processIntegerCodeList({9, 7, 8, 0, 3, 0, 6, 4, 0, 6, 1, 5, 7}, 12, start, end);
        ASSERT_EQ(local.scanResults().size(), 2u);
        local.chooseBestScanResults();
        ASSERT_EQ(local.scanResults().size(), 1u);
        EXPECT_EQ(local.scanResults().front()->decodedString(), row.kept);
    }
}

TEST_F(ValidatorResults, ASimilarReadStrengthensTheLatestMatchingResult)
{
    VLScanEdge *start = edge(true);
    VLScanEdge *end = edge(false);
    read("4006381333931", start, end, 3);
    read("4006381333932", start, end); // one position differs: the same candidate
    ASSERT_EQ(validator.scanResults().size(), 1u);
    // The read with the wrong check digit counts towards the same result, 3 + 1 = 4, because
    // similarity looks at matching positions and not at validity.
    EXPECT_EQ(validator.scanResults().front()->codeCount(), 4);
    read("4006381333931", start, edge(false)); // other edges: a candidate of its own
    EXPECT_EQ(validator.scanResults().size(), 2u);
}

TEST_F(ValidatorResults, OverlappingSimilarResultsKeepTheHigherCountTheLaterOnATie)
{
    struct Row
    {
        int firstReads;
        int secondReads;
        std::vector<bool> kept;
    };
    // On equal counts the later result survives here, while between candidates of one pair of
    // edges the earlier one does. A removed result leaves a null in its place, so the indexes of
    // the others stay valid.
    for (const Row &row : {Row {2, 2, {false, true, true}}, Row {3, 2, {true, false, true}}}) {
        VLScanArena localArena;
        VLBarcodeValidator local(1, localArena);
        VLScanEdge *start = localArena.makeEdge(90, 20, VLRectangle(0, 0, 30, 1), true, 9.5, 7, 128);
        const auto endEdge = [&] { return localArena.makeEdge(90, 41, VLRectangle(0, 0, 30, 1), false, 9.5, 7, 128); };
        const std::vector<int64_t> code = {4, 0, 0, 6, 3, 8, 1, 3, 3, 3, 9, 3, 1};
        VLScanEdge *firstEnd = endEdge();
        VLScanEdge *secondEnd = endEdge();
        for (int i = 0; i < row.firstReads; ++i)
            local.processIntegerCodeList(code, 12, start, firstEnd);
        for (int i = 0; i < row.secondReads; ++i)
            local.processIntegerCodeList(code, 12, start, secondEnd);
        // A third result in another place, which nothing removes.
        VLScanEdge *elsewhere = localArena.makeEdge(90, 20, VLRectangle(0, 0, 30, 1), true, 9.5, 7, 128);
        local.processIntegerCodeList(code, 12, elsewhere, endEdge());
        local.chooseBestScanResults();
        // Each result has its own pair of edges, so choosing the best per pair removes none of
        // them.
        ASSERT_EQ(local.scanResults().size(), 3u);
        // The first two share their start edge and overlap; the third lies apart.
        local.scanResults()[0]->setBoundingRectangle(VLRectangle(0, 0, 100, 50));
        local.scanResults()[1]->setBoundingRectangle(VLRectangle(50, 10, 100, 50));
        // The first two rectangles share an area 50 wide and 40 high, while this one touches
        // neither. They have to be set before processScanResults, which goes by overlap.
        local.scanResults()[2]->setBoundingRectangle(VLRectangle(400, 300, 100, 50));
        local.processScanResults();
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(local.scanResults()[i] != nullptr, row.kept[i]) << i;
    }
}

} // namespace

namespace {

// The expected margins equal the distance to the nearest other pattern in range minus the distance
// to the given one, where a distance is the sum of the differences in modules. For 36, 16, 28, 32
// a module is 16, giving 2.25, 1, 1.75 and 2. That is 0.5 from 2122 and 1.5 from 3112, so the
// margin is 1.
TEST(BarcodeValidator, DigitMarginTellsFirmWidthsFromDoubtfulOnes)
{
    struct Row
    {
        const char *name;
        std::vector<int64_t> widths;
        int64_t index;
        int64_t low, high;
        double margin;
    };
    const Row rows[] = {
        {"exactly L 0", {3, 2, 1, 1}, 0, 0, 19, 2.0},
        {"scaled widths", {48, 32, 16, 16}, 0, 0, 19, 2.0},
        // 2.5, 1, 1.5, 2 modules: half a module from both 2 (2122) and 9 (3112).
        {"one edge half a module off", {40, 16, 24, 32}, 2, 0, 9, 0.0},
        {"a quarter module off", {36, 16, 28, 32}, 2, 0, 9, 1.0},
        // The nearest G digits (2311, 3121) lie two modules away: the parity is firm.
        {"against the other parity alone", {3, 2, 1, 1}, 0, 10, 19, 2.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(VLBarcodeValidator::digitMargin(row.widths.data(), row.index, row.low, row.high), row.margin, 1e-9);
    }
}

} // namespace
