#pragma once

#include <cstdint>

// Follows the probe positions accepted while an edge is extended on one side: x() is the outer one
// of the latest two consecutive accepted positions, so a lone accepted probe after a gap moves
// nothing. A walk towards smaller positions does not subtract; one towards larger positions does.
class VLScanEdgeDelegate
{
public:
    VLScanEdgeDelegate(int64_t position, bool shouldSubtract);

    int64_t x() const;
    int64_t x1() const { return m_x1; }
    int64_t x2() const { return m_x2; }
    int64_t x3() const { return m_x3; }
    bool shouldSubtract() const { return m_shouldSubtract; }

    void shift(int64_t position);
    void setX1(int64_t x1) { m_x1 = x1; }
    void setX2(int64_t x2) { m_x2 = x2; }
    void setX3(int64_t x3) { m_x3 = x3; }
    void setShouldSubtract(bool shouldSubtract) { m_shouldSubtract = shouldSubtract; }

private:
    bool m_shouldSubtract;
    int64_t m_x1;
    int64_t m_x2;
    int64_t m_x3;
};
