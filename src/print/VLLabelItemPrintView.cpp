/*
 * Turns items into label texts once, in the constructor, and lays them out on sheets when a page
 * is drawn. A text's index plus the start index is its position, which positionForIndex() splits
 * into sheet and cell for rectForItem() to place in points. Without a template there are no pages
 * and nothing is drawn.
 */
#include "print/VLLabelItemPrintView.h"

#include <QPainter>
#include <algorithm>

#include "foundation/StringCategory.h"
#include "model/VLItem.h"
#include "print/VLPrintText.h"

VLLabelItemPrintView::VLLabelItemPrintView(
    const QList<VLItem *> &items, const QString &attributeKey, const QVariantMap &labelDictionary)
    : m_attributeKey(attributeKey)
    , m_labelDictionary(labelDictionary)
    , m_template(VLLabelTemplate::fromDictionary(labelDictionary))
    , m_startIndex(std::max<qint64>(0, labelDictionary.value(VLLabelTemplate::startIndexKey).toLongLong()))
    , m_startIndexFlag(labelDictionary.value(VLLabelTemplate::startIndexFlagKey).toBool())
{
    if (m_template)
        m_page = m_template->pageInPoints();
    for (VLItem *item : items) {
        const QString text = VLPrintText::labelText(item->value(attributeKey));
        // A blank text takes no cell, so the labels close up and a text's index can differ from
        // its item's.
        if (VLCategory::containsNonWhitespace(text))
            m_items.append(text);
    }
}

int VLLabelItemPrintView::numberOfPages() const
{
    if (!m_template)
        return 0;
    const qint64 cells = m_page.cellsPerPage();
    // Rounds up: 25 texts from start index 10 on sheets of 30 cells give (35 + 29) / 30 = 2 pages.
    return int(std::max<qint64>(1, (itemCount() + cells - 1) / cells));
}

VLLabelItemPrintView::Position VLLabelItemPrintView::positionForIndex(qint64 j) const
{
    if (!m_template)
        return {};
    const qint64 cells = m_page.cellsPerPage();
    return {j / cells, VLLabelTemplate::cellAtPosition(j % cells, m_page.rows, m_page.columns, m_startIndexFlag)};
}

QRectF VLLabelItemPrintView::rectForItem(qint64 i) const
{
    return m_template ? m_page.cellRect(positionForIndex(m_startIndex + i).cell) : QRectF();
}

QPageSize VLLabelItemPrintView::pageSize() const
{
    return m_template ? m_template->pageSize() : QPageSize();
}

void VLLabelItemPrintView::drawPage(QPainter &painter, int page) const
{
    if (!m_template)
        return;
    const qint64 cells = m_page.cellsPerPage();
    // With 30 cells and start index 10, page 0 takes texts 0 to 19 and page 1 texts 20 to 49.
    const qint64 first = std::max<qint64>(0, page * cells - m_startIndex);
    const qint64 end = std::min<qint64>(m_items.size(), (page + 1) * cells - m_startIndex);
    for (qint64 i = first; i < end; ++i) {
        const QRectF cell = rectForItem(i);
        if (!m_template->isLandscape) {
            VLPrintText::draw(painter, VLPrintText::fitToRect(m_items.at(i), cell));
            continue;
        }
        // The text turns a quarter turn clockwise about its own cell, so that it reads from the top
        // of the label down, its first line along the label's right edge, upright on the paper.
        painter.save();
        // After the turn x runs down the page and y to the left, so a cell 100 wide and 200 high
        // is fitted as 200 by 100.
        painter.translate(cell.topRight());
        painter.rotate(90.0);
        VLPrintText::draw(
            painter, VLPrintText::fitToRect(m_items.at(i), QRectF(0.0, 0.0, cell.height(), cell.width())));
        painter.restore();
    }
}
