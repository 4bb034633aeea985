#include "DecoderTestSupport.h"
#include "scan/decoder/VLBarcodeValidator.h"
#include "scan/decoder/VLIntegerAccumulator.h"
#include "scan/decoder/VLScanArena.h"
#include "scan/decoder/VLScanResult.h"

#include <gtest/gtest.h>

namespace {

using DecoderTest::codeString;

const std::string first = "4006381333931";
// Two digits of weight 3 moved by one each way: valid too, two positions apart from the first.
const std::string second = "4105381333931";

VLCodeString withGap(const std::string &digits, std::size_t position)
{
    VLCodeString code = codeString(digits);
    code[position] = VLUndecodedUnit;
    return code;
}

VLCodeString only(std::size_t position, uint16_t unit)
{
    VLCodeString code(13, VLUndecodedUnit);
    code[position] = unit;
    return code;
}

class ScanResultVote : public ::testing::Test
{
protected:
    VLScanResult result(const std::vector<std::pair<VLCodeString, int>> &reads)
    {
        VLScanResult candidate(reads.front().first, 12, start, end, 1);
        for (std::size_t i = 0; i < reads.size(); ++i) {
            for (int n = i == 0 ? 1 : 0; n < reads[i].second; ++n)
                candidate.addCode(reads[i].first);
        }
        return candidate;
    }

