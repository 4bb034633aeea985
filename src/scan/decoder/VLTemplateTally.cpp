/*
 * Counts codes over a run of calls and, at each decision, hands out a winner or nothing and starts
 * counting afresh.
 */
#include "scan/decoder/VLTemplateTally.h"

void VLTemplateTally::addCode(const std::string &code)
{
    for (auto &[known, count] : m_tally) {
        if (known == code) {
            ++count;
            return;
        }
    }
    m_tally.emplace_back(code, 1);
}

std::optional<std::string> VLTemplateTally::finishCall()
{
    const int64_t former = m_counter++;
    // From 0, five calls pass and the sixth decides. After a success the counter climbs from -5,
    // and the calls that leave it at -4 to -1 lose their reads.
    if (former < 5) {
        if (m_counter < 0)
            m_tally.clear();
        return std::nullopt;
    }
    int64_t highest = 0;
    int64_t previous = 0;
    const std::string *best = nullptr;
    bool unique = true;
    for (const auto &[code, count] : m_tally) {
        if (count > highest) {
            best = &code;
            previous = highest;
            highest = count;
            unique = true;
        } else if (count == highest) {
            unique = false;
        }
    }
    std::optional<std::string> decided;
    // A single read or a tie decides nothing. The code is copied because best points into the
    // tally cleared next.
    if (best && unique && highest >= 2 && highest >= previous + 2)
        decided = *best;
    m_tally.clear();
    m_counter = decided ? -5 : 0;
    return decided;
}

void VLTemplateTally::reset()
{
    m_tally.clear();
    m_counter = 0;
}
