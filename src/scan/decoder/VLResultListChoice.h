#pragma once

#include <cstdint>
#include <vector>

class VLScanResult;

// Keeps the best of the result lists that a threshold search has seen: the one with more results,
// or with as many and more reads in total; the earlier one on a tie. The best sum is always that of
// the list kept, also when the list won by its count.
class VLResultListChoice
{
public:
    void offer(const std::vector<VLScanResult *> &results);
    const std::vector<VLScanResult *> &best() const { return m_best; }
    int64_t bestSum() const { return m_bestSum; }

private:
    std::vector<VLScanResult *> m_best;
    int64_t m_bestSum = 0;
};
