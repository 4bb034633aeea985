/*
 * Paints a slider's bar and knob in the places the style gives for its groove and handle. QSlider
 * keeps handling the mouse, so following the style's rectangles keeps the picture where the user
 * grabs.
 */
#include "widgets/VLHUDSlider.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

#include "widgets/VLHUDSliderCell.h"

namespace {

constexpr int barThickness = 5;

} // namespace

VLHUDSlider::VLHUDSlider(QWidget *parent)
    : VLHUDSlider(Qt::Horizontal, parent)
{
}

VLHUDSlider::VLHUDSlider(Qt::Orientation orientation, QWidget *parent)
    : QSlider(orientation, parent)
{
}

QRect VLHUDSlider::barRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    if (orientation() == Qt::Horizontal) {
        // A groove of rows 0 to 19 has its centre at 9, so a 5-pixel bar starts at 7 and ends at
        // 11. A thinner groove keeps its own thickness.
        const int thickness = std::min(barThickness, groove.height());
        return QRect(groove.left(), groove.center().y() - thickness / 2, groove.width(), thickness);
    }
    const int thickness = std::min(barThickness, groove.width());
    return QRect(groove.center().x() - thickness / 2, groove.top(), thickness, groove.height());
}

QRect VLHUDSlider::knobRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // A handle of 12 by 20 gives a 12-pixel square.
    const int side = std::min(handle.width(), handle.height());
    QRect square(0, 0, side, side);
    square.moveCenter(handle.center());
    return square;
}

void VLHUDSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    VLHUDSliderCell::drawBar(painter, barRect());
    // Drawn second, so the knob covers the bar.
    VLHUDSliderCell::drawKnob(painter, knobRect());
}
