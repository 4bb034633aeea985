#pragma once

#include "scan/camera/VLFrameSource.h"

#include <QMediaCaptureSession>
#include <QObject>
#include <QVideoSink>
#include <functional>
#include <memory>
#include <mutex>

class QCamera;
class QVideoFrame;

// Frames of a camera through Qt Multimedia. The sink's frames arrive on the backend's streaming
// thread; they are turned into images there, off the main thread.
class VLCameraFrameSource : public QObject, public VLFrameSource
{
public:
    explicit VLCameraFrameSource(QObject *parent = nullptr);
    ~VLCameraFrameSource() override;

    // The device to use among count listed ones: the last that opens, tried from the end; -1 when
    // none does.
    static qsizetype chosenDeviceIndex(qsizetype count, const std::function<bool(qsizetype index)> &opens);

    bool start(FrameHandler frameHandler, FailureHandler failureHandler) override;
    void stop() override;
    QString errorString() const override { return m_errorString; }

private:
    void deliver(const QVideoFrame &frame);
    void focusOnCentre();

    QMediaCaptureSession m_captureSession;
    QVideoSink m_videoSink;
    std::unique_ptr<QCamera> m_camera;
    std::mutex m_handlerMutex;
    FrameHandler m_frameHandler;
    FailureHandler m_failureHandler;
    QString m_errorString;
};
