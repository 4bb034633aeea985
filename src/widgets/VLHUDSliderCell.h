#pragma once

#include <QRectF>

class QPainter;

// The bar and knob of a slider on the dark floating panels: a grey groove with a thin white rim and a
// dark round knob outlined in white.
class VLHUDSliderCell
{
public:
    static void drawBar(QPainter &painter, const QRectF &bar);
    static void drawKnob(QPainter &painter, const QRectF &knob);

    static constexpr qreal barRadius = 3;
};
