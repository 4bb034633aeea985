#pragma once

#include <cstdint>
#include <vector>

// A decoded symbol as one small number per symbol position, not text: the leading digit, the six
// left code indexes (a G-coded digit is its digit plus 10) and the six right digits. A position
// that was not decoded holds VLUndecodedUnit.
using VLCodeString = std::vector<uint16_t>;

inline constexpr uint16_t VLUndecodedUnit = 0xFFFF;
