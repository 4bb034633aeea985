/*
 * Paints the icon, the title twice and the wrapped description, at places worked out from the icon
 * and the widget's present size. The text areas take their left edge and width from iconRect(), so
 * a wider icon moves them right and narrows them by the same amount.
 */
#include "widgets/VLPanelHeaderView.h"

#include <QFontMetricsF>
#include <QPainter>

#include "foundation/VLFont.h"
#include "widgets/VLNamedColors.h"

namespace {

constexpr int iconInset = 10;
constexpr qreal titleSize = 16;
constexpr qreal descriptorSize = 11;

void drawTitleLine(QPainter &painter, const QRect &rect, const QString &text, const QColor &color)
{
    const QFont font = VLFont::fontWithName(QStringLiteral("Helvetica-Bold"), titleSize);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
        QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()));
}

} // namespace

VLPanelHeaderView::VLPanelHeaderView(QWidget *parent)
    : QWidget(parent)
{
}

QRect VLPanelHeaderView::iconRect() const
{
    // Without an icon the width is 0 and the title starts at x 20; an icon 32 wide moves it to 52.
    return QRect(QPoint(iconInset, iconInset), m_icon.isNull() ? QSize(0, 0) : m_icon.size());
}

QRect VLPanelHeaderView::titleShadowRect() const
{
    const int iconWidth = iconRect().width();
    // One right and one down from titleRect() but equally wide, so that both copies of a long
    // title are cut at the same character.
    return QRect(iconWidth + 21, 7, width() - iconWidth - 25, 20);
}

QRect VLPanelHeaderView::titleRect() const
{
    const int iconWidth = iconRect().width();
    return QRect(iconWidth + 20, 6, width() - iconWidth - 25, 20);
}

QRect VLPanelHeaderView::descriptorRect() const
{
    const int iconWidth = iconRect().width();
    // For a widget 300 by 70 with an icon 32 wide this is 243 by 42 at (52, 26), ending 2 above
    // the bottom.
    return QRect(iconWidth + 20, 26, width() - iconWidth - 25, height() - 28);
}

void VLPanelHeaderView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_icon.isNull())
        painter.drawImage(iconRect(), m_icon);
    // The shadow goes first, so that the white title covers it.
    drawTitleLine(painter, titleShadowRect(), m_title, Qt::black);
    drawTitleLine(painter, titleRect(), m_title, Qt::white);
    painter.setFont(VLFont::fontWithName(QStringLiteral("Helvetica"), descriptorSize));
    painter.setPen(VLNamedColors::color(VLNamedColors::Name::LightGray));
    painter.drawText(descriptorRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_descriptor);
}
