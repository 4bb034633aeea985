/*
 * Draws the slider in two passes: the style paints the groove and any ticks, then the cell paints
 * the knob in the rectangle the style reserves for its handle.
 */
#include "widgets/VLSlider.h"

#include <QPainter>
#include <QStyleOptionSlider>

#include "widgets/VLSliderCell.h"

VLSlider::VLSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
}

VLSlider::VLSlider(Qt::Orientation orientation, QWidget *parent)
    : QSlider(orientation, parent)
{
}

QRect VLSlider::knobRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void VLSlider::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The handle is left out, or the style would draw its own knob beneath this one.
    option.subControls = QStyle::SC_SliderGroove;
    if (tickPosition() != NoTicks)
        option.subControls |= QStyle::SC_SliderTickmarks;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
    VLSliderCell::drawKnob(painter, knobRect());
}
