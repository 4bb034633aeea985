#pragma once

#include <QImage>
#include <QWidget>

class VLHUDToolTipWindowController;

// A frameless, translucent tool-tip window drawn as a dark speech bubble whose pointer reaches out to
// the left edge from the top left corner. Its controller gives the pointer's size and a watermark;
// without a controller the bubble has no pointer and no watermark.
class VLHUDToolTipWindow : public QWidget
{
    Q_OBJECT

public:
    explicit VLHUDToolTipWindow(QWidget *parent = nullptr);

    VLHUDToolTipWindowController *controller() const { return m_controller; }
    // The controller is not owned; the background is drawn again for it.
    void setController(VLHUDToolTipWindowController *controller);

    // The bubble for a window of the size, a pointer (and watermark square) of side base and the
    // watermark, which may be null. Transparent outside the outline.
    static QImage sizedHUDBackground(const QSize &size, qreal base, const QImage &icon);

    // The background the window paints now.
    QImage background() const { return m_background; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildBackground();

    VLHUDToolTipWindowController *m_controller = nullptr;
    QImage m_background;
};
