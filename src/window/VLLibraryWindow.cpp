/*
 * Shows one library: a sidebar of lists on the left and, on the right, either a plain item table
 * or a filter or tag browser above a second item table. Both item tables read arrays of oids kept
 * here: the shown list's own, the hits of the quick search, or the result of the browser. A new
 * sidebar row, search text or view mode first changes these arrays or the choice among them, then
 * reloads the models and the statistics line. Header clicks sort the shown array in place, and the
 * order goes back to the list only while that list is shown whole. Widgets must exist before the
 * content is loaded, and frame and widths are stored only once set-up has marked the window as
 * loaded.
 */
#include "window/VLLibraryWindow.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDateTime>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/VLMainMenu.h"
#include "document/VLDocument.h"
#include "document/VLDocumentColumns.h"
#include "document/VLDocumentListColors.h"
#include "document/VLDocumentSortKeys.h"
#include "document/VLDocumentStartState.h"
#include "foundation/DateCategory.h"
#include "foundation/StringCategory.h"
#include "foundation/VLFont.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "model/VLManagedObjectContext.h"
#include "model/VLSmartList.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLNotificationCenter.h"
#include "widgets/AlertCategory.h"
#include "widgets/VLBrowser.h"
#include "widgets/VLButtonMatrix.h"
#include "widgets/VLColoredRowTableHeaderView.h"
#include "widgets/VLColoredRowTableView.h"
#include "widgets/VLGradientTableView.h"
#include "widgets/VLNamedImages.h"
#include "widgets/VLSearchField.h"
#include "widgets/VLTabView.h"
#include "widgets/VLTableCellDelegate.h"
#include "widgets/VLTextFieldCell.h"
#include "window/VLFilterBrowserController.h"
#include "window/VLItemCommands.h"
#include "window/VLItemImageCell.h"
#include "window/VLItemTableModel.h"
#include "window/VLLibraryCommands.h"
#include "window/VLLibraryDragDrop.h"
#include "window/VLLibraryKeys.h"
#include "window/VLListSidebarCell.h"
#include "window/VLListSidebarRows.h"
#include "window/VLListTableViewController.h"
#include "window/VLSheetHost.h"
#include "window/VLSmartListController.h"
#include "window/VLTagController.h"

namespace {

// Items have no sort key for this column, so clicks on its header are ignored.
const QString coverColumn = QStringLiteral("cover");
constexpr int listRowHeight = 38;
constexpr int indicatorSide = 16;
constexpr int segmentWidth = 44;
constexpr int segmentHeight = 22;
constexpr int bottomBarHeight = 30;
constexpr int searchFieldWidth = 200;
// The browser starts with 180 parts and the table below it with twice that, 360, so the splitter
// opens at one third to two thirds.
constexpr int initialBrowserHeight = 180;
// Where a library window without a stored frame opens: each further window a step lower right.
constexpr int cascadeStep = 22;
// The steps start over after this many windows: with 3 others open the offset is 66 pixels, with
// 10 it is 0 again.
constexpr int cascadeSteps = 10;
// Used both for a window larger than the screen and for the largest part of the right side that
// the browser may take.
constexpr double screenShare = 0.9;
const QColor darkSidebarBackground = QColor::fromRgbF(0.196f, 0.196f, 0.196f);

// A string such as "nan" converts to a double without an error, so a successful conversion alone
// is not enough; an infinite or undefined width would spoil the splitter arithmetic.
bool isFiniteNumber(const QVariant &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    return value.isValid() && ok && std::isfinite(number);
}

// The list travels as a plain number, so the variant neither owns it nor keeps it alive.
QVariant listVariant(VLList *list)
{
    return QVariant::fromValue(reinterpret_cast<quintptr>(list));
}

// The pointer may outlive its list. Compare it with the document's present lists, as
// restoreSelection does, before reading anything through it.
VLList *listFromVariant(const QVariant &value)
{
    return reinterpret_cast<VLList *>(value.value<quintptr>());
}

} // namespace

// The order of the steps matters. buildWidgets makes the tables, the sidebar and the sorter;
// setUpContent loads the library into them; completeSetUp then applies the stored width and frame
// and marks the window as loaded, which lets later moves and resizes be stored.
VLLibraryWindow::VLLibraryWindow(VLDocument &document, VLDocumentController &documents, AppController &application)
    : VLShellLibraryWindow(document, documents, application, Content::None)
{
    setUpCommands();
    buildWidgets();
    setUpSortAnimations();
    setUpListToolTips();
    setUpContent();
    completeSetUp();
    setUpKeyboard();
    setUpDragAndDrop();
    setUpDetailPane();
    setUpLibraryCommands();
    setUpQuickSearchTexts();
    if (QAction *addSmartListItem = VLMainMenu::actionForTag(menuBar(), VLMenuTag::AddSmartList)) {
        addSmartListItem->setEnabled(true);
        connect(addSmartListItem, &QAction::triggered, this, &VLLibraryWindow::addSmartList);
    }
    connectMenuCommands();
}

VLLibraryWindow::~VLLibraryWindow()
{
    // The observers hold a bare pointer to this window, so they are removed before anything is
    // taken down. tearDownCommands may already have run when the document closed, so it has to
    // bear a second call.
    VLNotificationCenter::defaultCenter().removeObserver(this);
    tearDownCommands();
    tearDownLibraryToolbar();
    // The views go first, while the window they ask is still whole.
    delete takeCentralWidget();
}

// --- Building --------------------------------------------------------------------------------------------

