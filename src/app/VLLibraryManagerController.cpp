/*
 * Runs a window that lists libraries by kind, with one segment for a kind, and opens, previews or
 * reveals the selected one. m_libraryDictionary holds the rows by kind, and reloadTable() copies
 * the chosen segment's list into the model, so code that changes the dictionary or the segment
 * calls it afterwards. showPanel() starts the query through refreshList(); its progress adds rows
 * on top, and its end replaces the lists. Actions on a row go through selectedLibrary(), which
 * checks the model's row against the dictionary. Closing stops the query and stores the window's
 * frame and shown state.
 */
#include "app/VLLibraryManagerController.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/VLAppDefaults.h"
#include "app/VLDocumentController.h"
#include "app/VLLibraryFinder.h"
#include "app/VLLibraryPreviewWindow.h"
#include "app/VLLibraryQuery.h"
#include "app/VLLibraryRowDelegate.h"
#include "app/VLMainMenu.h"
#include "app/VLWorkspace.h"
#include "document/VLDocumentKind.h"
#include "document/VLDocumentListColors.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLUserDefaults.h"
#include "widgets/VLIndeterminateProgressIndicator.h"
#include "widgets/VLStandardGradientTableView.h"

const QString VLLibraryManagerController::frameAutosaveName = QStringLiteral("LibraryManagerWindow");
const QString VLLibraryManagerController::searchTabIdentifier = QStringLiteral("search");
const QString VLLibraryManagerController::resultsTabIdentifier = QStringLiteral("results");

namespace {

// Four segments of rint((W - 18) / 4) each are up to 2 wider than W - 18; margins of 8 keep the
// last one whole.
constexpr int windowMargin = 8;
constexpr int segmentHeight = 24;
constexpr int spinnerSize = 16;

QString showInFinderTitle()
{
    // The menu's key names the other platform's file manager; this one's own words stand in for it
    // until a translation says otherwise.
    const QString key = QStringLiteral("Show In Finder");
    // Getting the key itself back is taken to mean that there is no translation.
    const QString title = VLLocalizedString(key, QStringLiteral("MainMenu"));
    return title == key ? QStringLiteral("Show in File Manager") : title;
}

VLLibraryManagerController::Row rowForResult(const VLLibraryResult &result)
{
    // The last field is the path without its extension. A dot counts only after the last slash:
    // "/a.b/Shelf.ext" becomes "/a.b/Shelf", while "/a.b/Shelf" stays whole.
    const qsizetype slash = result.path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = result.path.lastIndexOf(QLatin1Char('.'));
    return {result.displayName, result.path, dot > slash ? result.path.first(dot) : result.path};
}

} // namespace

VLLibraryManagerController::VLLibraryManagerController(VLUserDefaults &defaults, VLDocumentController &documents,
    std::unique_ptr<VLLibraryQuery> query, std::unique_ptr<VLWorkspace> workspace, QWidget *parent)
    : QMainWindow(parent)
    , m_defaults(defaults)
    , m_documents(documents)
    , m_query(std::move(query))
    , m_workspace(std::move(workspace))
{
    setWindowTitle(VLLocalizedString(QStringLiteral("My Libraries")));
    for (const VLDocumentKind *kind : VLDocumentKind::all())
        m_libraryDictionary.insert(kind->libraryKindText, {});
    // The widgets must exist before the query's signals are connected and before reloadTable()
    // runs, as both lead to the table, the model and the count label.
    buildWindow();
    connectMenuBar();
    connect(m_query.get(), &VLLibraryQuery::gatheringProgressed, this, &VLLibraryManagerController::queryProgressed);
    connect(m_query.get(), &VLLibraryQuery::gatheringFinished, this, &VLLibraryManagerController::queryFinished);
    resize(420, 520);
    // Without a stored frame the byte array is empty and restoreGeometry() changes nothing, so the
    // size set above is the default.
    restoreGeometry(m_defaults.objectForKey(frameAutosaveName).toByteArray());
    reloadTable();
}

