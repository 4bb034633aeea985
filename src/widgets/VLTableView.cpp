/*
 * Draws the row selection of a table by itself and turns keys, drags and drops into calls on a
 * data source. Row geometry rests on rowTop() and rowAtY(), which either ask the vertical header
 * or, with uniform row heights set, multiply and divide by one height; painting, hit testing,
 * scrolling, paging and drop placing build on that pair and must agree with it. Painting runs from
 * the background through the selection to the cells and overlays, and a proxy style keeps the
 * cells' row panel from covering the selection. Keys go through a fixed order of tests in
 * keyPressEvent(), and what none of them takes ends in the type-ahead step. Keyboard focus and
 * window activation choose the selection colours, so a change of either repaints the viewport.
 */
#include "widgets/VLTableView.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <algorithm>
#include <tuple>

#include "foundation/ApplicationCategory.h"
#include "foundation/BezierPathCategory.h"
#include "model/VLGradientColorProvider.h"
#include "widgets/VLNamedColors.h"
#include "widgets/VLPrivateDrag.h"
#include "widgets/VLTableCellDelegate.h"
#include "widgets/VLTableViewDataSource.h"
#include "widgets/VLTableViewDelegate.h"
#include "widgets/VLTypeAheadBuffer.h"

namespace {

// A gradient selection in a table the user does not work in.
const VLGradientColors inactiveGradientColors {
    QColor(173, 187, 209), QColor(150, 161, 183), QColor(168, 183, 205), QColor(157, 174, 199)};

bool isArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// The keys the table gives a meaning of its own; when their condition fails they still end any
// type-ahead text, as every other key that types no letter does.
bool isTableKey(int key)
{
    return isArrow(key) || key == Qt::Key_Delete || key == Qt::Key_Backspace || key == Qt::Key_Return
        || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_Tab;
}

// The application's style, except that the row background under the cells of a selected row is left
// to the table, which has drawn the selection there already; the style would fill it with its own
// highlight, and alternating row colours would cover the selection of odd rows.
class SelectionDrawnByTableStyle : public QProxyStyle
{
public:
    void drawPrimitive(
        PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override
    {
        if (element == PE_PanelItemViewRow && option->state.testFlag(State_Selected))
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

} // namespace

VLTableView::VLTableView(QWidget *parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // A view takes ownership of neither its delegate nor its style, so both get the table as
    // parent and are destroyed with it.
    setItemDelegate(new VLTableCellDelegate(this));
    auto *style = new SelectionDrawnByTableStyle;
    style->setParent(this);
    setStyle(style);
}

bool VLTableView::isKey() const
{
    return hasKeyFocus(this);
}

bool VLTableView::hasKeyFocus(const QWidget *view)
{
    if (!view || !view->isActiveWindow())
        return false;
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == view || view->isAncestorOf(focus));
}

int VLTableView::selectedRow() const
{
    const QItemSelectionModel *selection = selectionModel();
    if (!selection || !selection->hasSelection())
        return -1;
    // Current and selected are separate states in Qt: a Ctrl-click that deselects a row leaves it
    // current. The current row therefore counts only when it is selected too; otherwise the
    // topmost selected row answers.
    const QModelIndex current = selection->currentIndex();
    if (current.isValid() && selection->isRowSelected(current.row(), current.parent()))
        return current.row();
    const RowRuns runs = selectedRowRuns();
    return runs.isEmpty() ? -1 : runs.first().first;
}

void VLTableView::commitEditing()
{
    const QModelIndex index = currentIndex();
    QWidget *editor = indexWidget(index);
    if (!editor)
        return;
    // The two signals reach the view's own slots as if the delegate had finished the edit. The
    // commit has to come first, because closing releases the editor and the text in it.
    QAbstractItemDelegate *delegate = itemDelegateForIndex(index);
    Q_EMIT delegate->commitData(editor);
    Q_EMIT delegate->closeEditor(editor);
}

int VLTableView::rowTop(int row) const
{
    if (!m_uniformRowHeights)
        return rowViewportPosition(row);
    // -1 outside the rows, as the header answers.
    if (row < 0 || row >= verticalHeader()->count())
        return -1;
    // With rows 20 high and the view scrolled by 50, row 3 lies at 60 - 50 = 10 and row 1 at 20 -
    // 50 = -30, above the viewport. A real row can also lie at -1 (row 1 at an offset of 21), so a
    // result of -1 does not prove that the row is outside.
    return row * verticalHeader()->defaultSectionSize() - verticalOffset();
}

int VLTableView::rowAtY(int y) const
{
    if (!m_uniformRowHeights)
        return rowAt(y);
    const int height = verticalHeader()->defaultSectionSize();
    // Widened before the addition, so that a y near the limit of int cannot overflow. The sign has
    // to be tested before the division, which rounds towards zero: -5 / 20 is 0 and would name the
    // first row for a point above it. With rows 20 high and an offset of 50, y = 10 gives 60 / 20,
    // row 3.
    const qint64 position = qint64(y) + verticalOffset();
    if (height <= 0 || position < 0)
        return -1;
    const qint64 row = position / height;
    return row < verticalHeader()->count() ? int(row) : -1;
}

QRect VLTableView::rectOfRow(int row) const
{
    // Starts at 0 and takes the viewport's width whatever the horizontal scrolling, so that a
    // selection also fills the space beside the columns.
    return QRect(0, rowTop(row), viewport()->width(), rowHeight(row));
}

QModelIndex VLTableView::indexAt(const QPoint &point) const
{
    if (!m_uniformRowHeights)
        return QTableView::indexAt(point);
    // A layout still pending is done first, as the table's own answer does.
    const_cast<VLTableView *>(this)->executeDelayedItemsLayout();
    const int row = rowAtY(point.y());
    const int column = columnAt(point.x());
    // A row of 0 or more means that the header counts rows, so the model is used only when there
    // is one.
    return row >= 0 && column >= 0 ? model()->index(row, column, rootIndex()) : QModelIndex();
}

QRect VLTableView::visualRect(const QModelIndex &index) const
{
    if (!m_uniformRowHeights)
        return QTableView::visualRect(index);
    // An index of another model or another parent could carry a valid row number here, and the
    // arithmetic below would give it a rectangle that belongs to a different cell.
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() || isIndexHidden(index))
        return {};
    const_cast<VLTableView *>(this)->executeDelayedItemsLayout();
    // The grid takes the last pixel of each cell's width and height.
    const int grid = showGrid() ? 1 : 0;
    // Columns still come from the header, since only the rows are uniform. With the grid shown, a
    // column 100 wide and a row 20 high give a cell of 99 by 19.
    return QRect(columnViewportPosition(index.column()), rowTop(index.row()), columnWidth(index.column()) - grid,
        rowHeight(index.row()) - grid);
}

QRegion VLTableView::visualRegionForSelection(const QItemSelection &selection) const
{
    if (!m_uniformRowHeights)
        return QTableView::visualRegionForSelection(selection);
    // The table draws a selection across the whole row, past the last column too.
    QRegion region;
    const QRect shown = viewport()->rect();
    for (const QItemSelectionRange &range : selection) {
        if (range.parent() != rootIndex() || !range.isValid())
            continue;
        // First and last row span the whole range, so a range costs the same however many rows it
        // holds, and the cut to the viewport drops what is scrolled away. The qualified name
        // bypasses an override of rectOfRow() in a subclass.
        region += (VLTableView::rectOfRow(range.top()) | VLTableView::rectOfRow(range.bottom())) & shown;
    }
    return region;
}

void VLTableView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // What follows is the table's own placing for scrolling by the pixel, the rows placed by their
    // height.
    if (!m_uniformRowHeights || verticalScrollMode() != ScrollPerPixel || horizontalScrollMode() != ScrollPerPixel) {
        QTableView::scrollTo(index, hint);
        return;
    }
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() || isRowHidden(index.row())
        || isColumnHidden(index.column()))
        return;
    const QHeaderView *columns = horizontalHeader();
    const int viewportWidth = viewport()->width();
    const int left = columns->sectionPosition(index.column());
    const int width = columns->sectionSize(index.column());
    // A column wider than the viewport shows its left edge. Otherwise the shortest move is made: a
    // column at 400, 100 wide, in a viewport of 300 at offset 0 gives 400 - 300 + 100 = 200, which
    // puts its right edge at the viewport's. The scroll bar itself keeps values within its range.
    if (hint == PositionAtCenter)
        horizontalScrollBar()->setValue(left - (viewportWidth - width) / 2);
    else if (left - columns->offset() < 0 || width > viewportWidth)
        horizontalScrollBar()->setValue(left);
    else if (left - columns->offset() + width > viewportWidth)
        horizontalScrollBar()->setValue(left - viewportWidth + width);

    const int viewportHeight = viewport()->height();
    // Counted from the first row and not from the viewport as rowTop() does, because the scroll
    // bar's value is measured from there.
    const int top = index.row() * verticalHeader()->defaultSectionSize();
    const int height = rowHeight(index.row());
    // Turns the hint into one of the two edges, or leaves it alone when the row is fully shown;
    // none of the branches below then matches and nothing scrolls. Row 30 at 20 high, in a
    // viewport of 200 at offset 0, has its top at 600, ends below the viewport and scrolls to 600
    // - 200 + 20 = 420.
    if (hint == EnsureVisible) {
        if (top - verticalOffset() < 0 || height > viewportHeight)
            hint = PositionAtTop;
        else if (top - verticalOffset() + height > viewportHeight)
            hint = PositionAtBottom;
    }
    if (hint == PositionAtTop)
        verticalScrollBar()->setValue(top);
    else if (hint == PositionAtBottom)
        verticalScrollBar()->setValue(top - viewportHeight + height);
    else if (hint == PositionAtCenter)
        verticalScrollBar()->setValue(top - (viewportHeight - height) / 2);
    update(index);
}

