#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "model/VLLayout.h"

class VLColoredRowTableView;

// What the Options panel asks of the window it serves: its layouts, the columns of its item
// tables, their font size and row height.
class VLOptionsOwner
{
public:
    // Posted with the layout (a VLLayout) just before a chosen or switched-to layout is applied.
    static const QString layoutChangedNotification;
    // A library keeps at most this many layouts.
    static constexpr int layoutLimit = 12;

    virtual ~VLOptionsOwner() = default;

    // The layout applied last; none when the window opens.
    virtual const std::optional<VLLayout> &currentLayout() const = 0;
    // Appends a layout of what the tables show now and saves the layouts.
    virtual void addLayout() = 0;
    // Removes the layout at the index and saves; an index outside the layouts changes nothing.
    virtual void removeLayoutWithTag(int tag) = 0;
    // Makes the layout at the index current and applies it.
    virtual void setLayoutWithTag(int tag) = 0;

    // The main item table, and the columns a table shows, in order, with their widths.
    virtual VLColoredRowTableView *itemsTableView() const = 0;
    virtual QList<VLLayout::TableColumn> tableColumns(const VLColoredRowTableView *table) const = 0;
    // Shows (on) or hides the column of the kind's column key at the index in both item tables.
    virtual void clickColumnMatrix(int tag, bool on) = 0;
    virtual void selectAllCheckboxes() = 0;
    virtual void selectNoCheckboxes() = 0;

    virtual void updateFontSize(double fontSize, bool save) = 0;
    virtual void updateRowHeight(double rowHeight, bool save) = 0;
};