    VLScanArena arena;
    VLScanEdge *start = arena.makeEdge(90, 20, VLRectangle(40, 10, 30, 1), true, 9.5, 7, 128);
    VLScanEdge *end = arena.makeEdge(90, 41, VLRectangle(300, 10, 30, 1), false, 9.5, 7, 128);
    VLScanArena validatorArena;
    VLBarcodeValidator validator {1, validatorArena};
};

TEST_F(ScanResultVote, EachPositionTakesItsMostFrequentUnit)
{
    struct Row
    {
        const char *name;
        std::vector<std::pair<VLCodeString, int>> reads;
        bool valid;
        std::optional<std::string> decoded;
    };
    const Row rows[] = {
        {"five against two", {{codeString(first), 5}, {codeString("4006381333932"), 2}}, true, first},
        {"two against five, met first", {{codeString("4006381333932"), 2}, {codeString(first), 5}}, true, first},
        {"a gap voted from the complete reads", {{withGap(first, 3), 3}, {codeString(first), 2}}, true, first},
        // Nobody read position 0: the vote fails, and the partial read the fallback picks does not
        // validate, so the candidate ends without a code and is not valid.
        {"a position nobody read", {{withGap(first, 0), 3}, {withGap(first, 0), 1}}, false, std::nullopt},
        // The vote mixes the two valid reads (position 3 tied goes to the first met, position 1 to
        // the second through the partial read) into a wrong check digit; the fallback takes the most
        // frequent read, the first met on a tie.
        {"a mixed vote falls back to the most frequent read",
            {{codeString(first), 2}, {codeString(second), 2}, {only(1, 1), 1}}, true, first},
        // The same mix from a complete read leaves nothing for the fallback.
        {"a mixed vote without partial reads",
            {{codeString(first), 2}, {codeString(second), 2}, {codeString("4006381333931"), 0},
                {codeString("4105381333931"), 0}, {codeString("4106381333931"), 1}},
            false, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::pair<VLCodeString, int>> reads;
        for (const auto &read : row.reads) {
            if (read.second > 0)
                reads.push_back(read);
        }
        VLScanResult candidate = result(reads);
        EXPECT_EQ(candidate.isValidWithCodeValidator(validator), row.valid);
        EXPECT_EQ(candidate.decodedString(), row.decoded);
        EXPECT_TRUE(candidate.codeDict().empty());
    }
}

TEST_F(ScanResultVote, ASettledCandidateOnlyCountsFurtherReads)
{
    VLScanResult candidate = result({{codeString(first), 2}});
    EXPECT_EQ(candidate.codeDict().size(), 1u);
    ASSERT_TRUE(candidate.isValidWithCodeValidator(validator));
    candidate.addCode(codeString(first));
    EXPECT_EQ(candidate.codeCount(), 3);
    EXPECT_TRUE(candidate.codeDict().empty());
}

TEST_F(ScanResultVote, SimilarReadsAgreeInHalfTheirPositions)
{
    VLScanResult candidate = result({{codeString(first), 1}});
    EXPECT_EQ(candidate.codeLength(), 13);
    EXPECT_EQ(candidate.fixedLengthOfCode(), 12);
    EXPECT_EQ(candidate.scanAngle(), 90);
    EXPECT_TRUE(candidate.hasSimilarCode(codeString(first)));
    EXPECT_FALSE(candidate.hasSimilarCode(codeString("400638133393")));
    // 6 of 13 positions agree (13 / 2 = 6): similar; 5 do not.
    EXPECT_TRUE(candidate.hasSimilarCode(codeString("4006380000000")));
    EXPECT_FALSE(candidate.hasSimilarCode(codeString("4006300000000")));
    // Gaps agree with nothing.
    VLCodeString gaps = codeString("4006380000000");
    gaps[0] = VLUndecodedUnit;
    EXPECT_FALSE(candidate.hasSimilarCode(gaps));
}

TEST_F(ScanResultVote, CandidatesOnAnEdgeOfTheOtherAreTheSameBarcode)
{
    VLScanResult candidate = result({{codeString(first), 1}});
    VLScanEdge *otherStart = arena.makeEdge(90, 20, VLRectangle(40, 100, 30, 1), true, 9.5, 7, 128);
    VLScanEdge *otherEnd = arena.makeEdge(90, 41, VLRectangle(300, 100, 30, 1), false, 9.5, 7, 128);
    const VLScanResult sameStart(codeString(first), 12, start, otherEnd, 1);
    const VLScanResult elsewhere(codeString(first), 12, otherStart, otherEnd, 1);
    EXPECT_TRUE(candidate.isSimilarToScanResult(sameStart));
    EXPECT_FALSE(candidate.isSimilarToScanResult(elsewhere));
}

TEST(IntegerAccumulator, AnswersTheMostFrequentTheFirstAddedOnATie)
{
    VLIntegerAccumulator accumulator;
    EXPECT_EQ(accumulator.highestCount(), std::nullopt);
    for (int64_t value : {5, 7, 7, 5})
        accumulator.addInteger(value);
    EXPECT_EQ(accumulator.highestCount(), 5);
    accumulator.addInteger(7);
    EXPECT_EQ(accumulator.highestCount(), 7);
}

} // namespace

namespace {

VLCodeString weakAt(const std::string &digits, std::initializer_list<std::size_t> positions)
{
    VLCodeString code = codeString(digits);
    for (std::size_t position : positions)
        code[position] = uint16_t(code[position] | VLWeakUnitFlag);
    return code;
}

TEST_F(ScanResultVote, TheCheckDigitVouchesForOneDoubtfulPositionOnly)
{
    struct Row
    {
        const char *name;
        std::vector<std::pair<VLCodeString, int>> reads;
        std::optional<std::string> decoded;
    };
    // second differs from first in positions 1 and 3 and checks as well.
    const Row rows[] = {
        {"one position read only weakly", {{weakAt(first, {4}), 3}}, first},
        {"two positions read only weakly", {{weakAt(second, {1, 3}), 3}}, std::nullopt},
        {"a firm read settles a weak position", {{weakAt(second, {1, 3}), 3}, {weakAt(second, {3}), 1}}, second},
        {"weak votes outvote a firm one", {{weakAt(second, {1, 3}), 3}, {codeString(first), 1}}, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        VLScanResult candidate = result(row.reads);
        EXPECT_EQ(candidate.isValidWithCodeValidator(validator), row.decoded.has_value());
        EXPECT_EQ(candidate.decodedString(), row.decoded);
    }
}

TEST(BarcodeValidatorCode, AWeakOrMissingUnitIsNoDigit)
{
    VLCodeString gap = codeString("4006381333931");
    gap[5] = VLUndecodedUnit;
    EXPECT_EQ(VLBarcodeValidator::validCode(gap), std::nullopt);
    EXPECT_EQ(VLBarcodeValidator::validCode(weakAt("4006381333931", {5})), std::nullopt);
    EXPECT_EQ(VLBarcodeValidator::validCode(codeString("4006381333931")), "4006381333931");
}

TEST(BarcodeValidatorCode, AGapIsNoDigitEvenWhereTheCheckSumHolds)
{
    // A gap read as a number adds 65525 in place of the 0 at position 2, which weighs 1: with the
    // check digit 6 instead of 1 the sum holds.
    VLCodeString gap = codeString("4006381333936");
    gap[2] = VLUndecodedUnit;
    ASSERT_TRUE(VLBarcodeValidator::validateCheckDigit(gap));
    EXPECT_EQ(VLBarcodeValidator::validCode(gap), std::nullopt);
}

TEST_F(ScanResultVote, LinesThatEachLostALeftDigitNameTheLeadingDigitByTheirParities)
{
    // Leading 4 is ABAABB: left digits 2, 5 and 6 are G-coded. No line read all six left digits,
    // so none knew the leading digit.
    VLCodeString parityCoded = codeString(first);
    for (std::size_t position : {2, 5, 6})
        parityCoded[position] += 10;
    const auto lost = [&](std::size_t position, bool weakFirst = false) {
        VLCodeString code = parityCoded;
        code[0] = VLUndecodedUnit;
        code[position] = VLUndecodedUnit;
        if (weakFirst)
            code[1] |= VLWeakUnitFlag;
        return code;
    };
    VLScanResult settled = result({{lost(2), 2}, {lost(4), 2}, {lost(6), 2}});
    EXPECT_TRUE(settled.isValidWithCodeValidator(validator));
    EXPECT_EQ(settled.decodedString(), first);
    // A left digit that no line read firmly leaves its parity, and so the leading digit, doubtful:
    // two doubtful positions.
    VLScanResult doubtful = result({{lost(2, true), 2}, {lost(4, true), 2}, {lost(6, true), 2}});
    EXPECT_FALSE(doubtful.isValidWithCodeValidator(validator));
    // Left digits whose parities name no leading digit.
    VLCodeString noParity = lost(3);
    noParity[2] -= 10;
    noParity[1] += 10;
    EXPECT_FALSE(result({{noParity, 3}}).isValidWithCodeValidator(validator));
}

} // namespace
