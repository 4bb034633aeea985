#include "document/VLSheetPlacement.h"

#include <cmath>

QRectF VLSheetPlacement::sheetRect(
    double windowFrameHeight, double contentHeight, double screenHeight, double sheetHeight, const QRectF &proposed)
{
    // std::nearbyint rounds in the default mode, to nearest with halves to even.
    const double titleBarHeight = std::nearbyint(windowFrameHeight - contentHeight);
    const double overhang = sheetHeight - (screenHeight - titleBarHeight);
    return overhang > 0 ? proposed.translated(0, -overhang) : proposed;
}
