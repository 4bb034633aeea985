/*
 * Keeps a grid of equally sized cells in one vector, row after row, and turns mouse and keys into
 * clicks on them. Both ways end in performClick(), which selects the cell and emits action(). Two
 * positions are kept: the selected cell, and the key cell from which arrow keys go on; a negative
 * row means there is none. renewRows() has to come before putCell(), since it sizes the grid and
 * empties it.
 */
#include "widgets/VLButtonMatrix.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "widgets/VLButtonMatrixDelegate.h"

namespace {

bool isArrowKey(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

// Keys that only change modifiers are no key strokes of their own.
bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
}

} // namespace

VLButtonMatrix::VLButtonMatrix(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

VLButtonMatrix::~VLButtonMatrix() = default;

// Null for a position outside the grid and also for a place not filled since renewRows(). With 3
// columns, row 2 and column 1 are at index 2 * 3 + 1 = 7.
VLButtonMatrixCell *VLButtonMatrix::cellAt(int row, int column) const
{
    return contains(row, column) ? m_cells.at(size_t(row * m_columns + column)).get() : nullptr;
}

std::optional<VLButtonMatrix::Position> VLButtonMatrix::positionOfCell(const VLButtonMatrixCell *cell) const
{
    if (!cell)
        return std::nullopt;
    const auto found
        = std::find_if(m_cells.begin(), m_cells.end(), [cell](const auto &held) { return held.get() == cell; });
    if (found == m_cells.end())
        return std::nullopt;
    const int index = int(found - m_cells.begin());
    // The reverse of the index in cellAt(): with 3 columns, index 7 is row 2, column 1. A cell was
    // found, so there is at least one column to divide by.
    return Position {index / m_columns, index % m_columns};
}

QRect VLButtonMatrix::cellFrame(int row, int column) const
{
    return QRect(QPoint(column * m_cellSize.width(), row * m_cellSize.height()), m_cellSize);
}

QSize VLButtonMatrix::sizeHint() const
{
    return QSize(m_columns * m_cellSize.width(), m_rows * m_cellSize.height());
}

void VLButtonMatrix::renewRows(int rows, int columns)
{
    m_rows = std::max(0, rows);
    m_columns = std::max(0, columns);
    // Cleared first because resize() alone would keep old cells. Pointers handed out by cellAt()
    // are invalid from here on.
    m_cells.clear();
    m_cells.resize(size_t(m_rows * m_columns));
    m_selected = {};
    m_keyCell = {};
    m_pressed = {};
    updateGeometry();
    update();
}

// Takes over the cell and destroys the one it replaces. Outside the grid nothing is stored and the
// cell is destroyed on return.
void VLButtonMatrix::putCell(int row, int column, std::unique_ptr<VLButtonMatrixCell> cell)
{
    if (!contains(row, column))
        return;
    m_cells.at(size_t(row * m_columns + column)) = std::move(cell);
    update();
}

void VLButtonMatrix::setCellSize(const QSize &size)
{
    m_cellSize = size;
    updateGeometry();
    update();
}

// Sets only where the keys go on from: nothing is selected or emitted, and a disabled cell is
// accepted.
void VLButtonMatrix::setKeyCell(int row, int column)
{
    if (contains(row, column))
        m_keyCell = {row, column};
}

// Selects without emitting action(). The key cell follows, so that arrow keys continue from the
// selection; an empty place or a disabled cell changes neither.
void VLButtonMatrix::selectCell(int row, int column)
{
    const VLButtonMatrixCell *cell = cellAt(row, column);
    if (!cell || !cell->isEnabled())
        return;
    m_selected = {row, column};
    m_keyCell = {row, column};
    update();
}

void VLButtonMatrix::performClick(int row, int column)
{
    const VLButtonMatrixCell *cell = cellAt(row, column);
    // selectCell() refuses such cells without telling its caller, so this check is what keeps
    // action() from being emitted for them.
    if (!cell || !cell->isEnabled())
        return;
    selectCell(row, column);
    Q_EMIT action(row, column);
}

bool VLButtonMatrix::contains(int row, int column) const
{
    return row >= 0 && row < m_rows && column >= 0 && column < m_columns;
}

bool VLButtonMatrix::event(QEvent *event)
{
    // Tab belongs to the delegate here, not to the focus chain.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
        keyPressEvent(static_cast<QKeyEvent *>(event));
        return true;
    }
    return QWidget::event(event);
}

