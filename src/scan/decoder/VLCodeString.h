#pragma once

#include <cstdint>
#include <vector>

// A decoded symbol as one small number per symbol position, not text: the leading digit, the six
// left code indexes (a G-coded digit is its digit plus 10) and the six right digits. A position
// that was not decoded holds VLUndecodedUnit.
using VLCodeString = std::vector<uint16_t>;

inline constexpr uint16_t VLUndecodedUnit = 0xFFFF;

// Marks a unit whose widths lay nearly as close to another digit's: it votes, but a position is
// settled only when at least one line read its unit firmly.
inline constexpr uint16_t VLWeakUnitFlag = 0x100;

inline uint16_t VLBareUnit(uint16_t unit)
{
    return unit == VLUndecodedUnit ? unit : uint16_t(unit & ~VLWeakUnitFlag);
}
