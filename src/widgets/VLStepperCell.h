#pragma once

#include <QPainterPath>
#include <QRect>
#include <QRectF>

class QPainter;

// The painting of the program's stepper: two halves, each with an arrow pointing away from the
// middle, the half under a pressed pointer drawn inverted.
class VLStepperCell
{
public:
    // Whether the upper half (its arrow points up) or the lower half is being pressed; both are off
    // outside a click.
    bool clickingTop() const { return m_clickingTop; }
    bool clickingBottom() const { return m_clickingBottom; }

    void setClickingTop(bool clicking) { m_clickingTop = clicking; }
    void setClickingBottom(bool clicking) { m_clickingBottom = clicking; }

    // The frame less 2 at the left and right, cut at half its height.
    static QRectF upperHalf(const QRect &frame);
    static QRectF lowerHalf(const QRect &frame);

    void drawInteriorWithFrame(QPainter &painter, const QRect &frame, bool enabled) const;

private:
    bool m_clickingTop = false;
    bool m_clickingBottom = false;
};
