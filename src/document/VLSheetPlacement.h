#pragma once

#include <QRectF>

// Where a sheet attaches to a library window. A sheet taller than the screen's room below the
// window's title bar would hang off the bottom of the screen; it is moved up by what it overhangs,
// so that its lower part, with its buttons, stays in view.
class VLSheetPlacement
{
public:
    VLSheetPlacement() = delete;

    // The window's frame and content heights give its title bar, rounded to whole points (halves
    // to the even neighbour); the screen height is that of the screen's available area. Answers
    // the proposed rectangle, moved up (towards smaller y, in Qt's coordinates) by the overhang
    // when there is one, otherwise as proposed.
    static QRectF sheetRect(double windowFrameHeight, double contentHeight, double screenHeight, double sheetHeight,
        const QRectF &proposed);
};
