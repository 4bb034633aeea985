#pragma once

#include <QColor>

// The four colours with which tables draw a focused selection and drop highlights: a one-pixel line
// at the top of a selected block, the line below it, and a gradient from the start colour at the top
// to the end colour at the bottom. The bottom line colour alone also marks drop targets and
// highlighted text cells.
struct VLGradientColors
{
    QColor topLineColor;
    QColor bottomLineColor;
    QColor gradientStartColor;
    QColor gradientEndColor;
};
