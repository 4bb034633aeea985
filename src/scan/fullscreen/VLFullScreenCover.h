#pragma once

#include <QImage>
#include <QRectF>

class QPainter;

// How the full-screen views draw a cover: a slot as high as the view and as wide as it is high,
// whose upper three quarters hold the cover box and whose lower quarter the cover's reflection.
class VLFullScreenCover
{
public:
    // The cover box of the slot whose left edge is x in the drawing rectangle, widened to whole
    // pixels.
    static QRectF coverBox(qreal x, const QRectF &drawingRect);
    // Where an image of the size goes in the box: at its own size standing on the box's bottom when
    // it is smaller both ways, else as high as the box (or as wide, when wider than high) in its
    // own proportions. An image wider than high but narrower than the box's proportion stays as
    // wide as the box and overflows it equally above and below.
    static QRectF coverRect(const QRectF &box, const QSizeF &imageSize);
    // The cover upside down under a fade from half opacity at its top to nothing a quarter of its
    // height down, at the cover's own size.
    static QImage reflection(const QImage &cover);
    // The cover in its rectangle and its reflection in the rectangle of the same size below.
    static void draw(QPainter &painter, const QImage &cover, const QImage &reflection, const QRectF &coverRect);
};
