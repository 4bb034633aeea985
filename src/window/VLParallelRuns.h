#pragma once

#include <cstddef>
#include <functional>

// Splits work over many elements into runs of neighbours, each on a thread of its own, for work
// that only reads what the threads share and writes what belongs to its run.
class VLParallelRuns
{
public:
    // How many runs `count` elements make: one per processor, up to a few, none smaller than
    // `leastPerRun`, and at least one.
    static std::size_t runsFor(std::size_t count, std::size_t leastPerRun);

    // Calls work(run, begin, end) for each of `runs` runs of [0, count), the first on this thread,
    // and returns when all are done.
    static void run(std::size_t count, std::size_t runs,
        const std::function<void(std::size_t run, std::size_t begin, std::size_t end)> &work);
};
