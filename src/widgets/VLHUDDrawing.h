#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSize>

class QPainter;

// What the dark floating panels and their cells share: their greys and the corner arcs of their
// outlines, given in the drawing's own bottom-left coordinates (y grows upwards) and turned into the
// picture's once.
namespace VLHUDDrawing {

// A grey of the white level (0 to 1) at the alpha.
QColor calibratedWhite(qreal level, qreal alpha = 1);

// The named greys (white, gray, dark gray, light gray) at the alpha.
QColor white(qreal alpha = 1);
QColor gray(qreal alpha = 1);
QColor darkGray(qreal alpha = 1);
QColor lightGray(qreal alpha = 1);

// Builds a path from points given with y growing upwards in a picture of the height.
class UpwardPath
{
public:
    explicit UpwardPath(int height)
        : m_height(height)
    {
    }

    void moveTo(qreal x, qreal y) { m_path.moveTo(point(x, y)); }
    void lineTo(qreal x, qreal y) { m_path.lineTo(point(x, y)); }
    // A corner rounded towards the next point (see appendBezierPathWithArcFromPoint).
    void arcThrough(qreal cornerX, qreal cornerY, qreal nextX, qreal nextY, qreal radius);
    void close() { m_path.closeSubpath(); }
    QPainterPath path() const { return m_path; }

private:
    QPointF point(qreal x, qreal y) const { return QPointF(x, m_height - y); }

    int m_height;
    QPainterPath m_path;
};

// A transparent picture of the size ready to be drawn into; an empty size gives a null picture.
QImage transparentImage(const QSize &size);

// Fills the oval of the rectangle and strokes it with the line width; an invalid colour skips that
// step. The stroke goes first when strokeFirst is set.
void drawOval(QPainter &painter, const QRectF &rect, const QColor &fill, const QColor &stroke, qreal lineWidth,
    bool strokeFirst = false);

// Fills and strokes the path the same way.
void drawPath(QPainter &painter, const QPainterPath &path, const QColor &fill, const QColor &stroke, qreal lineWidth,
    bool strokeFirst = false);

} // namespace VLHUDDrawing
