/*
 * Paints a tinted background beneath a list's rows and drop marks over them, and offers a context
 * menu for the selected list. A drop mark is kept as state: setOn, setAbove and setOff store a row
 * together with its flag and ask for a repaint, and the overlay step reads them back. An entering
 * drag sets both flags but leaves the rows as they were, while a leave or a drop clears flags and
 * rows. Menu answers and highlight colours come from the data source, which may be absent.
 */
#include "widgets/VLGradientTableView.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMenu>
#include <QPainter>
#include <algorithm>

#include "foundation/ApplicationCategory.h"
#include "foundation/BezierPathCategory.h"
#include "foundation/VLFont.h"
#include "model/VLGradientColorProvider.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLTableViewDataSource.h"

namespace {

constexpr qreal dropFillAlphaTop = 0.1;
constexpr qreal dropFillAlphaBottom = 0.9;
constexpr qreal dropLineWidth = 2;
constexpr qreal dropMarkLighterLevel = 0.6;
constexpr int dropMarkDiameter = 6;

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The colour moved toward white by the level, as a mark drawn on a selection is lightened.
QColor highlighted(const QColor &color, qreal level)
{
    // A component of 0.2 at level 0.6 becomes 0.2 + 0.8 * 0.6 = 0.68, and a full component stays
    // at 1.
    const auto toward = [level](float component) { return float(component + (1 - component) * level); };
    return QColor::fromRgbF(toward(color.redF()), toward(color.greenF()), toward(color.blueF()), color.alphaF());
}

// The line between rows, given in print colours; converted once.
const QColor &dropLineColor()
{
    static const QColor color = QColor::fromCmykF(0.65f, 0.37f, 0.01f, 0).toRgb();
    return color;
}

} // namespace

// The one menu is a child of the table, which deletes it, and it is filled again for each click
// that shows it.
VLGradientTableView::VLGradientTableView(QWidget *parent)
    : VLDynamicSortableTableView(parent)
    , m_menu(new QMenu(this))
{
    // The table draws its own drop highlights.
    setDropIndicatorShown(false);
}

QColor VLGradientTableView::gradientBackgroundColor() const
{
    const QColor base
        = VLCategory::isLightAppearance() ? m_lightAppearanceBackgroundColor : m_darkAppearanceBackgroundColor;
    if (!base.isValid())
        return {};
    // A saturation of 0.4 becomes 0.6, and 0.8 is capped at 1. A grey has no saturation to raise,
    // so its value drops instead, for example from 0.9 to 0.855.
    const QColor hsv = base.toHsv();
    float saturation = hsv.hsvSaturationF();
    float value = hsv.valueF();
    if (saturation > 0)
        saturation = std::min(saturation * 1.5f, 1.0f);
    else
        value *= 0.95f;
    return QColor::fromHsvF(hsv.hsvHueF(), saturation, value, hsv.alphaF()).toRgb();
}

int VLGradientTableView::customDropHighlightRadius(const QRectF &highlight)
{
    // Keeps the radius below half of the shorter side. A height of 17 keeps 4, a height of 7 gives
    // 3 - 1 = 2, and a height of 3 gives 0. The width is then tested against the radius already
    // reduced for the height.
    int radius = 4;
    if (highlight.height() / 2 <= radius)
        radius = int(highlight.height() / 2) - 1;
    if (highlight.width() / 2 <= radius)
        radius = int(highlight.width() / 2) - 1;
    return radius;
}

QMenu *VLGradientTableView::menuForEvent(const QPoint &position)
{
    // Row 0 is the library itself, which has no editor.
    const int selected = selectedRow();
    if (selected < 1 || rowAt(position.y()) != selected)
        return nullptr;
    // Drops the action of the last click together with its connection, or the entries would pile
    // up.
    m_menu->clear();
    QAction *getInfo = m_menu->addAction(VLLocalizedString(QStringLiteral("Get Info")));
    getInfo->setFont(VLFont::fontWithName(QStringLiteral("Helvetica"), 12));
    // Without a data source, or with one that gives no answer, the entry is greyed out.
    getInfo->setEnabled(dataSource() && dataSource()->selectionAllowsGetInfo().value_or(false));
    // The data source is asked for again when the entry is chosen, because it can change while the
    // menu is open.
    connect(getInfo, &QAction::triggered, this, [this] {
        if (dataSource())
            dataSource()->editSmartList(this);
    });
    return m_menu;
}

void VLGradientTableView::setOn(int row)
{
    showDropHighlight(row, std::nullopt);
}

void VLGradientTableView::setAbove(int row)
{
    showDropHighlight(std::nullopt, row);
}

void VLGradientTableView::setOff()
{
    showDropHighlight(std::nullopt, std::nullopt);
}

void VLGradientTableView::showDropHighlight(std::optional<int> onRow, std::optional<int> aboveRow)
{
    // The three setters pass at most one row, so choosing one kind of mark removes the other.
    m_draggedRow = onRow;
    m_draggedRowAbove = aboveRow;
    m_drawDragHighlight = onRow.has_value();
    m_drawDragHighlightAbove = aboveRow.has_value();
    viewport()->update();
}

void VLGradientTableView::drawBackground(QPainter &painter, const QRect &clip)
{
    const QColor background = gradientBackgroundColor();
    if (background.isValid())
        painter.fillRect(clip, background);
}

