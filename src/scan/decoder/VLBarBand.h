#pragma once

#include <cstdint>
#include <vector>

// Run lengths along one scan line, alternating between the two colours and closed by a 0 entry.
// Runs along whole lines count pixels; runs between two points count eighths of a pixel.
using VLBarBand = std::vector<int64_t>;
