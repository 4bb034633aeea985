#pragma once

#include <QColor>
#include <QPalette>

// The named colours the program's controls draw with, in one table over the palette, so that each
// follows the light and the dark look alike.
class VLNamedColors
{
public:
    enum class Name {
        Gray, // grey 0.5
        DarkGray, // grey 1/3
        LightGray, // grey 2/3
        Label, // the text colour at alpha 0.85
        SecondaryLabel, // the text colour at alpha 0.5
        TertiaryLabel, // the text colour at alpha 0.26
        Selection, // the background of selected content
        SelectedText, // text on that background
        ControlText, // text on buttons and other controls
        AlternatingRowEven, // the first and every second row of a table
        AlternatingRowOdd,
    };

    // The colour under the application's palette.
    static QColor color(Name name);

    // The colour under the given palette (its active group).
    static QColor color(Name name, const QPalette &palette);
};