void VLGradientTableView::drawOverlays(QPainter &painter, const QRect &clip)
{
    Q_UNUSED(clip);
    if (m_drawDragHighlight && m_draggedRow)
        drawCustomDropHighlightOnRow(painter, *m_draggedRow);
    // The line above row 0 gets -1 as its upper row, which the drawing handles as a case of its
    // own.
    if (m_drawDragHighlightAbove && m_draggedRowAbove)
        drawCustomDropHighlightBetweenUpperRow(painter, *m_draggedRowAbove - 1, *m_draggedRowAbove);
}

void VLGradientTableView::drawCustomDropHighlightOnRow(QPainter &painter, int row)
{
    // A negative row marks the whole viewport. The insets leave room for the outline, which is 2
    // wide and reaches 1 beyond the path: a row of 200 by 20 gives a path of 195 by 17.
    const QRectF r = QRectF(row < 0 ? viewport()->rect() : rectOfRow(row)).adjusted(2.5, 1.5, -2.5, -1.5);
    const int radius = customDropHighlightRadius(r);
    if (radius <= 0)
        return;
    // Holds the faint top end of the fill. The stronger bottom end is derived from it when the
    // path is filled, so a colour set here changes both ends.
    QColor fill = withAlpha(palette().color(QPalette::Highlight), dropFillAlphaTop);
    QColor stroke = palette().color(QPalette::Highlight);
    // A data source need not hold colours. The cast then gives null, as it does when there is no
    // data source, and the palette's highlight colour stays.
    if (auto *provider = dynamic_cast<VLGradientColorProvider *>(dataSource())) {
        if (const std::optional<VLGradientColors> colors = provider->itemListsTableViewGradientColorDictionary()) {
            fill = withAlpha(colors->bottomLineColor, dropFillAlphaTop);
            stroke = colors->bottomLineColor;
        }
    }
    const QPainterPath path = VLCategory::bezierPathWithRoundedRect(r, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Tables are drawn top down, and the shared fill starts at the bottom.
    VLCategory::linearGradientFillWithStartColor(path, painter, withAlpha(fill, dropFillAlphaBottom), fill);
    painter.setPen(QPen(stroke, dropLineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

void VLGradientTableView::drawCustomDropHighlightBetweenUpperRow(QPainter &painter, int upperRow, int lowerRow)
{
    const int selected = selectedRow();
    // The mark is lightened when it touches the selected row. The test for 0 or more matters above
    // row 0, where upperRow is -1 and a selected row of -1 would match it.
    const QColor color = selected >= 0 && (selected == upperRow || selected == lowerRow)
        ? highlighted(dropLineColor(), dropMarkLighterLevel)
        : dropLineColor();
    QRect rowRect;
    // Used above row 0: a stroke 2 wide centred at 1 covers 0 to 2, so the top edge does not cut
    // the line.
    qreal y = 1;
    if (upperRow == -1) {
        rowRect = rectOfRow(lowerRow);
    } else {
        rowRect = rectOfRow(upperRow);
        // The position in the unscrolled content, worked out from one row's height, so the rows
        // must be equally high. With rows of 20, a lower row of 3 gives 60, and a scroll offset of
        // 15 then puts the line at 45.
        y = qreal(lowerRow) * rowRect.height();
        // Below the last row the line moves up by 1, which keeps its whole width within that row.
        if (model() && lowerRow == model()->rowCount(rootIndex()))
            y -= 1;
    }
    y -= verticalOffset();
    // For a row 200 wide that starts at 0, the end circles span 4 to 10 and 186 to 192, with the
    // line between them. Starting the circles at y - 3 centres their diameter of 6 on the line.
    const qreal x0 = rowRect.left() + 4;
    const qreal x1 = rowRect.width() - 14;
    QPainterPath path;
    path.addEllipse(QRectF(x0, y - 3, dropMarkDiameter, dropMarkDiameter));
    path.moveTo(x0 + dropMarkDiameter, y);
    path.lineTo(x1, y);
    path.addEllipse(QRectF(x1, y - 3, dropMarkDiameter, dropMarkDiameter));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, dropLineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

Qt::DropActions VLGradientTableView::draggingSourceOperations(Qt::DropActions supportedActions) const
{
    Q_UNUSED(supportedActions);
    // Every operation inside the program; a drag cannot tell here where it will be dropped.
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

void VLGradientTableView::dragEnterEvent(QDragEnterEvent *event)
{
    // Nothing shows until the owner's drop check chooses a row.
    m_drawDragHighlight = true;
    m_drawDragHighlightAbove = true;
    viewport()->update();
    // Called after the flags are set, so that a highlight chosen during this call is not
    // overwritten.
    VLDynamicSortableTableView::dragEnterEvent(event);
}

void VLGradientTableView::dragLeaveEvent(QDragLeaveEvent *event)
{
    // The base handler is not called, so ending the auto-scroll and the drag state falls to this
    // method.
    event->accept();
    stopAutoScroll();
    setState(NoState);
    setOff();
}

void VLGradientTableView::dropEvent(QDropEvent *event)
{
    // The base handler runs first, so the chosen row can still be read while the drop is handled.
    VLDynamicSortableTableView::dropEvent(event);
    setOff();
}

void VLGradientTableView::contextMenuEvent(QContextMenuEvent *event)
{
    // popup returns without waiting for a choice, so the menu has to outlive this call, as the
    // member does.
    if (QMenu *menu = menuForEvent(event->pos()))
        menu->popup(event->globalPos());
}
