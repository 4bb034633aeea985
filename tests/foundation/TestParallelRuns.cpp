#include <algorithm>
#include <gtest/gtest.h>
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

TEST(ParallelRuns, RunsForStaysWithinItsBounds)
{
    EXPECT_EQ(VLParallelRuns::runsFor(0, 100), 1u);
    EXPECT_EQ(VLParallelRuns::runsFor(99, 100), 1u);
    EXPECT_LE(VLParallelRuns::runsFor(1000000, 100), 4u);
    EXPECT_LE(VLParallelRuns::runsFor(1000000, 100, 8), 8u);
    EXPECT_EQ(VLParallelRuns::runsFor(1000000, 100, 1), 1u);
}

} // namespace
