/*
 * Prints one item per page with a single form that is refilled for each page. drawPage fills and
 * places the form through rectForPage, paints it, then adds the border. Because the form is
 * shared, filling it for one page replaces the contents of the page before.
 */
#include "print/VLSingleItemPrintController.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor borderColor(170, 170, 170, 77);

} // namespace

VLSingleItemPrintController::VLSingleItemPrintController(const QString &itemType, const QPageLayout &printInfo)
    : m_view(VLSingleItemPrintView::forType(itemType))
    , m_printInfo(printInfo)
{
    if (m_view)
        m_view->setAttribute(Qt::WA_DontShowOnScreen);
}

QRectF VLSingleItemPrintController::rectForPage(int page) const
{
    const QRectF paper = m_printInfo.fullRectPoints();
    // 36 + 18 = 54 points from each edge, so paper of 612 by 792 leaves a form of 504 by 684.
    const double inset = borderInset + formInset;
    const QRectF form = paper.adjusted(inset, inset, -inset, -inset);
    // The size must be set before the item, since setItem fits the long texts to the form's
    // present size.
    m_view->resize(form.size().toSize());
    m_view->setItem(m_items.value(page));
    return form;
}

void VLSingleItemPrintController::drawPageBorderWithSize(QPainter &painter, const QSizeF &paper) const
{
    QPainterPath border;
    border.addRoundedRect(
        QRectF(borderInset, borderInset, paper.width() - 2.0 * borderInset, paper.height() - 2.0 * borderInset),
        borderRadius, borderRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(border, QPen(borderColor, 1.0));
    painter.restore();
}

void VLSingleItemPrintController::drawPage(QPainter &painter, int page) const
{
    if (!m_view || page < 0 || page >= m_items.size())
        return;
    const QRectF form = rectForPage(page);
    painter.save();
    painter.translate(form.topLeft());
    m_view->paintPage(painter);
    painter.restore();
    drawPageBorderWithSize(painter, m_printInfo.fullRectPoints().size());
}
