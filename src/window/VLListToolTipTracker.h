#pragma once

#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>

class QTimer;
class VLGradientTableView;
class VLLibraryWindowContext;
class VLToolTipController;

// Watches the pointer over the list sidebar and shows the tool tip of the row it rests on: while the
// pointer is inside the sidebar a check runs once a second and opens, moves or closes the tip;
// leaving the sidebar closes it at once. Nothing opens while a drag from the window runs.
class VLListToolTipTracker : public QObject
{
    Q_OBJECT

public:
    // Where the pointer is, in screen coordinates; tests set it.
    using PointerLocation = std::function<QPoint()>;
    using DragQuery = std::function<bool()>;

    static constexpr int checkIntervalMilliseconds = 1000;

    VLListToolTipTracker(VLLibraryWindowContext &window, VLGradientTableView *sidebar, QObject *parent);
    ~VLListToolTipTracker() override;

    // The check timer; it runs only while the pointer is inside the sidebar.
    QTimer *checkTimer() const { return m_checkTimer; }
    // The row whose tip is shown; -1 for none.
    int selectedRow() const { return m_selectedRow; }
    // Made on first need.
    VLToolTipController *toolTipController() const { return m_controller.get(); }

    void setPointerLocation(PointerLocation location);
    // Whether a drag from one of the window's tables runs; none is assumed until it is set.
    void setIsDragging(DragQuery isDragging);

    void mouseEntered();
    void mouseExited();
    void checkListTableToolTips();
    // A drag from the window begins: a tip that is up closes, and the row stays recorded, so that
    // the tip does not open again over the same row.
    void dragWillBegin();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    VLToolTipController &controller();
    void closeToolTip();

    VLLibraryWindowContext &m_window;
    VLGradientTableView *m_sidebar;
    QObject *m_viewport;
    QTimer *m_checkTimer;
    int m_selectedRow = -1;
    PointerLocation m_pointerLocation;
    DragQuery m_isDragging;
    std::unique_ptr<VLToolTipController> m_controller;
};