void VLButtonMatrix::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            if (const VLButtonMatrixCell *cell = cellAt(row, column))
                cell->drawWithFrame(painter, cellFrame(row, column), *this);
        }
    }
}

void VLButtonMatrix::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // An empty cell size must be ruled out before the division below.
    if (event->button() != Qt::LeftButton || m_cellSize.isEmpty() || !rect().contains(point)) {
        QWidget::mousePressEvent(event);
        return;
    }
    // With cells of 30 by 20, the point (65, 25) is row 1, column 2. In a widget larger than its
    // grid the position can lie outside it; performClick() then finds no cell.
    m_pressed = {point.y() / m_cellSize.height(), point.x() / m_cellSize.width()};
}

void VLButtonMatrix::mouseReleaseEvent(QMouseEvent *event)
{
    const Position pressed = m_pressed;
    // Cleared before the checks, so a release outside the widget ends the press too.
    m_pressed = {};
    const QPoint point = event->position().toPoint();
    if (event->button() != Qt::LeftButton || m_cellSize.isEmpty() || !rect().contains(point)) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const Position released {point.y() / m_cellSize.height(), point.x() / m_cellSize.width()};
    // Letting go over another cell cancels the click.
    if (released == pressed)
        performClick(released.row, released.column);
}

void VLButtonMatrix::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    // Must return here: the end of this method clicks the key cell for whatever key reaches it.
    if (isModifierKey(key)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The keys that leave the matrix are the delegate's alone: one that does not answer gets
    // nothing, and the key is used up all the same.
    if (key == Qt::Key_Tab) {
        if (m_delegate)
            m_delegate->tabFromView(this);
        return;
    }
    // The selected cell decides here, not the key cell. With Ctrl the key goes on to the arrow
    // case below.
    if (key == Qt::Key_Left && m_selected.column == 0 && !ctrl) {
        if (m_delegate)
            m_delegate->moveInDirection(QStringLiteral("left"), this);
        return;
    }
    if (isArrowKey(key) && ctrl) {
        if (m_delegate)
            m_delegate->arrowFromView(this, key);
        return;
    }
    // A key that is no arrow leaves the key cell in place and clicks it. An arrow onto a disabled
    // cell moves the key cell but clicks nothing, so the next one gets past it: with column 1
    // disabled, Right twice from column 0 clicks column 2.
    moveKeyCell(key);
    if (m_keyCell.row >= 0)
        performClick(m_keyCell.row, m_keyCell.column);
}

void VLButtonMatrix::moveKeyCell(int key)
{
    if (!isArrowKey(key) || m_rows == 0 || m_columns == 0)
        return;
    // Starts from the key cell, or else from the selected one. With neither, any arrow goes to the
    // first cell.
    Position next = m_keyCell.row >= 0 ? m_keyCell : m_selected;
    if (next.row < 0) {
        m_keyCell = {0, 0};
        return;
    }
    // Movement stops at the edges and does not wrap: Down in the last of 3 rows stays in row 2,
    // and the caller clicks that cell again.
    switch (key) {
    case Qt::Key_Up:
        next.row = std::max(0, next.row - 1);
        break;
    case Qt::Key_Down:
        next.row = std::min(m_rows - 1, next.row + 1);
        break;
    case Qt::Key_Left:
        next.column = std::max(0, next.column - 1);
        break;
    // Only Right is left, as other keys were turned away at the top.
    default:
        next.column = std::min(m_columns - 1, next.column + 1);
        break;
    }
    m_keyCell = next;
}
