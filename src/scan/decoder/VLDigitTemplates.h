#pragma once

#include <array>
#include <cstdint>

// The EAN-13 digit patterns module by module, 1 for a light module (a space) and 0 for a dark one
// (a bar): the left odd-parity set L, the left even-parity set G and the right set R.
namespace VLDigitTemplates {

using Digit = std::array<uint8_t, 7>;
using Set = std::array<Digit, 10>;

extern const Set left; // L
extern const Set leftEven; // G
extern const Set right; // R

// The leading digit's parities of the six left digits, 0 for L and 1 for G, by leading digit.
extern const std::array<const char *, 10> parityPatterns;

} // namespace VLDigitTemplates