void VLLibraryWindow::buildWidgets()
{
    // The sorter gets a function instead of the dictionary itself, so it can fetch the present
    // items again after itemsChanged. Without a context it gets an empty hash.
    m_sorter = std::make_unique<VLItemSorter>([this] {
        const VLManagedObjectContext *context = document().managedObjectContext();
        return context ? context->oidObjectDictionary().value(document().itemEntityName())
                       : QHash<QString, VLManagedObject *>();
    });
    // Qt::Horizontal puts the two panes side by side, which makes the dividing line vertical; the
    // name follows the line and not Qt's orientation. The splitter inside the tab view is the
    // reverse case.
    m_verticalSplitView = new QSplitter(Qt::Horizontal, this);
    m_verticalSplitView->setChildrenCollapsible(false);
    m_verticalSplitView->setHandleWidth(1);

    m_verticalSplitSubViewLeft = new QWidget(m_verticalSplitView);
    auto *leftLayout = new QVBoxLayout(m_verticalSplitSubViewLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    m_itemListsTableView = new VLGradientTableView(m_verticalSplitSubViewLeft);
    leftLayout->addWidget(m_itemListsTableView, 1);
    auto *bottomBar = new QWidget(m_verticalSplitSubViewLeft);
    bottomBar->setFixedHeight(bottomBarHeight);
    leftLayout->addWidget(bottomBar);

    m_viewModeSegmentedControl = new QWidget(bottomBar);
    auto *segments = new QHBoxLayout(m_viewModeSegmentedControl);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    auto *group = new QButtonGroup(m_viewModeSegmentedControl);
    m_viewModeButtons = group;
    const QStringList titles {VLLocalizedString(QStringLiteral("List")), VLLocalizedString(QStringLiteral("Filter")),
        VLLocalizedString(QStringLiteral("Tags"))};
    const QStringList tips {VLLocalizedString(QStringLiteral("List view")),
        VLLocalizedString(QStringLiteral("Filter view")), VLLocalizedString(QStringLiteral("Tag view"))};
    // The position of a segment doubles as its button id and is handed to toggleView as the view
    // mode. Titles, tips and the ViewMode values must therefore keep the same order. Segment 0
    // starts checked to match the list tab chosen further down.
    for (int segment = 0; segment < titles.size(); ++segment) {
        auto *button = new QToolButton(m_viewModeSegmentedControl);
        button->setText(titles.at(segment));
        button->setCheckable(true);
        button->setChecked(segment == 0);
        button->setFixedSize(segmentWidth, segmentHeight);
        // The text waits in a property until completeSetUp turns it into the real tool tip.
        button->setProperty("toolTipText", tips.at(segment));
        group->addButton(button, segment);
        segments->addWidget(button);
    }
    m_viewModeSegmentedControl->setFixedSize(segmentWidth * int(titles.size()), segmentHeight);
    m_viewModeSegmentedControl->move(viewModeControlMargin, (bottomBarHeight - segmentHeight) / 2);
    // idClicked comes only from a click and not from setChecked, so toggleView can check a button
    // itself without being called again.
    connect(group, &QButtonGroup::idClicked, this, [this](int mode) { toggleView(mode); });
    // The menu commands of the three view modes carry consecutive tags.
    for (int mode = ListViewMode; mode <= TagViewMode; ++mode) {
        if (QAction *command = VLMainMenu::actionForTag(menuBar(), int(VLMenuTag::ListView) + mode)) {
            command->setEnabled(true);
            connect(command, &QAction::triggered, this, [this, mode] { toggleViewToSegment(mode); });
        }
    }

    auto *right = new QWidget(m_verticalSplitView);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    m_tabView = new VLTabView(right);
    m_itemsTableView = new VLColoredRowTableView(m_tabView);
    m_horizontalSplitView = new QSplitter(Qt::Vertical, m_tabView);
    m_horizontalSplitSubViewTop = new QWidget(m_horizontalSplitView);
    auto *topLayout = new QVBoxLayout(m_horizontalSplitSubViewTop);
    topLayout->setContentsMargins(0, 0, 0, 0);
    m_browseTabView = new VLTabView(m_horizontalSplitSubViewTop);
    m_filterBrowser = std::make_unique<VLFilterBrowserController>(*this, m_browseTabView);
    m_browseTabView->addWidget(m_filterBrowser->view());
    m_tagController = std::make_unique<VLTagController>(*this, m_browseTabView);
    m_browseTabView->addWidget(m_tagController->view());
    topLayout->addWidget(m_browseTabView);
    m_horizontalSplitView->setChildrenCollapsible(false);
    m_horizontalSplitSubViewTop->setMinimumHeight(int(minimumTopFrameHeight()));
    m_filteredItemsTableView = new VLColoredRowTableView(m_horizontalSplitView);
    m_tabView->addWidget(m_itemsTableView);
    m_tabView->addWidget(m_horizontalSplitView);
    // These numbers are proportions until the splitter has its real height; Qt then spreads the
    // space in the same ratio.
    m_horizontalSplitView->setSizes({initialBrowserHeight, initialBrowserHeight * 2});
    m_tabView->setCurrentIndex(listViewTab);
    rightLayout->addWidget(m_tabView, 1);
    m_statisticsTextField = new QLabel(right);
    m_statisticsTextField->setAlignment(Qt::AlignCenter);
    m_statisticsTextField->setTextFormat(Qt::RichText);
    m_statisticsTextField->setFixedHeight(bottomBarHeight);
    // A long line is cut rather than widening the window.
    m_statisticsTextField->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_statisticsTextField->setFont(VLFont::systemFontOfSize(11));
    rightLayout->addWidget(m_statisticsTextField);

    m_verticalSplitView->addWidget(m_verticalSplitSubViewLeft);
    m_verticalSplitView->addWidget(right);
    m_verticalSplitView->setStretchFactor(0, 0);
    m_verticalSplitView->setStretchFactor(1, 1);
    // The limits are worked out from the geometry of the segmented control, so this has to come
    // after the control was given its size and position.
    m_verticalSplitSubViewLeft->setMinimumWidth(int(std::ceil(minimumLeftFrameWidth())));
    m_verticalSplitSubViewLeft->setMaximumWidth(int(std::floor(maximumLeftFrameWidth())));
    setCentralWidget(m_verticalSplitView);
    connect(m_verticalSplitView, &QSplitter::splitterMoved, this, [this] { splitViewDidResizeSubviews(); });
    connect(m_horizontalSplitView, &QSplitter::splitterMoved, this, [this] { splitViewDidResizeSubviews(); });

    // Each model gets a null array while its table is the hidden one, so only the visible table
    // shows rows. The price is that both models must be reloaded whenever the tab changes, as
    // toggleView does.
    m_itemsModel = new VLItemTableModel(document(), m_itemsTableView,
        [this]() -> const QStringList * { return isListViewShown() ? &displayedOids() : nullptr; });
    m_filteredItemsModel = new VLItemTableModel(document(), m_filteredItemsTableView,
        [this]() -> const QStringList * { return isListViewShown() ? nullptr : &m_subItemOids; });
    m_itemsTableView->setModel(m_itemsModel);
    m_filteredItemsTableView->setModel(m_filteredItemsModel);
    // configureItemTable connects to the selection model, which setModel replaces, so the models
    // have to be set first.
    configureItemTable(m_itemsTableView);
    configureItemTable(m_filteredItemsTableView);

    m_listTableViewController = new VLListTableViewController(*this, *this, this);
    VLGradientTableView *sidebar = m_itemListsTableView;
    // Row 0 of this model is the whole library, and row n is entry n - 1 of the document's lists.
    // The rest of the window converts between the two by adding or subtracting one.
    sidebar->setModel(m_listTableViewController);
    sidebar->setItemDelegateForColumn(0, new VLListSidebarCell(sidebar));
    new VLListSidebarRows(*sidebar, *m_listTableViewController, *this);
    sidebar->verticalHeader()->hide();
    sidebar->verticalHeader()->setMinimumSectionSize(1);
    sidebar->verticalHeader()->setDefaultSectionSize(listRowHeight);
    sidebar->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sidebar->horizontalHeader()->setStretchLastSection(true);
    sidebar->horizontalHeader()->setSectionsClickable(true);
    sidebar->horizontalHeader()->setHighlightSections(false);
    sidebar->setSelectionMode(QAbstractItemView::SingleSelection);
    sidebar->setSelectionBehavior(QAbstractItemView::SelectRows);
    sidebar->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    sidebar->setShowGrid(false);
    sidebar->setFrameShape(QFrame::NoFrame);
    sidebar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sidebar->setUsesGradientSelection(true);
    sidebar->setSelectionGradientIsContiguous(true);
    connect(sidebar->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int column) { tableViewDidClickTableColumn(m_itemListsTableView, column); });
    // This is the selection model that setModel created above; setting another model later would
    // leave the connection on the old one.
    connect(
        sidebar->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { listSelectionDidChange(); });
    // A null table tells columnDidResize that the resized header is the sidebar's.
    connect(sidebar->horizontalHeader(), &QHeaderView::sectionResized, this,
        [this](int logical, int, int newSize) { columnDidResize(nullptr, logical, newSize); });
    buildToolbar();
}

// Only the toolbar and its search field are made here. Typing and the field's own action both lead
// to controlTextDidChange, so the same text may be searched twice and the handler has to give the
// same result each time.
void VLLibraryWindow::buildToolbar()
{
    m_toolbar = new QToolBar(VLLocalizedString(QStringLiteral("Toolbar")), this);
    // The name under which the window's state keeps the toolbar's place.
    m_toolbar->setObjectName(QStringLiteral("Vell Toolbar"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setMovable(false);
    m_searchField = new VLSearchField(m_toolbar);
    m_searchField->setFont(VLFont::systemFontOfSize(11));
    m_searchField->setFixedWidth(searchFieldWidth);
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &text) { controlTextDidChange(text); });
    connect(m_searchField, &VLSearchField::searchFieldAction, this,
        [this](const QString &text) { controlTextDidChange(text); });
}

// Gives both item tables the same behaviour, so that columns can be mirrored between them by
// position and identifier. The table must already have its model.
void VLLibraryWindow::configureItemTable(VLColoredRowTableView *table)
{
    table->verticalHeader()->hide();
    table->verticalHeader()->setMinimumSectionSize(1);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row has the library's one row height and none is hidden.
    table->setUniformRowHeights(true);
    table->horizontalHeader()->setSectionsMovable(true);
    // A stretched last column would change its width with the window, and that width would then be
    // mirrored and stored as if the user had chosen it.
    table->horizontalHeader()->setStretchLastSection(false);
    // addItemTableColumn clamps stored widths to these same limits, 10 and 10000; change them
    // together.
    table->horizontalHeader()->setMinimumSectionSize(10);
    table->horizontalHeader()->setMaximumSectionSize(10000);
    // Qt's own sorting would reorder through the model. Here clickItemTableHeader keeps the sort
    // keys and sortItemTable reorders the oid array itself.
    table->setSortingEnabled(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(true);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setFocusPolicy(Qt::StrongFocus);
    table->setDataSource(this);
    QHeaderView *header = table->horizontalHeader();
    connect(header, &QHeaderView::sectionClicked, this,
        [this, table](int column) { tableViewDidClickTableColumn(table, column); });
    connect(header, &QHeaderView::sectionMoved, this,
        [this, table](int, int oldVisual, int newVisual) { columnDidMove(table, oldVisual, newVisual); });
    connect(header, &QHeaderView::sectionResized, this,
        [this, table](int logical, int, int newSize) { columnDidResize(table, logical, newSize); });
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this, table] { itemSelectionDidChange(table); });
}

