#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRect>
#include <QRectF>
#include <QString>
#include <utility>

class QPainter;
class QPushButton;

// The colours and strokes the program's own buttons, steppers and pop-ups share, chosen for the
// look (light or dark) at the time of drawing. Fills are given as the colour at the top the user sees
// and the colour at the bottom.
namespace VLControlDrawing {

struct Fill
{
    QColor top;
    QColor bottom;
};

// A pressed-in or selected button is dark at the top in the light look and light in the dark one; one
// that is off (or mixed) the other way round.
Fill onOffFill(bool on);

// The title on the on/off fill: black on the light part of it, white on the dark one.
QColor titleColor(bool on);

// The resting fill of the side buttons, the stepper halves and the combo box button.
Fill idleFill();

// The outline of the buttons: dark grey in the light look, light grey in the dark one.
QColor outlineColor();

QColor withAlpha(QColor color, qreal alpha);

// Both colours of the fill at the alpha.
Fill withAlpha(const Fill &fill, qreal alpha);

// Fills the path from the fill's top colour at the top of its bounds to its bottom colour at their
// bottom.
void fillDownwards(const QPainterPath &path, QPainter &painter, const Fill &fill);

void strokePath(const QPainterPath &path, QPainter &painter, const QColor &color, qreal lineWidth);

// The rectangle shrunk by dx on the left and right and dy at the top and bottom.
QRectF insetBy(const QRectF &rect, qreal dx, qreal dy);

// Draws one line of text centred in the rectangle, cut off at the end with an ellipsis when too long.
void drawCenteredTitle(
    QPainter &painter, const QRectF &rect, const QString &title, const QFont &font, const QColor &color);

// The picture of the name scaled to the height, its width keeping the drawing's proportions (rounded
// to whole points, at least 1); an empty size for a name without a drawing or a height below 1.
QSizeF pictureSizeWithHeight(const QString &name, qreal height);

// Draws the picture of the name at the size with its bottom left corner at the point.
void drawPictureFromBottomLeft(QPainter &painter, const QString &name, const QSizeF &size, const QPointF &bottomLeft);

// The square a state picture (check box, radio button) is drawn in: the frame's shorter side, at its
// origin, inset by 1.
QRect pictureSquare(const QRect &frame);

// Draws the named picture in the frame's picture square, faint when disabled.
void drawStatePicture(QPainter &painter, const QRect &frame, const QString &name, bool enabled);

// The body of the buttons rounded at the top or at the bottom: the frame less 1 at the sides, 3 at the
// top and 1 at the bottom.
QRectF edgeButtonBody(const QRectF &frame);

// Where the title of such a button goes: the frame moved 7 down, below the middle, where the rounded
// edge leaves it room.
QRect edgeButtonTitleRect(const QRect &frame);

// Draws a button rounded at one edge along its path: fill, title and a thick dark outline, faint when
// disabled.
void drawEdgeRoundedButton(
    QPainter &painter, const QRect &frame, const QPainterPath &path, const QString &title, bool on, bool enabled);

// Draws the body of a button rounded at its left or right side, under its title.
void drawSideRoundedButtonBody(QPainter &painter, const QPainterPath &path, bool pressed, bool enabled);

// Draws the button's title and icon as the style does, without its frame.
void drawPushButtonLabel(QPainter &painter, const QPushButton &button);

} // namespace VLControlDrawing
