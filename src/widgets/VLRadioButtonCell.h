#pragma once

#include <QRect>
#include <QString>

class QPainter;

// The painting of the program's radio buttons: a picture for the state and the press, drawn as the
// check box cell draws its own.
class VLRadioButtonCell
{
public:
    // The picture for a state; a mixed state shows the empty button.
    static QString imageName(Qt::CheckState state, bool highlighted);

    // Draws the picture in the square at the frame's origin, inset by 1, faint when disabled.
    static void drawImage(QPainter &painter, const QRect &frame, Qt::CheckState state, bool highlighted, bool enabled);
};
