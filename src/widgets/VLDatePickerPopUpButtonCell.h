#pragma once

#include <QRect>

class QPainter;
class QWidget;

// The painting of the date pop-up buttons beside date fields: only the picture "arrow-right",
// centred in a square half the button's shorter side, faint while the button is disabled; no button
// frame and no title.
class VLDatePickerPopUpButtonCell
{
public:
    // The cell is enabled when the view it paints is.
    void drawWithFrame(QPainter &painter, const QRect &frame, const QWidget *view) const;

    // Where the arrow goes in a frame.
    static QRect arrowRect(const QRect &frame);
};
