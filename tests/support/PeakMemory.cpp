#include "PeakMemory.h"

#include <QByteArray>
#include <QFile>

namespace VLTest {

namespace {

// A "VmRSS" or "VmHWM" line of /proc/self/status, in bytes; -1 when missing.
qint64 statusBytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// True when AddressSanitizer keeps freed memory back before reusing it, as it does unless told
// otherwise.
bool freedMemoryIsHeld()
{
#if defined(__SANITIZE_ADDRESS__)
    return !qgetenv("ASAN_OPTIONS").contains("quarantine_size_mb=0");
#else
    return false;
#endif
}

} // namespace

PeakMemory::PeakMemory()
{
    if (freedMemoryIsHeld())
        return;
    // "5" sets the peak back to the memory now in use.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    m_available = clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1 && clearRefs.flush();
    clearRefs.close();
    m_start = statusBytes("VmRSS");
    m_available = m_available && m_start > 0;
}

qint64 PeakMemory::riseInBytes() const
{
    return statusBytes("VmHWM") - m_start;
}

} // namespace VLTest
