#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

// The column header of the program's tables: its own background for the light and the dark look,
// the column's sort indicator at the right and a bold title centred in the cell, cut short with an
// ellipsis when it does not fit. Any header view paints its sections with it.
class VLColoredRowTableHeaderCell
{
public:
    qreal fontSize() const { return m_fontSize; }
    void setFontSize(qreal size) { m_fontSize = size; }

    // Draws a section in the rectangle; a highlighted one is being pressed. A null indicator draws
    // none.
    void customDraw(
        QPainter &painter, const QRectF &rect, const QString &title, const QImage &indicator, bool highlighted) const;

    // Where the indicator goes: a square half the cell's height, 2 pixels in from its right edge.
    static QRectF indicatorRect(const QRectF &rect);

    // Where the title goes: its natural size, at most 6 pixels narrower than the cell, centred.
    QRectF titleRect(const QRectF &rect, const QString &title) const;

    // The width the title needs, as fitting a column to its contents measures it.
    qreal naturalWidth(const QString &title) const;

    QFont titleFont() const;

private:
    qreal m_fontSize = 10;
};
