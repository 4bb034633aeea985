/*
 * Shows one column as a list and shares its input with the enclosing browser. Keys that move
 * within the column stay with the list, while the others go to the browser's keyDown(). A left
 * press selects a row and reports it through sendAction(); a move with the button held then asks
 * mimeDataForDrag() whether a drag may start. The press has to come first, as it records where the
 * pointer started.
 */
#include "widgets/VLBrowserMatrix.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include "widgets/VLBrowser.h"
#include "widgets/VLBrowserCell.h"
#include "widgets/VLPrivateDrag.h"

namespace {

bool isArrow(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

// Keys that move the selection within the column; every other key is the browser's.
bool isColumnMove(const QKeyEvent &event)
{
    if (event.modifiers() & Qt::ControlModifier)
        return false;
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

} // namespace

VLBrowserMatrix::VLBrowserMatrix(QWidget *parent)
    : QListView(parent)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view does not own its item delegate; the cell is deleted as a child of this view.
    setItemDelegate(new VLBrowserCell(this));
}

std::unique_ptr<QMimeData> VLBrowserMatrix::mimeDataForDrag(int row) const
{
    const VLBrowser *browser = enclosingBrowser();
    // Only the value column's selected row can be dragged, not an attribute that shares its number.
    if (!browser || browser->columnOfMatrix(this) != browser->selectedColumn() || !browser->allowsDragOfRow(row))
        return nullptr;
    // The path starts with the separator, so the first piece is empty and is dropped: the pieces
    // "", "Authors" and "Smith" become "Authors : Smith". An empty path gives a single piece and
    // so no drag.
    QStringList components = browser->path().split(VLBrowser::pathSeparator);
    if (components.size() < 2)
        return nullptr;
    components.removeFirst();
    return VLPrivateDrag::mimeDataForBrowserValue({row, components.join(QStringLiteral(" : "))});
}

bool VLBrowserMatrix::event(QEvent *event)
{
    // Tab is the browser's owner's, to move between panes; the widget's own handling would move the
    // focus before the key reached the column.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
        keyPressEvent(static_cast<QKeyEvent *>(event));
        return true;
    }
    return QListView::event(event);
}

void VLBrowserMatrix::keyPressEvent(QKeyEvent *event)
{
    if (isColumnMove(*event)) {
        QListView::keyPressEvent(event);
        return;
    }
    if (VLBrowser *browser = enclosingBrowser()) {
        browser->keyDown(event);
        return;
    }
    // Without a browser, the arrows that get this far (Left, Right and any with Ctrl) do nothing.
    if (!isArrow(event->key()))
        QListView::keyPressEvent(event);
}

void VLBrowserMatrix::mousePressEvent(QMouseEvent *event)
{
    m_pressPosition = event->position().toPoint();
    const QModelIndex index = indexAt(m_pressPosition);
    if (!index.isValid() || event->button() != Qt::LeftButton) {
        QListView::mousePressEvent(event);
        return;
    }
    // The row becomes current before sendAction(), so that whoever handles the action finds the
    // new selection.
    setCurrentIndex(index);
    setFocus(Qt::MouseFocusReason);
    if (VLBrowser *browser = enclosingBrowser())
        browser->sendAction();
}

void VLBrowserMatrix::mouseMoveEvent(QMouseEvent *event)
{
    // The distance is the sum of both directions: with a drag distance of 10, 6 across and 4 down
    // are enough.
    if (!(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    // The row under the pointer now is asked about, not the one pressed.
    const QModelIndex index = indexAt(event->position().toPoint());
    std::unique_ptr<QMimeData> data = mimeDataForDrag(index.row());
    if (!data)
        return;
    const QRect cellFrame = visualRect(index);
    // visualRect() answers in the viewport's coordinates, so the viewport is grabbed and not the
    // whole view.
    const QPixmap image = viewport()->grab(cellFrame);
    auto *drag = new QDrag(this);
    // The drag takes over the data, hence release().
    drag->setMimeData(data.release());
    drag->setPixmap(image);
    // The picture hangs from the pointer by its left edge, centred on it vertically.
    drag->setHotSpot(QPoint(0, image.height() / 2));
    // exec() returns only when the drag has ended, so the source is set for just that long.
    VLPrivateDrag::setSource(this);
    drag->exec(Qt::CopyAction);
    VLPrivateDrag::setSource(nullptr);
}

VLBrowser *VLBrowserMatrix::enclosingBrowser() const
{
    for (QWidget *view = parentWidget(); view; view = view->parentWidget())
        if (auto *browser = dynamic_cast<VLBrowser *>(view))
            return browser;
    return nullptr;
}
