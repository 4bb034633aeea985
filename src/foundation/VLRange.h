#pragma once

#include <QtGlobal>
#include <limits>

// A stretch of a text or an array: a start position and a length, counted in UTF-16 code units for
// texts.
struct VLRange
{
    qsizetype location = 0;
    qsizetype length = 0;

    bool operator==(const VLRange &other) const = default;
};

// The position that stands for "not found": the largest signed 64-bit integer.
inline constexpr qsizetype VLNotFound = std::numeric_limits<qsizetype>::max();
