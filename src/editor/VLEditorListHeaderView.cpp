/*
 * Draws the column titles of a list table by handing each section's rectangle and title to one
 * shared header cell, while clicking, moving and highlighting of sections are switched off.
 */
#include "editor/VLEditorListHeaderView.h"

#include <QPainter>

VLEditorListHeaderView::VLEditorListHeaderView(qreal fontSize, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    m_cell.setFontSize(fontSize);
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
}

void VLEditorListHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // Without a model there is no title, and the cell is drawn with an empty text.
    const QString title = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    m_cell.customDraw(*painter, QRectF(rect), title, QImage(), false);
}
