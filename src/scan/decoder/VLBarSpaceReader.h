#pragma once

#include "scan/decoder/VLBarBand.h"

#include <cstdint>

// Reads the runs, in eighths of a pixel, along the line between two pixels (both included) into a
// bar band and answers their number. Entry 0 is the dark run before the first light pixel (0 when
// the line starts light); pixels outside the frame are light. The frame analysis answers it; edge
// extension asks it, and tests answer it with made-up probes.
class VLBarSpaceReader
{
public:
    virtual ~VLBarSpaceReader() = default;
    virtual int64_t numberOfBarsAndSpaces(
        int64_t col1, int64_t row1, int64_t col2, int64_t row2, VLBarBand &barBand, int64_t threshold)
        = 0;
};