void VLLibraryWindow::setUpContent()
{
    VLDocument &library = document();
    if (!library.mainList())
        library.loadInitialObjects();
    // The library row; what it shows is taken in below, once the caches exist.
    {
        // With signals on, selecting the row would run listSelectionDidChange, which refreshes
        // caches that are not built yet.
        const QSignalBlocker blocker(m_itemListsTableView->selectionModel());
        m_itemListsTableView->selectRow(0);
    }
    if (library.mainList())
        m_listOids = library.mainList()->itemOids();
    m_listIndexes.clear();

    // Done before the caches, so that these are built from smart lists that have already been
    // refilled.
    updateExpiredSmartLists();
    library.updateMainCachesForNewWindow();

    library.loadWindowDisplayDictionary();
    library.loadLayoutArray();
    // The cloud's values are read when the tag view is entered, which builds them afresh anyway.
    m_tagController->setUpTypes();
    updateItemStatistics();

    // The indicator of an ascending key points down, of a descending one up.
    m_downSortImage = VLNamedImages::image(QStringLiteral("sortAscending"), QSize(indicatorSide, indicatorSide));
    m_upSortImage = VLNamedImages::image(QStringLiteral("sortDescending"), QSize(indicatorSide, indicatorSide));

    // The stored columns and layouts have been loaded just above. Font and row height follow with
    // saving off, since they only repeat what the document already holds.
    buildColumns(library.columns());
    updateFontSize(library.fontSize(), false);
    updateRowHeight(library.rowHeight(), false);
    // From here on a move or resize by the user is copied to the other table and stored.
    m_tableViewColumnOrdersAreInSync = true;
    m_tableViewColumnWidthsAreInSync = true;

    // A library without layouts gets a first one made from the columns as they stand, so this must
    // come after buildColumns.
    if (library.layouts().isEmpty()) {
        library.setLayouts({VLLayout(VLLocalizedString(QStringLiteral("Layout")), library.fontSize(),
            library.rowHeight(), tableColumns(m_itemsTableView))});
        library.saveLayoutArray();
    }
    // The table was made before the library's oids were taken in.
    m_itemsModel->reload();
    if (!m_listOids.isEmpty())
        m_itemsTableView->selectRow(0);

    VLNotificationCenter::defaultCenter().post(VLDocument::documentOpeningNotification, QVariant::fromValue<QObject *>(&library));
    // The shown list and its quick search texts let go of its oids while items are added to it,
    // and take them again when it is updated: holding them would have it copy them all for each
    // item added.
    VLNotificationCenter::defaultCenter().addObserver(
        VLList::listWillAddItemsNotification, this, [this](const VLNotification &notification) {
            // Lists that are not shown are left alone, because this window holds no array of
            // theirs. Between this notification and the one for the update m_listOids may be
            // empty, so it must not be taken for the list's contents in that time.
            VLList *shown = selectedList();
            if (!shown || notification.object.toString() != shown->oid())
                return;
            const QStringList oids = shown->itemOids();
            // Qt string lists share their data until one of them is changed. An array that is no
            // longer shared costs the list no copy, so it can stay.
            if (m_listOids.isSharedWith(oids))
                m_listOids = QStringList();
            m_quickSearch.letGoOf(oids);
        });
    VLNotificationCenter::defaultCenter().addObserver(
        VLList::listUpdatedNotification, this, [this](const VLNotification &notification) {
            // The comparison skips the reload when the array is already right, for example after a
            // sort that has taken the new order itself. An array let go of above is empty and so
            // differs from any list with items. The sidebar is refreshed in either case, since
            // other lists may have changed.
            VLList *shown = selectedList();
            if (shown && notification.object.toString() == shown->oid() && shown->itemOids() != m_listOids)
                reloadItemsTable();
            m_listTableViewController->refreshRows();
        });
    connect(&library, &VLDocument::itemListsReloaded, this, [this] { reloadListTableView(); });
    connect(&library, &VLDocument::itemsChanged, this, [this] {
        // Both the sorter and the filter browser keep values derived from the items, and these are
        // out of date as soon as an item changes.
        m_sorter->itemsChanged();
        m_filterBrowser->forgetValueIndex();
    });
    // The document goes before the window, which is deleted later: from then on it hears and
    // shows nothing of it.
    connect(&library, &VLDocument::closing, this, [this] {
        tearDownCommands();
        VLNotificationCenter::defaultCenter().removeObserver(this);
        disconnect(&document(), nullptr, this, nullptr);
        hide();
    });
    connect(&library, &VLDocument::statisticsDisplayChanged, this, [this] { updateItemStatistics(); });
}

// Must run after setUpContent, which loads the stored width and frame. A missing or unusable width
// falls back to the narrowest sidebar plus 60 pixels.
void VLLibraryWindow::completeSetUp()
{
    VLDocument &library = document();
    // Set before the geometry is applied. The resize and move handlers also ask whether the window
    // is visible, so placing it before it is shown stores nothing.
    library.setHasLoadedWindow(true);
    const QVariant width = library.splitViewWidth();
    if (isFiniteNumber(width))
        setVerticalSplitViewWidth(width.toDouble());
    else
        m_verticalSplitView->setSizes({int(std::ceil(minimumLeftFrameWidth())) + 60, 800});
    applyFrame();
    // Comes after the width and frame, so that changes counted while the window was being built do
    // not make a freshly opened library look edited.
    library.clearChangeCount();

    const QList<QToolButton *> buttons = m_viewModeSegmentedControl->findChildren<QToolButton *>();
    for (QToolButton *button : buttons)
        button->setToolTip(button->property("toolTipText").toString());

    const VLDocumentListColors *colors = library.listColors();
    if (colors)
        m_itemListsTableView->setLightAppearanceBackgroundColor(colors->backgroundColor);
    m_itemListsTableView->setDarkAppearanceBackgroundColor(darkSidebarBackground);
    m_itemListsTableView->setDataSource(m_listTableViewController);
    m_filterBrowser->itemBrowser()->loadColumnZero();
    m_itemListsTableView->setFocus();
    m_itemListsTableView->scrollToTop();
}

// Replaces the columns of both item tables from stored entries holding an identifier and a width.
// While m_isBuildingColumns is set, the resizes this causes are neither mirrored nor stored, which
// would otherwise overwrite the stored columns with a half-built set.
void VLLibraryWindow::buildColumns(const QVariantList &columns)
{
    m_isBuildingColumns = true;
    // The selection goes and comes back as it was: the detail pane keeps its item meanwhile.
    m_isKeepingSelection = true;
    for (VLColoredRowTableView *table : {m_itemsTableView, m_filteredItemsTableView}) {
        // Taking every column away takes the selection with it; the rows stay, and so does what
        // the user chose among them.
        const QModelIndexList selected = table->selectionModel()->selectedRows();
        // Taken down as row numbers, because the model indexes become invalid once their columns
        // are gone.
        const int currentRow = table->currentIndex().row();
        QList<int> rows;
        for (const QModelIndex &index : selected)
            rows.append(index.row());
        modelOfTable(table)->removeAllColumns();
        for (const QVariant &entry : columns) {
            const QVariantMap column = entry.toMap();
            addItemTableColumn(
                table, column.value(VLLayout::identifierKey).toString(), column.value(VLLayout::widthKey).toDouble());
        }
        // The sort reads the last two header clicks, which named columns that are gone.
        table->setClickedColumn1(-1);
        table->setClickedColumn2(-1);
        reselectRows(table, rows, currentRow);
    }
    m_isBuildingColumns = false;
    m_isKeepingSelection = false;
    // Without columns no row can be selected again, and the pane has nothing to show.
    if (!currentItemsTableView()->selectionModel()->hasSelection())
        showSelectedItemInDetailPane(currentItemsTableView());
}

