#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "app/VLShellLibraryWindow.h"
#include "model/VLLayout.h"
#include "widgets/VLColoredRowTableViewDataSource.h"
#include "widgets/VLListCellDocument.h"
#include "window/VLItemSorter.h"
#include "window/VLQuickSearch.h"

class QButtonGroup;
class QLabel;
class QMessageBox;
class QSplitter;
class QToolBar;
class QWidget;
class VLColoredRowTableView;
class VLFilterBrowserController;
class VLGradientTableView;
class VLItemTableModel;
class VLList;
class VLListTableViewController;
class VLListToolTipTracker;
class VLSearchField;
class VLSmartList;
class VLSmartListController;
class VLSortAnimation;
class VLTabView;
class VLTableView;
class VLTagController;

// The window of one library: the list sidebar on the left, and on the right the list view's item
// table or the browse view (filter browser over the filtered item table), with the statistics line.
// It attaches to an open document, which works without it, and keeps the document's display
// settings ("display.plist") current once it has loaded: frame, split width, font size, row height
// and columns. It is the owner and watcher of both item tables; the sidebar has a controller of
// its own.
//
// The item tables show the oids of displayedOids(): in the list view the selected list's items (the
// library's when the library row or no row is selected), in the browse view the filtered items.
// Header clicks sort them by one or more keys, and a sort of a list in the list view becomes that
// list's stored order.
class VLLibraryWindow : public VLShellLibraryWindow, public VLColoredRowTableViewDataSource, public VLListCellDocument
{
    Q_OBJECT

public:
    // Posted with the document once the window's content is built.
    static const QString documentOpeningNotification;
    // The tab of the list view and of the browse view.
    static constexpr int listViewTab = 0;
    static constexpr int browseViewTab = 1;
    // The browse view's pages: the filter browser and the tag cloud.
    static constexpr int filterBrowseTab = 0;
    static constexpr int tagBrowseTab = 1;
    // The view modes, as the segments of the view-mode control number them.
    enum ViewMode { ListViewMode = 0, FilterViewMode = 1, TagViewMode = 2 };
    // The left pane's margin on either side of the view-mode control.
    static constexpr int viewModeControlMargin = 10;

    VLLibraryWindow(VLDocument &document, VLDocumentController &documents, AppController &application);
    ~VLLibraryWindow() override;

    // --- Outlets ----------------------------------------------------------------------------------
    VLColoredRowTableView *itemsTableView() const { return m_itemsTableView; }
    VLColoredRowTableView *filteredItemsTableView() const { return m_filteredItemsTableView; }
    VLGradientTableView *itemListsTableView() const { return m_itemListsTableView; }
    QSplitter *verticalSplitView() const { return m_verticalSplitView; }
    QWidget *verticalSplitSubViewLeft() const { return m_verticalSplitSubViewLeft; }
    QSplitter *horizontalSplitView() const { return m_horizontalSplitView; }
    QWidget *viewModeSegmentedControl() const { return m_viewModeSegmentedControl; }
    VLTabView *tabView() const { return m_tabView; }
    VLTabView *browseTabView() const { return m_browseTabView; }
    QToolBar *toolbar() const { return m_toolbar; }
    VLSearchField *searchField() const { return m_searchField; }
    VLFilterBrowserController *filterBrowserController() const { return m_filterBrowser.get(); }
    QLabel *statisticsTextField() const { return m_statisticsTextField; }
    VLListTableViewController *listTableViewController() const { return m_listTableViewController; }
    VLItemTableModel *modelOfTable(const VLTableView *table) const;

    // --- Shown items --------------------------------------------------------------------------------
    // The item table of the shown view mode.
    VLColoredRowTableView *currentItemsTableView() const;
    bool isListViewShown() const;
    // The oids the current item table shows, row by row.
    const QStringList &displayedOids() const;
    // The oids the browse view shows; set by the filter browser and the tag cloud.
    const QStringList &subItemOids() const { return m_subItemOids; }
    void setSubItemOids(const QStringList &oids);
    // The sidebar's selected row; -1 without one.
    int selectedListRow() const;
    // The list the list view shows: the library's main list for row 0 or no selection.
    VLList *selectedList() const;
    // The main item table shows again what the sidebar's selection names.
    void reloadItemsTable();

