/*
 * Counts votes by a linear scan over value and count pairs, keeping one entry for each distinct
 * value.
 */
#include "scan/decoder/VLIntegerAccumulator.h"

void VLIntegerAccumulator::addInteger(int64_t value, int64_t times)
{
    for (auto &[known, count] : m_hashmap) {
        if (known == value) {
            count += times;
            return;
        }
    }
    m_hashmap.emplace_back(value, times);
}

std::optional<int64_t> VLIntegerAccumulator::highestCount() const
{
    std::optional<int64_t> best;
    int64_t bestCount = 0;
    for (const auto &[value, count] : m_hashmap) {
        // The !best test accepts the first entry whatever its count, even 0; the strict comparison
        // then keeps the earlier of two equals.
        if (!best || count > bestCount) {
            best = value;
            bestCount = count;
        }
    }
    return best;
}

int64_t VLIntegerAccumulator::countOf(int64_t value) const
{
    for (const auto &[known, count] : m_hashmap) {
        if (known == value)
            return count;
    }
    return 0;
}
