#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

#include "widgets/VLTableViewDataSource.h"

class QMainWindow;
class QMimeData;
class QWidget;
class VLColoredRowTableView;
class VLDocument;
class VLFilterBrowserController;
class VLGradientTableView;
class VLLibraryDragDropOwner;
class VLLibraryWindowContext;
class VLListTableViewController;
class VLListToolTipTracker;
class VLTableView;
struct VLDraggedInCode;

// The library window's drags and drops: items, lists and filter values between its tables, items
// between library windows, links and codes from other programs, and the window effect of an item
// drag.
class VLLibraryDragDrop : public QObject
{
    Q_OBJECT

public:
    // The window's views that drags start from and drops land on; they live as long as the window.
    struct Views
    {
        VLGradientTableView *sidebar = nullptr;
        VLListTableViewController *sidebarController = nullptr;
        VLColoredRowTableView *itemsTable = nullptr;
        VLColoredRowTableView *filteredItemsTable = nullptr;
        VLFilterBrowserController *filterBrowser = nullptr;
        VLListToolTipTracker *listToolTips = nullptr;
    };
    using PointerPosition = std::function<QPoint()>;

    // Makes the tables drag and take drops, and the document hand dragged-in codes to the window.
    VLLibraryDragDrop(
        VLLibraryWindowContext &context, VLLibraryDragDropOwner &owner, QMainWindow &window, const Views &views);

    bool isDragging() const { return m_isDragging; }
    QRect storedRect() const { return m_storedRect; }
    QRect storedRectSmall() const { return m_storedRectSmall; }
    static QRect shrunkenFrame(const QRect &frame);
    void setPointerPosition(PointerPosition position) { m_pointerPosition = std::move(position); }
    void startDragging();
    void checkDrag();
    void stopDragging();
    bool isDragTimerActive() const { return m_dragTimer.isActive(); }
    QString draggedSavedSearchFolder() const { return m_draggedSavedSearchFolder; }

    std::optional<QMimeData *> writeRowsWithIndexes(VLTableView *tableView, const QList<int> &rows);
    void draggingSessionWillBegin();
    void draggingSessionEnded(VLTableView *tableView);
    Qt::DropAction validateDrop(
        VLTableView *tableView, const QMimeData &data, int &row, VLTableDropOperation &operation);
    bool acceptDrop(VLTableView *tableView, const QMimeData &data, int row, VLTableDropOperation operation);

private:
    VLDocument &document() const;
    void applyDragFrame(const QRect &frame, double opacity);
    void restoreDragFrame();
    QMimeData *itemDragData(const QList<int> &rows);
    std::optional<QMimeData *> listDragData(const QList<int> &rows);
    Qt::DropAction validateItemTableDrop(int row, VLTableDropOperation &operation);
    Qt::DropAction validateSidebarDrop(const QMimeData &data, int &row, VLTableDropOperation &operation);
    bool acceptItemTableDrop(const QMimeData &data, int row);
    bool acceptSidebarDrop(const QMimeData &data, int row, VLTableDropOperation operation);
    bool acceptBrowserValueDrop(const QMimeData &data, int row, VLTableDropOperation operation);
    bool acceptItemsDrop(QWidget *source, const QStringList &oids, int row);
    bool acceptListMove(qint64 draggedRow, int row);
    bool isOwnBrowserMatrix(const QWidget *source) const;
    bool isItemEditorOpen() const;
    void openSheetForDraggedInCode(const VLDraggedInCode &code);
    void removeDraggedSavedSearch();
    // The library window whose item table the source is; none for any other widget.
    static VLLibraryWindowContext *windowOfItemTable(const QWidget *source);

    VLLibraryWindowContext &m_context;
    VLLibraryDragDropOwner &m_owner;
    QMainWindow &m_window;
    const Views m_views;
    bool m_isDragging = false;
    QRect m_storedRect;
    QRect m_storedRectSmall;
    QTimer m_dragTimer;
    PointerPosition m_pointerPosition;
    QString m_draggedSavedSearchFolder;
};
