/*
 * Opens a camera through Qt Multimedia and passes its frames, as images, to the handler given to
 * the start call. A start first ends the previous capture, then tries the listed devices until one
 * opens, and installs the handlers only after that. Frames then flow from the video sink to the
 * handler on the sink's thread. One mutex guards both handlers, so stopping can clear them while
 * frames still arrive.
 */
#include "scan/camera/VLCameraFrameSource.h"

#include "platform/VLLocalizedString.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QVideoFrame>

VLCameraFrameSource::VLCameraFrameSource(QObject *parent)
    : QObject(parent)
{
    m_captureSession.setVideoSink(&m_videoSink);
    // Direct: the frame is converted on the thread that made it, never queued on the main thread.
    connect(
        &m_videoSink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) { deliver(frame); },
        Qt::DirectConnection);
}

VLCameraFrameSource::~VLCameraFrameSource()
{
    stop();
}

qsizetype VLCameraFrameSource::chosenDeviceIndex(qsizetype count, const std::function<bool(qsizetype index)> &opens)
{
    // With three devices where index 2 fails and index 1 opens, the answer is 1 and index 0 is
    // never tried. A count of 0 skips the loop.
    for (qsizetype index = count - 1; index >= 0; --index) {
        if (opens(index))
            return index;
    }
    return -1;
}

bool VLCameraFrameSource::start(FrameHandler frameHandler, FailureHandler failureHandler)
{
    stop();
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    if (devices.isEmpty()) {
        m_errorString = VLLocalizedString(QStringLiteral("No camera was found."));
        return false;
    }
    QString lastError;
    const qsizetype chosen = chosenDeviceIndex(devices.size(), [&](qsizetype index) {
        auto camera = std::make_unique<QCamera>(devices.at(index));
        m_captureSession.setCamera(camera.get());
        camera->start();
        if (camera->error() != QCamera::NoError) {
            lastError = camera->errorString();
            // The session must let go of this camera before the lambda returns, because the local
            // pointer then destroys it.
            m_captureSession.setCamera(nullptr);
            return false;
        }
        m_camera = std::move(camera);
        return true;
    });
    if (chosen < 0) {
        m_errorString = VLLocalizedString(QStringLiteral("The camera could not be opened: %1")).arg(lastError);
        return false;
    }
    {
        // The camera already runs here; a frame that came earlier found no handler and was
        // dropped.
        const std::lock_guard lock(m_handlerMutex);
        m_frameHandler = std::move(frameHandler);
        m_failureHandler = std::move(failureHandler);
    }
    // Errors are reported on the camera's own thread, the main one.
    connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &reason) {
        FailureHandler failed;
        {
            const std::lock_guard lock(m_handlerMutex);
            // Copied out so that the handler runs without the mutex, which stop() would need.
            failed = m_failureHandler;
        }
        if (failed)
            failed(reason);
    });
    focusOnCentre();
    m_errorString.clear();
    return true;
}

void VLCameraFrameSource::stop()
{
    {
        // Waits for a frame being delivered: afterwards the handler is never called again.
        const std::lock_guard lock(m_handlerMutex);
        m_frameHandler = nullptr;
        m_failureHandler = nullptr;
    }
    if (m_camera) {
        m_camera->disconnect(this);
        m_camera->stop();
        m_captureSession.setCamera(nullptr);
        m_camera.reset();
    }
}

void VLCameraFrameSource::deliver(const QVideoFrame &frame)
{
    const QImage image = frame.toImage();
    // Held through the call so that stop() waits for it; the frame handler must therefore not call
    // stop() itself. The slower conversion above stays outside the lock.
    const std::lock_guard lock(m_handlerMutex);
    if (m_frameHandler)
        m_frameHandler(image);
}

void VLCameraFrameSource::focusOnCentre()
{
    if (m_camera->supportedFeatures().testFlag(QCamera::Feature::CustomFocusPoint))
        m_camera->setCustomFocusPoint(QPointF(0.5, 0.5));
    if (m_camera->isFocusModeSupported(QCamera::FocusModeAuto))
        m_camera->setFocusMode(QCamera::FocusModeAuto);
}
