#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The EAN-13 symbol as module widths: the width pattern of a run (its elements' module counts read
// as one decimal number, first element most significant) to its code index, and the first-digit
// parity table. Both are constant data, read by every thread.
namespace VLBarcodePatterns {

struct Entry
{
    int64_t widthPattern;
    int64_t codeIndex;
};

// In index order: L digits 0-9, G digits 10-19, start guard + L 20-29, start guard + G 30-39,
// R + end guard 40-49, middle guard 50. 1114111 occurs twice (start guard + G 6 and R 6 + end
// guard); the later entry wins, so it never reads as a start.
extern const std::array<Entry, 51> entries;

struct Parity
{
    std::string_view letters; // "A" an L-coded left digit, "B" a G-coded one
    int64_t leadingDigit;
};
extern const std::array<Parity, 10> parities;

// The code index of a width pattern, or -1.
int64_t codeIndex(int64_t widthPattern);
std::optional<int64_t> leadingDigit(std::string_view parityLetters);

} // namespace VLBarcodePatterns
