/*
 * Computes where a cover stands in its slot and paints it with its mirror image below. coverBox
 * gives the box, coverRect fits the image into it, and draw takes that rectangle. The reflection
 * is made separately from the cover, so a caller can keep it between paints.
 */
#include "scan/fullscreen/VLFullScreenCover.h"

#include <QLinearGradient>
#include <QPainter>
#include <cmath>

namespace {

// Rounds outwards: a span from 10.4 to 15.6 becomes 10 to 16, so nothing is cut off.
QRectF integralRect(const QRectF &rect)
{
    const qreal left = std::floor(rect.left());
    const qreal top = std::floor(rect.top());
    return QRectF(left, top, std::ceil(rect.right()) - left, std::ceil(rect.bottom()) - top);
}

} // namespace

QRectF VLFullScreenCover::coverBox(qreal x, const QRectF &drawingRect)
{
    const qreal height = drawingRect.height();
    return integralRect(QRectF(x, drawingRect.top(), height, 0.75 * height));
}

QRectF VLFullScreenCover::coverRect(const QRectF &box, const QSizeF &imageSize)
{
    const qreal w = imageSize.width();
    const qreal h = imageSize.height();
    // Avoids dividing by zero below; draw skips the empty rectangle.
    if (w <= 0 || h <= 0)
        return {};
    if (box.width() > w && box.height() > h)
        return integralRect(QRectF(box.x() + (box.width() - w) / 2, box.bottom() - h, w, h));
    if (w / h == box.width() / box.height())
        return box;
    if (w <= h) {
        // In a 200 by 150 box, a 300 by 600 image becomes 300 * 150 / 600 = 75 wide.
        const qreal width = w * box.height() / h;
        return integralRect(QRectF(box.x() + (box.width() - width) / 2, box.top(), width, box.height()));
    }
    const qreal height = h * box.width() / w;
    return integralRect(QRectF(box.x(), box.top() + (box.height() - height) / 2, box.width(), height));
}

QImage VLFullScreenCover::reflection(const QImage &cover)
{
    if (cover.isNull())
        return {};
    QImage reflected(cover.size(), QImage::Format_ARGB32_Premultiplied);
    reflected.fill(Qt::transparent);
    QPainter painter(&reflected);
    // Below this quarter the image stays transparent, and the SourceIn step therefore leaves
    // nothing of the cover there.
    const qreal fadeHeight = cover.height() / 4.0;
    QLinearGradient fade(0, 0, 0, fadeHeight);
    fade.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.5));
    fade.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
    painter.fillRect(QRectF(0, 0, cover.width(), fadeHeight), fade);
    // The cover shows only where the fade is, with the fade's transparency.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // Flipped top to bottom, so the cover's lowest row comes first and meets its foot when drawn
    // beneath it.
    painter.drawImage(0, 0, cover.mirrored(false, true));
    return reflected;
}

void VLFullScreenCover::draw(QPainter &painter, const QImage &cover, const QImage &reflection, const QRectF &coverRect)
{
    if (cover.isNull() || coverRect.isEmpty())
        return;
    // Saving and restoring keeps the hint, mode and opacity set here from reaching the caller's
    // later drawing.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1);
    painter.drawImage(coverRect, cover);
    painter.drawImage(coverRect.translated(0, coverRect.height()), reflection);
    painter.restore();
}
