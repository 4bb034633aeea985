/*
 * Paints one section of a table header in layers: the gradient background, the indicator, the
 * border and last the title. The drawing takes its places from the same geometry methods that
 * callers can ask, so both agree on where things are. The colours are chosen anew at each draw
 * from the appearance and the pressed state.
 */
#include "widgets/VLColoredRowTableHeaderCell.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "foundation/ApplicationCategory.h"
#include "foundation/BezierPathCategory.h"
#include "foundation/VLFont.h"

namespace {

constexpr qreal titleMargin = 6;
constexpr qreal indicatorInset = 2;

QColor grey(qreal level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

// The fill runs from the first colour at the top to the second at the bottom of the rectangle.
void fillTopToBottom(QPainter &painter, const QRectF &rect, const QColor &top, const QColor &bottom)
{
    QPainterPath path;
    path.addRect(rect);
    // The foundation's fill starts at the bottom the user sees.
    VLCategory::linearGradientFillWithStartColor(path, painter, bottom, top);
}

} // namespace

QFont VLColoredRowTableHeaderCell::titleFont() const
{
    return VLFont::fontWithName(QStringLiteral("Helvetica-Bold"), m_fontSize);
}

QRectF VLColoredRowTableHeaderCell::indicatorRect(const QRectF &rect)
{
    // In a section 100 wide and 20 high the side is 10 and the square starts at x 88 and y 5,
    // leaving 2 free at the right.
    const qreal side = rect.height() / 2;
    return QRectF(rect.x() + rect.width() - side - indicatorInset, rect.y() + rect.height() / 4, side, side);
}

qreal VLColoredRowTableHeaderCell::naturalWidth(const QString &title) const
{
    return QFontMetricsF(titleFont()).horizontalAdvance(title);
}

QRectF VLColoredRowTableHeaderCell::titleRect(const QRectF &rect, const QString &title) const
{
    const QFontMetricsF metrics(titleFont());
    // In a section 100 wide, a title of 40 keeps its width and starts at 30, while one of 120 is
    // held to 94 and starts at 3.
    const qreal width = std::min(metrics.horizontalAdvance(title), rect.width() - titleMargin);
    const qreal height = metrics.height();
    return QRectF(rect.x() + (rect.width() - width) / 2, rect.y() + (rect.height() - height) / 2, width, height);
}

void VLColoredRowTableHeaderCell::customDraw(
    QPainter &painter, const QRectF &rect, const QString &title, const QImage &indicator, bool highlighted) const
{
    const bool light = VLCategory::isLightAppearance();
    QColor textColor;
    if (highlighted)
        textColor = light ? Qt::white : Qt::black;
    else
        textColor = grey(light ? 0.2 : 0.8);

    // The clip, hint, pen, brush and font set below are for this section only; the restore at the
    // end hands the painter back as it came.
    painter.save();
    painter.setClipRect(rect);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal x = rect.x();
    const qreal y = rect.y();
    const qreal w = rect.width();
    const qreal h = rect.height();
    if (highlighted) {
        fillTopToBottom(painter, QRectF(x, y, w, h - 1), light ? grey(0) : grey(1), grey(light ? 0.67 : 0.33));
    } else {
        const QColor edge = light ? grey(220 / 255.0) : grey(35 / 255.0);
        const QColor middle = light ? grey(250 / 255.0) : grey(5 / 255.0);
        // Two mirrored fills meet at the centre: with a height of 21 each is 10 high. The centre
        // is the lightest part in the light look and the darkest in the dark one.
        const qreal half = (h - 1) / 2;
        fillTopToBottom(painter, QRectF(x, y, w, half), edge, middle);
        fillTopToBottom(painter, QRectF(x, y + half, w, half), middle, edge);
    }

    if (!indicator.isNull()) {
        // The inner save keeps the composition mode from reaching the border and the title, which
        // are drawn after it.
        painter.save();
        // Darkens what lies under it, or lightens it on the dark pressed background.
        painter.setCompositionMode(highlighted ? QPainter::CompositionMode_Plus : QPainter::CompositionMode_Multiply);
        painter.drawImage(indicatorRect(rect), indicator);
        painter.restore();
    }

    painter.setPen(QPen(grey(light ? 0.67 : 0.33), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(x, y, w, h - 1));

    const QRectF titleArea = titleRect(rect, title);
    const QFont font = titleFont();
    painter.setFont(font);
    painter.setPen(textColor);
    // The width was measured with this same font, so a title that was not held back by the margin
    // needs no ellipsis.
    const QString shown = QFontMetricsF(font).elidedText(title, Qt::ElideRight, titleArea.width());
    painter.drawText(titleArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter.restore();
}
