#pragma once

#include "scan/camera/VLDecodingLoop.h"
#include "scan/camera/VLFrameSlot.h"

#include <QStringList>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QPainter;
class VLFrameSource;

// The camera panel: shows the newest frame filling the panel, keeps it in the frame slot, and runs
// the decoding loop over it while scanning. Decoded codes come out of codeScanned on the main
// thread; the decode thread never waits for their intake.
class VLScanVideoViewController : public QWidget
{
    Q_OBJECT
public:
    using FrameSourceFactory = std::function<std::unique_ptr<VLFrameSource>()>;

    explicit VLScanVideoViewController(QWidget *parent = nullptr);
    ~VLScanVideoViewController() override;

    // The camera, or the image files VELLUMO_CAMERA_FRAMES names (a file or a folder).
    static FrameSourceFactory defaultFrameSourceFactory();

    bool isVideoRunning() const { return m_frameSource != nullptr; }
    bool keepScanning() const { return m_decodingLoop.keepScanning(); }
    bool isInScanningSession() const { return m_decodingLoop.isInScanningSession(); }
    // Why there is no video, for the person in front of the panel; empty while video runs.
    QString message() const { return m_message; }
    const VLFrameSlot &frameSlot() const { return m_frameSlot; }
    const VLDecodingLoop &decodingLoop() const { return m_decodingLoop; }

    // Where frames come from; the default unless set. Takes effect at the next startVideo.
    void setFrameSourceFactory(FrameSourceFactory factory);

    // Starts the frames, unless they run already. Starts no decoding.
    void startVideo();
    void stopVideo();
    // Starts decoding when idle; else stops it and returns after the decode thread has left.
    void startScanning();
    // Ends decoding after its current cycle, without waiting, and stops the video.
    void viewWillDisappear();
    // Draws a frame covering the rectangle, the overflow of one side cut off evenly.
    static void drawFrame(QPainter &painter, const QRect &rect, const QImage &frame);
    // Ends the capture and decode threads and waits for them, telling nobody: for a program that
    // ends with the panel still showing, whose threads must not run on into its teardown.
    void stopThreads();

Q_SIGNALS:
    void codeScanned(const QString &code);
    // Video stopped: whoever fetches for the codes stops too.
    void stopFetchActivity();
    // A new frame is in the slot, or the video stopped: views that show the slot repaint.
    void frameChanged();

protected:
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void takeFrame(const QImage &frame);
    void videoFailed(const QString &reason);
    // On the main thread: the codes the decode thread found since the last hand-over.
    void handOverCodes();

    FrameSourceFactory m_frameSourceFactory;
    std::unique_ptr<VLFrameSource> m_frameSource;
    VLFrameSlot m_frameSlot;
    std::atomic<bool> m_repaintPending = false;
    std::mutex m_codesLock;
    QStringList m_pendingCodes;
    QString m_message;
    // Last: it is stopped, and its thread joined, before the slot it reads goes away.
    VLDecodingLoop m_decodingLoop;
};
