#pragma once

#include <QRectF>

class QPainter;
class QWidget;

// The state picture of a check box on the dark floating panels: a white ring, a solid white disc when
// on, filled grey while pressed. A button that shows no state gets the style's own check box.
class VLHUDCheckboxButtonCell
{
public:
    struct State
    {
        bool on = false;
        bool highlighted = false;
        bool showsState = true;
    };

    // Draws the picture in the frame; the widget gives the style for a button without state.
    static void drawImage(QPainter &painter, const QRectF &frame, const State &state, const QWidget *widget);
};
