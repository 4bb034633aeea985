/*
 * Lets QSlider paint itself, then draws its own tick marks along the bottom edge, spaced by their
 * count and not by the slider's range or steps.
 */
#include "print/VLTickSlider.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

namespace {

constexpr int tickLength = 4;

} // namespace

VLTickSlider::VLTickSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    // The style's own ticks stay off, as paintEvent draws the marks.
    setTickPosition(QSlider::NoTicks);
    setSingleStep(1);
    setPageStep(1);
}

void VLTickSlider::setNumberOfTickMarks(int count)
{
    // A negative count becomes 0, which draws no marks.
    m_numberOfTickMarks = std::max(0, count);
    update();
}

void VLTickSlider::paintEvent(QPaintEvent *event)
{
    QSlider::paintEvent(event);
    if (m_numberOfTickMarks < 1)
        return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The marks run under the handle's centre from one end of its travel to the other.
    const double first = groove.left() + handle.width() / 2.0;
    // With a groove from 0, 200 wide, and a handle 20 wide, the marks span 180 from 10; five of
    // them fall at 10, 55, 100, 145 and 190.
    const double span = groove.width() - handle.width();
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const int bottom = height() - 1;
    // A single mark goes in the middle, since dividing by the count less one would divide by zero.
    for (int mark = 0; mark < m_numberOfTickMarks; ++mark) {
        const double x
            = m_numberOfTickMarks == 1 ? first + span / 2.0 : first + span * mark / (m_numberOfTickMarks - 1);
        painter.drawLine(QPointF(x, bottom - tickLength), QPointF(x, bottom));
    }
}
