#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

class VLGradientTableView;
class VLListTableViewController;
class VLQuickSearch;
class VLSheetHost;
class VLTableView;
class VLWorkspace;

// What the library window's item commands ask of the window beyond its narrow face: the sheets and
// the desktop they open, and the shown items they change.
class VLItemCommandsOwner
{
public:
    virtual ~VLItemCommandsOwner() = default;

    virtual VLSheetHost &sheets() const = 0;
    virtual VLWorkspace &workspace() const = 0;
    virtual const VLQuickSearch &quickSearch() const = 0;
    // The sidebar, whose key state decides what some commands act on, and its rows.
    virtual VLGradientTableView *itemListsTableView() const = 0;
    virtual VLListTableViewController *listTableViewController() const = 0;

    // The oids the browse view shows.
    virtual const QStringList &subItemOids() const = 0;
    // The oids the table's selected rows show, in ascending row order.
    virtual QStringList selectedOids(VLTableView *table) const = 0;
    // The shown oids and their sort's indexes, to change in place.
    virtual QStringList &displayedOidsForWriting() = 0;
    virtual std::vector<int> &displayedIndexesForWriting() = 0;
    // The shown list's oids are read again after a change to the list behind them.
    virtual void takeInListChange() = 0;
    // The removed items leave the search hits, the shown list and the browse view.
    virtual void takeOutOids(const QSet<QString> &removed) = 0;

    // The tables, the sidebar, the filter browser and the statistics show the items after a sheet
    // changed them.
    virtual void completeSingleItemEditSheet() = 0;
    virtual void completeMultipleEditSheet() = 0;
    virtual void completeAddMultipleItemsSheet() = 0;
    virtual void refreshFilterBrowser() = 0;
    virtual void reselectFilterBrowserRows() = 0;
    virtual void reloadListTableView() = 0;
    virtual void updateItemStatistics() = 0;

    // Removes the sidebar's selected list or the table's selected items, asking first unless forced.
    virtual void removeSelectedRowsInTableView(VLTableView *tableView, bool force) = 0;
};