VLLibraryManagerController::~VLLibraryManagerController()
{
    m_query->stopQuery();
    // The preview window is created without being handed a parent, so it is deleted here. If none
    // was made, deleting null does nothing.
    delete m_previewWindow;
}

void VLLibraryManagerController::buildWindow()
{
    setMenuBar(VLMainMenu::build(this));
    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(windowMargin, windowMargin, windowMargin, windowMargin / 2);

    m_segmentedControl = new QWidget(content);
    m_segmentedControl->setContentsMargins(0, 0, 0, 0);
    m_segmentedControl->setFixedHeight(segmentHeight);
    // The buttons sit in no layout, so they have no proper place until a resize of the control
    // reaches eventFilter().
    m_segmentedControl->installEventFilter(this);
    m_segments = new QButtonGroup(this);
    m_segments->setExclusive(true);
    // A segment's number is the index of its label here and of its kind in kindForSegment(), so
    // the labels and VLDocumentKind::all() must keep the same order.
    const QStringList labels {
        QStringLiteral("Books"), QStringLiteral("Music"), QStringLiteral("Movies"), QStringLiteral("Comics")};
    for (int segment = 0; segment < segmentCount; ++segment) {
        auto *button = new QToolButton(m_segmentedControl);
        button->setText(VLLocalizedString(labels.at(segment)));
        button->setCheckable(true);
        button->setAutoRaise(false);
        m_segments->addButton(button, segment);
    }
    m_segments->button(0)->setChecked(true);
    // idClicked comes from clicks and not from setChecked(), so selectSegment() can switch the
    // kind without toggleLibraryType() storing it.
    connect(m_segments, &QButtonGroup::idClicked, this, [this] { toggleLibraryType(); });
    layout->addWidget(m_segmentedControl);

    m_model = new VLLibraryManagerTableModel(this);
    m_tableView = new VLStandardGradientTableView(content);
    m_tableView->setModel(m_model);
    m_tableView->setUsesGradientSelection(true);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setItemDelegate(new VLLibraryRowDelegate(m_tableView));
    m_tableView->horizontalHeader()->hide();
    m_tableView->verticalHeader()->hide();
    m_tableView->verticalHeader()->setDefaultSectionSize(VLLibraryRowDelegate::rowHeight);
    m_tableView->horizontalHeader()->setSectionResizeMode(VLLibraryManagerTableModel::IconColumn, QHeaderView::Fixed);
    m_tableView->horizontalHeader()->resizeSection(
        VLLibraryManagerTableModel::IconColumn, VLLibraryManagerTableModel::iconSize + 8);
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->setShowGrid(false);
    // This is the table's own delegate, apart from Qt's item delegate set above.
    m_tableView->setDelegate(this);
    connect(m_tableView, &QAbstractItemView::doubleClicked, this,
        [this](const QModelIndex &index) { openLibrary(index.isValid() ? index.row() : -1); });
    layout->addWidget(m_tableView, 1);

    m_contextMenu = new QMenu(this);
    m_showInFinderAction = m_contextMenu->addAction(showInFinderTitle());
    connect(m_showInFinderAction, &QAction::triggered, this, &VLLibraryManagerController::showInFinder);
    m_tableView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tableView, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        // The state is set just before the menu appears, since the selection may have changed
        // since it was last shown.
        m_showInFinderAction->setEnabled(validateMenuItem());
        m_contextMenu->popup(m_tableView->viewport()->mapToGlobal(position));
    });

    auto *status = new QHBoxLayout;
    // Holds the spinner's page and an empty one. The fixed size keeps the count label in place
    // when the pages change.
    m_tabView = new QStackedWidget(content);
    m_tabView->setFixedSize(spinnerSize, spinnerSize);
    auto *searchTab = new QWidget(m_tabView);
    // The object names are how refreshList() and queryFinished() find the pages and what
    // currentTabIdentifier() answers.
    searchTab->setObjectName(searchTabIdentifier);
    auto *searchLayout = new QHBoxLayout(searchTab);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    m_progressIndicator = new VLIndeterminateProgressIndicator(searchTab);
    m_progressIndicator->setFixedSize(spinnerSize, spinnerSize);
    searchLayout->addWidget(m_progressIndicator);
    auto *resultsTab = new QWidget(m_tabView);
    resultsTab->setObjectName(resultsTabIdentifier);
    m_tabView->addWidget(searchTab);
    m_tabView->addWidget(resultsTab);
    m_tabView->setCurrentWidget(resultsTab);
    m_countLabel = new QLabel(content);
    m_countLabel->setAlignment(Qt::AlignCenter);
    status->addWidget(m_tabView);
    status->addWidget(m_countLabel, 1);
    // As wide as the stack at the other end, so that the centred count stays in the middle of the
    // row.
    status->addSpacing(spinnerSize);
    layout->addLayout(status);

    setCentralWidget(content);
    // This is 4 * 60 + 2 * 8 = 256, at which segmentWidth() gives rint(59.5) = 60.
    setMinimumWidth(4 * 60 + 2 * windowMargin);
}

