#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

class QPainter;

// Measuring, fitting and drawing the text of a printed cell, the same on paper and in previews:
// text is wrapped at a width into lines, and its height is that of the lines stacked without extra
// spacing. Lengths are points (one logical pixel in a preview).
class VLPrintText
{
public:
    // A text fitted into a rectangle: the size it is drawn at, its lines and where they go.
    struct Fitted
    {
        QFont font;
        QStringList lines;
        QRectF rect;
    };

    static constexpr double baseFontSize = 14.0;
    // The sizes a label's text tries, largest first.
    static constexpr double largestFittingSize = baseFontSize + 1.0;
    static constexpr double smallestFittingSize = 5.0;

    // Helvetica at the size.
    static QFont printFont(double size);

    // The text's lines wrapped at the width: at word boundaries, inside a word only when the word
    // alone is wider. An empty text has no lines.
    static QStringList wrappedLines(const QString &text, const QFont &font, double width);
    // The height of the text wrapped at the width.
    static double heightForString(const QString &text, const QFont &font, double width);

    // The largest size from 15 down to 5 points whose wrapped text is no taller than the rectangle;
    // 5 points when none is. A block shorter than the rectangle is centred vertically; a taller one
    // starts at the rectangle's top.
    static Fitted fitToRect(const QString &text, const QRectF &rect);
    // Draws the fitted lines in black, left-aligned.
    static void draw(QPainter &painter, const Fitted &fitted);

    // What a label prints for an attribute value: a list joined with ", ", trimmed of blanks and
    // line breaks at both ends; empty for no value.
    static QString labelText(const QVariant &value);
};
