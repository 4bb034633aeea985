/*
 * Paints a sidebar row by hand and adapts the name editor to it. paint takes the title, the
 * selection and the text colour from the view, while everything else comes from fields the
 * delegate holds for one row at a time. drawWithFrame splits the frame into an icon strip, an
 * upper title part and a lower part, which holds either the media count text or the bar from
 * drawBar. The editor functions keep the editor clear of the same strip.
 */
#include "widgets/VLListCell.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "foundation/BezierPathCategory.h"
#include "foundation/VLFont.h"
#include "widgets/VLNamedColors.h"

namespace {

constexpr qreal iconStrip = 30;
constexpr qreal iconSide = 27;
constexpr qreal iconInset = 3;
constexpr qreal countWidth = 30;
constexpr qreal barInset = 1.5;
constexpr qreal cornerRadius = 6;
constexpr qreal shortFillSide = 5;
constexpr qreal titleShare = 3.0 / 5.0;

// Replaces the colour's own alpha instead of multiplying it. The clamp matters because
// setAlphaMultiplier accepts any number, and QColor takes alpha only from 0 to 1.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

// A fill from the first colour at the top to the second at the bottom, as the row shows it.
void fillTopToBottom(QPainter &painter, const QPainterPath &path, const QColor &top, const QColor &bottom)
{
    // The helper's first colour belongs to the bottom edge, so the two are passed in reverse.
    VLCategory::linearGradientFillWithStartColor(path, painter, bottom, top);
}

// Takes 1.5 off each side and stops at zero: a width of 35 becomes 32, and a width of 2 becomes 0
// instead of -1.
QRectF inset(const QRectF &rect)
{
    const QRectF inner = rect.adjusted(barInset, barInset, -barInset, -barInset);
    return QRectF(inner.x(), inner.y(), std::max<qreal>(inner.width(), 0), std::max<qreal>(inner.height(), 0));
}

// Elision measures with the painter's current font, so callers must set the font before calling
// this.
void drawText(QPainter &painter, const QRectF &rect, const QString &text, const QColor &color, Qt::Alignment align)
{
    painter.setPen(color);
    painter.drawText(rect, align | Qt::AlignTop | Qt::TextSingleLine,
        painter.fontMetrics().elidedText(text, Qt::ElideRight, int(rect.width())));
}

} // namespace

QRect VLListCell::editingFrame(const QRect &frame)
{
    return frame.adjusted(int(iconStrip), 0, 0, 0);
}

QColor VLListCell::editingTextColor() const
{
    return QColor::fromRgbF(0.01f, 0.01f, 0.01f, float(m_alphaMultiplier));
}

