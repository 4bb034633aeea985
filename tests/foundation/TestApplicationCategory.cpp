/*
 * Checks that the light or dark appearance follows the palette's window colour, with mid grey
 * (128) still light and dark grey (53) not.
 */
#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

#include "foundation/ApplicationCategory.h"

namespace {

TEST(ApplicationCategory, LightAppearanceFollowsThePaletteWindowColour)
{
    const QPalette saved = QApplication::palette();
    struct Case
    {
        QColor window;
        bool light;
    };
    for (const Case &c : {Case {QColor(240, 240, 240), true}, Case {QColor(128, 128, 128), true},
             Case {QColor(53, 53, 53), false}, Case {QColor(0, 0, 80), false}}) {
        QPalette palette = saved;
        palette.setColor(QPalette::Window, c.window);
        QApplication::setPalette(palette);
        EXPECT_EQ(VLCategory::isLightAppearance(), c.light) << c.window.name().toStdString();
    }
    // The palette belongs to the whole application, so later tests would otherwise inherit the
    // last dark one.
    QApplication::setPalette(saved);
}

} // namespace
