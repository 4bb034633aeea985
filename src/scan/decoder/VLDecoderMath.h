#pragma once

#include <cmath>
#include <cstdint>

// Number rules the decoder shares.
namespace VLDecoderMath {

// Truncation toward zero of a computed coordinate. Frame coordinates never come near the bounds;
// a runaway value (a near-vertical fit, a crafted frame) is held there instead of overflowing, and
// a value that is not a number reads as a point far outside every frame.
inline int64_t truncated(double value)
{
    constexpr double bound = 1e12;
    if (std::isnan(value))
        return -int64_t(bound);
    if (value >= bound)
        return int64_t(bound);
    if (value <= -bound)
        return -int64_t(bound);
    return int64_t(value);
}

// Nearest integer, halves to the even neighbour.
inline int64_t roundedHalfEven(double value)
{
    return truncated(std::nearbyint(value));
}

} // namespace VLDecoderMath
