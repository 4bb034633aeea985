/*
 * Sizes a split by work and processors, then cuts the range into near-equal neighbouring parts,
 * one per thread.
 */
#include "window/VLParallelRuns.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace {

// More threads than this gain little on memory-bound work, and take processors from the rest.
constexpr std::size_t mostRuns = 4;

} // namespace

std::size_t VLParallelRuns::runsFor(std::size_t count, std::size_t leastPerRun)
{
    // The processor count may be reported as 0, which would put the clamp's upper bound below its
    // lower.
    const std::size_t processors = std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
    // With four processors, 10000 elements at 4096 least make 2 runs; 100 make 0, raised to 1.
    return std::clamp<std::size_t>(count / std::max<std::size_t>(leastPerRun, 1), 1, std::min(processors, mostRuns));
}

void VLParallelRuns::run(std::size_t count, std::size_t runs,
    const std::function<void(std::size_t run, std::size_t begin, std::size_t end)> &work)
{
    // Zero runs would divide by zero and wrap runs - 1.
    runs = std::max<std::size_t>(runs, 1);
    // Each end is the next run's begin: 10 elements in 4 runs split at 0, 2, 5, 7, 10.
    const auto runOne = [&](std::size_t run) { work(run, count * run / runs, count * (run + 1) / runs); };
    std::vector<std::thread> workers;
    workers.reserve(runs - 1);
    for (std::size_t run = 1; run < runs; ++run)
        workers.emplace_back(runOne, run);
    runOne(0);
    // The workers refer to this call's parameters, so they must end before it returns.
    for (std::thread &worker : workers)
        worker.join();
}