void VLLibraryManagerController::connectMenuBar()
{
    if (QAction *toggle = VLMainMenu::actionForTag(menuBar(), VLMenuTag::ShowAllLibraries)) {
        toggle->setEnabled(true);
        connect(toggle, &QAction::triggered, this, &VLLibraryManagerController::showPanel);
    }
    if (QAction *open = VLMainMenu::actionForTag(menuBar(), VLMenuTag::Open)) {
        open->setEnabled(true);
        connect(open, &QAction::triggered, this, &VLLibraryManagerController::openLibraryRequested);
    }
}

int VLLibraryManagerController::segmentWidth(int contentWidth)
{
    // In the default rounding mode rint() takes a half to the even number: a width of 420 gives
    // 100.5 and so 100, while 424 gives 101.5 and so 102.
    return int(std::rint((contentWidth - 18) * 0.25));
}

const VLDocumentKind *VLLibraryManagerController::kindForSegment(int segment)
{
    // value() answers null for an index out of range, which covers the -1 that selectedSegment()
    // gives when no button is checked.
    return VLDocumentKind::all().value(segment, nullptr);
}

int VLLibraryManagerController::selectedSegment() const
{
    return m_segments->checkedId();
}

QString VLLibraryManagerController::mediaKeyName() const
{
    const VLDocumentKind *kind = kindForSegment(selectedSegment());
    // Without a kind the key is empty, and looking it up in the dictionary with value() gives an
    // empty list.
    return kind ? kind->libraryKindText : QString();
}

QString VLLibraryManagerController::currentTabIdentifier() const
{
    return m_tabView->currentWidget()->objectName();
}

QToolButton *VLLibraryManagerController::segmentButton(int segment) const
{
    return qobject_cast<QToolButton *>(m_segments->button(segment));
}

VLLibraryPreviewWindow *VLLibraryManagerController::previewWindow() const
{
    return m_previewWindow;
}

void VLLibraryManagerController::showPanel()
{
    // The same command closes a window that is showing. close() leads to closeEvent(), where the
    // frame and the shown state are stored.
    if (isVisible()) {
        m_query->stopQuery();
        m_progressIndicator->stopAnimation();
        close();
        return;
    }
    refreshList();
    show();
    raise();
    activateWindow();
    storeWindowShown(true);
}

void VLLibraryManagerController::refreshList()
{
    // The lists are not cleared here, so rows of an earlier search stay on show until
    // queryFinished() replaces them.
    m_tabView->setCurrentWidget(m_tabView->findChild<QWidget *>(searchTabIdentifier));
    m_progressIndicator->startAnimation();
    // Started last, so that the spinner is up before the query can report. A finish handled
    // earlier would have its results page covered by the search page again.
    m_query->startQuery();
}

