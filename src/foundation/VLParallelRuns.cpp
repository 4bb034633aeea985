#include "foundation/VLParallelRuns.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

std::size_t VLParallelRuns::runsFor(std::size_t count, std::size_t leastPerRun, std::size_t mostRuns)
{
    const std::size_t processors = std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
    return std::clamp<std::size_t>(
        count / std::max<std::size_t>(leastPerRun, 1), 1, std::max<std::size_t>(std::min(processors, mostRuns), 1));
}

void VLParallelRuns::run(std::size_t count, std::size_t runs, const Work &work, std::size_t threads)
{
    // A pool thread may start after every run is done and this call has returned: it finds no run
    // left and touches nothing but this shared state, which it keeps alive. The work itself, and
    // what it refers to, is reached only inside a run, all of which end before the return.
    struct Shared
    {
        std::atomic<std::size_t> next = 0;
        std::atomic<std::size_t> finished = 0;
        std::size_t runs = 0;
        std::size_t count = 0;
        Work work;
    };
    const auto shared = std::make_shared<Shared>();
    shared->runs = std::max<std::size_t>(runs, 1);
    shared->count = count;
    shared->work = work;
    const auto takeRuns = [shared] {
        for (std::size_t run = shared->next++; run < shared->runs; run = shared->next++) {
            shared->work(run, shared->count * run / shared->runs, shared->count * (run + 1) / shared->runs);
            if (++shared->finished == shared->runs)
                shared->finished.notify_all();
        }
    };
    const std::size_t helpers = std::min(shared->runs, std::max<std::size_t>(threads, 1)) - 1;
    for (std::size_t helper = 0; helper < helpers; ++helper)
        QThreadPool::globalInstance()->start(takeRuns);
    takeRuns();
    for (std::size_t finished = shared->finished; finished < shared->runs; finished = shared->finished)
        shared->finished.wait(finished);
}
