/*
 * Ranks lists by size, then by summed codeCount, and copies just the pointers, so the results must
 * outlive their use through best().
 */
#include "scan/decoder/VLResultListChoice.h"

#include "scan/decoder/VLScanResult.h"

void VLResultListChoice::offer(const std::vector<VLScanResult *> &results)
{
    int64_t sum = 0;
    for (const VLScanResult *result : results)
        sum += result->codeCount();
    if (results.size() > m_best.size() || (results.size() == m_best.size() && sum > m_bestSum)) {
        m_best = results;
        m_bestSum = sum;
    }
}
