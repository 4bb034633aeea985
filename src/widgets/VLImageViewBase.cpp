/*
 * Paints an optional sunken frame and then a picture centred inside it. Both setters store their
 * value and schedule a repaint, and painting works out the content area and the picture's target
 * again from the stored image and frame style, so no geometry has to be kept in step.
 */
#include "widgets/VLImageViewBase.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

constexpr int bezelInset = 3;

} // namespace

VLImageViewBase::VLImageViewBase(QWidget *parent)
    : QWidget(parent)
{
}

void VLImageViewBase::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void VLImageViewBase::setImageFrameStyle(FrameStyle style)
{
    m_frameStyle = style;
    update();
}

void VLImageViewBase::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    drawImageView(painter);
}

void VLImageViewBase::drawImageView(QPainter &painter)
{
    drawFrame(painter);
    drawImage(painter, m_image);
}

void VLImageViewBase::drawFrame(QPainter &painter)
{
    if (m_frameStyle == FrameStyle::None)
        return;
    QStyleOptionFrame option;
    option.initFrom(this);
    option.rect = rect();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_Frame, &option, &painter, this);
}

void VLImageViewBase::drawImage(QPainter &painter, const QImage &image)
{
    if (image.isNull())
        return;
    const QRectF area = contentRect();
    // The size is in logical units: 200 pixels at a device pixel ratio of 2 count as 100.
    QSizeF size = image.deviceIndependentSize();
    // In a 100 by 100 area, 400 by 200 becomes 100 by 50, while 40 by 20 keeps its size.
    if (size.width() > area.width() || size.height() > area.height())
        size.scale(area.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(area.center());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

QRect VLImageViewBase::contentRect() const
{
    const int inset = m_frameStyle == FrameStyle::None ? 0 : bezelInset;
    return rect().adjusted(inset, inset, -inset, -inset);
}
