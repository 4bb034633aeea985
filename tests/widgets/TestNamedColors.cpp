/*
 * Checks the table that turns colour names into colours, first against a made-up palette and then
 * against the application's own. The first test passes a palette explicitly and compares every
 * channel in both looks. The second passes none, so the colour must come from the palette in force
 * while a look is forced.
 */
#include <QColor>
#include <QPalette>
#include <gtest/gtest.h>

#include "ForcedLook.h"
#include "widgets/VLNamedColors.h"

namespace {

using Name = VLNamedColors::Name;
using VLTest::ForcedLook;

// A look's palette with a colour of its own in each role the table reads, so that a row that took
// the wrong role shows.
QPalette distinctPalette(ForcedLook::Look look)
{
    // Starts from the look's real palette, so roles not replaced below keep ordinary values.
    QPalette palette = ForcedLook::palette(look);
    const bool light = look == ForcedLook::Light;
    palette.setColor(QPalette::WindowText, light ? QColor(10, 20, 30) : QColor(240, 230, 220));
    palette.setColor(QPalette::Highlight, light ? QColor(0, 90, 200) : QColor(20, 70, 140));
    // One unit away from the white of Base. That is 1/255, about 0.004, which still exceeds the
    // 0.001 tolerance used below, so mixing up the two roles fails.
    palette.setColor(QPalette::HighlightedText, light ? QColor(255, 255, 254) : QColor(250, 250, 251));
    palette.setColor(QPalette::ButtonText, light ? QColor(1, 2, 3) : QColor(201, 202, 203));
    palette.setColor(QPalette::Base, light ? QColor(255, 255, 255) : QColor(30, 30, 30));
    palette.setColor(QPalette::AlternateBase, light ? QColor(244, 245, 250) : QColor(45, 45, 50));
    return palette;
}

TEST(NamedColors, EachNameInBothLooks)
{
    struct Case
    {
        const char *label;
        Name name;
        QColor light;
        QColor dark;
    };
    // Builds the label colours, which are the palette's window text at a lower alpha.
    const auto rgba = [](int red, int green, int blue, qreal alpha) {
        QColor color(red, green, blue);
        color.setAlphaF(float(alpha));
        return color;
    };
    // The three greys are fixed and ignore the palette, so their rows expect the same value in
    // both looks.
    const QColor gray = QColor::fromRgbF(0.5, 0.5, 0.5);
    const QColor darkGray = QColor::fromRgbF(1 / 3.0, 1 / 3.0, 1 / 3.0);
    const QColor lightGray = QColor::fromRgbF(2 / 3.0, 2 / 3.0, 2 / 3.0);
    const Case cases[] = {
        {"gray", Name::Gray, gray, gray},
        {"dark gray", Name::DarkGray, darkGray, darkGray},
        {"light gray", Name::LightGray, lightGray, lightGray},
        {"label", Name::Label, rgba(10, 20, 30, 0.85), rgba(240, 230, 220, 0.85)},
        {"secondary label", Name::SecondaryLabel, rgba(10, 20, 30, 0.5), rgba(240, 230, 220, 0.5)},
        {"tertiary label", Name::TertiaryLabel, rgba(10, 20, 30, 0.26), rgba(240, 230, 220, 0.26)},
        {"selection", Name::Selection, QColor(0, 90, 200), QColor(20, 70, 140)},
        {"selected text", Name::SelectedText, QColor(255, 255, 254), QColor(250, 250, 251)},
        {"control text", Name::ControlText, QColor(1, 2, 3), QColor(201, 202, 203)},
        {"even rows", Name::AlternatingRowEven, QColor(255, 255, 255), QColor(30, 30, 30)},
        {"odd rows", Name::AlternatingRowOdd, QColor(244, 245, 250), QColor(45, 45, 50)},
    };
    for (ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark}) {
        const QPalette palette = distinctPalette(look);
        for (const Case &c : cases) {
            const QColor expected = look == ForcedLook::Light ? c.light : c.dark;
            const QColor color = VLNamedColors::color(c.name, palette);
            const std::string label = std::string(c.label) + " in the " + ForcedLook::name(look) + " look";
            // Channels are compared with a tolerance because QColor stores them as 16-bit
            // integers, and a fraction such as 1/3 or 0.26 does not survive exactly.
            EXPECT_NEAR(color.redF(), expected.redF(), 1e-3) << label;
            EXPECT_NEAR(color.greenF(), expected.greenF(), 1e-3) << label;
            EXPECT_NEAR(color.blueF(), expected.blueF(), 1e-3) << label;
            EXPECT_NEAR(color.alphaF(), expected.alphaF(), 1e-3) << label;
        }
    }
}

TEST(NamedColors, FollowTheApplicationsLook)
{
    for (ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark}) {
        const ForcedLook forced(look);
        // No palette is passed, so the forced look must already be in place when the colour is
        // asked for.
        const QColor label = VLNamedColors::color(Name::SecondaryLabel);
        const QColor text = QApplication::palette().color(QPalette::WindowText);
        // rgb() leaves the alpha out, so this compares the base colour; the alpha is checked on
        // its own next.
        EXPECT_EQ(label.rgb(), text.rgb()) << ForcedLook::name(look);
        EXPECT_NEAR(label.alphaF(), 0.5, 1e-3) << ForcedLook::name(look);
        // Text is light in the dark look and dark in the light one, so this fails if the look did
        // not reach the palette.
        EXPECT_EQ(label.lightnessF() > 0.5, look == ForcedLook::Dark) << ForcedLook::name(look);
    }
}

} // namespace
