/*
 * Makes pixel-sized fonts: a name found in the face table becomes its family plus a weight, and
 * one not found goes to Qt as a family name.
 */
#include "foundation/VLFont.h"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>

namespace {

// Names of a font face that are a family plus a weight.
struct FaceName
{
    QLatin1String name;
    QLatin1String family;
    QFont::Weight weight;
};

constexpr FaceName faceNames[] = {
    {QLatin1String("Helvetica"), QLatin1String("Helvetica"), QFont::Normal},
    {QLatin1String("Helvetica-Bold"), QLatin1String("Helvetica"), QFont::Bold},
};

QFont sizedFont(QFont font, qreal size)
{
    // Halves go to the even neighbour, so 12.5 gives 12 and 13.5 gives 14; setPixelSize refuses 0.
    font.setPixelSize(std::max(1, int(std::nearbyint(size))));
    return font;
}

} // namespace

QFont VLFont::fontWithName(const QString &name, qreal size)
{
    for (const FaceName &face : faceNames) {
        if (name == face.name) {
            QFont font(face.family);
            font.setWeight(face.weight);
            return sizedFont(font, size);
        }
    }
    return sizedFont(QFont(name), size);
}

QFont VLFont::systemFontOfSize(qreal size)
{
    return sizedFont(QGuiApplication::font(), size);
}