QModelIndex VLTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Only paging asks where rows lie; the other moves go by the rows' order.
    const QModelIndex current = currentIndex();
    const bool paging = cursorAction == MovePageUp || cursorAction == MovePageDown;
    if (!m_uniformRowHeights || !paging || !current.isValid())
        return QTableView::moveCursor(cursorAction, modifiers);
    const int rows = model()->rowCount(rootIndex());
    if (rows == 0 || model()->columnCount(rootIndex()) == 0)
        return {};
    // A viewport's height from the current row's far edge, else the first or the last row.
    const QRect rect = visualRect(current);
    const bool up = cursorAction == MovePageUp;
    // Row 5 with its top at 100, in a viewport of 200 with rows 20 high and no scrolling, pages
    // down to y = 300, row 15. Paging up again starts at the bottom of row 15, 319, and reaches
    // 119, row 5. Past either end rowAtY() answers -1, which the next line turns into the first or
    // the last row.
    const int row = up ? rowAtY(rect.bottom() - viewport()->height()) : rowAtY(rect.top() + viewport()->height());
    return model()->index(row >= 0 ? row : (up ? 0 : rows - 1), current.column(), rootIndex());
}

VLRange VLTableView::rowsInRect(const QRect &rect) const
{
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    if (rows == 0 || rect.isEmpty())
        return {};
    // No row at the top edge means that the area begins below the last row, so it meets none. At
    // the bottom edge the same answer only means that the area reaches past the rows, and the last
    // row stands in. Ten unscrolled rows 20 high and an area from y = 150 to 400 give first 7 and
    // last 9, a range of 3 rows from 7.
    int first = rowAtY(std::max(rect.top(), 0));
    if (first < 0)
        return {};
    int last = rowAtY(rect.bottom());
    if (last < 0)
        last = rows - 1;
    if (last < first)
        std::swap(first, last);
    return {first, last - first + 1};
}