void VLLibraryManagerController::queryProgressed(const QList<VLLibraryResult> &newResults)
{
    for (const VLLibraryResult &result : newResults) {
        // No folders are excluded here, but the name, path and kind are still checked: operator[]
        // below would otherwise add a list for an unknown kind.
        if (!VLLibraryFinder::acceptsResult(result, {}))
            continue;
        QList<Row> &rows = m_libraryDictionary[result.kind];
        const Row row = rowForResult(result);
        // Rows kept from an earlier search are not doubled. New ones go on top, so a batch of A,
        // B, C shows as C, B, A until the final lists arrive.
        if (!rows.contains(row))
            rows.prepend(row);
    }
    reloadTable();
}

void VLLibraryManagerController::queryFinished(const QList<VLLibraryResult> &results)
{
    // Built aside and then put in place of the old lists, so libraries that this search did not
    // find disappear. Rows are appended, which keeps the order of the query's results.
    QMap<QString, QList<Row>> lists;
    for (const VLDocumentKind *kind : VLDocumentKind::all())
        lists.insert(kind->libraryKindText, {});
    for (const VLLibraryResult &result : results) {
        if (VLLibraryFinder::acceptsResult(result, {}))
            lists[result.kind].append(rowForResult(result));
    }
    m_libraryDictionary = lists;
    reloadTable();
    m_tabView->setCurrentWidget(m_tabView->findChild<QWidget *>(resultsTabIdentifier));
    m_progressIndicator->stopAnimation();
}

void VLLibraryManagerController::reloadTable()
{
    // The same library stays selected while rows arrive above it.
    const std::optional<Row> selected = selectedLibrary();
    const VLDocumentKind *kind = kindForSegment(selectedSegment());
    // The selection had to be read before this call, since a row number means a library only
    // together with the model's old rows.
    m_model->setRows(
        m_libraryDictionary.value(mediaKeyName()), kind ? QStringLiteral("Single-") + kind->itemType : QString());
    if (selected) {
        // Looked up by value because its row number may have changed. If the library is gone,
        // indexOf() gives -1 and no row is selected here.
        const qsizetype row = m_model->rows().indexOf(*selected);
        if (row >= 0)
            m_tableView->selectRow(int(row));
    }
    updateLibraryCount();
}

void VLLibraryManagerController::updateLibraryCount()
{
    const qsizetype count = m_libraryDictionary.value(mediaKeyName()).size();
    // Only a count of 1 takes the singular: "0 libraries", "1 library", "2 libraries" where
    // nothing is translated.
    m_libraryCountString = QStringLiteral("%1 %2").arg(count).arg(
        VLLocalizedString(count == 1 ? QStringLiteral("library") : QStringLiteral("libraries")));
    m_countLabel->setText(m_libraryCountString);
}

void VLLibraryManagerController::toggleLibraryType()
{
    // Cleared before the reload, so that reloadTable() finds no selected library of the old kind
    // to carry over.
    m_tableView->clearSelection();
    reloadTable();
    if (m_shouldSaveDefaults) {
        m_defaults.setObject(VLAppDefaults::libraryManagerWindowSegmentKey, selectedSegment());
        m_defaults.synchronize();
    }
}

void VLLibraryManagerController::selectSegment(int segment)
{
    // Outside this range the group has no button, and the call below would go through a null
    // pointer.
    if (segment < 0 || segment >= segmentCount)
        return;
    // The group is exclusive, so checking this button unchecks the one before, and reloadTable()
    // then reads the new segment.
    m_segments->button(segment)->setChecked(true);
    m_tableView->clearSelection();
    reloadTable();
}

void VLLibraryManagerController::resizeSegmentedControlToFit()
{
    // Measured on the central widget and not on the control, because segmentWidth() takes off the
    // room for the margins itself. At 420 the four segments take 400 of the control's 404.
    const int width = segmentWidth(centralWidget()->width());
    for (int segment = 0; segment < segmentCount; ++segment)
        m_segments->button(segment)->setGeometry(segment * width, 0, width, m_segmentedControl->height());
}

