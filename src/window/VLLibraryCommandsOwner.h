#pragma once

#include <QList>

#include "model/VLLayout.h"

class VLColoredRowTableView;
class VLFilterBrowserController;
class VLSheetHost;

// What the library window's commands on the whole library ask of the window beyond its narrow
// face: the sheets they open, the columns and the browser a print describes, and the sidebar a
// found list appears in.
class VLLibraryCommandsOwner
{
public:
    virtual ~VLLibraryCommandsOwner() = default;

    virtual VLSheetHost &sheets() const = 0;
    // The table's columns, left to right as shown.
    virtual QList<VLLayout::TableColumn> tableColumns(const VLColoredRowTableView *table) const = 0;
    virtual VLFilterBrowserController *filterBrowserController() const = 0;
    virtual void reloadListTableView() = 0;
    // Selects the sidebar's row, showing its list.
    virtual void selectListRow(int row) = 0;
};
