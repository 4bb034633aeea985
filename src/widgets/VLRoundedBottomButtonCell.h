#pragma once

#include <QPainterPath>
#include <QRect>
#include <QString>

class QPainter;

// The painting of a button rounded at its bottom edge, one of a group of buttons that sit together:
// the on/off fill, the title in small type below the middle and a thick dark outline; everything
// faint when the button is disabled.
class VLRoundedBottomButtonCell
{
public:
    // The outline for a frame; corners are rounded with radius 10 whatever the body's size.
    static QPainterPath path(const QRect &frame);

    // Draws nothing for an empty frame.
    static void drawWithFrame(QPainter &painter, const QRect &frame, const QString &title, bool on, bool enabled);
};
