#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

class QObject;
class QWidget;
class VLColoredRowTableView;
class VLDocument;
class VLGradientColorProvider;
class VLItem;
class VLItemTableModel;
class VLList;
class VLTableView;

// The narrow face of the library window that its controllers (the filter browser, the tag cloud,
// the list sidebar, the Options panel, the sidebar's tool tips, the browser's key handling) work
// through, instead of the whole window.
class VLLibraryWindowContext
{
public:
    virtual ~VLLibraryWindowContext() = default;

    // --- What the window shows -----------------------------------------------------------------
    virtual VLDocument &document() const = 0;
    // The sidebar's selected row (0 the library, r the list at r - 1); -1 without one.
    virtual int selectedListRow() const = 0;
    // The list the list view shows: the library's main list for row 0 or no selection.
    virtual VLList *selectedList() const = 0;
    // The items the browse view filters: the search hits while searching, else the sidebar's list.
    virtual const QStringList &baseOids() const = 0;
    // The oids the browse view shows.
    virtual void setSubItemOids(const QStringList &oids) = 0;
    // The items of the current item table's selected rows.
    virtual QList<VLItem *> selectedItems() const = 0;
    // Shows the items afresh after they changed.
    virtual void reloadAfterItemsChanged() = 0;
    // The list view's and the browse view's item tables, and the model behind either.
    virtual VLColoredRowTableView *itemsTableView() const = 0;
    virtual VLColoredRowTableView *filteredItemsTableView() const = 0;
    virtual VLItemTableModel *modelOfTable(const VLTableView *table) const = 0;
    virtual bool isFilterViewShown() const = 0;
    virtual bool isListViewShown() const = 0;
    // The item table of the shown view mode.
    virtual VLColoredRowTableView *currentItemsTableView() const = 0;
    // The oids the current item table shows, row by row.
    virtual const QStringList &displayedOids() const = 0;
    // The colours the window's tables and sidebar are drawn in.
    virtual VLGradientColorProvider *gradientColors() = 0;

    // --- The sidebar's lists --------------------------------------------------------------------
    // Renames the list at the index of the document's lists.
    virtual void updateListAtIndex(int index, const QString &name) = 0;
    // Opens the editor of the sidebar's selected smart list.
    virtual void editSmartList() = 0;

    // --- Keys the views leave to the window --------------------------------------------------------
    virtual void arrowFromView(QWidget *view, Qt::Key arrow) = 0;
    virtual void moveInDirection(const QString &direction, QWidget *view) = 0;
    virtual void tabFromView(QWidget *view) = 0;
    virtual void processTypeAheadString(const QString &typed, QObject *view) = 0;
};
