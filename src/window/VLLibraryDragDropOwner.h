#pragma once

#include <QStringList>

class VLQuickSearch;
class VLSheetHost;
class VLSmartList;

// What the library window's drags and drops ask of the window beyond its narrow face: the lists and
// the shown order they change, and the sheets a dragged-in code opens.
class VLLibraryDragDropOwner
{
public:
    virtual ~VLLibraryDragDropOwner() = default;

    virtual const VLQuickSearch &quickSearch() const = 0;
    // The oids the browse view shows.
    virtual const QStringList &subItemOids() const = 0;
    // The list view shows its list's items in this new order.
    virtual void takeInListOrder(const QStringList &oids) = 0;
    // The item tables and the statistics line show the items afresh after a drop added some.
    virtual void refresh() = 0;
    virtual void updateItemStatistics() = 0;

    virtual void reloadListTableView() = 0;
    // Selects the sidebar's row, showing its list.
    virtual void selectListRow(int row) = 0;
    // Writes the smart list as a saved search into the folder; answers the path written.
    virtual QString filenameOfSavedSmartFolderFromSmartList(
        const VLSmartList *smartList, const QString &folder) const = 0;

    virtual VLSheetHost &sheets() const = 0;
    virtual void addItem() = 0;
    virtual void addMultipleItems() = 0;
};
