#pragma once

#include <QObject>

#include "widgets/VLButtonMatrixDelegate.h"

class QWidget;
class VLLibraryWindowContext;

// The library window's last stop for keys: Ctrl with an arrow that no focused widget took moves
// the window's dividers. Every other key goes on as if it were not there. It also takes the keys
// the tag view's type chooser hands on (Tab, Left out of its first column, Ctrl with an arrow).
class VLDocumentResponder : public QObject, public VLButtonMatrixDelegate
{
    Q_OBJECT

public:
    // Watches the keys of the window; the window owns the responder.
    VLDocumentResponder(VLLibraryWindowContext &context, QWidget &window);

    bool tabFromView(VLButtonMatrix *matrix) override;
    bool moveInDirection(const QString &direction, VLButtonMatrix *matrix) override;
    bool arrowFromView(VLButtonMatrix *matrix, int arrowKey) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The window owns the responder, so it outlives it; only keys, which come to a whole window,
    // make the responder use it.
    VLLibraryWindowContext &m_context;
    QWidget &m_window;
};