    // --- View modes and the quick search -------------------------------------------------------------
    // The shown view mode.
    ViewMode viewMode() const;
    // Checks the mode's segment of the view-mode control and switches to that mode.
    void toggleViewToSegment(int segment);
    // Switches to the mode; the shown mode, or none of the three, changes nothing.
    void toggleView(int mode);
    // Searches the typed text in the sidebar's selected list and shows the hits in the list view.
    void controlTextDidChange(const QString &text);
    // Ends the search and empties the search field; the callers reload what they show.
    void clearSearch();
    const VLQuickSearch &quickSearch() const { return m_quickSearch; }

    // --- Display settings and geometry --------------------------------------------------------------
    double minimumLeftFrameWidth() const;
    double maximumLeftFrameWidth() const;
    double minimumTopFrameHeight() const;
    double maximumTopFrameHeight() const;
    // Places the divider at the width within the limits and keeps that width in the settings
    // (written with the next write).
    void setVerticalSplitViewWidth(double width);
    void updateFontSize(double fontSize, bool save);
    void updateRowHeight(double rowHeight, bool save);
    // The main item table's columns, left to right as shown.
    QList<VLLayout::TableColumn> tableColumns(const VLColoredRowTableView *table) const;
    // Makes a column of the kind (header, cell, limits, font) and appends it at the table's right end.
    void addItemTableColumn(VLColoredRowTableView *table, const QString &identifier, double width);

    // Shows the library's item in the list view, selected and near the top; an oid the library
    // does not hold changes nothing.
    void selectItemWithOid(const QString &oid) override;

    // --- Sorting --------------------------------------------------------------------------------------
    const QList<VLSortKey> &currentSortedColumnDictArray() const { return m_sortKeys; }
    qint64 listSortFlag() const { return m_listSortFlag; }
    QImage upSortImage() const { return m_upSortImage; }
    QImage downSortImage() const { return m_downSortImage; }
    // A click on a column's header of a table (a sort), or on the sidebar's header (the list order).
    void tableViewDidClickTableColumn(VLTableView *table, int column);

    // --- Selections -------------------------------------------------------------------------------
    // The selected oids of an item table, or the selected lists of the sidebar (nothing for the
    // library row), as item positions and list objects.
    QList<QVariant> saveSelectionFromTable(VLTableView *table) const;
    void restoreSelection(const QList<QVariant> &selection, VLTableView *table, bool refresh);

    // --- Lists ------------------------------------------------------------------------------------
    void updateListAtIndex(int index, const QString &name);
    void reloadListTableView();
    void addList();
    // Asks before removing the sidebar's selected list; the question is open until answered.
    void removeSelectedRowsInTableView(VLTableView *tableView, bool force) override;
    QMessageBox *removeListQuestion() const;
    // The lists holding the one selected item of the current item table; nothing unless exactly one
    // row of a key table is selected.
    std::optional<QList<VLList *>> listsHoldingSelectedItem() const;
    // Shows the selected item in the list, or in the library for nothing.
    void locateItemInList(const QVariant &list) override;

    // Rebuilds the smart lists whose expiry day has passed.
    void updateExpiredSmartLists();
    // Open the smart-list editor as a sheet on this window: for a new list, and for the sidebar's
    // selected smart list (nothing for the library row, a plain list or no selection).
    void addSmartList();
    void editSmartList();
    // The open editor; none when no sheet is up.
    VLSmartListController *smartListController() const;

    // --- What the tables ask -----------------------------------------------------------------------
    std::optional<bool> selectionAllowsShowInLists() override;
    QList<VLListMenuEntry> listsThatSelectedItemIsIn() override;
    VLGradientColorProvider *vlDocument() override { return this; }
    std::optional<VLGradientColors> itemListsTableViewGradientColorDictionary() override;

    // --- Tag cloud ----------------------------------------------------------------------------------
    VLTagController *tagController() const { return m_tagController.get(); }
    // The items the browse view filters: the search hits while searching, else the sidebar's list.
    const QStringList &baseOids() const;

