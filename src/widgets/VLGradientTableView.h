#pragma once

#include <QColor>
#include <optional>

#include "widgets/VLDynamicSortableTableView.h"

class QMenu;

// The library window's list sidebar: a gradient selection, a background tinted from the owner's
// colour for each look, its own drop highlights (on a row, or a line between two rows) and a
// one-item context menu to open the selected list's editor.
class VLGradientTableView : public VLDynamicSortableTableView
{
    Q_OBJECT

public:
    explicit VLGradientTableView(QWidget *parent = nullptr);

    using VLTableView::hasBreakBetweenGradientSelectedRows;
    using VLTableView::selectionGradientIsContiguous;
    using VLTableView::setHasBreakBetweenGradientSelectedRows;
    using VLTableView::setSelectionGradientIsContiguous;
    using VLTableView::setUsesDisabledGradientSelectionOnly;
    using VLTableView::setUsesGradientSelection;
    using VLTableView::usesDisabledGradientSelectionOnly;

    bool drawDragHighlight() const { return m_drawDragHighlight; }
    bool drawDragHighlightAbove() const { return m_drawDragHighlightAbove; }
    std::optional<int> draggedRow() const { return m_draggedRow; }
    std::optional<int> draggedRowAbove() const { return m_draggedRowAbove; }
    QColor lightAppearanceBackgroundColor() const { return m_lightAppearanceBackgroundColor; }
    QColor darkAppearanceBackgroundColor() const { return m_darkAppearanceBackgroundColor; }

    // The background: the look's colour with its saturation raised by half, or a grey darkened a
    // little; invalid when the owner gave no colour for the look.
    QColor gradientBackgroundColor() const;

    // The corner radius of the on-row drop highlight drawn in the rectangle; 0 or less draws none.
    static int customDropHighlightRadius(const QRectF &highlight);

    // The context menu for a click at a viewport position: "Get Info" on the selected list, or
    // nullptr on the library's own row, on no selection or on another row than the selected one.
    QMenu *menuForEvent(const QPoint &position);

    void setDrawDragHighlight(bool draw) { m_drawDragHighlight = draw; }
    void setDrawDragHighlightAbove(bool draw) { m_drawDragHighlightAbove = draw; }
    void setDraggedRow(std::optional<int> row) { m_draggedRow = row; }
    void setDraggedRowAbove(std::optional<int> row) { m_draggedRowAbove = row; }
    void setLightAppearanceBackgroundColor(const QColor &color) { m_lightAppearanceBackgroundColor = color; }
    void setDarkAppearanceBackgroundColor(const QColor &color) { m_darkAppearanceBackgroundColor = color; }

    // The drop highlight the owner's drop check chose: on a row, above a row (between it and the
    // one before), or none.
    void setOn(int row);
    void setAbove(int row);
    void setOff();

protected:
    void drawBackground(QPainter &painter, const QRect &clip) override;
    void drawOverlays(QPainter &painter, const QRect &clip) override;
    Qt::DropActions draggingSourceOperations(Qt::DropActions supportedActions) const override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void drawCustomDropHighlightOnRow(QPainter &painter, int row);
    void drawCustomDropHighlightBetweenUpperRow(QPainter &painter, int upperRow, int lowerRow);
    void showDropHighlight(std::optional<int> onRow, std::optional<int> aboveRow);

    bool m_drawDragHighlight = false;
    bool m_drawDragHighlightAbove = false;
    std::optional<int> m_draggedRow;
    std::optional<int> m_draggedRowAbove;
    QColor m_lightAppearanceBackgroundColor;
    QColor m_darkAppearanceBackgroundColor;
    QMenu *m_menu = nullptr;
};