VLTableView::RowRuns VLTableView::selectedRowRuns() const
{
    RowRuns runs;
    if (!selectionModel())
        return runs;
    // The selection is kept as ranges, so this costs one step per range however many rows they hold.
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        if (range.parent() == rootIndex() && range.isValid())
            runs.append({range.top(), range.bottom()});
    }
    // The selection model keeps its ranges in no order of rows. Sorting by first row lets the loop
    // below compare each run with the last merged one alone.
    std::sort(runs.begin(), runs.end());
    RowRuns merged;
    for (const auto &run : runs) {
        // The + 1 joins runs that touch as well as those that overlap: 1-3, 4-4 and 5-6 become
        // 1-6. The larger end is kept because a later run may lie inside an earlier one, as 3-4
        // does in 1-9.
        if (!merged.isEmpty() && run.first <= merged.last().second + 1)
            merged.last().second = std::max(merged.last().second, run.second);
        else
            merged.append(run);
    }
    return merged;
}

std::optional<VLGradientColors> VLTableView::dataSourceGradientColors() const
{
    if (!m_dataSource)
        return std::nullopt;
    // The document goes first. If there is one without colours, the answer is nothing; the data
    // source itself is asked only when it has no document.
    VLGradientColorProvider *provider = m_dataSource->vlDocument();
    if (!provider)
        provider = dynamic_cast<VLGradientColorProvider *>(m_dataSource);
    if (!provider)
        return std::nullopt;
    return provider->itemListsTableViewGradientColorDictionary();
}

