#pragma once

#include <QtGlobal>
#include <functional>

// A pass over every element of a large library that must let other work run meanwhile, as an open
// whose window keeps answering does: it asks between slices of elements whether it goes on.
namespace VLSlicedPass {

// A few milliseconds of work on a loaded machine, so that asking costs nothing measurable.
constexpr qsizetype elementsPerSlice = 2048;

// Whether the pass goes on to the element at `position`: `goOn`, when given, is asked at the start
// of every slice but the first, and its false stops the pass there.
inline bool goesOnTo(qsizetype position, const std::function<bool()> &goOn)
{
    return !goOn || position == 0 || position % elementsPerSlice != 0 || goOn();
}

} // namespace VLSlicedPass
