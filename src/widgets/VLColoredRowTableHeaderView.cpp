#include "widgets/VLColoredRowTableHeaderView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <cmath>

#include "widgets/VLColoredRowTableView.h"

namespace {

// How far left of the pointer the column left of an edge is looked for.
constexpr int edgeLookBack = 3;

} // namespace

VLColoredRowTableHeaderView::VLColoredRowTableHeaderView(VLColoredRowTableView *table)
    : QHeaderView(Qt::Horizontal, table)
    , m_table(table)
{
    setSectionsClickable(true);
    setHighlightSections(false);
}

bool VLColoredRowTableHeaderView::isOnColumnEdge(const QPoint &position) const
{
    // Where the style shows the resize pointer: within its grip margin of a section's end.
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    for (int visual = 0; visual < count(); ++visual) {
        const int logical = logicalIndex(visual);
        if (isSectionHidden(logical))
            continue;
        const int end = sectionViewportPosition(logical) + sectionSize(logical);
        if (std::abs(position.x() - end) <= grip && sectionResizeMode(logical) == QHeaderView::Interactive)
            return true;
    }
    return false;
}

int VLColoredRowTableHeaderView::columnToFitAt(const QPoint &position) const
{
    const int atPointer = logicalIndexAt(position.x());
    const int leftOfPointer = logicalIndexAt(position.x() - edgeLookBack);
    if (atPointer < 0)
        return leftOfPointer;
    if (leftOfPointer < 0)
        return atPointer;
    return visualIndex(leftOfPointer) < visualIndex(atPointer) ? leftOfPointer : atPointer;
}

void VLColoredRowTableHeaderView::recordClickedColumn(const QPoint &position)
{
    if (!m_table)
        return;
    m_table->setClickedColumn1(m_table->clickedColumn2());
    m_table->setClickedColumn2(logicalIndexAt(position.x()));
}

void VLColoredRowTableHeaderView::recordModifiers(Qt::KeyboardModifiers modifiers)
{
    // Desktops often keep Meta for themselves, so Shift asks for an added sort key as well.
    if (m_table)
        m_table->setWasControlClicked(modifiers & (Qt::MetaModifier | Qt::ShiftModifier));
}

void VLColoredRowTableHeaderView::mousePressEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    recordClickedColumn(position);
    recordModifiers(event->modifiers());
    if (!isOnColumnEdge(position))
        m_pressedSection = logicalIndexAt(position.x());
    viewport()->update();
    QHeaderView::mousePressEvent(event);
}

void VLColoredRowTableHeaderView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    recordClickedColumn(position);
    if (!isOnColumnEdge(position)) {
        recordModifiers(event->modifiers());
        QHeaderView::mouseDoubleClickEvent(event);
        return;
    }
    // The fit is the table's own; the view's usual fit to the visible rows is not wanted.
    const int column = columnToFitAt(position);
    if (column >= 0 && m_table)
        m_table->resizeToFitColumnNumber(column);
}

void VLColoredRowTableHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressedSection = -1;
    viewport()->update();
    QHeaderView::mouseReleaseEvent(event);
}

void VLColoredRowTableHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const QString title = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    // The indicator of the column found where the cell starts, as the table's owner set it.
    QImage indicator;
    const int column = logicalIndexAt(rect.x() + 1);
    if (m_table && column >= 0 && model() && column < model()->columnCount())
        indicator = m_table->indicatorImageInTableColumn(column);
    m_cell.customDraw(*painter, QRectF(rect), title, indicator, logicalIndex == m_pressedSection);
}
