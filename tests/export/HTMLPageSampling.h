#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <cstdlib>

// Reads an exported page's table back from a browser's picture of it: the colours of the style
// sheet "default.css" along a line through the first column's left padding, and the pictures in
// each row.
namespace HTMLPageSampling {

// The style sheet's header and even-row backgrounds, and the table's border.
inline const QColor headerColour(0x3c, 0x5a, 0x82);
inline const QColor evenColour(0xe6, 0xee, 0xf8);
inline const QColor borderColour(0x8c, 0x8c, 0x8c);

// Inside the first column's left padding: the body's margin and the table's border lie left of it,
// the cell's text right of it.
constexpr int sampleX = 12;

inline bool near(const QColor &a, const QColor &b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

struct Row
{
    int top = 0;
    int bottom = 0;
    QColor colour;
};

struct Rows
{
    QColor headerColour;
    QList<Row> items;
};

// The header row and the item rows below it, in order: the bands of one colour down the sample
// line that follow the band of the header's colour, until the table's border ends them. Bands of a
// pixel or two where two rows blend are passed over.
inline Rows rows(const QImage &picture)
{
    QList<Row> bands;
    for (int y = 0; y < picture.height(); ++y) {
        const QColor colour = picture.pixelColor(sampleX, y);
        if (!bands.isEmpty() && near(bands.last().colour, colour, 2))
            bands.last().bottom = y;
        else
            bands.append({y, y, colour});
    }
    Rows found;
    bool inTable = false;
    for (const Row &band : std::as_const(bands)) {
        if (inTable && near(band.colour, borderColour))
            break;
        if (band.bottom - band.top < 3)
            continue;
        if (!inTable) {
            inTable = near(band.colour, headerColour);
            if (inTable)
                found.headerColour = band.colour;
            continue;
        }
        found.items.append(band);
    }
    return found;
}

// Whether the middle line of the row holds a run of the colour at least as wide as a small cover.
inline bool rowShows(const QImage &picture, const Row &row, const QColor &colour, int width = 10)
{
    const int y = (row.top + row.bottom) / 2;
    int run = 0;
    for (int x = 0; x < picture.width(); ++x) {
        run = near(picture.pixelColor(x, y), colour) ? run + 1 : 0;
        if (run >= width)
            return true;
    }
    return false;
}

} // namespace HTMLPageSampling