QPixmap VLTableView::dragImageForRows(const QList<int> &rows)
{
    QRect area;
    for (int row : rows)
        area |= rectOfRow(row);
    area &= viewport()->rect();
    if (area.isEmpty())
        return {};
    // grab() paints before it returns, so the rows are set just around it: paintEvent() leaves out
    // the selection while they are, and cells can read them through draggedRows(). The picture is
    // the bounding area of the rows, so dragging rows 2 and 5 also covers rows 3 and 4.
    m_draggedRows = rows;
    const QPixmap image = viewport()->grab(area);
    m_draggedRows.reset();
    return image;
}

std::optional<VLGradientColors> VLTableView::activeGradientColors() const
{
    // The disabled-only flag wins over the focus: such a table keeps the inactive colours even
    // while the user works in it.
    if (!isKey() || m_usesDisabledGradientSelectionOnly)
        return std::nullopt;
    // A window that holds no colours keeps the inactive ones rather than drawing nothing.
    auto *provider = dynamic_cast<VLGradientColorProvider *>(window());
    return provider ? provider->itemListsTableViewGradientColorDictionary() : std::nullopt;
}

QColor VLTableView::selectedTextColor() const
{
    // The inactive gradient colours are light in both looks.
    if (m_usesGradientSelection && !activeGradientColors())
        return QColor(Qt::black);
    return palette().color(isKey() ? QPalette::HighlightedText : QPalette::Text);
}

QColor VLTableView::secondarySelectedControlColor()
{
    return VLNamedColors::color(
        VLCategory::isLightAppearance() ? VLNamedColors::Name::LightGray : VLNamedColors::Name::DarkGray);
}

VLTypeAheadBuffer &VLTableView::typeAheadBuffer()
{
    return VLTypeAheadBuffer::shared();
}

void VLTableView::setTypeAheadDate(const QDateTime &date)
{
    typeAheadBuffer().setTypeAheadDate(date);
}

bool VLTableView::event(QEvent *event)
{
    // Tab is the owner's, to move between panes; the widget's own handling would move the focus
    // before the key reached the table.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
        keyPressEvent(static_cast<QKeyEvent *>(event));
        return true;
    }
    // Shift+Tab arrives as Qt::Key_Backtab, not as Key_Tab, and so keeps the widget's usual focus
    // handling.
    return QTableView::event(event);
}

void VLTableView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool command = modifiers.testFlag(Qt::ControlModifier);
    // Accepted before the tests, so that a key with a meaning here does not travel on to the
    // parent widget even when no data source is set to act on it.
    event->accept();

    // Comes before the arrow test further down, which is meant for arrows with Control. Other
    // modifiers make no difference here: Shift+Left is sent as a plain left.
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && !command) {
        if (m_dataSource)
            m_dataSource->moveInDirection(key == Qt::Key_Left ? QStringLiteral("left") : QStringLiteral("right"), this);
        return;
    }
    // Delete and Return count only with a selected row; without one they fall through to
    // typeAheadStep().
    const bool hasSelection = model() && model()->rowCount(rootIndex()) > 0 && selectedRow() >= 0;
    if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && hasSelection) {
        if (m_dataSource)
            m_dataSource->removeSelectedRowsInTableView(this, modifiers.testFlag(Qt::AltModifier));
        return;
    }
    // The comparison is exact, so keypad Enter with Shift held does not edit, while Return does
    // with any modifiers.
    const bool keypadEnter = key == Qt::Key_Enter && modifiers == Qt::KeypadModifier;
    if ((key == Qt::Key_Return || keypadEnter) && hasSelection) {
        if (m_dataSource)
            m_dataSource->editSelectedRowInTableView(this);
        return;
    }
    // Plain Up and Down are not caught here. They pass to typeAheadStep() and from there to the
    // base class, which moves the current row.
    if (isArrow(key) && command) {
        if (m_dataSource)
            m_dataSource->arrowFromView(this, Qt::Key(key));
        return;
    }
    // When there is no delegate or it answers false, Space goes on to the type-ahead step like an
    // unhandled key.
    if (key == Qt::Key_Space && m_delegate && m_delegate->displayQuickLookWindow())
        return;
    if (key == Qt::Key_Tab) {
        if (m_dataSource)
            m_dataSource->tabFromView(this);
        return;
    }
    typeAheadStep(event, isTableKey(key));
}

