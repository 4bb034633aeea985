/*
 * Measures and paints a title and an arrow picture from the font, colour and switches it holds.
 * Title and frame are not stored but passed to each call, so a caller must measure and draw with
 * the same title. Drawing takes its places from titleRect() and arrowRect(), and the latter finds
 * the title's end through cellSize().
 */
#include "widgets/VLPopUpButtonCell.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "foundation/VLFont.h"
#include "widgets/VLControlDrawing.h"
#include "widgets/VLNamedColors.h"

namespace {

constexpr qreal disabledAlpha = 0.25;
constexpr qreal cellHeight = 14;
constexpr qreal titleMargin = 3;

} // namespace

VLPopUpButtonCell::VLPopUpButtonCell()
    : m_font(VLFont::systemFontOfSize(10))
{
    m_font.setBold(true);
}

QSizeF VLPopUpButtonCell::cellSize(const QString &title) const
{
    return QSizeF(QFontMetricsF(m_font).horizontalAdvance(title) + 2 * titleMargin, cellHeight);
}

QColor VLPopUpButtonCell::titleColor(bool enabled) const
{
    // A text colour that was set wins even in HUD mode; only without one does the mode choose
    // between white and the palette.
    QColor color = m_textColor.isValid()
        ? m_textColor
        : (m_usingHUD ? QColor(Qt::white) : VLNamedColors::color(VLNamedColors::Name::ControlText));
    return enabled ? color : VLControlDrawing::withAlpha(color, disabledAlpha);
}

QRectF VLPopUpButtonCell::titleRect(const QRectF &frame) const
{
    return QRectF(frame.x() + titleMargin, frame.y(), frame.width() - 2 * titleMargin, frame.height());
}

QRectF VLPopUpButtonCell::arrowRect(const QRectF &frame, const QString &title) const
{
    // A title in a small font would leave arrows too small to tell from a full stop: they are never
    // shorter than the cell's own height less 4.
    const qreal lineHeight = std::max(QFontMetricsF(m_font).size(Qt::TextSingleLine, title).height(), cellHeight);
    // A line height of 12 is raised to 14 and asks for arrows 10 high; one of 20 asks for 16.
    const QSizeF size = VLControlDrawing::pictureSizeWithHeight(arrowName(), lineHeight - 4);
    // Unpinned arrows begin where cellSize() ends, right margin included: a title 40 wide in a
    // frame at x 0 puts them at 46.
    const qreal x = m_shouldPinArrows ? std::floor(frame.x() + frame.width() - size.width())
                                      : std::floor(frame.x() + cellSize(title).width());
    // At y 0 a line height of 14 gives floor(12.5) = 12. One of 20 gives 18, which lies below the
    // 14 high cell, so a caller has to allow for the arrows' bottom edge.
    const qreal bottom = std::floor(frame.y() + (lineHeight - 4) + 2.5);
    return QRectF(QPointF(x, bottom - size.height()), size);
}

void VLPopUpButtonCell::drawWithFrame(QPainter &painter, const QRectF &frame, const QString &title, bool enabled) const
{
    painter.save();
    if (!title.isEmpty()) {
        const QRectF titleArea = titleRect(frame);
        painter.setFont(m_font);
        painter.setPen(titleColor(enabled));
        painter.drawText(titleArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
            QFontMetricsF(m_font).elidedText(title, Qt::ElideRight, titleArea.width()));
    }
    const QRectF arrows = arrowRect(frame, title);
    // Set only after the title, whose colour already carries the disabled alpha and would
    // otherwise fade twice. The arrows are a picture without a pen, so they need the painter's
    // opacity.
    painter.setOpacity(enabled ? 1.0 : disabledAlpha);
    VLControlDrawing::drawPictureFromBottomLeft(painter, arrowName(), arrows.size(), arrows.bottomLeft());
    painter.restore();
}

QString VLPopUpButtonCell::arrowName() const
{
    return m_usingHUD ? QStringLiteral("upDownArrowsHUD") : QStringLiteral("upDownArrows");
}
