#pragma once

#include <QWidget>

// The library window's content beside the detail pane: the window's main view fills the width up to
// the pane's container, which sits at the right edge. The container's right edge is kept at an
// offset from the host's: 0 shows it flush with the edge, minus its width pushes it out past the
// edge, where it is hidden and the main view takes the whole width.
class VLDetailPaneHost : public QWidget
{
    Q_OBJECT

public:
    static constexpr int defaultPaneWidth = 260;

    // Takes the main view and makes the empty container.
    VLDetailPaneHost(QWidget *mainView, QWidget *parent = nullptr);

    QWidget *mainView() const { return m_mainView; }
    QWidget *container() const { return m_container; }
    // The constant of the container's right edge: 0 or less, in pixels.
    int rightEdgeOffset() const { return m_rightEdgeOffset; }
    void setRightEdgeOffset(int offset);

    // The main view's smallest size, widened by the part of the container inside the edge.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();

    QWidget *m_mainView;
    QWidget *m_container;
    int m_rightEdgeOffset = 0;
};
