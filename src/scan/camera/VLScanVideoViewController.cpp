#include "scan/camera/VLScanVideoViewController.h"

#include "platform/VLLocalizedString.h"
#include "platform/VLThreadHandOver.h"
#include "scan/camera/VLCameraFrameSource.h"
#include "scan/camera/VLImageFileFrameSource.h"

#include <QHideEvent>
#include <QPainter>

VLScanVideoViewController::VLScanVideoViewController(QWidget *parent)
    : QWidget(parent)
    , m_frameSourceFactory(defaultFrameSourceFactory())
    , m_decodingLoop(m_frameSlot, [this](const QString &code) {
        // The code crosses threads under our own lock rather than inside the queued call, so that
        // the hand-over is plain to see (also to the thread checker). Queued, so the decode thread
        // goes on at once; dropped if the panel is gone by then.
        {
            const std::lock_guard lock(m_codesLock);
            m_pendingCodes.append(code);
        }
        QMetaObject::invokeMethod(this, &VLScanVideoViewController::handOverCodes, Qt::QueuedConnection);
    })
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VLScanVideoViewController::handOverCodes()
{
    QStringList codes;
    {
        const std::lock_guard lock(m_codesLock);
        codes.swap(m_pendingCodes);
    }
    for (const QString &code : std::as_const(codes))
        Q_EMIT codeScanned(code);
}

VLScanVideoViewController::FrameSourceFactory VLScanVideoViewController::defaultFrameSourceFactory()
{
    // Machines without a camera (and people trying the decoder) play image files instead.
    const QString frames = qEnvironmentVariable("VELLUMO_CAMERA_FRAMES");
    if (!frames.isEmpty())
        return
            [frames]() -> std::unique_ptr<VLFrameSource> { return std::make_unique<VLImageFileFrameSource>(frames); };
    return []() -> std::unique_ptr<VLFrameSource> { return std::make_unique<VLCameraFrameSource>(); };
}

VLScanVideoViewController::~VLScanVideoViewController()
{
    stopThreads();
}

void VLScanVideoViewController::stopThreads()
{
    m_decodingLoop.stop();
    if (m_frameSource)
        m_frameSource->stop();
}

void VLScanVideoViewController::setFrameSourceFactory(FrameSourceFactory factory)
{
    m_frameSourceFactory = std::move(factory);
}

void VLScanVideoViewController::startVideo()
{
    if (m_frameSource)
        return;
    std::unique_ptr<VLFrameSource> source = m_frameSourceFactory();
    const bool started = source->start([this](const QImage &frame) { takeFrame(frame); },
        [this](const QString &reason) {
            // Later, so the source is not dropped inside its own report.
            QMetaObject::invokeMethod(
                this, [this, reason] { videoFailed(reason); }, Qt::QueuedConnection);
        });
    if (started) {
        m_frameSource = std::move(source);
        m_message.clear();
    } else {
        m_message = source->errorString();
    }
    update();
}

void VLScanVideoViewController::stopVideo()
{
    Q_EMIT stopFetchActivity();
    if (m_frameSource) {
        m_frameSource->stop();
        m_frameSource.reset();
    }
    update();
    Q_EMIT frameChanged();
}

void VLScanVideoViewController::startScanning()
{
    if (m_decodingLoop.keepScanning())
        m_decodingLoop.stop();
    else
        m_decodingLoop.start();
}

void VLScanVideoViewController::viewWillDisappear()
{
    m_decodingLoop.requestStop();
    stopVideo();
}

void VLScanVideoViewController::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised window hides its widgets spontaneously; the panel has not left it.
    if (!event->spontaneous())
        viewWillDisappear();
}

void VLScanVideoViewController::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const std::shared_ptr<const QImage> frame = m_frameSlot.frame();
    if (m_frameSource && frame) {
        drawFrame(painter, rect(), *frame);
    } else if (!m_message.isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, m_message);
    }
}

void VLScanVideoViewController::drawFrame(QPainter &painter, const QRect &rect, const QImage &frame)
{
    const QSizeF filled = QSizeF(frame.size()).scaled(QSizeF(rect.size()), Qt::KeepAspectRatioByExpanding);
    const QRectF target(rect.x() + (rect.width() - filled.width()) / 2,
        rect.y() + (rect.height() - filled.height()) / 2, filled.width(), filled.height());
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, frame);
    painter.restore();
}

void VLScanVideoViewController::takeFrame(const QImage &frame)
{
    m_frameSlot.putFrame(frame);
    // One repaint waits in the queue at most, however fast the frames come.
    if (!m_repaintPending.exchange(true))
        VLThreadHandOver::post(this, [this] {
            m_repaintPending.store(false);
            update();
            Q_EMIT frameChanged();
        });
}

void VLScanVideoViewController::videoFailed(const QString &reason)
{
    m_message = VLLocalizedString(QStringLiteral("The camera stopped: %1")).arg(reason);
    if (m_frameSource) {
        m_frameSource->stop();
        m_frameSource.reset();
    }
    update();
}
