/*
 * Draws a speech bubble into m_background and copies that image to the window at each paint. The
 * image is made anew on construction, on a change of controller and after a resize, and only then
 * is the controller asked for its values. The controller must therefore stay valid until another,
 * or null, is set.
 */
#include "widgets/VLHUDToolTipWindow.h"

#include <QPainter>
#include <cmath>

#include "widgets/VLHUDDrawing.h"
#include "widgets/VLHUDToolTipWindowController.h"

namespace {

constexpr qreal cornerRadius = 6;
constexpr qreal watermarkOpacity = 0.2;

// The outline of the bubble in the rectangle (bottom-left coordinates) with a pointer of side base.
QPainterPath bubblePath(int height, const QRectF &rect, qreal base)
{
    const qreal x0 = std::trunc(rect.left());
    const qreal xm = std::trunc(rect.center().x());
    const qreal x1 = std::trunc(rect.right());
    // QRectF's top is its smaller y, which is the bubble's lower edge here because y grows
    // upwards; y1 is the upper edge.
    const qreal y0 = std::trunc(rect.top());
    const qreal ym = std::trunc(rect.center().y());
    const qreal y1 = std::trunc(rect.bottom());
    const qreal pointerX = std::trunc(x0 + base / 2);
    VLHUDDrawing::UpwardPath path(height);
    path.moveTo(xm, y0);
    path.arcThrough(x1, y0, x1, ym, cornerRadius);
    path.arcThrough(x1, y1, xm, y1, cornerRadius);
    path.lineTo(pointerX, y1);
    // For a 200 by 60 bubble and base 20 the pointer runs from (10, 60) to its tip at (0, 50) and
    // back to (10, 40). With base 0 these points fall together in the corner.
    path.lineTo(x0, std::trunc(y1 - base / 2));
    path.lineTo(pointerX, std::trunc(y1 - base));
    path.arcThrough(pointerX, y0, xm, y0, cornerRadius);
    path.close();
    return path.path();
}

} // namespace

VLHUDToolTipWindow::VLHUDToolTipWindow(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    // Without this the image's transparent parts would not let the desktop show through.
    setAttribute(Qt::WA_TranslucentBackground);
    rebuildBackground();
}

void VLHUDToolTipWindow::setController(VLHUDToolTipWindowController *controller)
{
    m_controller = controller;
    rebuildBackground();
}

QImage VLHUDToolTipWindow::sizedHUDBackground(const QSize &size, qreal base, const QImage &icon)
{
    QImage image = VLHUDDrawing::transparentImage(size);
    if (image.isNull())
        return image;
    const int height = size.height();
    const QRectF whole(0, 0, size.width(), height);
    QPainter painter(&image);
    VLHUDDrawing::drawPath(painter, bubblePath(height, whole, base), VLHUDDrawing::calibratedWhite(0.1, 0.9), {}, 0);
    if (!icon.isNull() && base > 0) {
        painter.setOpacity(watermarkOpacity);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(size.width() - base, 0, base, base), icon);
        painter.setOpacity(1);
    }
    QPen pen(VLHUDDrawing::lightGray(0.8), 2);
    pen.setJoinStyle(Qt::RoundJoin);
    // Set again because drawPath restores the painter's earlier hints.
    painter.setRenderHint(QPainter::Antialiasing);
    // Moved in by 1 to make room for the 2-wide pen. The base is 2 smaller so that the body's left
    // side stays put: 0 + 20 / 2 and 1 + 18 / 2 are both 10.
    painter.strokePath(bubblePath(height, whole.adjusted(1, 1, -1, -1), base - 2), pen);
    return image;
}

void VLHUDToolTipWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Copies the image's alpha as it is instead of blending with what the window already holds.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, m_background);
}

void VLHUDToolTipWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rebuildBackground();
}

void VLHUDToolTipWindow::rebuildBackground()
{
    // Until a controller takes the window it has no pointer and no watermark.
    const qreal base = m_controller ? m_controller->baseWindowHeight().value_or(0) : 0;
    const QImage icon = m_controller ? m_controller->iconImage().value_or(QImage()) : QImage();
    m_background = sizedHUDBackground(size(), base, icon);
    update();
}
