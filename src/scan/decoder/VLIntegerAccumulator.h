#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// Tally of one symbol position during a vote, in the order the values were first added.
class VLIntegerAccumulator
{
public:
    void addInteger(int64_t value, int64_t times = 1);
    // The value counted most often, the first added on equal counts; nothing when empty.
    std::optional<int64_t> highestCount() const;
    // How often the value was added; 0 for a value never added.
    int64_t countOf(int64_t value) const;

private:
    std::vector<std::pair<int64_t, int64_t>> m_hashmap;
};
