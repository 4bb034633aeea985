/*
 * Paints a selected row in stacked fills, each covering all but an edge of the one before, with
 * colours asked from the document at each call.
 */
#include "widgets/VLListTableRowView.h"

#include <QPainter>
#include <QPainterPath>

#include "foundation/BezierPathCategory.h"
#include "widgets/VLListCellDocument.h"

namespace {

constexpr qreal unemphasizedGrey = 0.8;

} // namespace

void VLListTableRowView::drawSelectionInRect(QPainter &painter, const QRect &rect, bool emphasized) const
{
    // An emphasized row turns grey too when there is no document or it has no colours to give.
    const std::optional<VLGradientColors> colors
        = emphasized && m_document ? m_document->itemListsTableViewGradientColorDictionary() : std::nullopt;
    if (!colors) {
        painter.fillRect(rect, QColor::fromRgbF(unemphasizedGrey, unemphasizedGrey, unemphasizedGrey));
        return;
    }
    painter.fillRect(rect, colors->topLineColor);
    QRect below = rect.adjusted(0, 1, 0, 0);
    painter.fillRect(below, colors->bottomLineColor);
    // Leaves the last pixel row in the second line's colour: in a rectangle 20 high, row 0 is the
    // top line, the gradient covers rows 1 to 18 and row 19 stays.
    below.setHeight(below.height() - 1);
    QPainterPath gradient;
    gradient.addRect(below);
    // The row is drawn top down; the foundation's fill starts at the bottom.
    VLCategory::linearGradientFillWithStartColor(
        gradient, painter, colors->gradientEndColor, colors->gradientStartColor);
}
