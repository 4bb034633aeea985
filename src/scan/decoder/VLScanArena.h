#pragma once

#include "scan/decoder/VLScanEdge.h"
#include "scan/decoder/VLScanResult.h"

#include <deque>
#include <utility>

// Owns every edge and result made while one frame is analysed. Validators, partner lists and
// results refer to them by plain pointers, which stay valid as long as the arena lives.
class VLScanArena
{
public:
    template <typename... Arguments> VLScanEdge *makeEdge(Arguments &&...arguments)
    {
        return &m_edges.emplace_back(std::forward<Arguments>(arguments)...);
    }

    template <typename... Arguments> VLScanResult *makeResult(Arguments &&...arguments)
    {
        return &m_results.emplace_back(std::forward<Arguments>(arguments)...);
    }

private:
    std::deque<VLScanEdge> m_edges;
    std::deque<VLScanResult> m_results;
};
