#pragma once

#include <cstddef>
#include <functional>

// Splits work over many elements into runs of neighbours, shared among this thread and a few of Qt's
// pool, for work that only reads what the threads share and writes what belongs to its run.
//
// The runs are taken by whoever is free next. This thread takes them too and then waits only for
// runs already begun, never for a pool thread the system has not started yet, which on a busy
// machine can take longer than the whole work.
class VLParallelRuns
{
public:
    using Work = std::function<void(std::size_t run, std::size_t begin, std::size_t end)>;

    // How many runs `count` elements make: one per processor, up to `mostRuns`, none smaller than
    // `leastPerRun`, and at least one.
    static std::size_t runsFor(std::size_t count, std::size_t leastPerRun, std::size_t mostRuns = 4);
    // One thread per processor, up to `most`, and at least one.
    static std::size_t processorThreads(std::size_t most);

    // Calls work(run, begin, end) for each of `runs` runs of [0, count), on up to `threads` threads
    // counting this one, and returns when all are done. This thread first does `beside`, work of
    // its own (such as reading what comes next where only it may read), while the others begin.
    static constexpr std::size_t defaultThreads = 4;
    static void run(std::size_t count, std::size_t runs, const Work &work, std::size_t threads = defaultThreads,
        const std::function<void()> &beside = {});
};