bool VLLibraryManagerController::eventFilter(QObject *watched, QEvent *event)
{
    // The layout keeps the control's side margins; the buttons are placed here.
    if (watched == m_segmentedControl && event->type() == QEvent::Resize)
        resizeSegmentedControlToFit();
    return QMainWindow::eventFilter(watched, event);
}

bool VLLibraryManagerController::validateMenuItem() const
{
    return m_tableView->selectedRow() >= 0;
}

std::optional<VLLibraryManagerController::Row> VLLibraryManagerController::selectedLibrary() const
{
    // queryProgressed() and queryFinished() change the dictionary before reloadTable() renews the
    // model, so for a moment the two differ. The row is therefore read from the model, which the
    // selection refers to, and answered only if the dictionary still lists it.
    const int selected = m_tableView->selectedRow();
    const QList<Row> rows = m_libraryDictionary.value(mediaKeyName());
    if (selected < 0 || selected >= rows.size() || selected >= m_model->rows().size())
        return std::nullopt;
    const Row &row = m_model->rows().at(selected);
    if (row.path.isEmpty() || !rows.contains(row))
        return std::nullopt;
    return row;
}

void VLLibraryManagerController::openLibrary(int clickedRow)
{
    const int selected = m_tableView->selectedRow();
    // Only a double click on the selected row goes on to open. Another valid row is just selected,
    // and a row out of range does nothing.
    if (clickedRow != selected) {
        if (clickedRow >= 0 && clickedRow < m_model->rowCount())
            m_tableView->selectRow(clickedRow);
        return;
    }
    const std::optional<Row> library = selectedLibrary();
    if (!library)
        return;
    // A library that does not open shows nothing here: the document controller has its say.
    VLDocument *document = m_documents.openDocument(library->path);
    if (!document)
        return;
    // A document that already has a window gets it brought to the front instead of a second one.
    if (QWidget *window = m_documents.windowForDocument(document)) {
        window->raise();
        window->activateWindow();
        return;
    }
    m_documents.makeWindowForDocument(document);
}

void VLLibraryManagerController::showInFinder()
{
    if (const std::optional<Row> library = selectedLibrary())
        m_workspace->revealPath(library->path);
}

bool VLLibraryManagerController::displayQuickLookWindow()
{
    const std::optional<Row> library = selectedLibrary();
    const VLDocumentKind *kind = kindForSegment(selectedSegment());
    if (library && kind) {
        // Made on first use and kept, so later calls show another library in the same window.
        if (!m_previewWindow)
            m_previewWindow = new VLLibraryPreviewWindow;
        m_previewWindow->showLibrary(library->path, *kind);
    }
    // Space belongs to the preview here, with or without a row to show.
    return true;
}

std::optional<VLGradientColors> VLLibraryManagerController::itemListsTableViewGradientColorDictionary()
{
    const VLDocumentKind *kind = kindForSegment(selectedSegment());
    if (!kind)
        return std::nullopt;
    const VLDocumentListColors &colors = VLDocumentListColors::forKind(*kind);
    return VLGradientColors {
        colors.topLineColor, colors.bottomLineColor, colors.gradientStartColor, colors.gradientEndColor};
}

void VLLibraryManagerController::closeEvent(QCloseEvent *event)
{
    // Runs ahead of the base class, so the frame is saved while the window is still open.
    windowWillClose();
    QMainWindow::closeEvent(event);
}

void VLLibraryManagerController::windowWillClose()
{
    m_query->stopQuery();
    m_progressIndicator->stopAnimation();
    // The frame is stored whatever m_shouldSaveDefaults says. The shown state follows last, so
    // that its synchronize(), when saving is on, comes after both values are set.
    m_defaults.setObject(frameAutosaveName, saveGeometry());
    storeWindowShown(false);
}

void VLLibraryManagerController::storeWindowShown(bool shown)
{
    if (!m_shouldSaveDefaults)
        return;
    m_defaults.setObject(VLAppDefaults::libraryManagerWindowKey, shown);
    m_defaults.synchronize();
}
