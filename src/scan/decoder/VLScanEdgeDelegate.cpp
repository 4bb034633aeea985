#include "scan/decoder/VLScanEdgeDelegate.h"

VLScanEdgeDelegate::VLScanEdgeDelegate(int64_t position, bool shouldSubtract)
    : m_shouldSubtract(shouldSubtract)
{
    // A new window acts as if the two positions just inside the segment had been accepted.
    const int64_t step = shouldSubtract ? -1 : 1;
    m_x1 = position + step;
    m_x2 = position + 2 * step;
    m_x3 = position + 3 * step;
}

void VLScanEdgeDelegate::shift(int64_t position)
{
    const int64_t inward = m_shouldSubtract ? 1 : -1;
    if (position == m_x1 + inward || m_x1 == m_x2 + inward) {
        m_x3 = m_x2;
        m_x2 = m_x1;
    }
    m_x1 = position;
}

int64_t VLScanEdgeDelegate::x() const
{
    const int64_t inward = m_shouldSubtract ? 1 : -1;
    return m_x1 == m_x2 + inward ? m_x1 : m_x2;
}