// Selects whole rows again after the columns were rebuilt. Without columns there is no valid index
// to select, so nothing happens and the caller deals with the empty selection.
void VLLibraryWindow::reselectRows(VLColoredRowTableView *table, const QList<int> &rows, int currentRow)
{
    QAbstractItemModel *model = table->model();
    if (model->columnCount() == 0)
        return;
    QItemSelection selection;
    for (int row : rows)
        selection.select(model->index(row, 0), model->index(row, model->columnCount() - 1));
    QItemSelectionModel *selectionModel = table->selectionModel();
    // NoUpdate moves only the keyboard position; the selection is set in one step below, so
    // listeners hear of it once and not row by row.
    if (currentRow >= 0)
        selectionModel->setCurrentIndex(model->index(currentRow, 0), QItemSelectionModel::NoUpdate);
    selectionModel->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Adds the column at the end and picks its delegate by the type of its values. An identifier the
// document does not describe still gets a column, with an empty title and the general delegate.
void VLLibraryWindow::addItemTableColumn(VLColoredRowTableView *table, const QString &identifier, double width)
{
    VLItemTableModel *model = modelOfTable(table);
    const VLDocumentColumns *columns = document().columnTables();
    const VLColumnDescription *description = columns ? columns->column(identifier) : nullptr;
    // The earlier value is put back at the end instead of false, because buildColumns calls this
    // in a loop and needs the flag to stay set between columns.
    const bool wasBuilding = m_isBuildingColumns;
    m_isBuildingColumns = true;
    model->appendColumn(
        {identifier, description ? description->title : QString(), VLFont::systemFontOfSize(document().fontSize())});
    const int column = int(model->columns().size()) - 1;
    QAbstractItemDelegate *cell = nullptr;
    if (description && description->type == VLValueType::Image)
        cell = new VLItemImageCell(table);
    else if (description && description->type == VLValueType::Text)
        cell = new VLTextFieldCell(table);
    else
        cell = new VLTableCellDelegate(table);
    // The view does not own its delegates and keeps them by column number even after the columns
    // are gone. Without this, each rebuild would leave the former delegates behind as children of
    // the table.
    if (QAbstractItemDelegate *old = table->itemDelegateForColumn(column))
        old->deleteLater();
    table->setItemDelegateForColumn(column, cell);
    table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Interactive);
    // A width of 4 becomes 10 and one of 120.6 becomes 121.
    table->setColumnWidth(column, int(std::lround(std::clamp(width, 10.0, 10000.0))));
    m_isBuildingColumns = wasBuilding;
}

// Returns null for the sidebar or any other table, so callers pass only one of the two item tables
// when they use the result unchecked.
VLItemTableModel *VLLibraryWindow::modelOfTable(const VLTableView *table) const
{
    if (table == m_itemsTableView)
        return m_itemsModel;
    if (table == m_filteredItemsTableView)
        return m_filteredItemsModel;
    return nullptr;
}

// Goes through the header from left to right, while the model keeps its columns in the order they
// were added. With columns A, B, C in the model and C dragged to the front, visual place 0 is
// logical column 2, and the result is C, A, B. Columns without an identifier are left out, since
// they could not be found again.
QList<VLLayout::TableColumn> VLLibraryWindow::tableColumns(const VLColoredRowTableView *table) const
{
    QList<VLLayout::TableColumn> result;
    const VLItemTableModel *model = modelOfTable(table);
    const QHeaderView *header = table->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || logical >= model->columns().size())
            continue;
        const QString &identifier = model->columns().at(logical).identifier;
        if (!identifier.isEmpty())
            result.append({identifier, double(header->sectionSize(logical))});
    }
    return result;
}

// --- Shown items ------------------------------------------------------------------------------------------

VLColoredRowTableView *VLLibraryWindow::currentItemsTableView() const
{
    return isListViewShown() ? m_itemsTableView : m_filteredItemsTableView;
}

// Counts as the list view while the tab view has not been made yet, so the early calls during
// building have an answer.
bool VLLibraryWindow::isListViewShown() const
{
    return !m_tabView || m_tabView->currentIndex() == listViewTab;
}

// The one place that decides which array is on screen. Row numbers of the current table are places
// in this array, so they lose their meaning once the mode, the search or the list changes.
const QStringList &VLLibraryWindow::displayedOids() const
{
    if (!isListViewShown())
        return m_subItemOids;
    return m_quickSearch.usingSearch() ? m_quickSearch.searchedItemOids() : m_listOids;
}

// Makes the same choice as displayedOids. Whoever changes the array has to reload the model
// afterwards, as the table is not told.
QStringList &VLLibraryWindow::displayedOidsForWriting()
{
    if (!isListViewShown())
        return m_subItemOids;
    return m_quickSearch.usingSearch() ? m_quickSearch.searchedItemOidsForWriting() : m_listOids;
}

// Companion of displayedOidsForWriting. Both must test the same conditions in the same order, or
// the sorter would be given indexes that belong to other oids.
std::vector<int> &VLLibraryWindow::displayedIndexesForWriting()
{
    if (!isListViewShown())
        return m_subItemIndexes;
    return m_quickSearch.usingSearch() ? m_searchIndexes : m_listIndexes;
}

// Takes in what the browser leaves over for the lower table. The indexes are dropped because they
// were worked out for the former oids.
void VLLibraryWindow::setSubItemOids(const QStringList &oids)
{
    m_subItemOids = oids;
    m_subItemIndexes.clear();
    m_filteredItemsModel->reload();
    updateItemStatistics();
}

