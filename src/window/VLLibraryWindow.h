#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/VLMenuTag.h"
#include "app/VLShellLibraryWindow.h"
#include "app/VLWorkspace.h"
#include "document/VLDocumentWindow.h"
#include "model/VLLayout.h"
#include "widgets/VLColoredRowTableViewDataSource.h"
#include "widgets/VLListCellDocument.h"
#include "window/VLItemCommandsOwner.h"
#include "window/VLItemSorter.h"
#include "window/VLLibraryCommandsOwner.h"
#include "window/VLLibraryDragDropOwner.h"
#include "window/VLLibraryKeysOwner.h"
#include "window/VLLibraryToolbarOwner.h"
#include "window/VLLibraryWindowContext.h"
#include "window/VLOptionsOwner.h"
#include "window/VLQuickSearch.h"

class QAction;
class QButtonGroup;
class QFileDialog;
class QLabel;
class QMessageBox;
class QMimeData;
class QPrinter;
class QSplitter;
class QTimer;
class QToolBar;
class QWidget;
class VLColoredRowTableView;
class VLDetailPaneHost;
class VLDocumentDetailController;
class VLCustomizeToolbarDialog;
class VLFilterBrowserController;
class VLGradientTableView;
class VLItem;
class VLItemCommands;
class VLItemTableModel;
class VLLibraryCommands;
class VLLibraryDragDrop;
class VLLibraryKeys;
class VLLibraryToolbar;
class VLList;
class VLListTableViewController;
class VLOptionsController;
class VLPrintView;
class VLListToolTipTracker;
class VLSearchField;
class VLSheetHost;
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
class VLLibraryWindow : public VLShellLibraryWindow,
                        public VLColoredRowTableViewDataSource,
                        public VLListCellDocument,
                        public VLDocumentWindow,
                        public VLLibraryWindowContext,
                        public VLLibraryKeysOwner,
                        public VLLibraryDragDropOwner,
                        public VLItemCommandsOwner,
                        public VLLibraryCommandsOwner,
                        public VLOptionsOwner
{
    Q_OBJECT

public:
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

    VLDocument &document() const override { return VLShellLibraryWindow::document(); }

    // --- Outlets ----------------------------------------------------------------------------------
    VLColoredRowTableView *itemsTableView() const override { return m_itemsTableView; }
    VLColoredRowTableView *filteredItemsTableView() const override { return m_filteredItemsTableView; }
    VLGradientTableView *itemListsTableView() const override { return m_itemListsTableView; }
    QSplitter *verticalSplitView() const { return m_verticalSplitView; }
    QWidget *verticalSplitSubViewLeft() const { return m_verticalSplitSubViewLeft; }
    QSplitter *horizontalSplitView() const { return m_horizontalSplitView; }
    QWidget *viewModeSegmentedControl() const { return m_viewModeSegmentedControl; }
    VLTabView *tabView() const { return m_tabView; }
    VLTabView *browseTabView() const { return m_browseTabView; }
    QToolBar *toolbar() const { return m_toolbar; }
    VLSearchField *searchField() const { return m_searchField; }
    VLFilterBrowserController *filterBrowserController() const override { return m_filterBrowser.get(); }
    QLabel *statisticsTextField() const { return m_statisticsTextField; }
    VLListTableViewController *listTableViewController() const override { return m_listTableViewController; }
    VLItemTableModel *modelOfTable(const VLTableView *table) const override;

    // --- Shown items --------------------------------------------------------------------------------
    // The item table of the shown view mode.
    VLColoredRowTableView *currentItemsTableView() const override;
    bool isListViewShown() const override;
    // The oids the current item table shows, row by row.
    const QStringList &displayedOids() const override;
    // The oids the browse view shows; set by the filter browser and the tag cloud.
    const QStringList &subItemOids() const override { return m_subItemOids; }
    void setSubItemOids(const QStringList &oids) override;
    // The sidebar's selected row; -1 without one.
    int selectedListRow() const override;
    // The list the list view shows: the library's main list for row 0 or no selection.
    VLList *selectedList() const override;
    // The main item table shows again what the sidebar's selection names.
    void reloadItemsTable();

    // --- View modes and the quick search -------------------------------------------------------------
    // The shown view mode.
    ViewMode viewMode() const;
    bool isFilterViewShown() const override { return viewMode() == FilterViewMode; }
    // Checks the mode's segment of the view-mode control and switches to that mode.
    void toggleViewToSegment(int segment);
    // Switches to the mode; the shown mode, or none of the three, changes nothing.
    void toggleView(int mode);
    // Searches the typed text in the sidebar's selected list and shows the hits in the list view.
    void controlTextDidChange(const QString &text);
    // Ends the search and empties the search field; the callers reload what they show.
    void clearSearch();
    const VLQuickSearch &quickSearch() const override { return m_quickSearch; }
    const VLItemSorter &itemSorter() const { return *m_sorter; }

    // --- Display settings and geometry --------------------------------------------------------------
    double minimumLeftFrameWidth() const override;
    double maximumLeftFrameWidth() const override;
    double minimumTopFrameHeight() const override;
    double maximumTopFrameHeight() const override;
    // Places the divider at the width within the limits and keeps that width in the settings
    // (written with the next write).
    void setVerticalSplitViewWidth(double width) override;
    void updateFontSize(double fontSize, bool save) override;
    void updateRowHeight(double rowHeight, bool save) override;
    // The main item table's columns, left to right as shown.
    QList<VLLayout::TableColumn> tableColumns(const VLColoredRowTableView *table) const override;
    // Makes a column of the kind (header, cell, limits, font) and appends it at the table's right end.
    void addItemTableColumn(VLColoredRowTableView *table, const QString &identifier, double width);

    // Shows the library's item in the list view, selected and near the top; an oid the library
    // does not hold changes nothing.
    void selectItemWithOid(const QString &oid) override;

    // --- Sorting --------------------------------------------------------------------------------------
    const QList<VLSortKey> &currentSortedColumnDictArray() const override { return m_sortKeys; }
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
    void updateListAtIndex(int index, const QString &name) override;
    void reloadListTableView() override;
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
    void editSmartList() override;
    // The open editor; none when no sheet is up.
    VLSmartListController *smartListController() const;

    // --- What the tables ask -----------------------------------------------------------------------
    std::optional<bool> selectionAllowsShowInLists() override;
    QList<VLListMenuEntry> listsThatSelectedItemIsIn() override;
    VLGradientColorProvider *vlDocument() override { return this; }
    VLGradientColorProvider *gradientColors() override { return this; }
    std::optional<VLGradientColors> itemListsTableViewGradientColorDictionary() override;

    // --- Keyboard navigation and type-ahead -------------------------------------------------------
    // Ctrl with an arrow: Right and Left widen and narrow the sidebar, Down and Up lengthen and
    // shorten the browse pane (only outside the list view), by ten points within their limits.
    // The view is not used.
    void arrowFromView(QWidget *view, Qt::Key arrow) override;
    // Left and Right between the panes: "right" from the sidebar to the item side of the shown
    // mode, "left" from the item side back to the sidebar.
    void moveInDirection(const QString &direction, QWidget *view) override;
    // Tab between the browse pane (filter browser or tag chooser) and the filtered item table.
    void tabFromView(QWidget *view) override;
    // The text of a cell that typing is matched against: the kind's type-ahead rule for the
    // column, else the item's value under the column's identifier.
    QString typeAheadObjectValue(const QString &columnIdentifier, int row) const;
    // Selects the first row of the sidebar, the current item table (sorted only) or the filter
    // browser's selected column that sorts at or after the typed text.
    void processTypeAheadString(const QString &typed, QObject *view) override;
    // The browse pane's side of the horizontal split view.
    QWidget *horizontalSplitSubViewTop() const { return m_horizontalSplitSubViewTop; }
    // The tag view's chooser of tag types, which Left, Right and Tab move the focus to and from.
    QWidget *tagTypeChooser() const;

    // What the tables send: passed on to the operations above.
    void arrowFromView(VLTableView *tableView, Qt::Key arrow) override;
    void moveInDirection(const QString &direction, VLTableView *tableView) override;
    void tabFromView(VLTableView *tableView) override;
    void processTypeAheadString(const QString &typed, VLTableView *tableView) override;
    // Return in the current item table edits its selected item.
    void editSelectedRowInTableView(VLTableView *tableView) override;

    // --- Drag and drop -----------------------------------------------------------------------------
    // A drag from one of the window's tables is under way.
    bool isDragging() const;
    // The window's frame when an item drag began, and the frame it takes while the pointer is
    // outside its content: the same centre, half the width and half the height.
    QRect storedRect() const;
    QRect storedRectSmall() const;
    static QRect shrunkenFrame(const QRect &frame);
    // Where the pointer is on the screen; the cursor's position unless set (tests set it).
    using PointerPosition = std::function<QPoint()>;
    void setPointerPosition(PointerPosition position);
    // The window effect of an item drag: a 0.05-second check of the pointer that shrinks and fades
    // the window while the pointer is outside its content and restores it inside; the end of the
    // drag restores it for good.
    void startDragging();
    void checkDrag();
    void stopDragging() override;
    bool isDragTimerActive() const;
    // The folder of the saved-search file a smart-list drag offers; empty outside such a drag.
    QString draggedSavedSearchFolder() const;

    // What the item tables and the sidebar ask and tell about drags.
    std::optional<QMimeData *> writeRowsWithIndexes(VLTableView *tableView, const QList<int> &rows) override;
    void draggingSessionWillBegin(VLTableView *tableView) override;
    void draggingSessionEnded(VLTableView *tableView, Qt::DropAction action) override;
    Qt::DropAction validateDrop(
        VLTableView *tableView, const QMimeData &data, int &row, VLTableDropOperation &operation) override;
    bool acceptDrop(VLTableView *tableView, const QMimeData &data, int row, VLTableDropOperation operation) override;
    // --- Sheets and item commands -------------------------------------------------------------------
    // The sheets of the neighbouring subsystems that this window has opened.
    VLSheetHost &sheets() const override { return *m_sheets; }
    // Where files are revealed and links opened; the desktop's unless a test sets another.
    VLWorkspace &workspace() const override { return *m_workspace; }
    void setWorkspace(std::unique_ptr<VLWorkspace> workspace);
    // The folder that "save as smart folder" writes into; the user's desktop unless set.
    QString desktopFolder() const;
    void setDesktopFolder(const QString &folder) { m_desktopFolder = folder; }

    // The selected items of the current item table, in ascending row order.
    QList<VLItem *> selectedItems() const override;
    void addItem() override;
    // One selected item opens the item editor on it, several the kind's multiple-edit sheet.
    void editItem() override;
    // With the sidebar key: the smart-list editor on its selected smart list; else editItem().
    void getInfo();
    // Copies each selected item directly below it; the copies are not selected.
    void duplicateItems() override;
    void lockItems() override { setItemsToBeLocked(true); }
    void unlockItems() override { setItemsToBeLocked(false); }
    void setItemsToBeLocked(bool locked);
    // Sets the selected items' rating to the number 0 to 5 held; anything else changes nothing.
    void setRatingOfItems(const QVariant &rating);
    void setRatingOfItems(int rating) override { setRatingOfItems(QVariant(rating)); }
    void copySelectedItemsURLToPasteboard() override;
    // Only web pages (http and https) are handed to the desktop: a stored link is data from outside.
    static bool isOpenableLink(const QUrl &url);
    // Opens the selected items' web links at once; warns when there were links but none opened.
    void openSelectedRowsInBrowser() override;
    void removeItem();
    void addMultipleItems() override;
    void playGame();
    // The Edit menu's Delete: the sidebar's selected list, or the current item table's items.
    void deleteSelection();
    // The item rows' half of removeSelectedRowsInTableView(); the question, when one is asked, is
    // open until answered.
    void removeSelectedItemRowsInTableView(VLTableView *tableView, bool force);
    // The open removal question; none once it is answered.
    QMessageBox *removeItemQuestion() const;
    void removeSelectedItemsInTableView(VLTableView *tableView, bool force);
    void completeSingleItemEditSheet() override;
    void completeAddMultipleItemsSheet() override;
    void refresh() override;
    void doneAddingVideoScannedItem() override;
    // The displayed oid after or before the given one; empty at the ends and for an oid not shown.
    QString nextOid(const QString &oid) const;
    QString previousOid(const QString &oid) const;
    // The context menu's items follow the menu bar's rules, sheets included.
    std::optional<bool> selectionAllowsGetInfo() override;
    std::optional<bool> validateItemMenuCommand(VLItemMenuCommand command) override;
    bool selectionAllowsSaveAsSmartList() const;
    // The link of the current item table's selected row, with the associate tag; nothing without.
    std::optional<QUrl> urlOfSelectedItem() override;

    // --- Menu validation ------------------------------------------------------------------------------
    // Whether the main-menu item of the tag is enabled; nothing for a tag this window leaves to the
    // shell. A command whose sheet is not registered is off whatever its rule says.
    std::optional<bool> validateMenuItem(int tag) const;
    // Connects the window's menu-bar items to its commands, and keeps their enabled states current.
    void connectMenuCommands();
    // Applies validateMenuItem() to every menu-bar item the window acts on.
    void updateMenuItemStates();
    // Connects the tag's menu-bar item to the command; its enabled state follows validateMenuItem()
    // from then on (enabled for a tag the table leaves to the shell, its sheet permitting).
    void addMenuCommand(VLMenuTag tag, std::function<void()> command);
    bool isMenuCommandEnabled(VLMenuTag tag) const;
    // Enables or dims the tag's menu-bar item, with the reason in its tool tip where a dimmed item
    // lacks hardware.
    void updateMenuCommandState(VLMenuTag tag, QAction *action) const;
    // The sheet the tag's command opens in the window's present state; empty for none.
    QString sheetNeededForTag(VLMenuTag tag) const;

    // --- Desktop commands -------------------------------------------------------------------------------
    // Writes the sidebar's selected smart list as a saved search into the desktop folder; nothing
    // for the library row, a plain list or no selection. Answers the path written.
    QString saveSmartListAsSmartFolder();
    QString filenameOfSavedSmartFolderFromSmartList(const VLSmartList *smartList, const QString &folder) const override;
    // Shows the library's package in the file manager.
    void showInFinder();
    void selectBluetoothDevice();
    // --- Library commands: maintenance, import, export, printing ----------------------------------
    // Collect into a new list, which is selected: the library's items that no list holds (a smart
    // list's members count as listed), and those that share a code with another item. The list is
    // made even when it is empty.
    void findUnlisted();
    void findDuplicates();
    // The oids the print command last chose (the selected rows or every shown item).
    const QStringList &printableOids() const;
    // Chooses what to print for a sender: a menu item's tag (the main menu's and the context menu's
    // print items have one), 0 for a toolbar item or none.
    void choosePrintableOids(int senderTag);
    // The list name a list print's header shows for the window's state.
    QString printHeaderListName() const;
    // The column descriptions a list print hands its view: the layout's columns, or the main item
    // table's without one.
    QVariantList printColumnDescriptions(const VLLayout *layout) const;

    // The maintenance sheets, for the selected items of the shown table in row order: each opening
    // makes a new sheet. The backfill sheet's chosen attributes are kept even when it is cancelled.
    void clearAttributes() override;
    void backfillItems() override;
    // The import chooser, then the command it names; and the five sources' sheets.
    void importItems();
    void importItemsFromFile();
    void importItemsFromLM();
    void importItemsFromPD();
    void importItemsFromBK();
    void importItemsFromV1();
    // After a source's sheet has imported: the lists, tables, browser and statistics show it.
    void completeImportSheet();
    // The export chooser, then the command it names; and one command per format, each asking for
    // the file in a save panel and warning, with the file's name and the reason, when it cannot be
    // written.
    void exportItems();
    void exportItemsToFile();
    void exportItemsToXML();
    void exportItemsToHTML();
    void exportItemsToHTMLiPhone();
    void exportCoverImages();
    void exportItemsToBibtex();
    void exportItemsToMLA();
    void exportToIPod();
    // Whether a chooser's command name is one of the window's own commands this library offers;
    // only those run.
    bool answersChooserCommand(const QString &name) const;
    bool performChooserCommand(const QString &name);
    QFileDialog *savePanel() const;
    QMessageBox *exportWarning() const;
    // The print sheet for the items the sender picks (see choosePrintableOids), then its view.
    void printItems(int senderTag) override;
    void completePrintItemsSheet();
    // Prints the view on the library's printer, after the print panel when asked.
    void printShowingPrintPanel(bool showPanel, std::unique_ptr<VLPrintView> view);
    // "Page Setup…": the library's page settings.
    void runPageLayout();
    // The library's printer and page settings.
    QPrinter &printer();
    // Whether the print commands show the print panel first (they do unless told otherwise).
    void setShowsPrintPanel(bool shows);

    // --- Toolbar ------------------------------------------------------------------------------------
    VLLibraryToolbar *libraryToolbar() const { return m_libraryToolbar; }
    // Whether the window has the item's command; the detail pane's and the Options panel's items
    // only once the window has those.
    bool answersToolbarItem(const QString &identifier) const;
    bool validateToolbarItem(const QString &identifier) const;
    void performToolbarItem(const QString &identifier);
    // "Hide Toolbar" and "Customize Toolbar…".
    void toggleToolbarShown();
    void runToolbarCustomization();
    VLCustomizeToolbarDialog *customizeToolbarDialog() const;

    // --- Detail pane, layouts, columns and the Options panel ------------------------------------------
    // The toolbar shows its Detail and Options items only for a window that answers them.
    bool answersDetailAndOptions() const { return true; }
    void toggleDetailView() { toggleDetailPanel(); }
    void showOptions() { toggleOptionsPanel(); }

    VLDocumentDetailController *detailController() const { return m_detailController; }
    // The container at the right edge that holds the detail view.
    QWidget *rightDetailContainerView() const;
    // The container's right edge against the window's: 0 open, minus its width closed.
    int rightDetailEdgeConstant() const;
    bool isDetailPanelOpen() const { return m_isDetailPanelOpen; }
    void openDetailPanel() { setDetailPanelToOpen(true); }
    void closeDetailPanel() { setDetailPanelToOpen(false); }
    // The menu command "Toggle Detail" and the toolbar's Detail item.
    void toggleDetailPanel() { setDetailPanelToOpen(!m_isDetailPanelOpen); }
    // Shows or hides the pane and stores the state in the display settings, written at once.
    void setDetailPanelToOpen(bool open);

    // The layout applied last by setLayoutWithTag() or switchLayout(); none when the window opens.
    const std::optional<VLLayout> &currentLayout() const override { return m_currentLayout; }
    // Appends a layout of what the tables show now, named "<layout>", and saves the layouts.
    void addLayout() override;
    // Removes the layout at the index and saves; an index outside the layouts changes nothing.
    void removeLayoutWithTag(int tag) override;
    // Makes the layout at the index current, posts layoutChangedNotification, applies it and
    // clears the sort keys; an index outside the layouts changes nothing.
    void setLayoutWithTag(int tag) override;
    // The menu command "Switch Layout": the layout after the current one, or the first.
    void switchLayout();
    bool canSwitchLayout() const;
    // Applies the layout's font size, row height and columns to both item tables as stored and
    // writes the display settings.
    void handleLayout(const VLLayout &layout);

    // Shows (on) or hides the column of the kind's column key at the index in both item tables.
    void clickColumnMatrix(int tag, bool on) override;
    // Shows every column of the kind not shown yet, at the right, in the order of the column keys.
    void selectAllCheckboxes() override;
    // Hides every column of the kind.
    void selectNoCheckboxes() override;

    // The Options panel; none until it is first opened.
    VLOptionsController *optionsController() const;
    // The menu command "Toggle Options Panel" and the toolbar's Options item.
    void toggleOptionsPanel();

    // --- Tag cloud ----------------------------------------------------------------------------------
    VLTagController *tagController() const { return m_tagController.get(); }
    // The items the browse view filters: the search hits while searching, else the sidebar's list.
    const QStringList &baseOids() const override;

    // --- Sort animation ---------------------------------------------------------------------------
    // The slide of an item table's rows after a sort; none for any other table.
    VLSortAnimation *sortAnimation(const VLTableView *table) const;

    // --- List tool tips -----------------------------------------------------------------------------
    VLListToolTipTracker *listToolTipTracker() const { return m_listToolTips; }

    // --- Quick search texts made ahead ---------------------------------------------------------------
    // The quick search's texts of the shown list are made from the event loop, a slice at a time,
    // after the window is shown and again after items change. A slice makes texts for about this
    // many milliseconds, or this many items when set above zero; a negative count leaves the texts
    // to the first letter typed (tests then drive the slices themselves). After a change the slices
    // wait until the items have been left alone for the settling time, so that a run of changes
    // (items saved or scanned one after another) does not make the texts again after each one.
    static constexpr int quickSearchSliceMilliseconds = 4;
    static constexpr int quickSearchSettlingMilliseconds = 400;
    static void setQuickSearchItemsPerSlice(int items);
    static void setQuickSearchSettlingMilliseconds(int milliseconds);
    // Makes one slice; true while texts are still to be made.
    bool makeQuickSearchTextSlice();
    // Whether the window's work after opening is done: the texts, the sorter's numbering, and the
    // library's index of role records, which the first item entered would otherwise make.
    bool hasDoneIdleWork() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void buildWidgets();
    void setUpContent();
    void completeSetUp();
    void applyFrame();
    void storeFrame();
    void buildColumns(const QVariantList &columns);
    // Selects the table's rows again, with the current row, after its columns were rebuilt.
    static void reselectRows(VLColoredRowTableView *table, const QList<int> &rows, int currentRow);
    void configureItemTable(VLColoredRowTableView *table);
    void listSelectionDidChange();
    void itemSelectionDidChange(VLColoredRowTableView *table);
    void columnDidMove(VLColoredRowTableView *table, int oldVisual, int newVisual);
    void columnDidResize(VLColoredRowTableView *table, int logical, int newSize);
    void storeColumns();
    void splitViewDidResizeSubviews() override;
    void updateItemStatistics() override;
    void clickItemTableHeader(VLColoredRowTableView *table, int column);
    void clickListTableHeader();
    void setIndicator(VLColoredRowTableView *table, const QString &sortKey, const QImage &image);
    void sortItemTable(VLColoredRowTableView *table);
    void removeSelectedList(VLList *list);
    void selectListRow(int row) override;
    void selectItemRowAndScroll(int row, int lastRow);
    QStringList &displayedOidsForWriting() override;
    std::vector<int> &displayedIndexesForWriting() override;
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
    // The item tables' selections are taken away and given back as they were.
    bool m_isKeepingSelection = false;
    QList<VLSortKey> m_sortKeys;
    qint64 m_listSortFlag = -1;
    QImage m_upSortImage;
    QImage m_downSortImage;

    // --- Keyboard navigation and type-ahead -------------------------------------------------------
    void setUpKeyboard();
    std::unique_ptr<VLLibraryKeys> m_keys;

    // --- Drag and drop -----------------------------------------------------------------------------
    void setUpDragAndDrop();
    void takeInListOrder(const QStringList &oids) override;
    std::unique_ptr<VLLibraryDragDrop> m_dragDrop;

    // --- Sheets and item commands -------------------------------------------------------------------
    void setUpCommands();
    void tearDownCommands();
    // Reloads the filter browser's two columns in place and recomputes the filtered items; nothing
    // unless a value column is chosen.
    void refreshFilterBrowser() override;
    void reselectFilterBrowserRows() override;
    // Reloads the sidebar and both item tables after items changed, keeping the current table's
    // selection, and updates the statistics line and the main caches (rebuilt, unless whoever
    // changed the items has already taken them in).
    enum class MainCaches { Rebuild, AlreadyTakenIn };
    void reloadAfterItemEdit(bool keepSelection, MainCaches caches = MainCaches::Rebuild);
    // The oids the table's selected rows show, in ascending row order.
    QStringList selectedOids(VLTableView *table) const override;
    QList<int> selectedRows(VLTableView *table) const;
    // The shown list's oids are read again after a change to the list behind them.
    void takeInListChange() override;
    void takeOutOids(const QSet<QString> &removed) override;
    void completeMultipleEditSheet() override;
    void selectItemRows(VLColoredRowTableView *table, const QList<int> &rows);
    bool isSmartListSelected() const;
    bool canGetInfo() const;
    bool currentTableHasSelection() const;

    std::unique_ptr<VLSheetHost> m_sheets;
    std::unique_ptr<VLWorkspace> m_workspace;
    QString m_desktopFolder;
    std::unique_ptr<VLItemCommands> m_itemCommands;
    QMap<VLMenuTag, QPointer<QAction>> m_menuCommands;
    bool m_commandsDetached = false;

    // --- Detail pane, layouts, columns and the Options panel ------------------------------------------
    void setUpDetailPane();
    void showSelectedItemInDetailPane(VLColoredRowTableView *table);
    void makeLayoutCurrent(const VLLayout &layout);
    void removeItemTableColumn(VLColoredRowTableView *table, const QString &identifier);
    void clearSortIndicators();

    VLDetailPaneHost *m_detailPaneHost = nullptr;
    VLDocumentDetailController *m_detailController = nullptr;
    bool m_isDetailPanelOpen = false;
    std::optional<VLLayout> m_currentLayout;
    QPointer<VLOptionsController> m_optionsController;

    // --- Library commands and toolbar ---------------------------------------------------------------
    void setUpLibraryCommands();
    void setUpLibraryToolbar();
    // The toolbar goes before the views its items ask about.
    void tearDownLibraryToolbar();
    void triggerMenuItem(VLMenuTag tag);
    void reloadAfterItemsChanged() override;

    std::unique_ptr<VLLibraryCommands> m_libraryCommands;
    VLLibraryToolbar *m_libraryToolbar = nullptr;
    std::unique_ptr<VLLibraryToolbarOwner> m_toolbarOwner;
    QPointer<VLCustomizeToolbarDialog> m_customizeToolbarDialog;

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

    // --- Quick search texts made ahead ---
    void setUpQuickSearchTexts();
    // Gives the pages an idle pass over every item freed back to the system, after this turn.
    void giveBackFreedPagesLater();
    void makeQuickSearchTextsLater();
    // The items a search with a new term looks at: the sidebar's list.
    QStringList quickSearchScope() const;
    QTimer *m_quickSearchTextTimer = nullptr;
    QTimer *m_quickSearchSettlingTimer = nullptr;
    // Files the library's role records ahead once the texts are made, a slice at a time (see
    // VLManagedObjectContext::prepareLookups()).
    QTimer *m_lookupTimer = nullptr;
    bool m_lookupsPrepared = false;
};
