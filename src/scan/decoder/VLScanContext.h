#pragma once

#include <cstdint>

// The decoder's settings for one frame: which scan directions run, how far apart scan lines lie,
// how many results end the threshold search, and the thresholds it tries.
struct VLScanContext
{
    bool scanToRight = true; // rows, left to right (angle 90)
    bool scanToLeft = true; // rows, right to left (angle 270)
    bool scanDown = false; // columns, top to bottom (angle 180)
    bool scanUp = false; // columns, bottom to top (angle 360)
    bool shouldEnforceChecksum = false; // carried along; the analysis does not read it
    int64_t scanDelta = 5;
    int64_t barcodeCount = 1;
    int64_t thresholdDelta = 10;
    int64_t thresholdMargin = 0; // 0: the start threshold alone
    int64_t threshold = 128;
};
