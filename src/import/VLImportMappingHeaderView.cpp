/*
 * Paints each section of a horizontal header through one shared cell, passing it the model's title
 * for that column, or an empty title without a model.
 */
#include "import/VLImportMappingHeaderView.h"

#include <QImage>
#include <QPainter>

VLImportMappingHeaderView::VLImportMappingHeaderView(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
}

void VLImportMappingHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const QString title = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    m_cell.customDraw(*painter, QRectF(rect), title, QImage(), false);
}
