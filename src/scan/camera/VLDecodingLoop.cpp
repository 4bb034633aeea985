/*
 * Runs decoding on a thread of its own, which sleeps for the start delay and then alternates
 * between analysing the slot's frame and sleeping for one cycle. A stop request wakes either
 * sleep, but an analysis under way is finished first. The two durations and the thread counts are
 * atomics shared by all loops, while the flags and the cycle counters belong to one loop.
 */
#include "scan/camera/VLDecodingLoop.h"

#include "platform/VLLocalizedString.h"
#include "scan/camera/VLFrameSlot.h"
#include "scan/decoder/VLDecodingSession.h"

#include <QImage>
#include <exception>

namespace {

std::atomic<std::chrono::milliseconds> s_startDelay {std::chrono::milliseconds(1000)};
std::atomic<std::chrono::milliseconds> s_cycle {std::chrono::milliseconds(200)};
std::atomic<int> s_liveThreadCount = 0;
std::atomic<int> s_peakLiveThreadCount = 0;

// Counts the thread as live for as long as it is inside its run.
class LiveThread
{
public:
    LiveThread()
    {
        const int live = ++s_liveThreadCount;
        int peak = s_peakLiveThreadCount.load();
        // A failed exchange reloads peak, so the test is repeated against the newer value. With
        // live 3 and peak 2, if another thread stores 3 first, 3 > 3 is false and the loop ends.
        while (live > peak && !s_peakLiveThreadCount.compare_exchange_weak(peak, live)) { }
    }
    ~LiveThread() { --s_liveThreadCount; }
    LiveThread(const LiveThread &) = delete;
    LiveThread &operator=(const LiveThread &) = delete;
};

} // namespace

VLDecodingLoop::VLDecodingLoop(const VLFrameSlot &frameSlot, CodeHandler codeHandler)
    : m_frameSlot(frameSlot)
    , m_codeHandler(std::move(codeHandler))
{
}

VLDecodingLoop::~VLDecodingLoop()
{
    stop();
}

std::chrono::milliseconds VLDecodingLoop::startDelay()
{
    return s_startDelay.load();
}

std::chrono::milliseconds VLDecodingLoop::cycle()
{
    return s_cycle.load();
}

int VLDecodingLoop::liveThreadCount()
{
    return s_liveThreadCount.load();
}

int VLDecodingLoop::peakLiveThreadCount()
{
    return s_peakLiveThreadCount.load();
}

void VLDecodingLoop::setStartDelay(std::chrono::milliseconds delay)
{
    s_startDelay.store(delay);
}

void VLDecodingLoop::setCycle(std::chrono::milliseconds cycle)
{
    s_cycle.store(cycle);
}

void VLDecodingLoop::resetPeakLiveThreadCount()
{
    // Restarts from the threads still inside their run, not from 0, since those count towards the
    // new peak.
    s_peakLiveThreadCount.store(s_liveThreadCount.load());
}

void VLDecodingLoop::start()
{
    // A run told to stop without waiting (the panel hidden) may still be finishing its cycle.
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
    // Both flags are set before the thread exists; set afterwards, they could overwrite the false
    // that a quickly ended run stores.
    m_keepScanning.store(true);
    m_isInScanningSession.store(true);
    m_thread = std::jthread([this](std::stop_token stopToken) { run(stopToken); });
}

void VLDecodingLoop::requestStop()
{
    // Turns false at once, while the session flag stays true until the run has left its loop.
    m_keepScanning.store(false);
    m_thread.request_stop();
}

void VLDecodingLoop::stop()
{
    // Not to be called from the code handler, which runs on the very thread joined here.
    requestStop();
    if (m_thread.joinable())
        m_thread.join();
}

void VLDecodingLoop::run(std::stop_token stopToken)
{
    const LiveThread live;
    VLDecodingSession session;
    std::shared_ptr<const QImage> lastAnalysed;
    if (wait(stopToken, startDelay())) {
        while (!stopToken.stop_requested()) {
            // A still frame that was analysed already would only hand its code over again.
            std::shared_ptr<const QImage> frame = m_frameSlot.frame();
            // Compares pointers, not pixels. Holding the last frame keeps its address from being
            // reused, so a new frame can't be mistaken for it.
            if (frame && frame != lastAnalysed) {
                analyse(*frame, session);
                lastAnalysed = std::move(frame);
            }
            ++m_cycleCount;
            // The sleep comes on top of the analysis: at 200 ms, an analysis of 50 ms makes cycles
            // start about 250 ms apart.
            if (!wait(stopToken, cycle()))
                break;
        }
    }
    m_isInScanningSession.store(false);
}

bool VLDecodingLoop::wait(std::stop_token stopToken, std::chrono::milliseconds length)
{
    std::unique_lock lock(m_waitMutex);
    // The predicate is never true, so a spurious wake-up can't cut the wait short; only the
    // timeout or a stop request ends it.
    m_wake.wait_for(lock, stopToken, length, [] { return false; });
    return !stopToken.stop_requested();
}

void VLDecodingLoop::analyse(const QImage &frame, VLDecodingSession &session)
{
    // Counted before the scan, so frames whose analysis throws are included.
    ++m_analysedFrameCount;
    VLDecodingSession::Outcome outcome;
    try {
        outcome = session.scan(frame);
    } catch (const std::exception &) {
        // A frame the analysis chokes on is skipped; the next cycle brings another.
        return;
    }
    if (!outcome.code)
        return;
    const QString code = QString::fromStdString(*outcome.code);
    if (code == VLLocalizedString(QStringLiteral("Scanning…")))
        return;
    m_codeHandler(code);
}
