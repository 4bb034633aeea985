#pragma once

#include "SyntheticBarcode.h"
#include "scan/decoder/VLBarBand.h"
#include "scan/decoder/VLCodeString.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

// Run lengths as a camera line would give them, made from the published module patterns.
namespace DecoderTest {

// The pixel positions of the 60 element boundaries of a symbol whose first guard bar starts at
// start, at a fractional module width, each boundary rounded to a whole pixel after moving it by
// up to jitter pixels.
inline std::vector<int64_t> boundaries(
    const std::string &code, double moduleWidth, double start, double jitter, std::mt19937 &random)
{
    std::uniform_real_distribution<double> shake(-jitter, jitter);
    std::vector<int64_t> positions;
    double modules = 0;
    positions.push_back(std::lround(start + (jitter > 0 ? shake(random) : 0)));
    for (int width : SyntheticBarcode::elementWidths(code)) {
        modules += width;
        positions.push_back(std::lround(start + modules * moduleWidth + (jitter > 0 ? shake(random) : 0)));
    }
    return positions;
}

// A whole scan line of lineLength pixels: the light run before the symbol, its 59 elements, the light
// run after it, and the closing 0.
inline VLBarBand lineRuns(const std::vector<int64_t> &positions, int64_t lineLength)
{
    VLBarBand band {positions.front()};
    for (std::size_t i = 1; i < positions.size(); ++i)
        band.push_back(positions[i] - positions[i - 1]);
    band.push_back(lineLength - positions.back());
    band.push_back(0);
    return band;
}

// The symbol alone in eighths of a pixel, first guard bar first, as a pair scan reads it.
inline VLBarBand symbolEighths(const std::vector<int64_t> &positions)
{
    VLBarBand band;
    for (std::size_t i = 1; i < positions.size(); ++i)
        band.push_back(8 * (positions[i] - positions[i - 1]));
    band.push_back(0);
    return band;
}

inline VLBarBand scaled(const std::vector<int> &modules, int64_t pixelsPerModule)
{
    VLBarBand band;
    for (int width : modules)
        band.push_back(width * pixelsPerModule);
    band.push_back(0);
    return band;
}

// A code string of decimal digits, each position its digit (every left digit L-coded).
inline VLCodeString codeString(const std::string &digits)
{
    VLCodeString code;
    for (char digit : digits)
        code.push_back(uint16_t(digit - '0'));
    return code;
}

} // namespace DecoderTest
