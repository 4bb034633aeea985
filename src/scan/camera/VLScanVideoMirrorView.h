#pragma once

#include <QPointer>
#include <QWidget>

class VLScanVideoViewController;

// The camera picture of a camera panel shown a second time: it paints the frames that panel holds
// and never opens the camera itself, which most devices let only one reader open. Black while the
// panel's video does not run.
class VLScanVideoMirrorView : public QWidget
{
    Q_OBJECT

public:
    explicit VLScanVideoMirrorView(QWidget *parent = nullptr);

    VLScanVideoViewController *source() const { return m_source; }
    void setSource(VLScanVideoViewController *source);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<VLScanVideoViewController> m_source;
    QMetaObject::Connection m_frames;
};
