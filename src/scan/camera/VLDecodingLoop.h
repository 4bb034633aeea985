#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QImage;
class VLDecodingSession;
class VLFrameSlot;

// The decoding run of the camera panel: a thread of its own that waits a moment for the camera to
// settle, then analyses the newest frame of the slot once per cycle and hands each code it finds to
// the code handler, on the decode thread. Each run owns a new decoding session. Waits end at once
// when the run is told to stop.
class VLDecodingLoop
{
public:
    using CodeHandler = std::function<void(const QString &code)>;

    VLDecodingLoop(const VLFrameSlot &frameSlot, CodeHandler codeHandler);
    ~VLDecodingLoop();

    static std::chrono::milliseconds startDelay();
    static std::chrono::milliseconds cycle();
    // Threads of any loop inside their run, and the most there ever were at one time.
    static int liveThreadCount();
    static int peakLiveThreadCount();

    // True from start() until the run is told to stop.
    bool keepScanning() const { return m_keepScanning.load(); }
    // True while the thread is inside its run.
    bool isInScanningSession() const { return m_isInScanningSession.load(); }
    // Cycles ended, and frames analysed, since the loop was made.
    qint64 cycleCount() const { return m_cycleCount.load(); }
    qint64 analysedFrameCount() const { return m_analysedFrameCount.load(); }

    static void setStartDelay(std::chrono::milliseconds delay);
    static void setCycle(std::chrono::milliseconds cycle);
    static void resetPeakLiveThreadCount();

    // Starts a new run; a run told to stop before is joined first, so two never overlap.
    void start();
    // Tells the run to stop and returns at once.
    void requestStop();
    // Tells the run to stop and returns after its thread has left.
    void stop();

private:
    void run(std::stop_token stopToken);
    bool wait(std::stop_token stopToken, std::chrono::milliseconds length);
    void analyse(const QImage &frame, VLDecodingSession &session);

    const VLFrameSlot &m_frameSlot;
    CodeHandler m_codeHandler;
    std::atomic<bool> m_keepScanning = false;
    std::atomic<bool> m_isInScanningSession = false;
    std::atomic<qint64> m_cycleCount = 0;
    std::atomic<qint64> m_analysedFrameCount = 0;
    std::mutex m_waitMutex;
    std::condition_variable_any m_wake;
    std::jthread m_thread;
};
