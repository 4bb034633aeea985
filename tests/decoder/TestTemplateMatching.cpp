#include "DecoderTestSupport.h"
#include "scan/decoder/VLBarcodePatterns.h"
#include "scan/decoder/VLDigitTemplates.h"
#include "scan/decoder/VLTemplateDecoder.h"
#include "scan/decoder/VLTemplateTally.h"

#include <gtest/gtest.h>

namespace {

// A clean band of the symbol at k samples a module, 0 for a bar and 255 for a space.
std::vector<int64_t> symbolBand(const std::string &code, int64_t k)
{
    std::vector<int64_t> band;
    for (bool bar : SyntheticBarcode::modules(code))
        band.insert(band.end(), std::size_t(k), bar ? 0 : 255);
    return band;
}

// The band with its first left digit drawn as G 0, at one sample a module.
std::vector<int64_t> withFirstDigitGZero(std::vector<int64_t> band)
{
    const int gZero[] = {1, 0, 1, 1, 0, 0, 0};
    for (int i = 0; i < 7; ++i)
        band[std::size_t(3 + i)] = 255 * gZero[i];
    return band;
}

int64_t widthPattern(const VLDigitTemplates::Digit &digit)
{
    int64_t pattern = 0;
    int64_t run = 0;
    for (std::size_t i = 0; i < digit.size(); ++i) {
        ++run;
        if (i + 1 == digit.size() || digit[i + 1] != digit[i]) {
            pattern = pattern * 10 + run;
            run = 0;
        }
    }
    return pattern;
}

TEST(DigitTemplates, AgreeWithTheWidthTable)
{
    for (std::size_t digit = 0; digit < 10; ++digit) {
        SCOPED_TRACE(digit);
        EXPECT_EQ(widthPattern(VLDigitTemplates::left[digit]), VLBarcodePatterns::entries[digit].widthPattern);
        EXPECT_EQ(widthPattern(VLDigitTemplates::leftEven[digit]), VLBarcodePatterns::entries[digit + 10].widthPattern);
        // Right digits have the L widths, starting with a bar instead of a space.
        EXPECT_EQ(widthPattern(VLDigitTemplates::right[digit]), VLBarcodePatterns::entries[digit].widthPattern);
        EXPECT_EQ(VLDigitTemplates::left[digit].front(), 1);
        EXPECT_EQ(VLDigitTemplates::right[digit].front(), 0);
    }
    for (std::size_t leading = 0; leading < 10; ++leading) {
        std::string letters(VLDigitTemplates::parityPatterns[leading]);
        for (char &letter : letters)
            letter = letter == '0' ? 'A' : 'B';
        EXPECT_EQ(VLBarcodePatterns::leadingDigit(letters), int64_t(leading));
    }
}

TEST(TemplateDecoder, MatchesEachDigitWindowAgainstTheTemplates)
{
    struct Row
    {
        const char *name;
        std::string code;
        int64_t k;
        std::optional<std::string> read;
    };
    const Row rows[] = {
        {"EAN-13 at one sample a module", "4006381333931", 1, "4006381333931"},
        {"three samples a module", "9780306406157", 3, "9780306406157"},
        {"parity 000000 leads with 0", "0036000291452", 2, "0036000291452"},
        {"wrong check digit", "4006381333932", 2, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<int64_t> band = symbolBand(row.code, row.k);
        EXPECT_EQ(VLTemplateDecoder::codeFromBarBand(band.data(), row.k), row.read);
    }
}

TEST(TemplateDecoder, TheFirstLeftDigitIsMatchedAgainstLOnly)
{
    // The first left digit drawn with G 0, one module from L 4 (and from L 6, which comes later):
    // read as L 4 it gives a valid code; matched against G too, it would lead the parity with a 1,
    // which no leading digit has.
    const std::string code = SyntheticBarcode::withCheckDigit("440638133393");
    const std::vector<int64_t> band = withFirstDigitGZero(symbolBand(code, 1));
    EXPECT_EQ(VLTemplateDecoder::codeFromBarBand(band.data(), 1), code);
}

TEST(TemplateDecoder, TooLargeAnErrorReadsNothing)
{
    std::vector<int64_t> band = symbolBand("4006381333931", 1);
    // Spaces as dark as 60 make each window's error large.
    for (int64_t &sample : band)
        sample = sample ? 60 : 0;
    EXPECT_EQ(VLTemplateDecoder::codeFromBarBand(band.data(), 1), std::nullopt);
    EXPECT_TRUE(VLTemplateDecoder::codeFromBarBand(symbolBand("4006381333931", 1).data(), 1).has_value());
}

TEST(TemplateDecoder, AReadWithoutItsGuardsIsNoRead)
{
    // Every digit window matches and the check digit holds; only a guard is out of place, as in a
    // stretch that is no symbol or is cut short.
    struct Row
    {
        const char *name;
        int64_t fromModule;
        int64_t modules;
        int64_t grey;
    };
    const Row rows[] = {
        {"no start guard", 0, 3, 255},
        {"the middle guard all dark", 45, 5, 0},
        {"no end guard", 92, 3, 255},
    };
    const std::string code = "9780306406157";
    ASSERT_EQ(VLTemplateDecoder::codeFromBarBand(symbolBand(code, 2).data(), 2), code);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<int64_t> band = symbolBand(code, 2);
        std::fill_n(band.begin() + 2 * row.fromModule, 2 * row.modules, row.grey);
        EXPECT_EQ(VLTemplateDecoder::codeFromBarBand(band.data(), 2), std::nullopt);
        const std::optional<VLTemplateDecoder::Match> match = VLTemplateDecoder::matchBand(band.data(), 2);
        ASSERT_TRUE(match.has_value());
        EXPECT_EQ(match->code, code);
        EXPECT_TRUE(match->checkDigitHolds);
        EXPECT_EQ(match->error, 0);
    }
}

TEST(TemplateDecoder, NormalisesAndThresholdsBands)
{
    int64_t band[] = {50, 100, 150};
    VLTemplateDecoder::normalizeBarBand(band, 3);
    EXPECT_EQ(std::vector<int64_t>(band, band + 3), (std::vector<int64_t> {0, 127, 255}));
    int64_t flat[] = {90, 90};
    VLTemplateDecoder::normalizeBarBand(flat, 2);
    EXPECT_EQ(std::vector<int64_t>(flat, flat + 2), (std::vector<int64_t> {90, 90}));
    VLTemplateDecoder::thresholdBarBand(band, 3, 128);
    EXPECT_EQ(std::vector<int64_t>(band, band + 3), (std::vector<int64_t> {0, 0, 1}));
}

std::vector<uint8_t> row(const std::vector<std::pair<bool, int>> &runs)
{
    std::vector<uint8_t> greys;
    for (const auto &[light, length] : runs)
        greys.insert(greys.end(), std::size_t(length), light ? 220 : 20);
    return greys;
}

TEST(TemplateDecoder, TheStretchLiesBetweenTheFirstTwoKeptLightRuns)
{
    struct Row
    {
        const char *name;
        std::vector<std::pair<bool, int>> runs;
        std::optional<std::pair<int64_t, int64_t>> stretch;
    };
    const Row rows[] = {
        // Margin 30 at 5, spaces of 2 and 4, margin 30 at 50, a stripe of 5: the spaces go.
        {"margins around a symbol with a stripe after it",
            {{false, 5}, {true, 30}, {false, 3}, {true, 2}, {false, 3}, {true, 4}, {false, 3}, {true, 30}, {false, 3},
                {true, 5}, {false, 10}},
            std::pair {int64_t(36), int64_t(14)}},
        // Without the stripe the last kept spaces stay between the margins.
        {"no run after the right margin",
            {{false, 5}, {true, 30}, {false, 3}, {true, 2}, {false, 3}, {true, 4}, {false, 3}, {true, 30}, {false, 3}},
            std::pair {int64_t(36), int64_t(7)}},
        // A short first run is dropped when it is shorter than both that follow.
        {"a short first run goes",
            {{true, 2}, {false, 3}, {true, 30}, {false, 3}, {true, 30}, {false, 3}, {true, 5}, {false, 2}},
            std::pair {int64_t(36), int64_t(2)}},
        {"a light run open at the row's end is no run", {{false, 5}, {true, 30}, {false, 3}, {true, 40}}, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<uint8_t> greys = ::row(row.runs);
        const auto stretch = VLTemplateDecoder::stretchOfRow(greys.data(), int64_t(greys.size()));
        ASSERT_EQ(stretch.has_value(), row.stretch.has_value());
        if (stretch) {
            EXPECT_EQ(stretch->start, row.stretch->first);
            EXPECT_EQ(stretch->length, row.stretch->second);
        }
    }
}

TEST(TemplateDecoder, StretchesAreResampledToWholeSamplesPerModule)
{
    std::vector<uint8_t> greys(700);
    for (std::size_t i = 0; i < greys.size(); ++i)
        greys[i] = uint8_t(i % 200);
    int64_t band[VLTemplateDecoder::maximumSamples];
    // 190 pixels are two samples a module as they are.
    ASSERT_EQ(VLTemplateDecoder::resampledBand(greys.data(), {3, 190}, band), 190);
    EXPECT_EQ(band[0], 3);
    EXPECT_EQ(band[189], 192);
    // 100 pixels become 190 samples; a step at pixel 50 falls on sample 95.
    std::vector<uint8_t> step(100, 0);
    std::fill(step.begin() + 50, step.end(), 255);
    ASSERT_EQ(VLTemplateDecoder::resampledBand(step.data(), {0, 100}, band), 190);
    EXPECT_EQ(band[94], 0);
    EXPECT_EQ(band[95], 255);
    // Sample 1 covers 0.526 to 1.053 pixels: 0.474 of pixel 0 and 0.053 of pixel 1.
    std::vector<uint8_t> ramp = {0, 190};
    ramp.resize(100, 0);
    VLTemplateDecoder::resampledBand(ramp.data(), {0, 100}, band);
    EXPECT_EQ(band[1], 19);
    EXPECT_EQ(VLTemplateDecoder::resampledBand(greys.data(), {0, 94}, band), 0);
    EXPECT_EQ(VLTemplateDecoder::resampledBand(greys.data(), {0, 666}, band), 0);
    EXPECT_EQ(VLTemplateDecoder::resampledBand(greys.data(), {0, 665}, band), 665);
}

// Five calls of one tally without reads, so that the next call decides.
VLTemplateTally dueTally()
{
    VLTemplateTally tally;
    for (int call = 0; call < 5; ++call)
        EXPECT_EQ(tally.finishCall(), std::nullopt);
    return tally;
}

TEST(TemplateTally, DecidesOnTheSixthCallForACodeThatClearlyLeads)
{
    struct Row
    {
        const char *name;
        std::vector<std::pair<std::string, int>> reads;
        std::optional<std::string> decided;
    };
    const Row rows[] = {
        {"4 against 2, the 2 met first", {{"Y", 2}, {"X", 4}}, "X"},
        {"4 against 2, the 4 met first", {{"X", 4}, {"Y", 2}}, "X"},
        {"3 against 3", {{"X", 3}, {"Y", 3}}, std::nullopt},
        // The lead is counted from the code met before the best one.
        {"3 against 2, the 2 met first", {{"Y", 2}, {"X", 3}}, std::nullopt},
        {"3 against 2, the 3 met first", {{"X", 3}, {"Y", 2}}, "X"},
        {"read once", {{"X", 1}}, std::nullopt},
        {"read twice alone", {{"X", 2}}, "X"},
        {"nothing read", {}, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        VLTemplateTally tally = dueTally();
        for (const auto &[code, times] : row.reads) {
            for (int i = 0; i < times; ++i)
                tally.addCode(code);
        }
        EXPECT_EQ(tally.finishCall(), row.decided);
        EXPECT_TRUE(tally.secondaryCodeTally().empty());
        EXPECT_EQ(tally.secondaryScanCounter(), row.decided ? -5 : 0);
    }
}

TEST(TemplateTally, AfterASuccessDropsFourCallsAndDecidesOnTheEleventh)
{
    VLTemplateTally tally = dueTally();
    tally.addCode("X");
    tally.addCode("X");
    ASSERT_EQ(tally.finishCall(), "X");
    for (int call = 1; call <= 11; ++call) {
        SCOPED_TRACE(call);
        tally.addCode("Y");
        const std::optional<std::string> decided = tally.finishCall();
        if (call <= 4) {
            EXPECT_TRUE(tally.secondaryCodeTally().empty());
        }
        if (call < 11) {
            EXPECT_EQ(decided, std::nullopt);
        } else {
            // Calls 5 to 11 read Y seven times.
            EXPECT_EQ(decided, "Y");
        }
        if (call == 10) {
            EXPECT_EQ(tally.secondaryCodeTally().front().second, 6);
        }
    }
}

TEST(TemplateTally, ResetForgetsReadsAndCalls)
{
    VLTemplateTally tally = dueTally();
    tally.addCode("X");
    tally.reset();
    EXPECT_TRUE(tally.secondaryCodeTally().empty());
    EXPECT_EQ(tally.secondaryScanCounter(), 0);
    tally.addCode("X");
    tally.addCode("X");
    EXPECT_EQ(tally.finishCall(), std::nullopt);
}

} // namespace

namespace {

TEST(TemplateDecoder, ADigitAsNearToTwoTemplatesIsNotFirm)
{
    // The first left digit drawn as G 0 lies one module from L 4 and from L 6 alike: the match is
    // accepted as before, but a scanning run does not tally it.
    const std::string code = SyntheticBarcode::withCheckDigit("440638133393");
    const std::vector<int64_t> band = withFirstDigitGZero(symbolBand(code, 1));
    const std::optional<VLTemplateDecoder::Match> tied = VLTemplateDecoder::matchBand(band.data(), 1);
    ASSERT_TRUE(tied.has_value());
    EXPECT_TRUE(VLTemplateDecoder::isAccepted(*tied));
    EXPECT_EQ(tied->margin, 0.0);
    EXPECT_FALSE(VLTemplateDecoder::isFirm(*tied));
    const std::optional<VLTemplateDecoder::Match> clean = VLTemplateDecoder::matchBand(symbolBand(code, 1).data(), 1);
    ASSERT_TRUE(clean.has_value());
    EXPECT_TRUE(VLTemplateDecoder::isFirm(*clean));
}

} // namespace
