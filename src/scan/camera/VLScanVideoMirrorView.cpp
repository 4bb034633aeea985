/*
 * Paints the newest frame of another panel's slot, repainting whenever that panel signals a
 * change.
 */
#include "scan/camera/VLScanVideoMirrorView.h"

#include <QPainter>

#include "scan/camera/VLScanVideoViewController.h"

VLScanVideoMirrorView::VLScanVideoMirrorView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("scanVideoMirror"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VLScanVideoMirrorView::setSource(VLScanVideoViewController *source)
{
    if (source == m_source)
        return;
    // Without this, the former panel would go on triggering repaints.
    disconnect(m_frames);
    m_source = source;
    if (source)
        m_frames = connect(source, &VLScanVideoViewController::frameChanged, this, qOverload<>(&QWidget::update));
    update();
}

void VLScanVideoMirrorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The widget is declared opaque, so each paint must cover its whole area itself.
    painter.fillRect(rect(), Qt::black);
    // The slot keeps its last frame after the video stops, so a frame alone doesn't prove that
    // video runs.
    if (!m_source || !m_source->isVideoRunning())
        return;
    if (const std::shared_ptr<const QImage> frame = m_source->frameSlot().frame())
        VLScanVideoViewController::drawFrame(painter, rect(), *frame);
}
