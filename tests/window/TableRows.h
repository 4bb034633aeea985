#pragma once

#include <QItemSelectionModel>
#include <QList>

#include "widgets/VLTableView.h"

// Selects exactly the rows of the table, as a person's clicks with Ctrl held would.
inline void selectTableRows(VLTableView *table, const QList<int> &rows)
{
    table->clearSelection();
    for (int row : rows)
        table->selectionModel()->select(
            table->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}
