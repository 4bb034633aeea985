/*
 * Holds the constant EAN-13 lookup data and its two lookups: a hash table built from the entries
 * turns a width pattern into a code index, and a linear search turns parity letters into the
 * leading digit.
 */
#include "scan/decoder/VLBarcodePatterns.h"

#include <unordered_map>

namespace VLBarcodePatterns {

// clang-format off
const std::array<Entry, 51> entries = {{
    {3211, 0}, {2221, 1}, {2122, 2}, {1411, 3}, {1132, 4},
    {1231, 5}, {1114, 6}, {1312, 7}, {1213, 8}, {3112, 9},
    {1123, 10}, {1222, 11}, {2212, 12}, {1141, 13}, {2311, 14},
    {1321, 15}, {4111, 16}, {2131, 17}, {3121, 18}, {2113, 19},
    {1113211, 20}, {1112221, 21}, {1112122, 22}, {1111411, 23}, {1111132, 24},
    {1111231, 25}, {1111114, 26}, {1111312, 27}, {1111213, 28}, {1113112, 29},
    {1111123, 30}, {1111222, 31}, {1112212, 32}, {1111141, 33}, {1112311, 34},
    {1111321, 35}, {1114111, 36}, {1112131, 37}, {1113121, 38}, {1112113, 39},
    {3211111, 40}, {2221111, 41}, {2122111, 42}, {1411111, 43}, {1132111, 44},
    {1231111, 45}, {1114111, 46}, {1312111, 47}, {1213111, 48}, {3112111, 49},
    {11111, 50},
}};

const std::array<Parity, 10> parities = {{
    {"AAAAAA", 0}, {"AABABB", 1}, {"AABBAB", 2}, {"AABBBA", 3}, {"ABAABB", 4},
    {"ABBAAB", 5}, {"ABBBAA", 6}, {"ABABAB", 7}, {"ABABBA", 8}, {"ABBABA", 9},
}};
// clang-format on

int64_t codeIndex(int64_t widthPattern)
{
    // Built once, safely on first use from any thread; a later entry replaces an earlier one.
    static const std::unordered_map<int64_t, int64_t> table = [] {
        std::unordered_map<int64_t, int64_t> map;
        // Walked in array order, so 1114111 is stored as 36 and then overwritten with 46. The
        // validator also subscripts entries by code index, so each row must stay at the position
        // its codeIndex names.
        for (const Entry &entry : entries)
            map[entry.widthPattern] = entry.codeIndex;
        return map;
    }();
    const auto found = table.find(widthPattern);
    // -1 lies below every code index; 0 could not mean "unknown", being L digit 0.
    return found == table.end() ? -1 : found->second;
}

std::optional<int64_t> leadingDigit(std::string_view parityLetters)
{
    for (const Parity &parity : parities) {
        // The whole string must match: ABAABB gives 4, while one with a blank left in it matches
        // no row.
        if (parity.letters == parityLetters)
            return parity.leadingDigit;
    }
    return std::nullopt;
}

} // namespace VLBarcodePatterns
