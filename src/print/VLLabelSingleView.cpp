/*
 * Draws one label centred in the widget, at a size labelRect() derives from the template and the
 * two maxima. The setters store their value and ask for a repaint, so they can be called in any
 * order. Nothing is drawn until the maximum for the label's longer side is above zero.
 */
#include "print/VLLabelSingleView.h"

#include <QPainter>

#include "print/VLLabelTemplate.h"
#include "print/VLPrintText.h"

namespace {

constexpr double cornerRadius = 6.0;
constexpr double outlineWidth = 2.0;
constexpr double textInset = 2.0;

} // namespace

VLLabelSingleView::VLLabelSingleView(QWidget *parent)
    : QWidget(parent)
{
}

void VLLabelSingleView::setLabelDictionary(const QVariantMap &labelDictionary)
{
    m_labelDictionary = labelDictionary;
    update();
}

void VLLabelSingleView::setPrintString(const QString &printString)
{
    m_printString = printString;
    update();
}

void VLLabelSingleView::setMaxCellWidthInInches(double width)
{
    m_maxCellWidthInInches = width;
    update();
}

void VLLabelSingleView::setMaxCellHeightInInches(double height)
{
    m_maxCellHeightInInches = height;
    update();
}

QRectF VLLabelSingleView::labelRect(const QSizeF &area) const
{
    const std::optional<VLLabelTemplate> label = VLLabelTemplate::fromDictionary(m_labelDictionary);
    if (!label)
        return {};
    // These are the measures before a landscape sheet is turned, the same shape the printed text
    // is fitted into for either orientation.
    const double cw = label->cellWidth();
    const double ch = label->cellHeight();
    if (cw <= 0.0 || ch <= 0.0)
        return {};
    QSizeF size;
    if (ch > cw) {
        if (m_maxCellHeightInInches <= 0.0)
            return {};
        size.setHeight(area.height() * (ch * label->inchesPerUnit() / m_maxCellHeightInInches));
        size.setWidth(size.height() * cw / ch);
    } else {
        if (m_maxCellWidthInInches <= 0.0)
            return {};
        // The maximum is in inches, so the cell is converted first: a label 4 inches wide and 2
        // high, with a maximum of 8, gets 150 by 75 in an area 300 wide.
        size.setWidth(area.width() * (cw * label->inchesPerUnit() / m_maxCellWidthInInches));
        size.setHeight(size.width() * ch / cw);
    }
    return QRectF(QPointF((area.width() - size.width()) / 2.0, (area.height() - size.height()) / 2.0), size);
}

void VLLabelSingleView::paintEvent(QPaintEvent *)
{
    const QRectF label = labelRect(size());
    if (label.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(Qt::lightGray), outlineWidth));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(label, cornerRadius, cornerRadius);
    painter.setBrush(Qt::NoBrush);
    // A second outline one pixel further in thickens the first to three pixels; without the brush
    // it leaves the fill alone.
    painter.drawRoundedRect(label.adjusted(1.0, 1.0, -1.0, -1.0), cornerRadius, cornerRadius);
    const QRectF textRect = label.adjusted(textInset, textInset, -textInset, -textInset);
    VLPrintText::draw(painter, VLPrintText::fitToRect(m_printString, textRect));
}
