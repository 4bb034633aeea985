#include <QProcess>
#include <algorithm>
#include <array>
#include <atomic>
#include <gtest/gtest.h>
#include <numeric>
#include <thread>
#include <vector>

#include "foundation/VLParallelRuns.h"

namespace {

struct RunsCase
{
    std::size_t count;
    std::size_t runs;
    std::size_t threads;
};

// Every element is handed to exactly one run, the runs are neighbours in order, and each run is
// called once, whatever the counts.
TEST(ParallelRuns, EveryElementIsInOneRunOfNeighbours)
{
    const RunsCase cases[] = {{0, 1, 4}, {1, 1, 4}, {10, 3, 4}, {3, 10, 4}, {100000, 49, 8}, {100000, 4, 1}, {7, 0, 0}};
    for (const RunsCase &test : cases) {
        SCOPED_TRACE(testing::Message() << test.count << " in " << test.runs << " on " << test.threads);
        std::vector<int> seen(test.count, 0);
        const std::size_t runs = std::max<std::size_t>(test.runs, 1);
        std::vector<std::pair<std::size_t, std::size_t>> bounds(runs, {1, 0});
        std::vector<int> calls(runs, 0);
        VLParallelRuns::run(
            test.count, test.runs,
            [&](std::size_t run, std::size_t begin, std::size_t end) {
                ++calls[run];
                bounds[run] = {begin, end};
                for (std::size_t index = begin; index < end; ++index)
                    ++seen[index];
            },
            test.threads);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), std::ptrdiff_t(test.count));
        EXPECT_EQ(std::count(calls.begin(), calls.end(), 1), std::ptrdiff_t(runs));
        for (std::size_t run = 1; run < runs; ++run)
            EXPECT_EQ(bounds[run].first, bounds[run - 1].second);
    }
}

// The calling thread's own work is done once, on that thread, before it takes any run; the runs
// are all still done, by the others or by it afterwards.
TEST(ParallelRuns, TheCallersOwnWorkIsDoneOnceOnItsThreadBeforeItsRuns)
{
    for (const std::size_t threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        const std::thread::id caller = std::this_thread::get_id();
        std::atomic<int> besides = 0;
        std::atomic<bool> besideDone = false;
        std::atomic<int> callerRunsBefore = 0;
        std::vector<int> seen(1000, 0);
        VLParallelRuns::run(
            seen.size(), 100,
            [&](std::size_t, std::size_t begin, std::size_t end) {
                if (std::this_thread::get_id() == caller && !besideDone)
                    ++callerRunsBefore;
                for (std::size_t index = begin; index < end; ++index)
                    ++seen[index];
            },
            threads,
            [&] {
                EXPECT_EQ(std::this_thread::get_id(), caller);
                ++besides;
                besideDone = true;
            });
        EXPECT_EQ(besides, 1);
        EXPECT_EQ(callerRunsBefore, 0);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), std::ptrdiff_t(seen.size()));
    }
}

// What this thread wrote before it started another program reaches the runs it then hands over to
// threads of the pool that were there before. (Under the thread checker, the way Qt starts a program
// once made the checker forget this thread's earlier writes when it handed work over.)
TEST(ParallelRuns, RunsSeeWhatTheCallerWroteBeforeStartingAProgram)
{
    constexpr std::size_t runs = 4;
    VLParallelRuns::run(runs, runs, [](std::size_t, std::size_t, std::size_t) {});
    std::array<std::size_t, 256> written {};
    std::iota(written.begin(), written.end(), std::size_t(1));
    QProcess program;
    program.start(QStringLiteral("true"), {});
    ASSERT_TRUE(program.waitForFinished());
    EXPECT_EQ(program.exitCode(), 0);

    std::array<std::size_t, runs> sums {};
    VLParallelRuns::run(written.size(), runs, [&](std::size_t run, std::size_t begin, std::size_t end) {
        for (std::size_t index = begin; index < end; ++index)
            sums[run] += written[index];
    });
    EXPECT_EQ(std::accumulate(sums.begin(), sums.end(), std::size_t(0)), written.size() * (written.size() + 1) / 2);
}

TEST(ParallelRuns, RunsForStaysWithinItsBounds)
{
    EXPECT_EQ(VLParallelRuns::runsFor(0, 100), 1u);
    EXPECT_EQ(VLParallelRuns::runsFor(99, 100), 1u);
    EXPECT_LE(VLParallelRuns::runsFor(1000000, 100), 4u);
    EXPECT_LE(VLParallelRuns::runsFor(1000000, 100, 8), 8u);
    EXPECT_EQ(VLParallelRuns::runsFor(1000000, 100, 1), 1u);
}

TEST(ParallelRuns, ProcessorThreadsAreAtLeastOneAndNoMoreThanAskedOrThereAreProcessors)
{
    const std::size_t processors = std::max(std::thread::hardware_concurrency(), 1u);
    EXPECT_EQ(VLParallelRuns::processorThreads(0), 1u);
    EXPECT_EQ(VLParallelRuns::processorThreads(1), 1u);
    EXPECT_EQ(VLParallelRuns::processorThreads(1000), processors);
}

} // namespace
