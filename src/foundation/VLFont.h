#pragma once

#include <QFont>
#include <QString>

// Fonts by the names and sizes the drawing code of the program's controls gives. A size is in
// points of the original drawing model, where one point is one logical pixel, so every font here is
// sized in pixels (Qt's own points are larger: 12 of them draw 16 pixels at 96 dots per inch).
class VLFont
{
public:
    // "Helvetica" and "Helvetica-Bold" are one family with two weights here (the family name
    // "Helvetica-Bold" does not exist and would fall back to another family); any other name is
    // taken as a family name. Sizes are rounded to whole pixels, halves to even, at least 1.
    static QFont fontWithName(const QString &name, qreal size);

    // The application's font at the size.
    static QFont systemFontOfSize(qreal size);
};
