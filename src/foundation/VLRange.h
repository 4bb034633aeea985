#pragma once

#include <QtGlobal>
#include <limits>

// A span of a text in UTF-16 code units.
struct VLRange
{
    qsizetype location;
    qsizetype length;
};

// The location of a range that was not found; callers test only the location.
inline constexpr qsizetype VLNotFound = std::numeric_limits<qsizetype>::max();
