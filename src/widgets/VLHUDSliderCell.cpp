/*
 * Draws a slider's bar as two filled shapes, one inside the other, and its knob as an outlined
 * oval.
 */
#include "widgets/VLHUDSliderCell.h"

#include <QPainter>

#include "foundation/BezierPathCategory.h"
#include "widgets/VLControlDrawing.h"
#include "widgets/VLHUDDrawing.h"

void VLHUDSliderCell::drawBar(QPainter &painter, const QRectF &bar)
{
    VLHUDDrawing::drawPath(
        painter, VLCategory::bezierPathWithRoundedRect(bar, barRadius), VLHUDDrawing::white(), {}, 0);
    // The rim is what this smaller fill leaves uncovered: a bar 5 thick keeps a grey core of 3
    // between white edges of 1.
    VLHUDDrawing::drawPath(painter,
        VLCategory::bezierPathWithRoundedRect(VLControlDrawing::insetBy(bar, 1, 1), barRadius), VLHUDDrawing::gray(),
        {}, 0);
}

void VLHUDSliderCell::drawKnob(QPainter &painter, const QRectF &knob)
{
    VLHUDDrawing::drawOval(
        painter, VLControlDrawing::insetBy(knob, 2, 2), VLHUDDrawing::darkGray(), VLHUDDrawing::white(), 2);
}