void VLTableView::typeAheadStep(QKeyEvent *event, bool tableKey)
{
    const QString text = event->text();
    // A dead key or a lone modifier types nothing: it neither ends the type-ahead text (Shift comes
    // before a capital) nor has a character to look at.
    if (text.isEmpty() && !tableKey) {
        QTableView::keyPressEvent(event);
        return;
    }
    // UCS-4 makes one character of a surrogate pair, so a letter outside the basic plane is tested
    // and added whole and not as two halves.
    const QList<uint> characters = text.toUcs4();
    if (!characters.isEmpty() && VLTypeAheadBuffer::isAlphanumeric(characters.first())) {
        const QString typed = typeAheadBuffer().append(characters.first());
        if (m_dataSource)
            m_dataSource->processTypeAheadString(typed, this);
        // A letter or digit stops here and does not reach the base class, whose own keyboard
        // search would otherwise move the current row as well.
        return;
    }
    // Also reached by table keys that carry no text, such as Up. Without the tableKey exception
    // above they would return early and the next letter would be added to text typed before the
    // move.
    typeAheadBuffer().clear();
    QTableView::keyPressEvent(event);
}

void VLTableView::paintEvent(QPaintEvent *event)
{
    const QRect clip = event->rect();
    {
        // The inner block ends this painter before drawRows(), because the base class opens its
        // own on the viewport and a widget can have only one active painter at a time. The
        // overlays need a new one afterwards for the same reason.
        QPainter painter(viewport());
        painter.setClipRegion(event->region());
        drawBackground(painter, clip);
        // A drag picture shows the cells alone.
        if (!m_draggedRows)
            highlightSelectionInClipRect(painter, clip);
    }
    drawRows(event);
    QPainter painter(viewport());
    painter.setClipRegion(event->region());
    drawOverlays(painter, clip);
}

void VLTableView::drawBackground(QPainter &painter, const QRect &clip)
{
    Q_UNUSED(painter);
    Q_UNUSED(clip);
}

void VLTableView::highlightSelectionInClipRect(QPainter &painter, const QRect &clip)
{
    if (m_usesGradientSelection) {
        drawGradientSelection(painter, clip);
        return;
    }
    // The stronger colour needs both the focus and a source of colours; a table with focus but
    // without colours keeps the secondary one.
    QColor color = secondarySelectedControlColor();
    if (isKey()) {
        if (const std::optional<VLGradientColors> colors = dataSourceGradientColors())
            color = colors->bottomLineColor;
    }
    const VLRange rows = rowsInRect(clip);
    const int firstShown = int(rows.location);
    const int lastShown = int(rows.location + rows.length) - 1;
    for (const auto &[first, last] : selectedRowRuns()) {
        // Each run is cut to the rows in the clip, so a run of 2-500 with rows 10-30 shown fills
        // 21 rectangles and not 499.
        for (int row = std::max(first, firstShown); row <= std::min(last, lastShown); ++row)
            painter.fillRect(rectOfRow(row), color);
    }
}

void VLTableView::drawRows(QPaintEvent *event)
{
    QTableView::paintEvent(event);
}

void VLTableView::drawOverlays(QPainter &painter, const QRect &clip)
{
    Q_UNUSED(painter);
    Q_UNUSED(clip);
}

