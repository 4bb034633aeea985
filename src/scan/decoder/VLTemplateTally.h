#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the template matcher read over several calls of one scanning run, and when it decides: on
// every sixth call it answers a code that clearly leads, and after a success it drops the reads of
// the next four calls. A run owns one tally; a new run starts from an empty one.
class VLTemplateTally
{
public:
    const std::vector<std::pair<std::string, int64_t>> &secondaryCodeTally() const { return m_tally; }
    int64_t secondaryScanCounter() const { return m_counter; }

    void addCode(const std::string &code);
    // Ends one call: counts it and, when a decision is due, answers its code or nothing.
    std::optional<std::string> finishCall();
    void reset();

private:
    std::vector<std::pair<std::string, int64_t>> m_tally; // in the order codes were first read
    int64_t m_counter = 0;
};
