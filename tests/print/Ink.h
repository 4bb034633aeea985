#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

// Whether anything but white was drawn in the area of a picture.
inline bool hasInk(const QImage &image, const QRect &area)
{
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (image.pixelColor(x, y) != QColor(Qt::white))
                return true;
        }
    }
    return false;
}
