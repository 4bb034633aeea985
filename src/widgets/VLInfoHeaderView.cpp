/*
 * Draws a title at the top left and a one-point rule along the bottom. The setters replace the
 * stored text or attributes and schedule a repaint; colours are settled while painting, and the
 * rule uses the label colour even when the title has its own.
 */
#include "widgets/VLInfoHeaderView.h"

#include <QPainter>
#include <QPen>

#include "foundation/VLFont.h"
#include "widgets/VLNamedColors.h"

namespace {

constexpr qreal smallSystemFontSize = 11;

// A rule along the bottom edge, the width of the strip.
void drawRule(QPainter &painter, qreal y, qreal width, const QColor &color)
{
    QPen pen(color, 1);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(0, y), QPointF(width, y));
}

} // namespace

VLInfoHeaderView::VLInfoHeaderView(QWidget *parent)
    : QWidget(parent)
    , m_attributes {VLFont::fontWithName(QStringLiteral("Helvetica-Bold"), smallSystemFontSize), QColor()}
{
}

void VLInfoHeaderView::setTitle(const QString &title)
{
    m_title = title;
    update();
}

void VLInfoHeaderView::setAttributes(const Attributes &attributes)
{
    m_attributes = attributes;
    update();
}

QRect VLInfoHeaderView::titleRect() const
{
    // A strip 100 wide gives a rectangle that starts at x 3 and is 98 wide.
    return rect().adjusted(1, 0, -1, 0).translated(2, 0);
}

void VLInfoHeaderView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // An invalid colour follows the look: the label colour of the moment.
    const QColor label = VLNamedColors::color(VLNamedColors::Name::Label);
    painter.setFont(m_attributes.font);
    painter.setPen(m_attributes.color.isValid() ? m_attributes.color : label);
    painter.drawText(titleRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_title);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a point up puts the pen on the last row: height 20 gives y 19.5, covering 19 to 20.
    drawRule(painter, height() - 0.5, width(), label);
}
