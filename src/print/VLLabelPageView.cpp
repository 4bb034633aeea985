/*
 * Draws the sheet scaled to the widget and turns mouse positions back into label positions.
 * Painting and hit testing both take their cells from cellRects() for the widget's size, so a
 * click lands on the cell seen there. The geometry is worked out anew from the dictionary on each
 * call, so a setter has only to store its value and ask for a repaint. Presses and left-button
 * drags reach setStartIndex(), which tells listeners of the change.
 */
#include "print/VLLabelPageView.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include "foundation/VLFont.h"
#include "print/VLLabelTemplate.h"

namespace {

constexpr int shadingGrey = 205;
constexpr double numberFontSize = 7.0;
constexpr double cellInset = 2.0;

} // namespace

VLLabelPageView::VLLabelPageView(QWidget *parent)
    : QWidget(parent)
{
}

void VLLabelPageView::setLabelDictionary(const QVariantMap &labelDictionary)
{
    // Start index and fill order keep their values here; entries for them in the dictionary are
    // not read.
    m_labelDictionary = labelDictionary;
    update();
}

void VLLabelPageView::setStartIndex(qint64 startIndex)
{
    // A drag within one cell calls this again and again; the test keeps it to one signal. The
    // member is set before the signal, so a slot that reads startIndex() gets the new value.
    if (m_startIndex == startIndex)
        return;
    m_startIndex = startIndex;
    Q_EMIT startIndexChanged(startIndex);
    update();
}

void VLLabelPageView::setStartIndexFlag(bool startIndexFlag)
{
    // The start index keeps its number but may now mean another cell: with 3 rows and 2 columns,
    // position 1 is the second cell of the first row when set, of the first column when clear. No
    // signal is sent.
    m_startIndexFlag = startIndexFlag;
    update();
}

QRectF VLLabelPageView::pageRect(const QSizeF &area) const
{
    const std::optional<VLLabelTemplate> label = VLLabelTemplate::fromDictionary(m_labelDictionary);
    if (!label)
        return {};
    const QSizeF page = label->page().size;
    if (page.width() <= 0.0 || page.height() <= 0.0)
        return {};
    if (page.height() > page.width()) {
        // A page of 8.5 by 11 in an area of 400 by 440 becomes 340 wide and starts at x = 30.
        const double width = area.height() * page.width() / page.height();
        return QRectF((area.width() - width) / 2.0, 0.0, width, area.height());
    }
    const double height = area.width() * page.height() / page.width();
    return QRectF(0.0, (area.height() - height) / 2.0, area.width(), height);
}

QList<QRectF> VLLabelPageView::cellRects(const QSizeF &area) const
{
    QList<QRectF> rects;
    const std::optional<VLLabelTemplate> label = VLLabelTemplate::fromDictionary(m_labelDictionary);
    const QRectF paper = pageRect(area);
    if (!label || paper.isEmpty())
        return rects;
    const VLLabelTemplate::Page page = label->page();
    // The page is in the template's own unit, which cancels out here, so inches and millimetres
    // need no conversion.
    const double sx = paper.width() / page.size.width();
    const double sy = paper.height() / page.size.height();
    for (int k = 0; k < page.cellsPerPage(); ++k) {
        const QRectF cell
            = page.cellRect(VLLabelTemplate::cellAtPosition(k, page.rows, page.columns, m_startIndexFlag));
        rects.append(
            QRectF(paper.x() + cell.x() * sx, paper.y() + cell.y() * sy, cell.width() * sx, cell.height() * sy));
    }
    return rects;
}

void VLLabelPageView::handleMouseAtPoint(const QPointF &point)
{
    const QList<QRectF> cells = cellRects(size());
    for (qsizetype k = 0; k < cells.size(); ++k) {
        // QRectF counts its edges as inside, so a point on an edge two cells share goes to the
        // earlier one in fill order.
        if (cells.at(k).contains(point)) {
            setStartIndex(k);
            break;
        }
    }
    update();
}

void VLLabelPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF paper = pageRect(size());
    if (paper.isEmpty())
        return;
    QLinearGradient gradient(paper.topLeft(), paper.bottomRight());
    gradient.setColorAt(0.0, Qt::white);
    gradient.setColorAt(1.0, QColor(shadingGrey, shadingGrey, shadingGrey));
    painter.fillRect(paper, gradient);
    painter.setPen(QPen(QColor::fromRgbF(0.0, 0.0, 0.0, 0.8), 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(paper.adjusted(0.0, 1.0, 0.0, -1.0));

    const QList<QRectF> cells = cellRects(size());
    painter.setFont(VLFont::systemFontOfSize(numberFontSize));
    for (qsizetype k = 0; k < cells.size(); ++k) {
        const QRectF cell = cells.at(k);
        // Cells before the start index get an outline only; with start index 3, position 3 is
        // numbered 1.
        if (k >= m_startIndex) {
            const QRectF shaded = cell.adjusted(cellInset, cellInset, -cellInset, -cellInset);
            painter.fillRect(shaded, QColor(Qt::lightGray));
            painter.setPen(Qt::black);
            painter.drawText(shaded, Qt::AlignTop | Qt::AlignHCenter, QString::number(k + 1 - m_startIndex));
        }
        painter.setPen(QPen(QColor(Qt::darkGray), 1.0));
        painter.drawRect(cell);
    }
}

void VLLabelPageView::mousePressEvent(QMouseEvent *event)
{
    handleMouseAtPoint(event->position());
}

void VLLabelPageView::mouseDoubleClickEvent(QMouseEvent *)
{
    // The first click of the pair has already picked the position; the order switches under it.
    setStartIndexFlag(!m_startIndexFlag);
}

void VLLabelPageView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        handleMouseAtPoint(event->position());
}
