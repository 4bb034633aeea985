#pragma once

#include <QPainterPath>
#include <QRect>
#include <functional>

class QPainter;

// The pill of a tag button: a rounded body, grey at the bottom when off and inverted when on, with a
// thin grey outline.
class VLTagButtonCell
{
public:
    // The frame less 1 all round with corners of radius 18, a pill for bodies up to 36 high.
    static QPainterPath path(const QRect &frame);

    // Fill, then the interior (the button's title and icon), then the outline over both.
    static void drawWithFrame(QPainter &painter, const QRect &frame, bool on, const std::function<void()> &interior);
};
