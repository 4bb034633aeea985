/*
 * Checks the table that turns run widths into code indexes and the one that turns parities into a
 * leading digit. A pattern is a decimal number with one digit per element, so the helpers treat it
 * as a string to count elements, add up modules or turn it round. The tests go from the shape of
 * single rows, through the relations between rows, to what a lookup returns.
 */
#include "scan/decoder/VLBarcodePatterns.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// No element has width 0, so a pattern keeps its length when turned round: 3211 gives 1123.
std::string reversed(int64_t pattern)
{
    std::string digits = std::to_string(pattern);
    return {digits.rbegin(), digits.rend()};
}

int64_t elementCount(int64_t pattern)
{
    return int64_t(std::to_string(pattern).size());
}

int64_t moduleCount(int64_t pattern)
{
    int64_t sum = 0;
    for (char digit : std::to_string(pattern))
        sum += digit - '0';
    return sum;
}

TEST(BarcodePatterns, TableHoldsEveryRunShapeInIndexOrder)
{
    using VLBarcodePatterns::entries;
    ASSERT_EQ(entries.size(), 51u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].codeIndex, int64_t(i));
        const int64_t pattern = entries[i].widthPattern;
        if (i < 20) {
            EXPECT_EQ(elementCount(pattern), 4);
            EXPECT_EQ(moduleCount(pattern), 7);
        } else if (i < 50) {
            // The guard adds three elements of one module each to a digit: 3 + 4 elements and 3 +
            // 7 modules, as in 1113211.
            EXPECT_EQ(elementCount(pattern), 7);
            EXPECT_EQ(moduleCount(pattern), 10);
        } else {
            EXPECT_EQ(pattern, 11111);
        }
    }
}

TEST(BarcodePatterns, GuardedRowsAreTheDigitRowsWithTheirGuard)
{
    using VLBarcodePatterns::entries;
    for (std::size_t digit = 0; digit < 10; ++digit) {
        SCOPED_TRACE(digit);
        const int64_t l = entries[digit].widthPattern;
        const int64_t g = entries[digit + 10].widthPattern;
        // G codes are L codes read backwards; R codes are read with the L widths.
        EXPECT_EQ(std::to_string(g), reversed(l));
        // Adding 1110000 puts the guard before the digit, so 3211 becomes 1113211; multiplying by
        // 1000 and adding 111 puts it behind, giving 3211111.
        EXPECT_EQ(entries[digit + 20].widthPattern, 1110000 + l);
        EXPECT_EQ(entries[digit + 30].widthPattern, 1110000 + g);
        EXPECT_EQ(entries[digit + 40].widthPattern, l * 1000 + 111);
    }
}

TEST(BarcodePatterns, LookupLetsTheLaterOfTwoEqualPatternsWin)
{
    // Start guard + G 6 and R 6 + end guard have the same widths; the pattern is an end, never a start.
    EXPECT_EQ(VLBarcodePatterns::codeIndex(1114111), 46);
    EXPECT_EQ(VLBarcodePatterns::codeIndex(1113211), 20);
    EXPECT_EQ(VLBarcodePatterns::codeIndex(3211), 0);
    EXPECT_EQ(VLBarcodePatterns::codeIndex(11111), 50);
    EXPECT_EQ(VLBarcodePatterns::codeIndex(1111), -1);
    std::set<int64_t> indexes;
    for (const auto &entry : VLBarcodePatterns::entries)
        indexes.insert(VLBarcodePatterns::codeIndex(entry.widthPattern));
    // 51 rows give 50 indexes, so just one row, 36, is out of a lookup's reach.
    EXPECT_EQ(indexes.size(), 50u);
    EXPECT_EQ(indexes.count(36), 0u);
}

TEST(BarcodePatterns, ParityTableGivesTheLeadingDigit)
{
    EXPECT_EQ(VLBarcodePatterns::leadingDigit("AAAAAA"), 0);
    EXPECT_EQ(VLBarcodePatterns::leadingDigit("AABABB"), 1);
    EXPECT_EQ(VLBarcodePatterns::leadingDigit("ABBABA"), 9);
    EXPECT_EQ(VLBarcodePatterns::leadingDigit("BAAAAA"), std::nullopt);
    EXPECT_EQ(VLBarcodePatterns::leadingDigit("AAAAAB"), std::nullopt);
    std::set<int64_t> digits;
    for (const auto &parity : VLBarcodePatterns::parities) {
        EXPECT_EQ(parity.letters.front(), 'A');
        digits.insert(parity.leadingDigit);
    }
    EXPECT_EQ(digits.size(), 10u);
}

} // namespace
