#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>

#include "foundation/VLLook.h"

namespace VLTest {

// Puts the application in the light or the dark look through its palette, as a change of the
// system's appearance would, and gives the previous palette back at the end of its life.
class ForcedLook
{
public:
    enum Look { Light, Dark };

    explicit ForcedLook(Look look)
        : m_saved(QApplication::palette())
    {
        apply(palette(look));
    }

    ~ForcedLook() { apply(m_saved); }

    ForcedLook(const ForcedLook &) = delete;
    ForcedLook &operator=(const ForcedLook &) = delete;

    static QPalette palette(Look look) { return QPalette(look == Light ? QColor(236, 236, 236) : QColor(40, 40, 40)); }

    static const char *name(Look look) { return look == Light ? "light" : "dark"; }

private:
    // Windows hear of a new application palette through posted events; delivering them at once lets
    // what follows draw in the new look without running an event loop.
    static void apply(const QPalette &palette)
    {
        QApplication::setPalette(palette);
        QCoreApplication::sendPostedEvents();
        VLLook::updateDefaultLook();
    }

    QPalette m_saved;
};

} // namespace VLTest
