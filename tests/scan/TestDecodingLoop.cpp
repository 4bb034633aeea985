/*
 * Runs a decoding loop on its own thread against a frame slot and collects the codes it reports.
 * The tests put a frame in the slot, start the loop, wait on its cycle or analysis counter, and
 * stop it before judging the outcome. The thread counters are shared by the class, and show that
 * stopping waits for the thread and that restarts don't overlap.
 */
#include "scan/camera/VLDecodingLoop.h"
#include "scan/camera/VLFrameSlot.h"

#include "ScanTestSupport.h"

#include <QTest>
#include <mutex>
#include <thread>

namespace {

class DecodingLoop : public ShortDecodingTimes
{
protected:
    QStringList codes() const
    {
        // The returned list is a copy made under the lock, so the caller can read it while the
        // callback appends.
        const std::lock_guard lock(m_codesMutex);
        return m_codes;
    }

    VLFrameSlot m_slot;
    mutable std::mutex m_codesMutex;
    QStringList m_codes;
    // Declared last, the loop is built after the slot, mutex and list it refers to, and destroyed
    // before them. Keep it below them.
    VLDecodingLoop m_loop {m_slot, [this](const QString &code) {
                               const std::lock_guard lock(m_codesMutex);
                               m_codes.append(code);
                           }};
};

} // namespace

TEST_F(DecodingLoop, ACycleWithoutAFrameAnalysesNothing)
{
    m_loop.start();
    // Five finished cycles show that the loop really ran; without the wait, zero analysed frames
    // would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_loop.cycleCount() >= 5; }));
    m_loop.stop();
    EXPECT_EQ(m_loop.analysedFrameCount(), 0);
    EXPECT_TRUE(codes().isEmpty());
}

TEST_F(DecodingLoop, HandsEachDecodedFrameOverOnce)
{
    const std::string code = SyntheticBarcode::withCheckDigit("400638133393");
    m_slot.putFrame(barcodeFrame(code));
    m_loop.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_loop.analysedFrameCount() >= 1; }));
    // Cycles over the same still frame hand nothing more over.
    const qint64 cycles = m_loop.cycleCount();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_loop.cycleCount() >= cycles + 5; }));
    m_loop.stop();
    EXPECT_EQ(codes(), QStringList {QString::fromStdString(code)});
    EXPECT_EQ(m_loop.analysedFrameCount(), 1);
}

TEST_F(DecodingLoop, NothingDecodedHandsNothingOver)
{
    m_slot.putFrame(frameWithoutSymbol());
    m_loop.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_loop.analysedFrameCount() >= 1; }));
    m_loop.stop();
    EXPECT_TRUE(codes().isEmpty());
}

TEST_F(DecodingLoop, WaitsOutItsStartDelayUntilStopped)
{
    // With an hour to wait, this test can finish soon only if stop() breaks the delay off.
    VLDecodingLoop::setStartDelay(std::chrono::hours(1));
    m_slot.putFrame(barcodeFrame(SyntheticBarcode::withCheckDigit("400638133393")));
    m_loop.start();
    EXPECT_TRUE(m_loop.isInScanningSession());
    // The wait ends at once on stop; the frame was never analysed.
    m_loop.stop();
    EXPECT_FALSE(m_loop.isInScanningSession());
    EXPECT_EQ(m_loop.analysedFrameCount(), 0);
}

TEST_F(DecodingLoop, StopReturnsAfterTheThreadHasLeft)
{
    m_loop.start();
    EXPECT_TRUE(m_loop.keepScanning());
    m_loop.stop();
    EXPECT_FALSE(m_loop.keepScanning());
    EXPECT_FALSE(m_loop.isInScanningSession());
    EXPECT_EQ(VLDecodingLoop::liveThreadCount(), 0);
}

TEST_F(DecodingLoop, QuickStopsAndStartsNeverOverlapTwoThreads)
{
    // The peak belongs to the class, so earlier tests may have raised it.
    VLDecodingLoop::resetPeakLiveThreadCount();
    for (int pair = 0; pair < 100; ++pair) {
        // The start follows at once, while the previous thread may still be leaving. Two threads
        // alive together would lift the peak to 2.
        m_loop.requestStop();
        m_loop.start();
    }
    m_loop.stop();
    EXPECT_EQ(VLDecodingLoop::peakLiveThreadCount(), 1);
    EXPECT_EQ(VLDecodingLoop::liveThreadCount(), 0);
}

TEST_F(DecodingLoop, SamplesAFastSourceInsteadOfQueueingItsFrames)
{
    // Two seconds of a camera at 200 frames per second, delivered as fast as they can be made.
    const int frameCount = 400;
    const QImage still = frameWithoutSymbol();
    // Weak pointers, so that this record doesn't itself keep the frames alive. The camera thread
    // alone fills it, and it is read after the join.
    std::vector<std::weak_ptr<const QImage>> delivered;
    delivered.reserve(frameCount);
    m_loop.start();
    std::thread camera([&] {
        for (int i = 0; i < frameCount; ++i) {
            m_slot.putFrame(still);
            delivered.push_back(m_slot.frame());
        }
    });
    camera.join();
    // Stopping comes before the count, because a loop still at work could hold a frame besides the
    // slot's.
    m_loop.stop();
    const auto alive
        = std::count_if(delivered.begin(), delivered.end(), [](const auto &frame) { return !frame.expired(); });
    // The newest frame is all the slot holds; every other one is gone.
    EXPECT_EQ(alive, 1);
    EXPECT_LT(m_loop.analysedFrameCount(), frameCount);
}