void VLListCell::drawBar(QPainter &painter, const QRectF &lower, const QColor &textColor) const
{
    // The rightmost 30 points are kept for the number: a lower part 170 wide leaves 140 for the
    // bar.
    const QRectF barArea(lower.x(), lower.y(), std::max<qreal>(lower.width() - countWidth, 0), lower.height());
    // An empty library gives a share of 0, which also avoids dividing by zero.
    const qreal share = m_total == 0 ? 0 : std::max(0.0, double(m_amount) / double(m_total));
    const QRectF bar = inset(barArea);
    // The share is applied before the inset: a quarter of 140 is 35, which leaves a fill 32 wide.
    const QRectF fill = inset(QRectF(barArea.x(), barArea.y(), barArea.width() * share, barArea.height()));
    const qreal alpha = 0.8 * m_alphaMultiplier;

    fillTopToBottom(painter, VLCategory::bezierPathWithRoundedRect(bar, cornerRadius),
        withAlpha(VLNamedColors::color(VLNamedColors::Name::Gray), alpha), withAlpha(Qt::white, alpha));
    // A list with items always shows something: a share of 0.05 gives 7 less 3, so 4, and as that
    // is not above 5 a dot 5 across is drawn. A list without items shows only the track.
    if (m_amount > 0) {
        QPainterPath fillPath;
        if (fill.width() > shortFillSide)
            fillPath = VLCategory::bezierPathWithRoundedRect(fill, cornerRadius);
        else
            fillPath.addEllipse(
                QRectF(fill.x() + 1, fill.y() + (fill.height() - shortFillSide) / 2, shortFillSide, shortFillSide));
        fillTopToBottom(painter, fillPath, withAlpha(Qt::black, alpha),
            withAlpha(VLNamedColors::color(VLNamedColors::Name::LightGray), alpha));
    }
    // The outline comes after the fill so that the fill cannot cover it.
    painter.setPen(QPen(withAlpha(Qt::black, alpha), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(VLCategory::bezierPathWithRoundedRect(bar, cornerRadius));

    painter.setFont(VLFont::systemFontOfSize(9));
    drawText(painter, QRectF(lower.right() - countWidth, lower.y(), countWidth, lower.height()),
        QString::number(m_amount), withAlpha(textColor, m_alphaMultiplier), Qt::AlignRight);
}

void VLListCell::drawWithFrame(QPainter &painter, const QRectF &frame, const QString &title, bool highlighted,
    const QColor &textColor, const QColor &background) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF rest = frame;
    // An image takes 30 points from the left of the text area; with a null image the texts start
    // at the frame's edge.
    if (!m_image.isNull()) {
        const QRectF strip(frame.x(), frame.y(), iconStrip, frame.height());
        rest.setLeft(strip.right());
        if (background.isValid())
            painter.fillRect(strip, background);
        if (m_isMainList) {
            // Rounding up keeps the centring offset whole: in a row 40 high, 13 spare points give
            // 6.5, which becomes 7.
            const QRectF icon(
                strip.x() + iconInset, strip.y() + std::ceil((strip.height() - iconSide) / 2), iconSide, iconSide);
            painter.drawImage(icon, m_image);
        }
    }
    // A row 40 high gives the title 24 and the lower part 16.
    const qreal titleHeight = frame.height() * titleShare;
    const QRectF upper(rest.x(), rest.y(), rest.width(), titleHeight);
    const QRectF lower(rest.x(), rest.y() + titleHeight, rest.width(), rest.height() - titleHeight);

    if (m_isMainList) {
        painter.setFont(VLFont::systemFontOfSize(9));
        drawText(painter, lower, QStringLiteral("  %1").arg(m_mediaCountString),
            withAlpha(textColor, m_alphaMultiplier), Qt::AlignLeft);
    } else {
        drawBar(painter, lower, textColor);
    }

    if (!highlighted) {
        QPen dots(withAlpha(VLNamedColors::color(VLNamedColors::Name::LightGray), 0.5 * m_alphaMultiplier), 1);
        dots.setCapStyle(Qt::RoundCap);
        // Lengths count in pen widths, here 1: one on, three off.
        dots.setDashPattern({1, 3});
        painter.setPen(dots);
        const qreal bottom = frame.y() + frame.height();
        painter.drawLine(QPointF(frame.x(), bottom), QPointF(frame.x() + frame.width(), bottom));
    }

    // A copy a pixel lower in the opposite colour gives the name a faint embossed edge.
    painter.setFont(VLFont::fontWithName(QStringLiteral("Helvetica-Bold"), 10));
    // The shadow must be drawn first, so that the name then covers all but its edge.
    drawText(painter, upper.translated(0, 5), title, highlighted ? Qt::black : Qt::white, Qt::AlignLeft);
    drawText(painter, upper.translated(0, 4), title, textColor, Qt::AlignLeft);
    // The view goes on to paint other cells with this painter, so its pen, font and hints must be
    // put back.
    painter.restore();
}

// The base class's painting is not called, so the whole look of the row comes from drawWithFrame.
// No background is passed, which leaves the icon strip unfilled.
void VLListCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    drawWithFrame(*painter, QRectF(option.rect), index.data(Qt::DisplayRole).toString(), selected, text);
}

QWidget *VLListCell::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    // Only a line edit is recoloured; another kind of editor, or none, is returned as the base
    // class made it.
    if (auto *field = qobject_cast<QLineEdit *>(editor)) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::Text, editingTextColor());
        field->setPalette(palette);
    }
    return editor;
}

void VLListCell::updateEditorGeometry(
    QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(index);
    // A row at x 0 and 200 wide gets its editor at x 30, 170 wide.
    editor->setGeometry(editingFrame(option.rect));
}