void VLTableView::drawGradientSelection(QPainter &painter, const QRect &clip)
{
    const VLGradientColors colors = activeGradientColors().value_or(inactiveGradientColors);
    const VLRange rows = rowsInRect(clip);
    const int firstShown = int(rows.location);
    const int lastShown = int(rows.location + rows.length) - 1;
    QList<QRect> blocks;
    for (const auto &[first, last] : selectedRowRuns()) {
        if (last < firstShown || first > lastShown)
            continue;
        // The whole run becomes one block even where it leaves the clip. Cut to the clip, the
        // gradient would start anew at the edge of each partial repaint and leave visible seams.
        if (m_selectionGradientIsContiguous) {
            blocks.append(rectOfRow(first) | rectOfRow(last));
            continue;
        }
        for (int row = std::max(first, firstShown); row <= std::min(last, lastShown); ++row)
            blocks.append(rectOfRow(row));
    }
    for (QRect block : blocks) {
        if (m_hasBreakBetweenGradientSelectedRows)
            block.setHeight(block.height() - 1);
        painter.fillRect(block, colors.topLineColor);
        block.setTop(block.top() + 1);
        painter.fillRect(block, colors.bottomLineColor);
        block.setHeight(block.height() - 1);
        if (block.isEmpty())
            continue;
        QPainterPath path;
        path.addRect(block);
        // Tables are drawn top down, and the shared fill starts at the bottom.
        VLCategory::linearGradientFillWithStartColor(path, painter, colors.gradientEndColor, colors.gradientStartColor);
    }
}

Qt::DropActions VLTableView::draggingSourceOperations(Qt::DropActions supportedActions) const
{
    return supportedActions;
}

void VLTableView::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    // isKey() depends on the window being active, so the colours change here without any change of
    // selection or focus.
    if (event->type() == QEvent::ActivationChange)
        viewport()->update();
}

void VLTableView::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    viewport()->update();
}

void VLTableView::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

void VLTableView::startDrag(Qt::DropActions supportedActions)
{
    if (!model() || !selectionModel())
        return;
    QModelIndexList indexes;
    QList<int> rows;
    // The selection lists one index per cell: two selected rows of three columns give six indexes,
    // from which each row number is taken once.
    for (const QModelIndex &index : selectionModel()->selectedIndexes()) {
        if (!(model()->flags(index) & Qt::ItemIsDragEnabled))
            continue;
        indexes.append(index);
        if (!rows.contains(index.row()))
            rows.append(index.row());
    }
    if (indexes.isEmpty())
        return;
    // Indexes come in the order of the selection's ranges, which need not be the order of the
    // rows.
    std::sort(rows.begin(), rows.end());
    const std::optional<QMimeData *> written
        = m_dataSource ? m_dataSource->writeRowsWithIndexes(this, rows) : std::optional<QMimeData *>();
    // Three answers are told apart: no value, or no data source, leaves the data to the model; a
    // pointer is used as it is; a value holding null calls the drag off in the next test.
    QMimeData *data = written ? *written : model()->mimeData(indexes);
    if (!data)
        return;
    // A subclass may narrow the actions. The view's default action is proposed only if it is still
    // among them, and copying otherwise.
    const Qt::DropActions offered = draggingSourceOperations(supportedActions);
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(dragImageForRows(rows));
    VLPrivateDrag::setSource(this);
    if (m_dataSource)
        m_dataSource->draggingSessionWillBegin(this);
    // The window may close while the drag runs.
    const QPointer<VLTableView> self(this);
    // Whoever takes the drop moves or removes rows through the owners; the table removes nothing
    // itself.
    const Qt::DropAction action
        = drag->exec(offered, offered.testFlag(defaultDropAction()) ? defaultDropAction() : Qt::CopyAction);
    // Runs even when the table is gone, as it touches no member. The test of self has to come
    // before m_dataSource is read, which would otherwise be read from a destroyed table.
    VLPrivateDrag::setSource(nullptr);
    if (self && m_dataSource)
        m_dataSource->draggingSessionEnded(this, action);
}

void VLTableView::registerForDraggedTypes(const QStringList &types)
{
    m_draggedTypes = types;
    setAcceptDrops(!types.isEmpty());
    // Drag events arrive at the viewport, which passes them to the table's handlers, so it has to
    // accept drops too.
    viewport()->setAcceptDrops(!types.isEmpty());
}

