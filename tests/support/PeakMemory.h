#pragma once

#include <QtGlobal>

namespace VLTest {

// How far the resident memory of this process rises above where it stood when the measure began,
// at its highest. Linux keeps the peak; the measure resets it, so earlier tests do not count.
class PeakMemory
{
public:
    PeakMemory();

    // False when the system would not reset its peak, or when AddressSanitizer holds freed memory
    // in quarantine, so that every buffer a transfer ever passed through still counts; riseInBytes()
    // then means nothing. (The suites run again without quarantine measure there.)
    bool isAvailable() const { return m_available; }
    qint64 riseInBytes() const;

private:
    bool m_available = false;
    qint64 m_start = 0;
};

} // namespace VLTest
