/*
 * Places the main view and the pane by hand, without a layout: layOut() works out both from the
 * host's size, the pane's width and the offset, and runs again whenever the host is resized or the
 * offset set.
 */
#include "window/VLDetailPaneHost.h"

#include <algorithm>

VLDetailPaneHost::VLDetailPaneHost(QWidget *mainView, QWidget *parent)
    : QWidget(parent)
    , m_mainView(mainView)
    , m_container(new QWidget(this))
{
    // Taken from another parent, the view stays hidden until it is shown again.
    m_mainView->setParent(this);
    m_mainView->show();
    m_container->resize(defaultPaneWidth, height());
    m_rightEdgeOffset = -defaultPaneWidth;
    layOut();
}

void VLDetailPaneHost::setRightEdgeOffset(int offset)
{
    m_rightEdgeOffset = offset;
    // The minimum size depends on the offset, so a surrounding layout has to ask for it again.
    updateGeometry();
    layOut();
}

QSize VLDetailPaneHost::minimumSizeHint() const
{
    const QSize main = m_mainView->minimumSizeHint();
    return QSize(main.width() + std::max(0, m_container->width() + m_rightEdgeOffset), main.height());
}

void VLDetailPaneHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void VLDetailPaneHost::layOut()
{
    const int paneWidth = m_container->width();
    // In a host 1000 wide with a pane of 260, offset 0 gives 740 and offset -260 gives 1000, which
    // hides the pane.
    const int left = width() - paneWidth - m_rightEdgeOffset;
    m_container->setGeometry(left, 0, paneWidth, height());
    m_container->setVisible(left < width());
    m_mainView->setGeometry(0, 0, std::clamp(left, 0, width()), height());
}
