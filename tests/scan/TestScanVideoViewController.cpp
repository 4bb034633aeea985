/*
 * Runs the video panel on fake frame sources and watches its decoding, its source handling, its
 * rendering and its messages. Video and scanning are separate switches: startVideo asks the
 * factory for a source, while startScanning is a toggle that starts the decoding loop or stops it.
 * Decoding works beside the main thread, so results and cycle counts are waited for, and what the
 * panel draws is read from a grabbed image.
 */
#include "scan/camera/VLScanVideoViewController.h"

#include "FakeFrameSource.h"
#include "ScanTestSupport.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace {

class ScanVideoViewController : public ShortDecodingTimes
{
protected:
    void SetUp() override
    {
        // The base class sets its decoding times before the panel is made.
        ShortDecodingTimes::SetUp();
        m_panel = std::make_unique<VLScanVideoViewController>();
        m_panel->resize(200, 200);
        useSource(QString());
    }

    // The next startVideo gets a fake source, which refuses to start when a refusal is given.
    void useSource(const QString &refusal)
    {
        // The refusal is captured by value because the factory runs later, when the video starts.
        m_panel->setFrameSourceFactory([this, refusal] {
            auto source = std::make_unique<FakeFrameSource>(refusal);
            // Borrowed from the panel, which owns the source. It refers to the newest source made.
            m_source = source.get();
            ++m_sourcesMade;
            return source;
        });
    }

    // Draws the widget into an image without needing it on screen.
    QImage rendered() const { return m_panel->grab().toImage(); }

    std::unique_ptr<VLScanVideoViewController> m_panel;
    FakeFrameSource *m_source = nullptr;
    // Counted rather than told apart by address: a new source may take a freed one's place.
    int m_sourcesMade = 0;
};

} // namespace

TEST_F(ScanVideoViewController, HandsADecodedCodeOverOnceOnTheMainThread)
{
    QSignalSpy stopFetch(m_panel.get(), &VLScanVideoViewController::stopFetchActivity);
    QList<bool> onMainThread;
    QStringList codes;
    QObject scope; // ends the connection before the locals it writes to
    QObject::connect(m_panel.get(), &VLScanVideoViewController::codeScanned, &scope, [&](const QString &code) {
        onMainThread.append(QThread::currentThread() == qApp->thread());
        codes.append(code);
    });
    m_panel->startVideo();
    ASSERT_TRUE(m_panel->isVideoRunning());
    m_panel->startScanning();

    // By the EAN-13 rule 400638133393 sums to 20 + 3 × 23 = 89, so the check digit that brings it
    // to a multiple of ten is 1.
    const std::string first = SyntheticBarcode::withCheckDigit("400638133393");
    m_source->deliver(barcodeFrame(first));
    ASSERT_TRUE(QTest::qWaitFor([&] { return codes.size() == 1; }));
    const qint64 cycles = m_panel->decodingLoop().cycleCount();
    // The same picture stays in front of the decoder for five more cycles, which must not report
    // its code again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_panel->decodingLoop().cycleCount() >= cycles + 5; }));
    // Lets a signal that is still queued arrive before the codes are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(codes.size(), 1);

    // A different code is reported without restarting the scan.
    const std::string second = SyntheticBarcode::withCheckDigit("036000291452");
    m_source->deliver(barcodeFrame(second));
    ASSERT_TRUE(QTest::qWaitFor([&] { return codes.size() == 2; }));
    // This second call switches scanning off. Stopping this way does not emit stopFetchActivity,
    // as the count of 0 shows; hiding the panel does.
    m_panel->startScanning();

    EXPECT_EQ(codes, QStringList({QString::fromStdString(first), QString::fromStdString(second)}));
    EXPECT_EQ(onMainThread, QList<bool>({true, true}));
    EXPECT_EQ(stopFetch.count(), 0);
}

TEST_F(ScanVideoViewController, StartScanningTwiceStopsAndReturnsAfterTheThreadHasLeft)
{
    m_panel->startScanning();
    EXPECT_TRUE(m_panel->keepScanning());
    m_panel->startScanning();
    EXPECT_FALSE(m_panel->keepScanning());
    EXPECT_FALSE(m_panel->isInScanningSession());
    // Checked without waiting, because the stopping call returns after the thread has ended. A
    // thread still running here would be counted.
    EXPECT_EQ(VLDecodingLoop::liveThreadCount(), 0);
    // And the toggle starts it again.
    m_panel->startScanning();
    EXPECT_TRUE(m_panel->isInScanningSession());
}

