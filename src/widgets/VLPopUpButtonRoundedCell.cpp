/*
 * Derives everything it paints from one frame rectangle and the control size. The body comes
 * first, and the title and arrow rectangles are measured from it, so a change to the body's insets
 * moves all three. Painting goes from the back forwards: fill, outline, title, arrows. The
 * painter's state is saved before and restored after, and a paint changes nothing in the cell
 * itself.
 */
#include "widgets/VLPopUpButtonRoundedCell.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "foundation/ApplicationCategory.h"
#include "foundation/BezierPathCategory.h"
#include "foundation/VLFont.h"
#include "widgets/VLControlDrawing.h"
#include "widgets/VLNamedColors.h"

namespace {

constexpr qreal cornerRadius = 10;
constexpr qreal disabledAlpha = 0.12;
// Room at the right of the larger sizes for the arrows outside the title.
constexpr qreal arrowRoomWidth = 15;

QColor whiteLevel(int level)
{
    return QColor(level, level, level);
}

} // namespace

VLPopUpButtonRoundedCell::VLPopUpButtonRoundedCell()
    : m_font(VLFont::systemFontOfSize(10))
{
    m_font.setBold(true);
}

QRectF VLPopUpButtonRoundedCell::bodyRect(const QRectF &frame) const
{
    if (m_controlSize == ControlSize::Mini)
        return VLControlDrawing::insetBy(frame, 1, 0);
    // A frame of 100 by 26 at the origin first loses 15 at the right, then 3 on each side, which
    // leaves a body of 79 by 20 at (3, 3).
    return VLControlDrawing::insetBy(
        QRectF(frame.x(), frame.y(), frame.width() - arrowRoomWidth, frame.height()), 3, 3);
}

QRectF VLPopUpButtonRoundedCell::titleRect(const QRectF &frame) const
{
    const QRectF body = bodyRect(frame);
    if (m_controlSize == ControlSize::Mini)
        return QRectF(body.x() + 2, body.y() + 1, body.width(), body.height());
    return QRectF(body.x() + 6, body.y() + 1, body.width() - 20, body.height());
}

QRectF VLPopUpButtonRoundedCell::arrowRect(const QRectF &frame, const QString &title) const
{
    const QRectF body = bodyRect(frame);
    const qreal lineHeight = QFontMetricsF(m_font).size(Qt::TextSingleLine, title).height();
    const QSizeF size = VLControlDrawing::pictureSizeWithHeight(arrowName(), lineHeight - 4);
    const qreal gap = m_controlSize == ControlSize::Mini ? 3 : 6;
    const qreal x = std::floor(body.x() + body.width() - size.width() - gap);
    // The left and bottom edges are rounded down to whole units, since the picture is placed by
    // its bottom left corner. With a body 20 high at y 3 and arrows 8 high, the bottom is 3 + 20 -
    // 6 = 17 and the top 9.
    const qreal bottom = std::floor(body.y() + body.height() - (body.height() - size.height()) / 2);
    return QRectF(QPointF(x, bottom - size.height()), size);
}

void VLPopUpButtonRoundedCell::drawWithFrame(
    QPainter &painter, const QRectF &frame, const QString &title, bool enabled) const
{
    const bool light = VLCategory::isLightAppearance();
    const QRectF body = bodyRect(frame);
    const QPainterPath path = m_controlSize == ControlSize::Mini
        ? VLCategory::bezierPathWithRoundedRectFlatLeft(body, cornerRadius)
        : VLCategory::bezierPathWithRoundedRect(body, cornerRadius);
    const VLControlDrawing::Fill fill = light ? VLControlDrawing::Fill {whiteLevel(250), whiteLevel(220)}
                                              : VLControlDrawing::Fill {whiteLevel(5), whiteLevel(35)};
    // Disabling fades only this outline, through its alpha, and the arrows, through the painter's
    // opacity; the fill and the title are drawn alike in both states.
    const QColor outline = QColor::fromRgbF(
        light ? 0.33f : 0.67f, light ? 0.33f : 0.67f, light ? 0.33f : 0.67f, enabled ? 1.0f : float(disabledAlpha));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    VLControlDrawing::fillDownwards(path, painter, fill);
    VLControlDrawing::strokePath(path, painter, outline, 0.5);
    if (!title.isEmpty()) {
        const QRectF titleArea = titleRect(frame);
        painter.setFont(m_font);
        painter.setPen(VLNamedColors::color(VLNamedColors::Name::Label));
        // The lower limit of 0 matters for narrow frames: at the larger sizes a body 15 wide gives
        // a title width of -5.
        painter.drawText(titleArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
            QFontMetricsF(m_font).elidedText(title, Qt::ElideRight, std::max<qreal>(0, titleArea.width())));
    }
    const QRectF arrows = arrowRect(frame, title);
    // Set only after the title is drawn, because it would fade everything painted from here on;
    // the restore below undoes it.
    painter.setOpacity(enabled ? 1.0 : disabledAlpha);
    VLControlDrawing::drawPictureFromBottomLeft(painter, arrowName(), arrows.size(), arrows.bottomLeft());
    painter.restore();
}

QString VLPopUpButtonRoundedCell::arrowName() const
{
    return m_usingHUD ? QStringLiteral("upDownArrowsHUD") : QStringLiteral("upDownArrows");
}
