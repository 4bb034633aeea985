/*
 * Draws a check box picture either as an oval in the panels' colours or, when no state is to be
 * shown, through the widget's style.
 */
#include "widgets/VLHUDCheckboxButtonCell.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include "widgets/VLControlDrawing.h"
#include "widgets/VLHUDDrawing.h"

void VLHUDCheckboxButtonCell::drawImage(
    QPainter &painter, const QRectF &frame, const State &state, const QWidget *widget)
{
    if (!state.showsState) {
        // Both the style and the option's starting values come from the widget.
        if (!widget)
            return;
        QStyleOptionButton option;
        option.initFrom(widget);
        option.rect = frame.toRect();
        // The style's box is drawn unchecked whatever state.on holds.
        option.state |= QStyle::State_Off;
        if (state.highlighted)
            option.state |= QStyle::State_Sunken;
        widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, widget);
        return;
    }
    const QRectF oval = VLControlDrawing::insetBy(frame, 5, 5);
    const QColor white = VLHUDDrawing::white();
    // On is tested before pressed, so a checked box keeps its white disc while held down.
    if (state.on)
        VLHUDDrawing::drawOval(painter, oval, white, white, 2, true);
    else if (state.highlighted)
        VLHUDDrawing::drawOval(painter, oval, VLHUDDrawing::gray(), white, 2);
    else
        VLHUDDrawing::drawOval(painter, oval, {}, white, 2);
}
