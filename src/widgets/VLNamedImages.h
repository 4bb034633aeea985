#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

// The pictures the program's controls name ("arrow-right"): the drawings resources/images/<name>.svg,
// rendered at the size they are shown at and kept for the next time they are asked for.
class VLNamedImages
{
public:
    // The picture at a size in logical pixels for a device pixel ratio: an image of size times ratio
    // pixels that carries the ratio. A null image for a name without a drawing or an empty size.
    static QImage image(const QString &name, const QSize &size, qreal devicePixelRatio = 1);

    // The size the drawing of the name gives itself; an empty size when there is no such drawing.
    static QSize naturalSize(const QString &name);

    // Draws the picture into the rectangle at the painter's opacity, rendered for the device pixel
    // ratio of the painter's device. Draws nothing when there is no such picture.
    static void draw(QPainter &painter, const QString &name, const QRect &rect);
};
