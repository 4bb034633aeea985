#pragma once

#include <QDateTime>
#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QTableView>
#include <optional>
#include <utility>

#include "foundation/VLRange.h"
#include "model/VLGradientColors.h"
#include "widgets/VLTableViewDataSource.h"

class VLTableViewDelegate;
class VLTypeAheadBuffer;

// The program's table: whole rows are selected; keys become messages to the owner of the rows
// (remove, edit, move the focus between panes, move a split view's divider, preview) or find a row
// by its first letters; selections are drawn in the library's colours, by the table itself, and
// the style's own highlight is left out.
class VLTableView : public QTableView
{
    Q_OBJECT

public:
    // Rows of a selection joined into blocks: first and last row of each, in ascending order.
    using RowRuns = QList<std::pair<int, int>>;

    explicit VLTableView(QWidget *parent = nullptr);

    // The owner of the rows and the one who watches over them; not owned, and they must outlive the
    // table or be unset first.
    VLTableViewDataSource *dataSource() const { return m_dataSource; }
    VLTableViewDelegate *delegate() const { return m_delegate; }

    // Whether the user works in this table: the keyboard focus is in it (or in a widget inside it,
    // such as an editor) and its window is the active one.
    bool isKey() const;

    // The same question for any view, as cells ask it of the view they are drawn in.
    static bool hasKeyFocus(const QWidget *view);

    // The rows whose drag picture is being drawn, so that cells draw them plainly; nothing at any
    // other time.
    std::optional<QList<int>> draggedRows() const { return m_draggedRows; }

    // The selected row: the current row when it is selected, else the first selected row; -1 when
    // nothing is selected.
    int selectedRow() const;

    // Whether selections are drawn as a gradient block; only the gradient tables can turn it on.
    bool usesGradientSelection() const { return m_usesGradientSelection; }

    // Whether every row is the vertical header's default height, none hidden and none spanning
    // others. Rows are then placed by that height alone: the header sums its positions over every
    // row again after each change in their number, which in a table of many rows costs more than
    // the rest of adding one. Off at first.
    bool hasUniformRowHeights() const { return m_uniformRowHeights; }
    void setUniformRowHeights(bool uniform) { m_uniformRowHeights = uniform; }

    // The row at a height of the viewport; -1 below the last row or above the first.
    int rowAtY(int y) const;

    // A row's rectangle across the viewport, in viewport coordinates.
    virtual QRect rectOfRow(int row) const;

    // The rows that an area of the viewport meets.
    virtual VLRange rowsInRect(const QRect &rect) const;

    // The selected rows, joined into runs of consecutive rows.
    RowRuns selectedRowRuns() const;

    // A cell editor still open on the current cell hands its text to the model and closes at once
    // (Return would only post it), so that a save that follows takes what was typed.
    void commitEditing();

    // The selection colours of the data source's library document, or of the data source itself;
    // nothing when neither answers.
    std::optional<VLGradientColors> dataSourceGradientColors() const;

    // The rows as dragging shows them: their cells, drawn while draggedRows() names them.
    QPixmap dragImageForRows(const QList<int> &rows);

    // The colour of text on a selected row, readable on the selection as it is drawn now.
    QColor selectedTextColor() const;

    // The colour of a selection in a table the user does not work in.
    static QColor secondarySelectedControlColor();

    // The type-ahead text all tables share.
    static VLTypeAheadBuffer &typeAheadBuffer();

    // Replaces the time of the last type-ahead key of all tables.
    static void setTypeAheadDate(const QDateTime &date);

    // The data types the table takes drops of; their drags are offered to the data source's
    // validateDrop() and acceptDrop(). None at first.
    void registerForDraggedTypes(const QStringList &types);
    QStringList registeredDraggedTypes() const { return m_draggedTypes; }

    // The row and operation a drag at a viewport position proposes: on a row through its middle,
    // above it near its top edge, above the next near its bottom edge, above the end below the rows.
    std::pair<int, VLTableDropOperation> proposedDrop(const QPoint &position) const;

    void setDataSource(VLTableViewDataSource *dataSource) { m_dataSource = dataSource; }
    void setDelegate(VLTableViewDelegate *delegate) { m_delegate = delegate; }

    QModelIndex indexAt(const QPoint &point) const override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

    // The steps of drawing, in this order: the background, the selection under the cells (as
    // gradient blocks once a gradient table turns them on), the cells, and what lies over them
    // (drop highlights).
    virtual void drawBackground(QPainter &painter, const QRect &clip);
    virtual void highlightSelectionInClipRect(QPainter &painter, const QRect &clip);
    virtual void drawRows(QPaintEvent *event);
    virtual void drawOverlays(QPainter &painter, const QRect &clip);

    // What a drag from this table offers.
    virtual Qt::DropActions draggingSourceOperations(Qt::DropActions supportedActions) const;

    // The gradient selection: the gradient tables make these public.
    bool selectionGradientIsContiguous() const { return m_selectionGradientIsContiguous; }
    bool usesDisabledGradientSelectionOnly() const { return m_usesDisabledGradientSelectionOnly; }
    bool hasBreakBetweenGradientSelectedRows() const { return m_hasBreakBetweenGradientSelectedRows; }
    void setUsesGradientSelection(bool uses);
    void setSelectionGradientIsContiguous(bool contiguous);
    void setUsesDisabledGradientSelectionOnly(bool disabledOnly);
    void setHasBreakBetweenGradientSelectedRows(bool hasBreak);

private:
    // The top of a row in viewport coordinates, shown or not; -1 outside the rows.
    int rowTop(int row) const;

    // The window's colours for a gradient selection while the user works in the table; nothing when
    // the fixed inactive colours are used.
    std::optional<VLGradientColors> activeGradientColors() const;

    // Draws the selection as gradient blocks in the window's colours while the user works in the
    // table, in the fixed inactive colours otherwise.
    void drawGradientSelection(QPainter &painter, const QRect &clip);
    void typeAheadStep(QKeyEvent *event, bool tableKey);
    void setGradientFlag(bool &flag, bool value);
    bool takesDrag(const QMimeData *data) const;
    // Asks the data source about a drag at the event's position; answers the action, the row and
    // the operation it settled on.
    Qt::DropAction validateDrag(QDropEvent *event, int &row, VLTableDropOperation &operation);

    VLTableViewDataSource *m_dataSource = nullptr;
    VLTableViewDelegate *m_delegate = nullptr;
    std::optional<QList<int>> m_draggedRows;
    bool m_usesGradientSelection = false;
    bool m_selectionGradientIsContiguous = false;
    bool m_usesDisabledGradientSelectionOnly = false;
    bool m_hasBreakBetweenGradientSelectedRows = false;
    bool m_uniformRowHeights = false;
    QStringList m_draggedTypes;
};
