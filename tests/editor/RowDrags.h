#pragma once

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <memory>

#include "widgets/VLPrivateDrag.h"
#include "widgets/VLTableView.h"

// A row dragged within an editor's list table through the table's own road: its owner writes the
// drag's data, the program keeps the drag's source, and the drop arrives as the platform sends it.
namespace RowDrags {

constexpr Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;

inline std::unique_ptr<QMimeData> begin(VLTableView *table, int row)
{
    const std::optional<QMimeData *> written = table->dataSource()->writeRowsWithIndexes(table, {row});
    if (!written || !*written)
        return nullptr;
    VLPrivateDrag::setSource(table);
    return std::unique_ptr<QMimeData>(*written);
}

// Near the top edge of the row, which proposes the gap above it; below every row for the row count.
inline QPoint pointAbove(VLTableView *table, int row)
{
    QCoreApplication::processEvents();
    const int rows = table->model()->rowCount();
    if (row >= rows) {
        const int last = rows - 1;
        return QPoint(10, table->rowViewportPosition(last) + table->rowHeight(last) + 4);
    }
    return QPoint(10, table->rowViewportPosition(row) + 1);
}

// Whether the table took the drop.
inline bool dropAbove(VLTableView *table, const QMimeData &data, int row)
{
    const QPoint point = pointAbove(table, row);
    QDragEnterEvent enter(point, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &enter);
    QDropEvent drop(QPointF(point), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &drop);
    return drop.isAccepted();
}

inline bool moveRow(VLTableView *table, int from, int above)
{
    const std::unique_ptr<QMimeData> data = begin(table, from);
    const bool taken = data && dropAbove(table, *data, above);
    VLPrivateDrag::setSource(nullptr);
    return taken;
}

} // namespace RowDrags