// Gives -1 when no row is selected or the sidebar does not exist yet, and 0 for the library row.
int VLLibraryWindow::selectedListRow() const
{
    if (!m_itemListsTableView)
        return -1;
    const QModelIndexList rows = m_itemListsTableView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

VLList *VLLibraryWindow::selectedList() const
{
    const int row = selectedListRow();
    // Row 3 stands for the list at place 2. Row 0, no selection and a row past the end all fall
    // back to the main list, which may itself be null.
    if (row >= 1 && row <= document().itemLists().size())
        return document().itemLists().at(row - 1);
    return document().mainList();
}

// Takes the oids of the selected list afresh. The indexes go with the old oids, and the quick
// search texts are prepared later so that switching lists does not wait for them.
void VLLibraryWindow::reloadItemsTable()
{
    VLList *list = selectedList();
    m_listOids = list ? list->itemOids() : QStringList();
    m_listIndexes.clear();
    m_itemsModel->reload();
    updateItemStatistics();
    makeQuickSearchTextsLater();
}

// Fills the line under the tables for whatever is displayed, so it has to run after the arrays
// have changed.
void VLLibraryWindow::updateItemStatistics()
{
    if (!m_statisticsTextField)
        return;
    // Parts with nothing to show are drawn dim.
    const QString dim = m_statisticsTextField->palette().color(QPalette::Disabled, QPalette::WindowText).name();
    // Hits known by their places in the searched list are added up without looking their oids up.
    const std::vector<int> *hits
        = isListViewShown() && m_quickSearch.usingSearch() ? m_quickSearch.hitPositions() : nullptr;
    // Kept from before the call because itemStatisticsRuns may change the count that the
    // comparison below looks at.
    const qint64 totalBefore = document().totalItemCount();
    const QList<VLItemStatistics::Run> runs = hits ? document().itemStatisticsRuns(m_quickSearch.scopeOids(), hits)
                                                   : document().itemStatisticsRuns(displayedOids());
    // The line counts the library's items as it is built: the sidebar's row views, which show
    // that count and each list's share of it, are filled afresh when it changed, the first line
    // after opening among them.
    if (document().totalItemCount() != totalBefore)
        m_listTableViewController->refreshRows();
    QString line;
    for (const VLItemStatistics::Run &run : runs) {
        // The label shows rich text, so the text is escaped first; a name containing < would
        // otherwise be read as markup.
        const QString text = run.text.toHtmlEscaped();
        line += run.dim ? QStringLiteral("<span style=\"color: %1\">%2</span>").arg(dim, text) : text;
    }
    m_statisticsTextField->setText(line);
}

// --- View modes and the quick search ---------------------------------------------------------------------

VLLibraryWindow::ViewMode VLLibraryWindow::viewMode() const
{
    // Read from the tabs and not from the buttons. During a search started from a browser the list
    // tab is in front, so the mode is then the list view.
    if (isListViewShown())
        return ListViewMode;
    return m_browseTabView->currentIndex() == tagBrowseTab ? TagViewMode : FilterViewMode;
}

// Entry for the menu and for code. The button is checked here as well, because toggleView returns
// early when the mode is already the current one.
void VLLibraryWindow::toggleViewToSegment(int segment)
{
    if (QAbstractButton *button = m_viewModeButtons->button(segment))
        button->setChecked(true);
    toggleView(segment);
}

// Switches the tabs, drops the search and the selection of the table being hidden, and moves the
// keyboard focus. An unknown mode or the present one changes nothing, so a search stays in place
// when its own mode is clicked again.
void VLLibraryWindow::toggleView(int mode)
{
    if (mode < ListViewMode || mode > TagViewMode || mode == viewMode())
        return;
    m_viewModeButtons->button(mode)->setChecked(true);
    clearSearch();
    if (mode == ListViewMode) {
        m_tabView->setCurrentIndex(listViewTab);
        m_filteredItemsTableView->clearSelection();
        m_itemsTableView->scrollToTop();
        m_itemListsTableView->setFocus();
    } else {
        m_tabView->setCurrentIndex(browseViewTab);
        m_itemsTableView->clearSelection();
        // The tag cloud is built each time the view is entered; it is reset before its tab comes
        // to the front.
        if (mode == TagViewMode)
            m_tagController->reset();
        m_browseTabView->setCurrentIndex(mode == FilterViewMode ? filterBrowseTab : tagBrowseTab);
        // Without a chosen item the keys go to the filters; otherwise to the lists.
        const bool itemChosen = m_filteredItemsTableView->selectionModel()->hasSelection();
        if (itemChosen)
            m_itemListsTableView->setFocus();
        if (mode == FilterViewMode) {
            VLBrowser *browser = m_filterBrowser->itemBrowser();
            if (!itemChosen) {
                browser->selectRow(0, 0);
                browser->setFocus();
            }
            m_filterBrowser->updateTitle();
        } else if (!itemChosen) {
            m_tagController->tagMatrix()->setFocus();
        }
    }
    // Last, when the tabs are settled: each model asks which view is shown and then either takes
    // its rows or gives them up.
    m_itemsModel->reload();
    m_filteredItemsModel->reload();
    updateItemStatistics();
}

// Empties the search without telling the table. The field's signals are blocked because
// controlTextDidChange would reload the table and select its first row in the middle of the
// caller's work; callers reload it themselves.
void VLLibraryWindow::clearSearch()
{
    m_quickSearch.clear();
    m_searchIndexes.clear();
    const QSignalBlocker blocker(m_searchField);
    m_searchField->clear();
}

// Runs on each change of the text, also when it becomes empty. The new hits replace the former
// ones, and the first row is selected so that there is an item to show.
void VLLibraryWindow::controlTextDidChange(const QString &text)
{
    // A search shows its hits in the list view, whatever the mode; the browse view stays as it is.
    if (!text.isEmpty() && !m_quickSearch.usingSearch()) {
        m_viewModeButtons->button(ListViewMode)->setChecked(true);
        m_tabView->setCurrentIndex(listViewTab);
    }
    VLManagedObjectContext *context = document().managedObjectContext();
    // Fetched once for the whole search, so that each oid costs one hash lookup and not another
    // way through the context. An oid without an item, or with an object of another kind, gives a
    // null pointer.
    const QHash<QString, VLManagedObject *> items = context
        ? context->oidObjectDictionary().value(document().itemEntityName())
        : QHash<QString, VLManagedObject *>();
    m_quickSearch.search(
        text, [this] { return quickSearchScope(); },
        [&items](const QString &oid) { return dynamic_cast<const VLItem *>(items.value(oid)); });
    // Any order worked out for the former hits does not fit the new ones.
    m_searchIndexes.clear();
    updateItemStatistics();
    m_itemsModel->reload();
    m_itemsTableView->clearSelection();
    if (m_itemsModel->rowCount() > 0)
        m_itemsTableView->selectRow(0);
}

// --- Selection changes ------------------------------------------------------------------------------------

void VLLibraryWindow::listSelectionDidChange()
{
    // The search goes first, since while it is in use the table shows hits and not the list. The
    // caches of the chosen row come next, then the items, and last the browser, which draws its
    // values from the new list.
    clearSearch();
    m_itemsTableView->clearSelection();
    m_filteredItemsTableView->clearSelection();
    // No selection gives -1, which is raised to 0; selectedList falls back to the main list in the
    // same case.
    document().updateSubCaches(std::max(0, selectedListRow()));
    reloadItemsTable();
    // The browser offers the new list's values; nothing of them is chosen yet.
    VLBrowser *browser = m_filterBrowser->itemBrowser();
    browser->loadColumnZero();
    m_filterBrowser->itemBrowserChanged(browser);
    if (viewMode() == TagViewMode)
        m_tagController->reset();
}

// Keeps a selection in only one of the two item tables. Clearing the other table calls this method
// again for that table, but it is not the current one, so the second call ends at the check.
void VLLibraryWindow::itemSelectionDidChange(VLColoredRowTableView *table)
{
    showSelectedItemInDetailPane(table);
    if (table != currentItemsTableView() || !table->selectionModel()->hasSelection())
        return;
    VLColoredRowTableView *other = table == m_itemsTableView ? m_filteredItemsTableView : m_itemsTableView;
    other->clearSelection();
}

// --- Columns ----------------------------------------------------------------------------------------------

void VLLibraryWindow::columnDidMove(VLColoredRowTableView *table, int oldVisual, int newVisual)
{
    if (!m_tableViewColumnOrdersAreInSync) {
        // The other table's echo of the mirrored move.
        m_tableViewColumnOrdersAreInSync = true;
        return;
    }
    // Moving the section below makes the other header report a move of its own. With the flag
    // down, that report only raises the flag again and returns, so the move is neither mirrored
    // back nor stored twice.
    m_tableViewColumnOrdersAreInSync = false;
    VLColoredRowTableView *other = table == m_itemsTableView ? m_filteredItemsTableView : m_itemsTableView;
    other->horizontalHeader()->moveSection(oldVisual, newVisual);
    // Needed when the other header reports nothing, for example because nothing moved there; the
    // next real move would otherwise be taken for an echo and lost.
    m_tableViewColumnOrdersAreInSync = true;
    storeColumns();
}

// Copies a new width to the other item table by identifier, not by column number. Only the table
// on screen counts as the source. Unlike with moves, the flag stays down for the whole copying,
// and the echo simply returns.
void VLLibraryWindow::columnDidResize(VLColoredRowTableView *table, int logical, int newSize)
{
    if (m_isBuildingColumns || !m_tableViewColumnWidthsAreInSync)
        return;
    QString identifier;
    if (table) {
        if (table != currentItemsTableView())
            return;
        identifier = modelOfTable(table)->columns().value(logical).identifier;
    } else {
        identifier = m_listTableViewController->headerData(logical, Qt::Horizontal, Qt::UserRole).toString();
    }
    VLColoredRowTableView *other = table == m_itemsTableView ? m_filteredItemsTableView : m_itemsTableView;
    m_tableViewColumnWidthsAreInSync = false;
    const int column = modelOfTable(other)->columnForIdentifier(identifier);
    if (column >= 0)
        other->horizontalHeader()->resizeSection(column, newSize);
    m_tableViewColumnWidthsAreInSync = true;
    storeColumns();
}

// Reads the plain item table even when the change was made in the other one, so it must be called
// after the change has been mirrored.
void VLLibraryWindow::storeColumns()
{
    document().updateColumnArray(tableColumns(m_itemsTableView));
    document().saveWindowDisplayDictionary();
}

// Sets the size in the document, in the values kept for the window and in both models. Opening
// passes false for save, so that reading a library does not write to it.
void VLLibraryWindow::updateFontSize(double fontSize, bool save)
{
    document().setFontSize(fontSize);
    document().setWindowDisplayValue(VLDocument::fontSizeKey, fontSize);
    const QFont font = VLFont::fontWithName(QStringLiteral("Helvetica"), fontSize);
    for (VLItemTableModel *model : {m_itemsModel, m_filteredItemsModel})
        model->setFont(font);
    m_itemsTableView->viewport()->update();
    m_filteredItemsTableView->viewport()->update();
    if (save)
        document().saveWindowDisplayDictionary();
}

void VLLibraryWindow::updateRowHeight(double rowHeight, bool save)
{
    document().setRowHeight(rowHeight);
    document().setWindowDisplayValue(VLDocument::rowHeightKey, rowHeight);
    // Pixels are whole numbers but the document keeps the exact value: 17.5 is stored as such and
    // drawn as 18.
    for (VLColoredRowTableView *table : {m_itemsTableView, m_filteredItemsTableView})
        table->verticalHeader()->setDefaultSectionSize(int(std::lround(rowHeight)));
    if (save)
        document().saveWindowDisplayDictionary();
}

// --- Geometry ---------------------------------------------------------------------------------------------

double VLLibraryWindow::minimumLeftFrameWidth() const
{
    // Leaves the same margin on both sides of the segmented control. Its three segments of 44 make
    // 132 pixels, and twice its left margin is added to that.
    const QRect control = m_viewModeSegmentedControl->geometry();
    return 2.0 * control.x() + control.width();
}

double VLLibraryWindow::maximumLeftFrameWidth() const
{
    return 3.0 * minimumLeftFrameWidth();
}

double VLLibraryWindow::minimumTopFrameHeight() const
{
    return 100.0;
}

double VLLibraryWindow::maximumTopFrameHeight() const
{
    // Depends on the present height of the splitter: at 600 pixels the browser may take 540.
    return screenShare * m_horizontalSplitView->height();
}

// Limits the sidebar width, divides the splitter and notes the width without saving it yet. With a
// minimum of 150 the maximum is 450, so 600 becomes 450 and 100 becomes 150.
void VLLibraryWindow::setVerticalSplitViewWidth(double width)
{
    // The minimum wins where the two limits cross.
    const double clamped = std::max(std::min(width, maximumLeftFrameWidth()), minimumLeftFrameWidth());
    const int left = int(std::lround(clamped));
    const QList<int> sizes = m_verticalSplitView->sizes();
    // The total is kept, so 200 and 600 with a new left part of 450 become 450 and 350. If the
    // splitter has no usable sizes yet, or they leave no room on the right, 800 is assumed for the
    // right part.
    const int total = sizes.size() == 2 && sizes.at(0) + sizes.at(1) > left ? sizes.at(0) + sizes.at(1) : left + 800;
    m_verticalSplitView->setSizes({left, total - left});
    document().setWindowDisplayValue(VLDocument::splitViewWidthKey, clamped);
}

// Called for both splitters, though only the sidebar width is kept. Moves before the window counts
// as loaded are ignored, because they are not the user's.
void VLLibraryWindow::splitViewDidResizeSubviews()
{
    if (!document().hasLoadedWindow())
        return;
    document().setWindowDisplayValue(VLDocument::splitViewWidthKey, double(m_verticalSplitView->sizes().value(0)));
    document().saveWindowDisplayDictionary();
}

// Tries the stored geometry first, which is base64 text; if it is empty or Qt refuses it, the
// window is sized to fit the primary screen and set a little apart from other library windows.
void VLLibraryWindow::applyFrame()
{
    const QString frame = document().frameString();
    if (!frame.isEmpty() && restoreGeometry(QByteArray::fromBase64(frame.toLatin1())))
        return;
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // Width and height are treated separately: on 1920 available pixels a width of 2000 becomes
    // 1728, while a height that fits stays as it is.
    QSize size = this->size();
    if (size.width() > available.width())
        size.setWidth(int(screenShare * available.width()));
    if (size.height() > available.height())
        size.setHeight(int(screenShare * available.height()));
    int others = 0;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != this && qobject_cast<VLLibraryWindow *>(window) && window->isVisible())
            ++others;
    }
    const int step = cascadeStep * (others % cascadeSteps);
    resize(size);
    move(available.topLeft() + QPoint(step, step));
}