TEST_F(ScanVideoViewController, HidingThePanelStopsDecodingAndVideo)
{
    QSignalSpy stopFetch(m_panel.get(), &VLScanVideoViewController::stopFetchActivity);
    // The panel has to be visible first, or hide() would change nothing and no hide event would
    // come.
    m_panel->show();
    m_panel->startVideo();
    m_panel->startScanning();
    m_panel->hide();
    EXPECT_FALSE(m_panel->keepScanning());
    EXPECT_FALSE(m_panel->isVideoRunning());
    EXPECT_EQ(stopFetch.count(), 1);
    // Unlike the toggle, hiding does not promise that the thread has left on return, hence the
    // wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_panel->isInScanningSession(); }));
}

TEST_F(ScanVideoViewController, StopAndStartVideoMakesANewSource)
{
    m_panel->startVideo();
    m_panel->startVideo(); // running already: kept
    EXPECT_EQ(m_sourcesMade, 1);
    m_panel->stopVideo();
    EXPECT_FALSE(m_panel->isVideoRunning());
    m_panel->startVideo();
    EXPECT_EQ(m_sourcesMade, 2);
    EXPECT_TRUE(m_panel->isVideoRunning());
    // m_source now points at the second source, which is the one that must be running.
    EXPECT_TRUE(m_source->isStarted());
}

TEST_F(ScanVideoViewController, RendersTheNewestFrameAspectFilled)
{
    // Four bands of 120 pixels; filling the square panel cuts the outer two off.
    QImage frame(480, 240, QImage::Format_RGB32);
    const QColor bands[] = {Qt::black, Qt::red, Qt::blue, Qt::white};
    for (int band = 0; band < 4; ++band) {
        for (int x = band * 120; x < (band + 1) * 120; ++x) {
            for (int y = 0; y < frame.height(); ++y)
                frame.setPixelColor(x, y, bands[band]);
        }
    }
    m_panel->startVideo();
    m_source->deliver(frame);
    const QImage shown = rendered();
    // grab() multiplies by the screen's pixel ratio, so the coordinates below hold for a ratio of
    // 1.
    ASSERT_EQ(shown.size(), QSize(200, 200));
    for (int y : {0, 100, 199}) {
        // Height 240 shrinks to 200, so the width becomes 400 and 100 pixels go on either side.
        // That removes black and white and leaves red in x 0 to 99 and blue in 100 to 199. The
        // samples keep off the seams, where scaling may blend colours.
        EXPECT_EQ(shown.pixelColor(1, y), QColor(Qt::red)) << y;
        EXPECT_EQ(shown.pixelColor(98, y), QColor(Qt::red)) << y;
        EXPECT_EQ(shown.pixelColor(102, y), QColor(Qt::blue)) << y;
        EXPECT_EQ(shown.pixelColor(198, y), QColor(Qt::blue)) << y;
    }
}

TEST_F(ScanVideoViewController, WithoutACameraShowsWhyAndDecodingIdles)
{
    useSource(QStringLiteral("No camera was found."));
    m_panel->startVideo();
    EXPECT_FALSE(m_panel->isVideoRunning());
    // A refusal at the start is shown word for word.
    EXPECT_EQ(m_panel->message(), QStringLiteral("No camera was found."));
    const QImage shown = rendered();
    EXPECT_FALSE(shown.isNull());
    // Some of the message's white text is drawn on the black panel.
    bool anyLight = false;
    // Stops at the first light pixel; the exact shape of the text depends on the font.
    for (int y = 0; y < shown.height() && !anyLight; ++y) {
        for (int x = 0; x < shown.width() && !anyLight; ++x)
            anyLight = qGray(shown.pixel(x, y)) > 128;
    }
    EXPECT_TRUE(anyLight);

    m_panel->startScanning();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_panel->decodingLoop().cycleCount() >= 3; }));
    // The loop keeps turning without a picture, but a cycle with no frame does not count as an
    // analysed one.
    EXPECT_EQ(m_panel->decodingLoop().analysedFrameCount(), 0);
    m_panel->startScanning();
}

TEST_F(ScanVideoViewController, ACameraLostWhileRunningShowsWhy)
{
    m_panel->startVideo();
    m_source->fail(QStringLiteral("The device was unplugged."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_panel->isVideoRunning(); }));
    // A loss during running gets an introduction in front of the source's own words, unlike a
    // refusal to start.
    EXPECT_EQ(m_panel->message(), QStringLiteral("The camera stopped: The device was unplugged."));
}
