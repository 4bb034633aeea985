/*
 * Judges light or dark by the lightness of the palette's window colour, with 0.5 counting as
 * light.
 */
#include "foundation/ApplicationCategory.h"

#include <QGuiApplication>
#include <QPalette>

namespace VLCategory {

bool isLightAppearance()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return true;
    return QGuiApplication::palette().color(QPalette::Window).lightnessF() >= 0.5;
}

} // namespace VLCategory
