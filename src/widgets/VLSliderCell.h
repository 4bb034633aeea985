#pragma once

#include <QPainterPath>
#include <QRect>

class QPainter;

// The knob of the program's sliders: a pentagon pointing down, light at the top and dark at the tip.
class VLSliderCell
{
public:
    // The knob's outline in the knob rectangle less 1 all round.
    static QPainterPath knobPath(const QRect &knobRect);

    static void drawKnob(QPainter &painter, const QRect &knobRect);
};
