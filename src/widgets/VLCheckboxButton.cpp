/*
 * Paints a check box from pictures instead of the style's indicator. The size hint and the title
 * rectangle use the same gap, so at the hinted size the title has just the room it needs. The
 * state, the press and the toggling stay with QCheckBox; the painting only reads them.
 */
#include "widgets/VLCheckboxButton.h"

#include <QPainter>

#include "widgets/VLCheckboxButtonCell.h"

namespace {

constexpr int titleGap = 3;
constexpr int defaultSide = 18;

} // namespace

VLCheckboxButton::VLCheckboxButton(QWidget *parent)
    : QCheckBox(parent)
{
}

VLCheckboxButton::VLCheckboxButton(const QString &title, QWidget *parent)
    : QCheckBox(title, parent)
{
}

QSize VLCheckboxButton::sizeHint() const
{
    const int side = std::max(defaultSide, fontMetrics().height());
    const int titleWidth = text().isEmpty() ? 0 : titleGap + fontMetrics().horizontalAdvance(text());
    return QSize(side + titleWidth, side);
}

QRect VLCheckboxButton::imageFrame() const
{
    return QRect(0, 0, height(), height());
}

QRect VLCheckboxButton::titleRect() const
{
    // QRect::right() is one less than the true edge, hence the 1: at a height of 18 the title
    // starts at 17 + 1 + 3 = 21.
    const int left = imageFrame().right() + 1 + titleGap;
    return QRect(left, 0, std::max(0, width() - left), height());
}

void VLCheckboxButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    VLCheckboxButtonCell::drawImage(painter, imageFrame(), checkState(), isDown(), isEnabled());
    if (text().isEmpty())
        return;
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QRect title = titleRect();
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        fontMetrics().elidedText(text(), Qt::ElideRight, title.width()));
}

bool VLCheckboxButton::hitButton(const QPoint &position) const
{
    // The whole widget takes the click, the room after a short title included.
    return rect().contains(position);
}