// The geometry is binary, so it is kept as base64 text, the form applyFrame reads.
void VLLibraryWindow::storeFrame()
{
    document().setWindowDisplayValue(VLDocument::frameStringKey, QString::fromLatin1(saveGeometry().toBase64()));
    document().saveWindowDisplayDictionary();
}

// The base class goes first. Then the sidebar is put back within its limits, since the splitter
// may have given it another width, and storeFrame saves that width together with the frame.
void VLLibraryWindow::resizeEvent(QResizeEvent *event)
{
    VLShellLibraryWindow::resizeEvent(event);
    if (!document().hasLoadedWindow() || !isVisible())
        return;
    const int left = m_verticalSplitView->sizes().value(0);
    if (left > 0)
        setVerticalSplitViewWidth(left);
    storeFrame();
}

void VLLibraryWindow::moveEvent(QMoveEvent *event)
{
    VLShellLibraryWindow::moveEvent(event);
    if (document().hasLoadedWindow() && isVisible())
        storeFrame();
}

// --- Selecting an item from outside ---------------------------------------------------------------------

void VLLibraryWindow::selectItemWithOid(const QString &oid)
{
    // Brings an item into view from any mode. The oid has to be in the main list, because the
    // whole library is what gets shown; an unknown or empty one leaves the window as it is.
    VLList *mainList = document().mainList();
    if (oid.isEmpty() || !mainList || !mainList->itemOids().contains(oid))
        return;
    toggleViewToSegment(ListViewMode);
    // Also ends a search that was running in the list view, which the call above leaves alone, so
    // that m_listOids is what the table shows.
    selectListRow(0);
    // The row that shows the oid now, in the order the list view shows.
    const int row = int(m_listOids.indexOf(oid));
    if (row < 0)
        return;
    selectItemRowAndScroll(row, int(m_listOids.size()) - 1);
}

// Selecting a row that is already selected sends no signal. The handler is called directly in that
// case, so that callers can rely on the search being cleared and the items being reloaded.
void VLLibraryWindow::selectListRow(int row)
{
    if (selectedListRow() == row)
        listSelectionDidChange();
    else
        m_itemListsTableView->selectRow(row);
}

// The row counts in the oids displayed now, so the table must have been reloaded before.
void VLLibraryWindow::selectItemRowAndScroll(int row, int lastRow)
{
    m_itemsTableView->clearSelection();
    m_itemsTableView->selectRow(row);
    // Last row first, then the item: the item ends near the top of the visible rows.
    m_itemsTableView->scrollTo(m_itemsModel->index(std::max(0, lastRow), 0));
    m_itemsTableView->scrollTo(m_itemsModel->index(row, 0));
}

// --- Sorting ----------------------------------------------------------------------------------------------

void VLLibraryWindow::tableViewDidClickTableColumn(VLTableView *table, int column)
{
    if (table == m_itemListsTableView) {
        clickListTableHeader();
        return;
    }
    if (table == m_itemsTableView || table == m_filteredItemsTableView)
        clickItemTableHeader(static_cast<VLColoredRowTableView *>(table), column);
}

// Sort keys are not always named like their columns, so the key is translated back first. A key
// whose column is not shown has no header to mark and is skipped; a null image removes the mark.
void VLLibraryWindow::setIndicator(VLColoredRowTableView *table, const QString &sortKey, const QImage &image)
{
    const VLDocumentSortKeys *keys = document().sortKeyTables();
    const QString identifier = keys ? keys->columnForSortKey(sortKey) : sortKey;
    const int column = modelOfTable(table)->columnForIdentifier(identifier);
    if (column >= 0)
        table->setIndicatorImage(image, column);
}

// Turns a header click into sort keys. With Control held, the column is added as a further key, or
// its direction flips and its place among the keys stays: from A and B, Control-clicking A gives A
// descending, then B. Otherwise the column becomes the only key, ascending at first and flipped
// each time after that.
void VLLibraryWindow::clickItemTableHeader(VLColoredRowTableView *table, int column)
{
    VLItemTableModel *model = modelOfTable(table);
    if (table != currentItemsTableView() || column < 0 || column >= model->columns().size())
        return;
    const QString identifier = model->columns().at(column).identifier;
    if (identifier == coverColumn)
        return;
    const VLDocumentSortKeys *sortKeys = document().sortKeyTables();
    const QString key = sortKeys ? sortKeys->sortKeyForColumn(identifier) : identifier;
    const VLSortKey newKey {key, true, table->horizontalHeader()->visualIndex(column)};
    const auto position = std::find_if(m_sortKeys.begin(), m_sortKeys.end(),
        [&key](const VLSortKey &sortKey) { return sortKey.columnIdentifier == key; });
    const bool hasKey = position != m_sortKeys.end();

    if (table->wasControlClicked()) {
        if (hasKey)
            position->ascending = !position->ascending;
        else
            m_sortKeys.append(newKey);
    } else {
        // A plain click takes effect only as the second of two on the same column.
        if (table->clickedColumn1() != table->clickedColumn2())
            return;
        if (hasKey) {
            // A copy, because position points into m_sortKeys, which is replaced below.
            VLSortKey kept = *position;
            kept.ascending = !kept.ascending;
            for (const VLSortKey &other : std::as_const(m_sortKeys)) {
                if (other.columnIdentifier != key)
                    setIndicator(table, other.columnIdentifier, QImage());
            }
            m_sortKeys = {kept};
        } else {
            for (const VLSortKey &other : std::as_const(m_sortKeys))
                setIndicator(table, other.columnIdentifier, QImage());
            m_sortKeys = {newKey};
        }
    }
    // Looked up again, since adding to or replacing m_sortKeys invalidates the earlier iterator.
    // Each way to this point leaves the key in the array, so the search finds it.
    const bool ascending = std::find_if(m_sortKeys.cbegin(), m_sortKeys.cend(), [&key](const VLSortKey &sortKey) {
        return sortKey.columnIdentifier == key;
    })->ascending;
    table->setIndicatorImage(ascending ? m_downSortImage : m_upSortImage, column);
    sortItemTable(table);
}

