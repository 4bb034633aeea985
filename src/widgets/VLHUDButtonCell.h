#pragma once

#include <QFont>
#include <QRect>
#include <QRectF>
#include <QString>

class QPainter;

// How a push button of the dark floating panels is drawn: a white capsule outline, a grey fill while
// pressed and a white title centred and cut off at its end, whatever colours its own title carries.
class VLHUDButtonCell
{
public:
    static void drawBezel(QPainter &painter, const QRectF &frame);

    // The pressed look over the bezel.
    static void drawHighlight(QPainter &painter, const QRectF &frame);

    // Draws the title over the whole frame and answers the frame as the title's rectangle.
    static QRect drawTitle(QPainter &painter, const QString &title, const QRect &frame, const QFont &font);

    // The text drawn for a title in a frame of the width: cut off with an ellipsis when too long.
    static QString visibleTitle(const QString &title, const QFont &font, qreal width);

    static constexpr qreal cornerRadius = 18;
};
