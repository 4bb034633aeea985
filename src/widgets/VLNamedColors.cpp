/*
 * Looks a name up in one constant table whose rows hold either a fixed grey or a palette role with
 * an alpha. Nothing is cached, so a changed application palette shows at the next call.
 */
#include "widgets/VLNamedColors.h"

#include <QGuiApplication>

namespace {

using Name = VLNamedColors::Name;

// A fixed grey, or a colour of the palette; an alpha of 1 keeps the palette's own.
struct NamedColor
{
    Name name;
    QPalette::ColorRole role;
    qreal gray;
    qreal alpha;
};

// Fills the grey of palette rows; color() tells the two kinds of row apart by the role, so this
// value never reaches fromRgbF().
constexpr qreal fromPalette = -1;

constexpr NamedColor namedColors[] = {
    {Name::Gray, QPalette::NoRole, 0.5, 1},
    {Name::DarkGray, QPalette::NoRole, 1.0 / 3.0, 1},
    {Name::LightGray, QPalette::NoRole, 2.0 / 3.0, 1},
    {Name::Label, QPalette::WindowText, fromPalette, 0.85},
    {Name::SecondaryLabel, QPalette::WindowText, fromPalette, 0.5},
    {Name::TertiaryLabel, QPalette::WindowText, fromPalette, 0.26},
    {Name::Selection, QPalette::Highlight, fromPalette, 1},
    {Name::SelectedText, QPalette::HighlightedText, fromPalette, 1},
    {Name::ControlText, QPalette::ButtonText, fromPalette, 1},
    {Name::AlternatingRowEven, QPalette::Base, fromPalette, 1},
    {Name::AlternatingRowOdd, QPalette::AlternateBase, fromPalette, 1},
};

} // namespace

QColor VLNamedColors::color(Name name)
{
    return color(name, QGuiApplication::palette());
}

QColor VLNamedColors::color(Name name, const QPalette &palette)
{
    for (const NamedColor &entry : namedColors) {
        if (entry.name != name)
            continue;
        if (entry.role == QPalette::NoRole)
            return QColor::fromRgbF(float(entry.gray), float(entry.gray), float(entry.gray));
        QColor color = palette.color(QPalette::Active, entry.role);
        // Replaces the palette colour's own alpha rather than scaling it: Label ends at 0.85 even
        // over a translucent WindowText.
        if (entry.alpha < 1)
            color.setAlphaF(float(entry.alpha));
        return color;
    }
    // A name without a row gives an invalid colour.
    return {};
}
