/*
 * Checks that a view holding a picture lets a click and a context-menu request through to the
 * widget around it, which counts them.
 */
#include <QContextMenuEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "widgets/VLEmptyImageView.h"

namespace {

// Records the clicks and context-menu requests that reach it.
class EventRecorder : public QWidget
{
public:
    int presses = 0;
    int menus = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void contextMenuEvent(QContextMenuEvent *) override { ++menus; }
};

TEST(EmptyImageView, TheEnclosingViewGetsTheClickAndTheContextMenu)
{
    EventRecorder parent;
    parent.resize(100, 100);
    auto *view = new VLEmptyImageView(&parent);
    view->setGeometry(10, 10, 40, 40);
    view->setImage(QImage(QSize(20, 20), QImage::Format_ARGB32));

    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(parent.presses, 1);

    // Qt offers a context-menu event to the parent when the child ignores it, so sending it to the
    // view is enough to test the hand-over.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(20, 20), view->mapToGlobal(QPoint(20, 20)));
    QCoreApplication::sendEvent(view, &menu);
    EXPECT_EQ(parent.menus, 1);
}

} // namespace
