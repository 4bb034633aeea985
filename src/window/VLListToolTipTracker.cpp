/*
 * Runs a repeating check from the viewport's enter event until its leave event, each time
 * comparing the row under the pointer with the row recorded last. A pointer that stays on one row
 * changes nothing after the first check. The checks, the leave handling and a starting drag share
 * that record: clearing it lets the same row open a tip again, keeping it holds the tip back.
 */
#include "window/VLListToolTipTracker.h"

#include <QCursor>
#include <QEvent>
#include <QHeaderView>
#include <QTimer>

#include "document/VLDocument.h"
#include "model/VLList.h"
#include "widgets/VLGradientTableView.h"
#include "widgets/VLHUDToolTipWindow.h"
#include "window/VLLibraryWindowContext.h"
#include "window/VLToolTipController.h"

VLListToolTipTracker::VLListToolTipTracker(
    VLLibraryWindowContext &window, VLGradientTableView *sidebar, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_sidebar(sidebar)
    , m_viewport(sidebar->viewport())
    , m_checkTimer(new QTimer(this))
    , m_pointerLocation([] { return QCursor::pos(); })
    , m_isDragging([] { return false; })
{
    m_checkTimer->setInterval(checkIntervalMilliseconds);
    connect(m_checkTimer, &QTimer::timeout, this, &VLListToolTipTracker::checkListTableToolTips);
    // The viewport's own enter and leave events follow every change of the sidebar's frame.
    m_viewport->installEventFilter(this);
}

// Defined here, where VLToolTipController is a complete type, because the unique_ptr member needs
// that to delete it.
VLListToolTipTracker::~VLListToolTipTracker() = default;

void VLListToolTipTracker::setPointerLocation(PointerLocation location)
{
    // An empty function brings back the system cursor, so the check can call m_pointerLocation
    // untested; calling an empty std::function would throw.
    m_pointerLocation = location ? std::move(location) : PointerLocation([] { return QCursor::pos(); });
}

void VLListToolTipTracker::setIsDragging(DragQuery isDragging)
{
    m_isDragging = isDragging ? std::move(isDragging) : DragQuery([] { return false; });
}

bool VLListToolTipTracker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport) {
        if (event->type() == QEvent::Enter)
            mouseEntered();
        else if (event->type() == QEvent::Leave)
            mouseExited();
    }
    // The enter and leave events are only observed; the viewport still gets them.
    return QObject::eventFilter(watched, event);
}

VLToolTipController &VLListToolTipTracker::controller()
{
    // The section size is read once, when the controller is made; a default size set later does
    // not change the value passed.
    if (!m_controller)
        m_controller = std::make_unique<VLToolTipController>(
            m_window.document(), 2.0 * m_sidebar->verticalHeader()->defaultSectionSize());
    return *m_controller;
}

void VLListToolTipTracker::closeToolTip()
{
    if (controller().isVisible())
        controller().close();
}

void VLListToolTipTracker::mouseEntered()
{
    // The first check comes a whole interval after entering.
    m_checkTimer->start();
}

void VLListToolTipTracker::mouseExited()
{
    m_checkTimer->stop();
    // Forgetting the row lets its tip open again when the pointer comes back to it.
    m_selectedRow = -1;
    closeToolTip();
}

void VLListToolTipTracker::dragWillBegin()
{
    closeToolTip();
}

void VLListToolTipTracker::checkListTableToolTips()
{
    // Returning before the record is touched keeps the row through the whole drag.
    if (m_isDragging())
        return;
    const QPoint point = m_sidebar->viewport()->mapFromGlobal(m_pointerLocation());
    // rowAt() looks at the height only, so the rectangle test is what rejects a pointer beside the
    // sidebar; below the last row rowAt() itself gives -1.
    const int row = m_sidebar->viewport()->rect().contains(point) ? m_sidebar->rowAt(point.y()) : -1;
    if (row < 0) {
        m_selectedRow = -1;
        closeToolTip();
        return;
    }
    if (row == m_selectedRow)
        return;
    // With the pointer resting on row 2, the first check stores 2 and opens the tip, and the
    // following ones return above.
    m_selectedRow = row;
    VLToolTipController &tip = controller();
    const QRect rowRect = m_sidebar->visualRect(m_sidebar->model()->index(row, 0));
    // Left edge and width come from the viewport, so the tip is placed against the full visible
    // width and not against the cell.
    const QRect rowOnScreen(m_sidebar->viewport()->mapToGlobal(QPoint(0, rowRect.y())),
        QSize(m_sidebar->viewport()->width(), rowRect.height()));
    tip.window()->setGeometry(VLToolTipController::frameForRow(rowOnScreen));
    // A tip on its way out comes back as a new one.
    if (!tip.isVisible() || tip.fadeOutTimer()->isActive())
        tip.showWindow();
    const QList<VLList *> lists = m_window.document().itemLists();
    // Row 0 is the library and has no list, so it passes null.
    tip.handleList(row >= 1 && row <= lists.size() ? lists.at(row - 1) : nullptr);
}