    // --- Sort animation ---------------------------------------------------------------------------
    // The slide of an item table's rows after a sort; none for any other table.
    VLSortAnimation *sortAnimation(const VLTableView *table) const;

    // --- List tool tips -----------------------------------------------------------------------------
    VLListToolTipTracker *listToolTipTracker() const { return m_listToolTips; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void buildWidgets();
    void setUpContent();
    void completeSetUp();
    void applyFrame();
    void storeFrame();
    void buildColumns();
    void configureItemTable(VLColoredRowTableView *table);
    void listSelectionDidChange();
    void itemSelectionDidChange(VLColoredRowTableView *table);
    void columnDidMove(VLColoredRowTableView *table, int oldVisual, int newVisual);
    void columnDidResize(VLColoredRowTableView *table, int logical, int newSize);
    void storeColumns();
    void splitViewDidResizeSubviews();
    void updateItemStatistics();
    void clickItemTableHeader(VLColoredRowTableView *table, int column);
    void clickListTableHeader();
    void setIndicator(VLColoredRowTableView *table, const QString &sortKey, const QImage &image);
    void sortItemTable(VLColoredRowTableView *table);
    void removeSelectedList(VLList *list);
    void selectListRow(int row);
    void selectItemRowAndScroll(int row, int lastRow);
    QStringList &displayedOidsForWriting();
    std::vector<int> &displayedIndexesForWriting();
    void buildToolbar();
    void openSmartList(VLSmartList *smartList);

    VLColoredRowTableView *m_itemsTableView = nullptr;
    VLColoredRowTableView *m_filteredItemsTableView = nullptr;
    VLGradientTableView *m_itemListsTableView = nullptr;
    QSplitter *m_verticalSplitView = nullptr;
    QWidget *m_verticalSplitSubViewLeft = nullptr;
    QSplitter *m_horizontalSplitView = nullptr;
    QWidget *m_horizontalSplitSubViewTop = nullptr;
    QWidget *m_viewModeSegmentedControl = nullptr;
    VLTabView *m_tabView = nullptr;
    VLTabView *m_browseTabView = nullptr;
    QButtonGroup *m_viewModeButtons = nullptr;
    QToolBar *m_toolbar = nullptr;
    VLSearchField *m_searchField = nullptr;
    std::unique_ptr<VLFilterBrowserController> m_filterBrowser;
    QLabel *m_statisticsTextField = nullptr;
    VLListTableViewController *m_listTableViewController = nullptr;
    VLItemTableModel *m_itemsModel = nullptr;
    VLItemTableModel *m_filteredItemsModel = nullptr;
    QPointer<QMessageBox> m_removeListQuestion;
    QPointer<VLSmartListController> m_smartListController;

    // The shown list's oids in the list view, and the browse view's items, each with the items'
    // dense indexes of the sort (empty until a sort makes them).
    QStringList m_listOids;
    QStringList m_subItemOids;
    std::vector<int> m_listIndexes;
    std::vector<int> m_subItemIndexes;
    VLQuickSearch m_quickSearch;
    std::vector<int> m_searchIndexes;
    std::unique_ptr<VLItemSorter> m_sorter;
    bool m_tableViewColumnOrdersAreInSync = false;
    bool m_tableViewColumnWidthsAreInSync = false;
    bool m_isBuildingColumns = false;
    QList<VLSortKey> m_sortKeys;
    qint64 m_listSortFlag = -1;
    QImage m_upSortImage;
    QImage m_downSortImage;

    // --- Tag cloud ---
    std::unique_ptr<VLTagController> m_tagController;

    // --- Sort animation ---
    void setUpSortAnimations();
    void animateSort(VLColoredRowTableView *table, const std::vector<int> &oldPositions);
    VLSortAnimation *m_itemsAnimation = nullptr;
    VLSortAnimation *m_filteredItemsAnimation = nullptr;

    // --- List tool tips ---
    void setUpListToolTips();
    VLListToolTipTracker *m_listToolTips = nullptr;
};
