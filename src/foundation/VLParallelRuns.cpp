#include "foundation/VLParallelRuns.h"

#include "platform/VLThreadHandOver.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {

// Qt's pool hands a task to one of its threads through locks the thread checker does not see.
char handOverPoint;

} // namespace

std::size_t VLParallelRuns::runsFor(std::size_t count, std::size_t leastPerRun, std::size_t mostRuns)
{
    return std::clamp<std::size_t>(count / std::max<std::size_t>(leastPerRun, 1), 1, processorThreads(mostRuns));
}

std::size_t VLParallelRuns::processorThreads(std::size_t most)
{
    const std::size_t processors = std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
    return std::max<std::size_t>(std::min(processors, most), 1);
}

void VLParallelRuns::run(
    std::size_t count, std::size_t runs, const Work &work, std::size_t threads, const std::function<void()> &beside)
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
        VLThreadHandOver::acquire(&handOverPoint);
        for (std::size_t run = shared->next++; run < shared->runs; run = shared->next++) {
            shared->work(run, shared->count * run / shared->runs, shared->count * (run + 1) / shared->runs);
            if (++shared->finished == shared->runs)
                shared->finished.notify_all();
        }
    };
    const std::size_t helpers = std::min(shared->runs, std::max<std::size_t>(threads, 1)) - 1;
    for (std::size_t helper = 0; helper < helpers; ++helper) {
        std::function<void()> task = takeRuns;
        VLThreadHandOver::release(&handOverPoint);
        QThreadPool::globalInstance()->start(std::move(task));
    }
    if (beside)
        beside();
    takeRuns();
    for (std::size_t finished = shared->finished; finished < shared->runs; finished = shared->finished)
        shared->finished.wait(finished);
}
