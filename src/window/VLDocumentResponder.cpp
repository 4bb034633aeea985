/*
 * Turns key presses into calls on the library window's context. An event filter on the window
 * picks out Ctrl with an arrow and consumes it, while the delegate methods pass a button matrix's
 * keys to the same context and report them as handled.
 */
#include "window/VLDocumentResponder.h"

#include <QKeyEvent>
#include <QWidget>

#include "widgets/VLButtonMatrix.h"
#include "window/VLLibraryWindowContext.h"

VLDocumentResponder::VLDocumentResponder(VLLibraryWindowContext &context, QWidget &window)
    : QObject(&window)
    , m_context(context)
    , m_window(window)
{
    window.installEventFilter(this);
}

bool VLDocumentResponder::eventFilter(QObject *watched, QEvent *event)
{
    // A key no widget accepted travels up to the window, where this filter sees it last.
    if (event->type() != QEvent::KeyPress || watched != static_cast<QObject *>(&m_window))
        return false;
    // The cast holds because the type was checked to be KeyPress above.
    const auto *key = static_cast<QKeyEvent *>(event);
    const int code = key->key();
    const bool arrow = code == Qt::Key_Up || code == Qt::Key_Down || code == Qt::Key_Left || code == Qt::Key_Right;
    // Further modifiers do not matter: Ctrl+Shift+Left counts as well as Ctrl+Left.
    if (!arrow || !key->modifiers().testFlag(Qt::ControlModifier))
        return false;
    m_context.arrowFromView(static_cast<QWidget *>(nullptr), Qt::Key(code));
    return true;
}

bool VLDocumentResponder::tabFromView(VLButtonMatrix *matrix)
{
    m_context.tabFromView(matrix);
    return true;
}

bool VLDocumentResponder::moveInDirection(const QString &direction, VLButtonMatrix *matrix)
{
    m_context.moveInDirection(direction, matrix);
    return true;
}

bool VLDocumentResponder::arrowFromView(VLButtonMatrix *matrix, int arrowKey)
{
    m_context.arrowFromView(matrix, Qt::Key(arrowKey));
    return true;
}
