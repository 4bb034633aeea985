/*
 * Takes synthetic scan lines from run lengths to a decoded string and checks which edges pair up.
 * Element boundaries become the runs of a line, bsCount turns those into starting and ending
 * edges, and updateScanEdges links the edges that belong together. The same boundaries are then
 * read again as symbol-only runs for each linked pair, and the vote reduces the results to codes.
 * The order matters, since each step works on what the one before left in the validator. The last
 * test stops after pairing and watches the callback that may refuse a pair.
 */
#include "DecoderTestSupport.h"
#include "scan/decoder/VLBarcodeValidator.h"
#include "scan/decoder/VLScanArena.h"

#include <gtest/gtest.h>

namespace {

struct Reading
{
    std::string code;
    double moduleWidth;
    int64_t angle; // 90: the symbol upright, read left to right; 270: turned, read right to left
};

// Scan lines across one symbol, each with its own rounding of the element boundaries, through edge
// finding, pairing, symbol decoding and the vote, the way a frame's analysis drives the validator.
std::vector<std::string> decode(const Reading &reading, uint32_t seed)
{
    std::mt19937 random(seed);
    VLScanArena arena;
    VLBarcodeValidator validator(1, arena);
    // At 2.3 pixels a module this is 60 + 219 + 40 = 319 pixels. The symbol starts no further
    // right than about 44 and ends near 262, so there is a light run on both sides.
    const int64_t lineLength = 60 + int64_t(std::ceil(95 * reading.moduleWidth)) + 40;
    std::vector<std::vector<int64_t>> lines;
    for (int64_t y = 0; y < 24; ++y) {
        // A slightly slanted symbol.
        lines.push_back(
            DecoderTest::boundaries(reading.code, reading.moduleWidth, 40 + 0.15 * double(y), 0.35, random));
        const VLBarBand band = DecoderTest::lineRuns(lines.back(), lineLength);
        // x is the first pixel in reading direction, so a line at angle 270 begins at its right
        // end. The band is the same for both angles because runs are listed in the order they are
        // read.
        const int64_t x = reading.angle == 90 ? 0 : lineLength - 1;
        validator.bsCount(x, y, int64_t(band.size()) - 1, band.data(), reading.angle, 128);
    }
    validator.processWithValidatorIndex(validator.validatorIndex());
    validator.updateScanEdges();
    for (VLScanEdge *start : validator.listOfStartingScanEdges()) {
        for (VLScanEdge *end : start->listOfScanEdges()) {
            // Each linked pair is tried with all lines, not just those its edges came from.
            for (const auto &line : lines) {
                const VLBarBand symbol = DecoderTest::symbolEighths(line);
                const int64_t count = int64_t(symbol.size()) - 1;
                if (VLBarcodeValidator::modifiedBSForBS(count) == 59)
                    validator.isValidWithBarSpaceCount(count, symbol.data(), start, end);
            }
        }
    }
    for (auto *edges : {&validator.listOfStartingScanEdges(), &validator.listOfEndingScanEdges()}) {
        for (VLScanEdge *edge : *edges)
            edge->reset();
    }
    validator.chooseBestScanResults();
    validator.processScanResults();
    std::vector<std::string> codes;
    // processScanResults can leave null places in the list. A result without a code is reported as
    // (none), so that it fails the comparison instead of going unnoticed.
    for (const VLScanResult *result : validator.scanResults()) {
        if (result)
            codes.push_back(result->decodedString().value_or("(none)"));
    }
    return codes;
}

TEST(BarBandDecoding, ScanLinesOfARoundedSymbolReadBackItsCode)
{
    std::vector<std::string> codes;
    for (char leading = '0'; leading <= '9'; ++leading)
        codes.push_back(SyntheticBarcode::withCheckDigit(std::string(1, leading) + "20123456789"));
    // UPC-A symbols are EAN-13 symbols with a leading 0.
    for (const char *upc : {"036000291452", "012345678905", "725272730706"})
        codes.push_back("0" + std::string(upc));
    uint32_t seed = 1;
    for (const std::string &code : codes) {
        for (double moduleWidth : {2.3, 2.7, 3.5}) {
            for (int64_t angle : {90, 270}) {
                SCOPED_TRACE(code + " at " + std::to_string(moduleWidth) + " px, angle " + std::to_string(angle));
                // The whole list is compared, so a second surviving candidate fails as well as a
                // wrong code.
                EXPECT_EQ(decode({code, moduleWidth, angle}, ++seed), std::vector<std::string> {code});
            }
        }
    }
}

TEST(BarBandDecoding, EdgesOfASymbolWrappedRoundACylinderPairOnlyWhenALineConfirmsThem)
{
    // Wrapped 40 degrees each side: a module at angle a from the middle shows cos(a) of its width,
    // so the ends' runs are narrower than a flat symbol of that length would have.
    const std::string code = "4006381333931";
    // Half the symbol, 47.5 modules, spans 40 degrees, so the radius is about 68 modules. The ends
    // then lie about 131 pixels from the middle at 200, where a flat symbol would reach 142.5.
    const double radius = 47.5 / (40 * M_PI / 180);
    const auto place = [&](double modules) { return 200 + 3.0 * radius * std::sin((modules - 47.5) / radius); };
    std::vector<int64_t> positions;
    double modules = 0;
    positions.push_back(std::lround(place(0)));
    for (int width : SyntheticBarcode::elementWidths(code)) {
        modules += width;
        positions.push_back(std::lround(place(modules)));
    }
    const VLBarBand band = DecoderTest::lineRuns(positions, 400);
    for (bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed ? "confirmed" : "not confirmed");
        VLScanArena arena;
        VLBarcodeValidator validator(1, arena);
        for (int64_t y = 0; y < 12; ++y)
            validator.bsCount(0, y, int64_t(band.size()) - 1, band.data(), 90, 128);
        validator.processWithValidatorIndex(validator.validatorIndex());
        ASSERT_EQ(validator.listOfStartingScanEdges().size(), 1u);
        ASSERT_EQ(validator.listOfEndingScanEdges().size(), 1u);
        VLScanEdge &start = *validator.listOfStartingScanEdges().front();
        VLScanEdge &end = *validator.listOfEndingScanEdges().front();
        // The two edges must not count as similar, or the pair would not depend on the callback's
        // answer.
        ASSERT_FALSE(start.isSimilarToScanEdge(end));
        int asked = 0;
        validator.updateScanEdges([&](VLScanEdge &, VLScanEdge &) {
            ++asked;
            return confirmed;
        });
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(validator.listOfStartingScanEdges().size(), confirmed ? 1u : 0u);
    }
}

} // namespace
