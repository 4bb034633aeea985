/*
 * Supplies the colours, rectangles and painting steps that custom-drawn controls share. The look
 * is asked for whenever a colour is chosen, so nothing here has to be refreshed when it changes.
 * The button routines build on the small helpers: they pick a fill, set its alpha for the pressed
 * or disabled state, fill the path and stroke it last. Functions that set a pen, font, opacity or
 * render hint here do so between save and restore, so the caller's painter settings survive.
 */
#include "widgets/VLControlDrawing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>

#include "foundation/ApplicationCategory.h"
#include "foundation/BezierPathCategory.h"
#include "foundation/VLFont.h"
#include "widgets/VLNamedColors.h"
#include "widgets/VLNamedImages.h"

namespace VLControlDrawing {

namespace {

QColor named(VLNamedColors::Name name)
{
    return VLNamedColors::color(name);
}

constexpr qreal disabledStatePictureOpacity = 0.4;
constexpr qreal disabledEdgeButtonAlpha = 0.22;
constexpr qreal pressedSideButtonAlpha = 0.75;
constexpr qreal disabledSideButtonAlpha = 0.22;

QColor whiteLevel(int level)
{
    return QColor(level, level, level);
}

} // namespace

Fill onOffFill(bool on)
{
    const bool light = VLCategory::isLightAppearance();
    // Equality covers all four cases: on in the light look and off in the dark one start black,
    // the other two start white. The second colour depends on the look alone.
    const QColor first = on == light ? QColor(Qt::black) : QColor(Qt::white);
    const QColor second = named(light ? VLNamedColors::Name::LightGray : VLNamedColors::Name::DarkGray);
    return {first, second};
}

QColor titleColor(bool on)
{
    const bool light = VLCategory::isLightAppearance();
    // The exact opposite of the first colour onOffFill picks for the same state; change the two
    // tests together or the title loses its contrast.
    return on != light ? QColor(Qt::black) : QColor(Qt::white);
}

Fill idleFill()
{
    return VLCategory::isLightAppearance() ? Fill {whiteLevel(250), whiteLevel(225)}
                                           : Fill {whiteLevel(5), whiteLevel(30)};
}

QColor outlineColor()
{
    return named(VLCategory::isLightAppearance() ? VLNamedColors::Name::DarkGray : VLNamedColors::Name::LightGray);
}

QColor withAlpha(QColor color, qreal alpha)
{
    // Replaces the alpha the colour came with; it does not multiply the two.
    color.setAlphaF(float(alpha));
    return color;
}

Fill withAlpha(const Fill &fill, qreal alpha)
{
    return {withAlpha(fill.top, alpha), withAlpha(fill.bottom, alpha)};
}

void fillDownwards(const QPainterPath &path, QPainter &painter, const Fill &fill)
{
    // The foundation's fill starts at the bottom the user sees.
    VLCategory::linearGradientFillWithStartColor(path, painter, fill.bottom, fill.top);
}

void strokePath(const QPainterPath &path, QPainter &painter, const QColor &color, qreal lineWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(path, QPen(color, lineWidth));
    painter.restore();
}

QRectF insetBy(const QRectF &rect, qreal dx, qreal dy)
{
    return rect.adjusted(dx, dy, -dx, -dy);
}

void drawCenteredTitle(
    QPainter &painter, const QRectF &rect, const QString &title, const QFont &font, const QColor &color)
{
    if (title.isEmpty() || rect.isEmpty())
        return;
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    // The title is shortened before drawing because drawText itself adds no ellipsis.
    painter.drawText(
        rect, Qt::AlignCenter | Qt::TextSingleLine, metrics.elidedText(title, Qt::ElideRight, rect.width()));
    painter.restore();
}

QSizeF pictureSizeWithHeight(const QString &name, qreal height)
{
    const QSize natural = VLNamedImages::naturalSize(name);
    // This also keeps a zero natural height out of the division below.
    if (natural.isEmpty() || height < 1)
        return {};
    // A drawing of 30 by 40 at height 15 gives 11.25, so 11 wide. The height is returned
    // unrounded.
    const qreal width = std::max<qreal>(1, std::nearbyint(natural.width() * height / natural.height()));
    return {width, height};
}

QRect pictureSquare(const QRect &frame)
{
    const int side = std::min(frame.width(), frame.height());
    // A 20 by 16 frame at the origin gives a 14 by 14 square at (1, 1). A shorter side of 2 or
    // less leaves an empty square, which drawStatePicture skips.
    return QRect(frame.topLeft(), QSize(side, side)).adjusted(1, 1, -1, -1);
}

void drawStatePicture(QPainter &painter, const QRect &frame, const QString &name, bool enabled)
{
    const QRect square = pictureSquare(frame);
    if (square.isEmpty())
        return;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(enabled ? 1.0 : disabledStatePictureOpacity);
    VLNamedImages::draw(painter, name, square);
    painter.restore();
}

QRectF edgeButtonBody(const QRectF &frame)
{
    // The outline drawEdgeRoundedButton strokes is 2 wide and centred on its path, so the 1 point
    // left at the sides and bottom is what its outer half needs.
    return QRectF(frame.x() + 1, frame.y() + 3, frame.width() - 2, frame.height() - 4);
}

QRect edgeButtonTitleRect(const QRect &frame)
{
    // The size is kept, so a title centred in a 30 high frame moves from 15 to 22 below its top.
    return frame.translated(0, 7);
}

void drawEdgeRoundedButton(
    QPainter &painter, const QRect &frame, const QPainterPath &path, const QString &title, bool on, bool enabled)
{
    if (frame.isEmpty())
        return;
    const qreal alpha = enabled ? 1.0 : disabledEdgeButtonAlpha;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    fillDownwards(path, painter, withAlpha(onOffFill(on), alpha));
    drawCenteredTitle(painter, QRectF(edgeButtonTitleRect(frame)), title,
        VLFont::fontWithName(QStringLiteral("Helvetica"), 10), withAlpha(titleColor(on), alpha));
    // Stroked after the fill and the title so that neither covers the inner half of the outline.
    strokePath(path, painter, withAlpha(VLNamedColors::color(VLNamedColors::Name::DarkGray), alpha), 2);
    painter.restore();
}

void drawSideRoundedButtonBody(QPainter &painter, const QPainterPath &path, bool pressed, bool enabled)
{
    if (path.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Pressing thins the fill and disabling thins the outline, independently: a disabled button
    // keeps its full fill unless it is also pressed.
    fillDownwards(path, painter, withAlpha(idleFill(), pressed ? pressedSideButtonAlpha : 1.0));
    strokePath(path, painter, withAlpha(outlineColor(), enabled ? 1.0 : disabledSideButtonAlpha), 0.5);
    painter.restore();
}

void drawPushButtonLabel(QPainter &painter, const QPushButton &button)
{
    QStyleOptionButton option;
    // Must come first, since it sets the state that the flags below are added to. It takes general
    // widget facts such as enabled, focus and palette; the text, icon, down and checked states
    // have to be copied by hand.
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    if (button.isDown())
        option.state |= QStyle::State_Sunken;
    if (button.isChecked())
        option.state |= QStyle::State_On;
    button.style()->drawControl(QStyle::CE_PushButtonLabel, &option, &painter, &button);
}

void drawPictureFromBottomLeft(QPainter &painter, const QString &name, const QSizeF &size, const QPointF &bottomLeft)
{
    if (size.isEmpty())
        return;
    const QRectF target(QPointF(bottomLeft.x(), bottomLeft.y() - size.height()), size);
    // Grows the target outward to whole pixels: a bottom at 17 and a height of 13.125 put the top
    // at 3.875, which becomes 3, so the picture is drawn 14 high.
    const QRect pixels = target.toAlignedRect();
    VLNamedImages::draw(painter, name, pixels);
}

} // namespace VLControlDrawing