std::pair<int, VLTableDropOperation> VLTableView::proposedDrop(const QPoint &position) const
{
    const int row = rowAtY(position.y());
    if (row < 0) {
        const int rows = model() ? model()->rowCount(rootIndex()) : 0;
        return {rows, VLTableDropOperation::Above};
    }
    const QRect frame = rectOfRow(row);
    // A row from y = 60 to 79 has an edge of 5: 60-64 is above this row, 65-74 on it, and 75-79
    // above the next. The minimum of 2 keeps the edges reachable on low rows, where a quarter of a
    // height of 6 would be 1.
    const int edge = std::max(2, frame.height() / 4);
    if (position.y() < frame.top() + edge)
        return {row, VLTableDropOperation::Above};
    if (position.y() > frame.bottom() - edge)
        return {row + 1, VLTableDropOperation::Above};
    return {row, VLTableDropOperation::On};
}

bool VLTableView::takesDrag(const QMimeData *data) const
{
    // The callers rely on this test: validateDrag() and acceptDrop() use the data source without
    // checking it again.
    if (!data || !m_dataSource)
        return false;
    return std::any_of(
        m_draggedTypes.cbegin(), m_draggedTypes.cend(), [data](const QString &type) { return data->hasFormat(type); });
}

Qt::DropAction VLTableView::validateDrag(QDropEvent *event, int &row, VLTableDropOperation &operation)
{
    std::tie(row, operation) = proposedDrop(event->position().toPoint());
    // Row and operation start as the position proposes them; what they hold after this call is
    // what dropEvent() hands to acceptDrop().
    return m_dataSource->validateDrop(this, *event->mimeData(), row, operation);
}

void VLTableView::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_draggedTypes.isEmpty()) {
        QTableView::dragEnterEvent(event);
        return;
    }
    // Taken for as long as the drag stays, so that each move is asked about; whether a drop may
    // land is the moves' answer.
    if (!takesDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    // Sets the drop action for the entry position already. The accept() has to follow it, because
    // the move handler may have ignored the event.
    dragMoveEvent(event);
    event->accept();
}

void VLTableView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_draggedTypes.isEmpty()) {
        QTableView::dragMoveEvent(event);
        return;
    }
    int row = -1;
    VLTableDropOperation operation = VLTableDropOperation::On;
    const Qt::DropAction action = takesDrag(event->mimeData()) ? validateDrag(event, row, operation) : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    // Plain accept() keeps the action just set, whereas acceptProposedAction() would put the
    // proposed one back.
    event->accept();
}

void VLTableView::dropEvent(QDropEvent *event)
{
    if (m_draggedTypes.isEmpty()) {
        QTableView::dropEvent(event);
        return;
    }
    int row = -1;
    VLTableDropOperation operation = VLTableDropOperation::On;
    const Qt::DropAction action = takesDrag(event->mimeData()) ? validateDrag(event, row, operation) : Qt::IgnoreAction;
    // The drop is validated anew at its own position and does not rely on the last move. The order
    // of the test matters: without a data source the action is IgnoreAction, and acceptDrop() is
    // not reached.
    if (action == Qt::IgnoreAction || !m_dataSource->acceptDrop(this, *event->mimeData(), row, operation)) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void VLTableView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // The base class repaints the rows that changed. Deselecting row 4 of a block 2-6 leaves
    // blocks 2-3 and 5-6, whose gradients differ although their rows did not change, hence the
    // full update below.
    QTableView::selectionChanged(selected, deselected);
    // A change in one row can join or split the blocks around it.
    if (m_usesGradientSelection && m_selectionGradientIsContiguous)
        viewport()->update();
}

void VLTableView::setUsesGradientSelection(bool uses)
{
    setGradientFlag(m_usesGradientSelection, uses);
}

void VLTableView::setSelectionGradientIsContiguous(bool contiguous)
{
    setGradientFlag(m_selectionGradientIsContiguous, contiguous);
}

void VLTableView::setUsesDisabledGradientSelectionOnly(bool disabledOnly)
{
    setGradientFlag(m_usesDisabledGradientSelectionOnly, disabledOnly);
}

void VLTableView::setHasBreakBetweenGradientSelectedRows(bool hasBreak)
{
    setGradientFlag(m_hasBreakBetweenGradientSelectedRows, hasBreak);
}

void VLTableView::setGradientFlag(bool &flag, bool value)
{
    flag = value;
    viewport()->update();
}