// Reorders the displayed array and carries the selection along. Each entry of the resulting order
// names the old row of the item now standing there: when A, B, C becomes C, A, B the order is 2,
// 0, 1, and a selection on old row 0 moves to row 1.
void VLLibraryWindow::sortItemTable(VLColoredRowTableView *table)
{
    QItemSelectionModel *selection = table->selectionModel();
    QSet<int> selectedRows;
    for (const QModelIndex &index : selection->selectedRows())
        selectedRows.insert(index.row());
    // References to the arrays themselves, so sorting changes what the model reads. If there is a
    // list to write back to, this one is m_listOids.
    QStringList &oids = displayedOidsForWriting();
    std::vector<int> &indexes = displayedIndexesForWriting();
    // Sorted hits are not the list: its stored order changes only while it is shown whole.
    VLList *list = isListViewShown() && !m_quickSearch.usingSearch() ? selectedList() : nullptr;
    std::vector<int> order;
    if (list && oids.isSharedWith(list->itemOids())) {
        // The oids shown are the list's own: let go of here, the list mostly holds them alone and
        // moves them to their places without touching each oid's text, which for a large library
        // lie all over memory.
        order = m_sorter->sortOrder(oids, indexes, m_sortKeys);
        oids = QStringList();
        list->reorderItemOids(order);
        oids = list->itemOids();
    } else {
        // Here the array is the window's own, so it is sorted directly; a shown list then receives
        // both the result and the order.
        order = m_sorter->sort(oids, indexes, m_sortKeys);
        if (list)
            list->reorderItemOids(oids, order);
    }

    // The rows stay where they are on screen: only their contents change, and the selection
    // follows its items to their new rows.
    const int scroll = table->verticalScrollBar()->value();
    VLItemTableModel *model = modelOfTable(table);
    model->reload();
    QItemSelection moved;
    for (std::size_t row = 0; row < order.size(); ++row) {
        if (selectedRows.contains(order[row]))
            moved.select(model->index(int(row), 0), model->index(int(row), std::max(0, model->columnCount() - 1)));
    }
    selection->select(moved, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table->verticalScrollBar()->setValue(scroll);
    animateSort(table, order);

    // Only a list shown whole has changed in the library. Sorted hits or browser results belong to
    // the window and do not mark the document as edited.
    if (list) {
        list->updateListData();
        m_listOids = list->itemOids();
        document().updateChangeCount();
    }
}

void VLLibraryWindow::clickListTableHeader()
{
    // A copy that is sorted and then handed back. With fewer than two lists there is nothing to
    // order, and the flag stays where it is.
    QList<VLList *> lists = document().itemLists();
    if (lists.size() < 2)
        return;
    // The flag runs through 0, 1, 2, 3 and back to 0, and sortLists takes it to choose the order.
    ++m_listSortFlag;
    if (m_listSortFlag < 0 || m_listSortFlag > 3)
        m_listSortFlag = 0;
    // Has to be read before the lists are replaced, because rows are translated through the
    // document's present order. The entries name lists and not rows, so they still fit after the
    // sort.
    const QList<QVariant> selection = saveSelectionFromTable(m_itemListsTableView);
    VLItemSorter::sortLists(lists, int(m_listSortFlag));
    document().setItemLists(lists);
    document().updateListOrderings();
    {
        // The shown list stays the same: only its row moves.
        const QSignalBlocker blocker(m_itemListsTableView->selectionModel());
        reloadListTableView();
        restoreSelection(selection, m_itemListsTableView, false);
    }
    m_itemListsTableView->viewport()->update();
    document().updateChangeCount();
}

// --- Selections -------------------------------------------------------------------------------------------

QList<QVariant> VLLibraryWindow::saveSelectionFromTable(VLTableView *table) const
{
    // Turns selected rows into values that outlast a reload: list pointers for the sidebar, oids
    // for an item table. An empty result for the sidebar means either no selection or the library
    // row, so callers that care ask for row 0 separately.
    QList<QVariant> result;
    QList<int> rows;
    for (const QModelIndex &index : table->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    if (table == m_itemListsTableView) {
        if (!rows.isEmpty() && rows.first() == 0)
            return {};
        const QList<VLList *> lists = document().itemLists();
        for (int row : rows) {
            if (row - 1 >= 0 && row - 1 < lists.size())
                result.append(listVariant(lists.at(row - 1)));
        }
        return result;
    }
    const QStringList &oids = displayedOids();
    for (int row : rows) {
        // Rows past the end of the array are dropped, and an oid standing in several selected rows
        // is saved once.
        if (row < oids.size() && !result.contains(oids.at(row)))
            result.append(oids.at(row));
    }
    return result;
}

// Counterpart of saveSelectionFromTable. Lists or oids that no longer exist are passed over, so
// the result may be smaller than what was saved. With refresh set, the table scrolls to the last
// row found.
void VLLibraryWindow::restoreSelection(const QList<QVariant> &selection, VLTableView *table, bool refresh)
{
    table->clearSelection();
    int last = -1;
    if (table == m_itemListsTableView) {
        const QList<VLList *> lists = document().itemLists();
        for (const QVariant &entry : selection) {
            const qsizetype index = lists.indexOf(listFromVariant(entry));
            if (index >= 0) {
                table->selectRow(int(index) + 1);
                last = int(index) + 1;
            }
        }
    } else {
        const QStringList &oids = displayedOids();
        QItemSelection rows;
        for (const QVariant &entry : selection) {
            // The loop goes on after a match, so an oid that stands in several rows gets all of
            // them selected.
            for (int row = 0; row < oids.size(); ++row) {
                if (oids.at(row) == entry.toString()) {
                    rows.select(table->model()->index(row, 0), table->model()->index(row, 0));
                    last = row;
                }
            }
        }
        table->selectionModel()->select(rows, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    if (refresh && last >= 0)
        table->scrollTo(table->model()->index(last, 0));
}

// --- Lists --------------------------------------------------------------------------------------------------

void VLLibraryWindow::updateListAtIndex(int index, const QString &name)
{
    // The index counts the document's lists, so it is one less than the sidebar row. A blank or
    // unchanged name is ignored, which keeps the document from being marked as edited for nothing.
    const QList<VLList *> lists = document().itemLists();
    if (index < 0 || index >= lists.size() || !VLCategory::containsNonWhitespace(name))
        return;
    VLList *list = lists.at(index);
    if (list->value(VLList::nameKey).toString() == name)
        return;
    list->setValue(VLList::nameKey, name);
    m_listTableViewController->refreshRows();
    document().updateChangeCount();
}

// Reloads the sidebar without disturbing the item table: signals are blocked while the selection
// is lost and set again. The library row is remembered by itself, because the saved selection is
// empty for it.
void VLLibraryWindow::reloadListTableView()
{
    const QList<QVariant> selection = saveSelectionFromTable(m_itemListsTableView);
    const bool libraryRow = selectedListRow() == 0;
    const QSignalBlocker blocker(m_itemListsTableView->selectionModel());
    m_listTableViewController->reload();
    if (libraryRow)
        m_itemListsTableView->selectRow(0);
    else
        restoreSelection(selection, m_itemListsTableView, false);
}

// The number of lists before the addition serves as the new list's place, so it goes to the end
// and the rows above keep theirs.
void VLLibraryWindow::addList()
{
    VLManagedObjectContext *context = document().managedObjectContext();
    if (!context)
        return;
    QList<VLList *> lists = document().itemLists();
    lists.append(VLList::createInManagedObjectContext(*context, lists.size()));
    document().setItemLists(lists);
    reloadListTableView();
    document().updateChangeCount();
}

void VLLibraryWindow::removeSelectedRowsInTableView(VLTableView *tableView, bool force)
{
    removeSelectedItemRowsInTableView(tableView, force);
    // Offered to the item tables first; what follows concerns only the sidebar, where the library
    // row cannot be removed.
    if (tableView != m_itemListsTableView)
        return;
    const int row = selectedListRow();
    const QList<VLList *> lists = document().itemLists();
    if (row < 1 || row > lists.size())
        return;
    const QString oid = lists.at(row - 1)->oid();
    if (m_removeListQuestion)
        m_removeListQuestion->deleteLater();
    // open() returns at once, so the removal happens later in the handler, and only for the answer
    // Yes.
    m_removeListQuestion
        = VLCategory::destructiveWarningAlertWithTitle(VLLocalizedString(QStringLiteral("Remove List")),
            VLLocalizedString(QStringLiteral("Are you sure you want to remove the selected list from your library?")),
            this);
    m_removeListQuestion->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_removeListQuestion, &QMessageBox::finished, this, [this, oid](int answer) {
        if (answer != QMessageBox::Yes)
            return;
        // The list is looked up again: the lists may have changed while the question was open.
        for (VLList *list : document().itemLists()) {
            if (list->oid() == oid) {
                removeSelectedList(list);
                return;
            }
        }
    });
    m_removeListQuestion->open();
}

QMessageBox *VLLibraryWindow::removeListQuestion() const
{
    return m_removeListQuestion;
}

// The list leaves the document's array before it is deleted, so that nothing called afterwards
// meets the dead pointer. The remaining lists are then numbered again.
void VLLibraryWindow::removeSelectedList(VLList *list)
{
    VLDocument &library = document();
    QList<VLList *> lists = library.itemLists();
    lists.removeOne(list);
    library.setItemLists(lists);
    library.managedObjectContext()->deleteObject(list);
    library.updateListOrderings();
    {
        // The selection must not trigger anything yet, because the caches are brought up to date
        // only below; selectListRow then does the one proper update.
        const QSignalBlocker blocker(m_itemListsTableView->selectionModel());
        m_listTableViewController->reload();
    }
    library.updateMainCaches();
    // The library row, rather than none: the sidebar always names what the list view shows.
    selectListRow(0);
    library.updateChangeCount();
}

// No value means the question does not apply: the table does not have the keys, or not exactly one
// item is selected. An empty array means there is such an item, but it is in no list.
std::optional<QList<VLList *>> VLLibraryWindow::listsHoldingSelectedItem() const
{
    VLColoredRowTableView *table = currentItemsTableView();
    if (!table || !table->isKey())
        return std::nullopt;
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    if (rows.size() != 1 || rows.first().row() >= displayedOids().size())
        return std::nullopt;
    const QString oid = displayedOids().at(rows.first().row());
    QList<VLList *> result;
    for (VLList *list : document().itemLists()) {
        if (list->itemOids().contains(oid))
            result.append(list);
    }
    return result;
}

std::optional<bool> VLLibraryWindow::selectionAllowsShowInLists()
{
    VLColoredRowTableView *table = currentItemsTableView();
    return table && table->isKey() && table->selectionModel()->selectedRows().size() == 1;
}

QList<VLListMenuEntry> VLLibraryWindow::listsThatSelectedItemIsIn()
{
    QList<VLListMenuEntry> entries;
    // The menu makes no difference between no answer and no lists, so both give an empty menu.
    for (VLList *list : listsHoldingSelectedItem().value_or(QList<VLList *>()))
        entries.append({list->value(VLList::nameKey).toString(), list->oid()});
    return entries;
}

// Shows the selected item of the current table in another list, or in the whole library if the
// given oid is invalid or matches no list.
void VLLibraryWindow::locateItemInList(const QVariant &listOid)
{
    VLColoredRowTableView *table = currentItemsTableView();
    if (!table || !table->isKey())
        return;
    const int selected = table->selectedRow();
    if (selected < 0 || selected >= displayedOids().size())
        return;
    // Copied before the search is cleared and the tab changed, since after that the same row may
    // stand for another item.
    const QString oid = displayedOids().at(selected);
    clearSearch();
    m_viewModeButtons->button(ListViewMode)->setChecked(true);
    m_tabView->setCurrentIndex(listViewTab);
    m_filteredItemsTableView->clearSelection();
    m_itemsTableView->clearSelection();
    m_itemsModel->reload();
    m_filteredItemsModel->reload();

    int listRow = 0;
    const QList<VLList *> lists = document().itemLists();
    for (int index = 0; index < lists.size(); ++index) {
        if (listOid.isValid() && lists.at(index)->oid() == listOid.toString())
            listRow = index + 1;
    }
    selectListRow(listRow);
    // Searched in the array that selectListRow has just loaded. If the item is not in that list,
    // the list is shown without a selection.
    const int row = int(m_listOids.indexOf(oid));
    if (row >= 0)
        selectItemRowAndScroll(row, int(m_listOids.size()) - 1);
}

void VLLibraryWindow::updateExpiredSmartLists()
{
    VLManagedObjectContext *context = document().managedObjectContext();
    if (!context)
        return;
    const QDateTime now = VLSmartList::currentDate();
    for (VLList *list : document().itemLists()) {
        auto *smartList = dynamic_cast<VLSmartList *>(list);
        if (!smartList)
            continue;
        const QDateTime expiration = smartList->value(VLSmartList::expirationDateKey).toDateTime();
        // Compared by day, so the hour plays no part. A list dated the 3rd is refilled on the 4th
        // and then dated the 5th; on the 5th it is still left alone.
        if (!expiration.isValid() || VLCategory::compareByDay(expiration, now) >= 0)
            continue;
        const QList<VLManagedObject *> items
            = context->oidObjectDictionary().value(document().itemEntityName()).values();
        smartList->handleItems(items);
        smartList->setValue(VLSmartList::expirationDateKey, now.addDays(1));
    }
}

VLSmartListController *VLLibraryWindow::smartListController() const
{
    return m_smartListController;
}

void VLLibraryWindow::addSmartList()
{
    openSmartList(nullptr);
}

// Only a smart list can be edited this way; the library row and ordinary lists are passed over.
void VLLibraryWindow::editSmartList()
{
    const int row = selectedListRow();
    const QList<VLList *> lists = document().itemLists();
    if (row < 1 || row > lists.size())
        return;
    if (auto *smartList = dynamic_cast<VLSmartList *>(lists.at(row - 1)))
        openSmartList(smartList);
}

// Opens the sheet for an existing smart list, or for a new one when given null. While a sheet is
// open, further calls do nothing.
void VLLibraryWindow::openSmartList(VLSmartList *smartList)
{
    if (m_smartListController)
        return;
    auto *sheet = new VLSmartListController(document(), smartList, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_smartListController = sheet;
    // Remembered by row, and read before the sheet opens, to be selected again once it is
    // accepted.
    QList<int> selectedRows;
    for (const QModelIndex &index : m_itemListsTableView->selectionModel()->selectedRows())
        selectedRows.append(index.row());
    connect(sheet, &QDialog::finished, this, [this, selectedRows](int result) {
        m_smartListController = nullptr;
        if (result != QDialog::Accepted)
            return;
        reloadListTableView();
        {
            // The rows are chosen again silently and the handler is called once afterwards. It is
            // needed even for the same row, since the edited list may now hold other items.
            const QSignalBlocker blocker(m_itemListsTableView->selectionModel());
            m_itemListsTableView->clearSelection();
            for (int row : selectedRows)
                m_itemListsTableView->selectionModel()->select(
                    m_listTableViewController->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        listSelectionDidChange();
    });
    sheet->open();
}

// Without list colours in the document there is no value, which leaves the gradient to the view.
std::optional<VLGradientColors> VLLibraryWindow::itemListsTableViewGradientColorDictionary()
{
    const VLDocumentListColors *colors = document().listColors();
    if (!colors)
        return std::nullopt;
    return VLGradientColors {
        colors->topLineColor, colors->bottomLineColor, colors->gradientStartColor, colors->gradientEndColor};
}
