/*
 * Gathers codes from the camera, the code field, a Bluetooth scanner and a phone into one list and
 * turns them into items of the target library. The sources meet in addCode; the library makes a
 * code dictionary of the text, and a new row waits in m_codes. A repeating timer then starts a
 * cycle over the waiting rows, which either makes items at once or runs a fetch session whose
 * signals fill the rows. m_shouldFetch, m_fetching and m_session decide whether a cycle may start.
 * The remaining code follows the open libraries, swaps the panels and places, fades and closes the
 * window.
 */
#include "scan/VLScanWindowController.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTableView>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/VLDocumentController.h"
#include "document/VLDocument.h"
#include "document/VLDocumentSettings.h"
#include "fetch/VLFetchManager.h"
#include "fetch/VLFetchSession.h"
#include "fetch/VLFetcher.h"
#include "foundation/StringCategory.h"
#include "model/VLItem.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLNotificationCenter.h"
#include "platform/VLThreadHandOver.h"
#include "scan/VLScanCodeViewController.h"
#include "scan/VLTitleSpeaker.h"
#include "scan/bluetooth/VLBluetoothController.h"
#include "scan/bluetooth/VLScanBluetoothViewController.h"
#include "scan/camera/VLScanVideoViewController.h"
#include "scan/fullscreen/VLFullScreenWindowController.h"
#include "scan/phone/VLTouchControllerRegistry.h"
#include "widgets/VLNamedSounds.h"
#include "widgets/VLPopUpButton.h"

namespace {

std::chrono::milliseconds g_fetchInterval {1000};
std::chrono::milliseconds g_fadeDuration {300};
std::chrono::milliseconds g_bluetoothWatchInterval {1000};

constexpr int windowWidth = 480;
constexpr int codeTableHeight = 150;
constexpr int statusFieldHeight = 22;
// The code table and the status line stand above the panel.
constexpr int headerHeight = codeTableHeight + statusFieldHeight + 6;
constexpr int videoPanelHeight = 360;
constexpr int fullScreenButtonWidth = 100;

// The frame moved as little as it takes to lie on the area; one larger than the area keeps its
// top left corner, and so its title bar, on it.
QRect keptOnArea(QRect frame, const QRect &area)
{
    // Right and bottom are pulled in first, left and top last, so the last two win when the frame
    // is too large. A frame 500 wide at x 100, on an area from 0 to 399, first moves to -100 and
    // then back to 0.
    frame.moveRight(std::min(frame.right(), area.right()));
    frame.moveBottom(std::min(frame.bottom(), area.bottom()));
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveTop(std::max(frame.top(), area.top()));
    return frame;
}

QString libraryDisplayName(const VLDocument *library)
{
    // Drops only the last extension: a package named "My.Books.ext" is shown as "My.Books".
    return QFileInfo(library->packagePath()).completeBaseName();
}

// The codes of a row that hold a visible character, as the status line names them.
QString shownCodes(const VLScanCodeList::Row &row)
{
    QStringList codes;
    for (const QString &type : VLFetchSession::codeKeys) {
        const QString code = row.codes.value(type).toString();
        // A code of blanks is left out as well as an empty one; either would leave a slash with
        // nothing beside it in the joined text.
        if (VLCategory::containsNonWhitespace(code))
            codes << code;
    }
    return codes.join(QLatin1Char('/'));
}

} // namespace

const QString VLScanWindowController::touchScanCompleteNotification = QStringLiteral("VLTouchScanComplete");

VLScanWindowController &VLScanWindowController::sharedInstance()
{
    // Never destroyed: the window lives as long as the program, and a widget must not outlive the
    // application object in a static's destructor. Its camera's threads must not outlive it either:
    // they would go on scaling frames while the program's statics are torn down, so the
    // application's end stops them.
    static VLScanWindowController *instance = [] {
        // The routine asks for the instance only when it runs, long after the static is set;
        // asking during the initialisation would enter it a second time. The panel is null if the
        // camera was never shown, and then there is nothing to stop.
        qAddPostRoutine([] {
            if (VLScanVideoViewController *panel = sharedInstance().scanVideoViewController())
                panel->stopThreads();
        });
        return new VLScanWindowController;
    }();
    return *instance;
}

VLScanWindowController::VLScanWindowController(VLDocumentController *documents, QWidget *parent)
    // A floating panel: above the program's own windows, not above every other program's.
    : QWidget(parent, Qt::Tool)
    , m_documents(documents)
    , m_speaker(VLTitleSpeaker::make())
    , m_fade(new QPropertyAnimation(this, "windowOpacity", this))
    , m_fullScreenWindowController(new VLFullScreenWindowController(this))
    , m_codeTableView(new QTableView(this))
    , m_statusField(new QLabel(this))
    , m_fullScreenButton(new QPushButton(this))
    , m_documentLabel(new QLabel(this))
    , m_documentPopUpButton(new VLPopUpButton(this))
    , m_addNowLaterLabel(new QLabel(this))
    , m_addNowLaterPopUpButton(new VLPopUpButton(this))
{
    setObjectName(QStringLiteral("VLScanWindowController"));
    setWindowTitle(VLLocalizedString(QStringLiteral("Video")));
    // Closing only fades and hides the window. The same object is shown again later, so Qt must
    // not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, Qt::white);
    setPalette(dark);

    m_codeTableView->setObjectName(QStringLiteral("codeTable"));
    m_codeTableView->setModel(&m_codes);
    m_codeTableView->verticalHeader()->hide();
    m_codeTableView->horizontalHeader()->setStretchLastSection(true);
    m_codeTableView->horizontalHeader()->resizeSection(VLScanCodeList::codeColumn, 220);
    m_codeTableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_codeTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The table shows a few rows: a code is shown as it arrives, wherever it came from. Rows join
    // at the end; the table knows how far it scrolls once it has laid them out.
    connect(&m_codes, &QAbstractItemModel::rowsInserted, m_codeTableView, &QAbstractItemView::scrollToBottom,
        Qt::QueuedConnection);
    m_statusField->setObjectName(QStringLiteral("statusField"));
    m_fullScreenButton->setObjectName(QStringLiteral("fullScreenButton"));
    m_fullScreenButton->setText(VLLocalizedString(QStringLiteral("Full Screen")));
    m_fullScreenButton->setAutoDefault(false);
    connect(m_fullScreenButton, &QPushButton::clicked, this, &VLScanWindowController::startFullScreen);
    m_fullScreenWindowController->setDelegate(this);

    m_documentLabel->setObjectName(QStringLiteral("documentLabel"));
    m_documentPopUpButton->setObjectName(QStringLiteral("documentPopUpButton"));
    m_addNowLaterLabel->setObjectName(QStringLiteral("addNowLaterLabel"));
    m_addNowLaterPopUpButton->setObjectName(QStringLiteral("addNowLaterPopUpButton"));
    for (VLPopUpButton *popUp : {m_documentPopUpButton, m_addNowLaterPopUpButton})
        popUp->cell().setUsingHUD(true);
    // The entries are addressed by index as searchNow and searchLater, so they must be added in
    // the order of those two values.
    m_addNowLaterPopUpButton->addItem(VLLocalizedString(QStringLiteral("now")));
    m_addNowLaterPopUpButton->addItem(VLLocalizedString(QStringLiteral("later")));
    // activated comes only from a choice made by the user. The setCurrentIndex calls below
    // therefore do not come back through clickDocumentButton and change the target.
    connect(m_documentPopUpButton, &QComboBox::activated, this, &VLScanWindowController::clickDocumentButton);

    // The header takes 150 + 22 + 6 = 178, the camera panel 360, and the row of choices the rest.
    // updateWindowFrameFromMainSubview counts on the 360 being part of the height when the first
    // panel is shown.
    resize(windowWidth, headerHeight + videoPanelHeight + choicesHeight);
    // Called by hand because a hidden window gets its resize event only once it is shown.
    layOutChoices();
    updateFullScreenEnabled();

    m_fetchTimer.setSingleShot(false);
    connect(&m_fetchTimer, &QTimer::timeout, this, &VLScanWindowController::startFetching);
    m_bluetoothTimer.setSingleShot(false);
    connect(&m_bluetoothTimer, &QTimer::timeout, this, &VLScanWindowController::updateBluetoothSubview);
    // One animation serves both directions, so m_open tells which fade has ended. Only the end of
    // a fade out hides the window and emits closed.
    connect(m_fade, &QPropertyAnimation::finished, this, [this] {
        if (m_open)
            return;
        hide();
        Q_EMIT closed();
    });
}

VLScanWindowController::~VLScanWindowController()
{
    // The observers' callbacks hold this window's pointer, so they go before anything else is
    // taken apart.
    VLNotificationCenter::defaultCenter().removeObserver(this);
    // The session is cut off first, so no further row can be completed; items already made but not
    // yet entered then still reach the target library.
    dropSession();
    enterMadeItems();
    // The connection is the program's: the uses this window held end with it.
    if (m_usingScanner)
        bluetoothController().endUse();
    // One endUse for each beginScannerUse that a sheet has not ended itself.
    for (; m_sheetScannerUsers > 0; --m_sheetScannerUsers)
        bluetoothController().endUse();
    // The panels are hidden, and so stop, after this part of the window is gone.
    for (QObject *panel : {static_cast<QObject *>(m_scanVideoViewController),
             static_cast<QObject *>(m_scanCodeViewController), static_cast<QObject *>(m_scanBluetoothViewController)}) {
        if (panel)
            panel->disconnect(this);
    }
    // The rows go before the child widgets: the table lets go of them first.
    m_codeTableView->setModel(nullptr);
}

void VLScanWindowController::setDocumentController(VLDocumentController *documents)
{
    // May be null: the places that use it test for it, and without a controller there are simply
    // no open libraries.
    m_documents = documents;
}

void VLScanWindowController::setFetchInterval(std::chrono::milliseconds interval)
{
    // Read when prepareForFetching starts the timer, so a timer already running keeps its old
    // interval until a panel is shown again.
    g_fetchInterval = interval;
}

std::chrono::milliseconds VLScanWindowController::fetchInterval()
{
    return g_fetchInterval;
}

void VLScanWindowController::setFadeDuration(std::chrono::milliseconds duration)
{
    // Read at the start of each fade; one already under way keeps its duration.
    g_fadeDuration = duration;
}

std::chrono::milliseconds VLScanWindowController::fadeDuration()
{
    return g_fadeDuration;
}

void VLScanWindowController::setBluetoothWatchInterval(std::chrono::milliseconds interval)
{
    // Read when the Bluetooth panel becomes the active one; a watch already running is not
    // changed.
    g_bluetoothWatchInterval = interval;
}

std::chrono::milliseconds VLScanWindowController::bluetoothWatchInterval()
{
    return g_bluetoothWatchInterval;
}

// --- Intake ------------------------------------------------------------------------------------------

void VLScanWindowController::addCode(const QString &raw)
{
    // The code list and the widgets belong to this window's thread. A code from another thread is
    // copied into the posted call, so the caller need not keep it.
    if (QThread::currentThread() != thread()) {
        // Queued calls to one object run in the order they were posted: codes keep their order.
        VLThreadHandOver::post(this, [this, raw] { takeCode(raw); });
        return;
    }
    takeCode(raw);
}

void VLScanWindowController::takeCode(const QString &raw)
{
    // Blank text is dropped, and so is a code that comes while no library is chosen, since it
    // takes a library to make a code dictionary of the text. Such a code is not kept for a later
    // target.
    if (!VLCategory::containsNonWhitespace(raw) || !m_target)
        return;
    // A shop link's ISBN may come only once its page is read; the row is added then.
    m_target->codeDictionaryForRawCode(
        raw, this, [this](const QVariantMap &codeDictionary) { takeCodeDictionary(codeDictionary); });
}

void VLScanWindowController::takeCodeDictionary(const QVariantMap &codeDictionary)
{
    // Tested here and not in takeCode, because the dictionary may come late and the same code may
    // have been added in the meantime. Rows that became items count too, so their codes are
    // refused until the list is emptied. A refused code makes no sound.
    if (codeDictionary.isEmpty() || hasCode(codeDictionary))
        return;
    m_codes.append(codeDictionary);
    VLNamedSounds::play(VLNamedSounds::scanBeep);
    // Matters after the target library has closed, which cleared the flag: the first code taken
    // for a new target sets the cycles going again.
    m_shouldFetch = true;
}

void VLScanWindowController::updateStatusString(const QString &status)
{
    m_statusString = status;
    m_statusField->setText(status);
    m_fullScreenWindowController->setStatusString(status);
    Q_EMIT statusStringChanged(status);
}

// --- Fetch cycles -------------------------------------------------------------------------------------

void VLScanWindowController::prepareForFetching()
{
    // Starting a running timer begins its interval anew, so a change of panel can put off the next
    // cycle by up to one interval.
    m_fetchTimer.start(g_fetchInterval);
    m_shouldFetch = true;
    // This runs each time a panel is shown. The flag keeps the two observers from being added
    // again; stopFetchActivity removes them and clears it.
    if (!m_followingLibraries) {
        VLNotificationCenter &center = VLNotificationCenter::defaultCenter();
        center.addObserver(VLDocument::documentOpeningNotification, this,
            [this](const VLNotification &notification) { documentOpening(notification); });
        center.addObserver(VLDocument::documentClosingNotification, this,
            [this](const VLNotification &notification) { documentClosing(notification); });
        m_followingLibraries = true;
    }
}

std::function<bool(const VLScanCodeList::Row &)> VLScanWindowController::ofTargetKind() const
{
    // Without a target the test refuses every row, so no cycle finds work.
    if (!m_target)
        return [](const VLScanCodeList::Row &) { return false; };
    // The types are copied into the test, which therefore does not depend on the target staying
    // open. It looks at codesWithText because a row's codes hold all six types, the missing ones
    // as empty texts, and would match a library of any kind.
    return [types = m_target->itemCodeTypes()](const VLScanCodeList::Row &row) {
        return std::any_of(
            types.cbegin(), types.cend(), [&row](const QString &type) { return row.codesWithText.contains(type); });
    };
}

QStringList VLScanWindowController::rowsToFetch() const
{
    // A row of another kind's code waits for a library of its kind.
    return m_codes.waitingKeys(ofTargetKind());
}

bool VLScanWindowController::moreCodesToFetch() const
{
    // Asks about the same rows as rowsToFetch, but stops at the first one found.
    return m_codes.hasWaitingRow(ofTargetKind());
}

VLScanWindowController::SearchChoice VLScanWindowController::searchChoice() const
{
    // Any index other than searchLater counts as searchNow, also the -1 of a pop-up without a
    // selection.
    return m_addNowLaterPopUpButton->currentIndex() == searchLater ? searchLater : searchNow;
}

// Run at each tick of the fetch timer. While one cycle is under way further ticks do nothing, so
// at most one session exists at a time, and codes that arrive meanwhile are gathered by the next
// cycle.
void VLScanWindowController::startFetching()
{
    if (!m_shouldFetch || m_fetching || !m_target)
        return;
    const QStringList keys = rowsToFetch();
    if (keys.isEmpty())
        return;
    // Whoever ends the cycle clears this: startLaterCycle before it returns, startNowCycle if no
    // site is active, and otherwise cycleFinished or the code that breaks the cycle off.
    m_fetching = true;
    if (searchChoice() == searchLater)
        startLaterCycle(keys);
    else
        startNowCycle(keys);
}

// Makes items from the codes alone, without asking a site, and is done when it returns.
void VLScanWindowController::startLaterCycle(const QStringList &keys)
{
    QList<VLItem *> items;
    for (const QString &key : keys) {
        VLScanCodeList::Row *row = m_codes.row(key);
        if (VLItem *item = itemFromAttributes(row->codesWithText))
            items << item;
        // The new status takes the row out of the waiting ones, so the next tick does not pick it
        // up again. This holds even when the library made no item of it.
        row->status = VLLocalizedString(QStringLiteral("ok"));
        row->added = VLScanCodeList::Added::item;
        m_codes.rowChanged(*row);
    }
    // The items go in as one batch, so the library is told only once that adding is done.
    enterItems(items);
    m_fetching = false;
}

// Looks up all the given rows in one session and returns while it is still at work. From then on
// its signals drive the cycle: rowStatusChanged for partial reports, rowCompleted when a row is
// done, and cycleFinished at the end.
void VLScanWindowController::startNowCycle(const QStringList &keys)
{
    m_session = new VLFetchSession(m_target.data(), this);
    connect(m_session, &VLFetchSession::rowStatusChanged, this, &VLScanWindowController::rowStatusChanged);
    connect(m_session, &VLFetchSession::rowCompleted, this, &VLScanWindowController::rowCompleted);
    connect(m_session, &VLFetchSession::finished, this, &VLScanWindowController::cycleFinished);
    connect(m_session, &VLFetchSession::resultMerged, this,
        [this](const QString &, const QVariantMap &userInfo, const QStringList &) {
            // Partial finds go to the full-screen window as they come; the row in the list gets
            // its findings only in rowCompleted.
            m_fullScreenWindowController->handleFetchDictionary(userInfo.value(VLFetchManager::itemDictKey).toMap());
        });
    // Pointers to the rows hold while the cycle starts, as no row is added meanwhile.
    QList<VLScanCodeList::Row *> rows;
    rows.reserve(keys.size());
    QList<QVariantMap> codeDictionaries;
    codeDictionaries.reserve(keys.size());
    for (const QString &key : keys) {
        rows << m_codes.row(key);
        codeDictionaries << rows.constLast()->codesWithText;
    }
    if (!m_session->start(codeDictionaries)) {
        // No active site: the rows wait for a library with sites.
        dropSession();
        // Cleared so that later ticks may try again; the rows still carry the waiting status.
        m_fetching = false;
        return;
    }
    // With three managers each row starts at 3, takes over the session's figure with every partial
    // report and ends at 0 in rowCompleted.
    const qint64 managers = m_session->managers().size();
    for (VLScanCodeList::Row *row : std::as_const(rows)) {
        row->count = managers;
        row->status = VLScanCodeList::waitingStatus;
        row->dict.clear();
    }
    feedFullScreen(m_session->fetcherNames());
}

// A row has the same key here as in the session, because VLScanCodeList::append builds it with
// VLFetchSession::rowKey. One key therefore finds both, and the session's state is copied into the
// row the table shows.
void VLScanWindowController::rowStatusChanged(const QString &key)
{
    const VLFetchSession::Row *fetched = m_session ? m_session->row(key) : nullptr;
    // A row all sites reported on is completed next, which reports it.
    if (!fetched || fetched->count == 0)
        return;
    VLScanCodeList::Row *row = m_codes.row(key);
    if (!row)
        return;
    row->status = fetched->status;
    row->count = fetched->count;
    reportRow(key, *row);
}

// Takes over the session's final state, reports the row and then makes its item. The findings must
// be in row->dict before makeFetchedItem runs, as the item is built from them.
void VLScanWindowController::rowCompleted(const QString &key)
{
    VLScanCodeList::Row *row = m_codes.row(key);
    const VLFetchSession::Row *fetched = m_session ? m_session->row(key) : nullptr;
    if (!row || !fetched)
        return;
    row->status = fetched->status;
    // What the sites found, with the row's own codes under the keys it asked with.
    row->dict = m_session->takeCompletedRowDict(key);
    row->count = 0;
    // A row that is already an item keeps that state, and makeFetchedItem then makes no second
    // one.
    if (row->added == VLScanCodeList::Added::none)
        row->added = VLScanCodeList::Added::fetched;
    reportRow(key, *row);
    makeFetchedItem(*row);
}

void VLScanWindowController::reportRow(const QString &key, const VLScanCodeList::Row &row)
{
    m_codes.rowChanged(row);
    // The status line names the row reported last; the reports of one pass of the event loop, often
    // hundreds of them in a long list of codes, would only be seen as the last of them.
    m_reportedKey = key;
    // exchange answers the former value: the first report of a pass sees false and queues the
    // call, while later ones see true and have only replaced the key.
    if (std::exchange(m_reportQueued, true))
        return;
    QMetaObject::invokeMethod(this, &VLScanWindowController::showReportedRow, Qt::QueuedConnection);
}

// Runs as the call queued by reportRow, and directly from cycleFinished. The key is taken out on
// the way, so a queued call that comes after the direct one finds a null key and leaves the status
// line alone.
void VLScanWindowController::showReportedRow()
{
    m_reportQueued = false;
    const QString key = std::exchange(m_reportedKey, QString());
    if (const VLScanCodeList::Row *row = key.isNull() ? nullptr : m_codes.row(key))
        updateStatusString(QStringLiteral("%1 - %2").arg(shownCodes(*row), row->status));
}

void VLScanWindowController::makeFetchedItem(VLScanCodeList::Row &row)
{
    // Only a row that has just been fetched goes on; this is what keeps a row from becoming two
    // items.
    if (row.added != VLScanCodeList::Added::fetched)
        return;
    // Set before the item is made, so a row the library makes nothing of is not tried again
    // either.
    row.added = VLScanCodeList::Added::item;
    VLItem *item = itemFromAttributes(row.dict);
    if (!item)
        return;
    const QString title = item->title();
    // The first item of a batch queues the entry, and those made before the queued call runs go in
    // together with it.
    if (m_madeItems.isEmpty())
        QMetaObject::invokeMethod(this, &VLScanWindowController::enterMadeItems, Qt::QueuedConnection);
    m_madeItems << item;
    m_fullScreenWindowController->handleCoverImage(item->image());
    m_fullScreenWindowController->handleTitle(title);
    // Spoken only if the target library's settings ask for it and the title has something visible
    // in it.
    if (m_target && m_target->settings().shouldSpeakTitles && VLCategory::containsNonWhitespace(title))
        m_speaker->speak(title);
}

VLItem *VLScanWindowController::itemFromAttributes(const QVariantMap &attributes) const
{
    // Null both when there is no target and when the library makes no item of the attributes; the
    // callers test for it.
    return m_target ? m_target->newItemFromFetchedRow(attributes) : nullptr;
}

void VLScanWindowController::enterItems(const QList<VLItem *> &items)
{
    // An empty batch ends here, so the library is not told that adding is done when nothing was
    // added.
    if (items.isEmpty() || !m_target)
        return;
    m_target->enterNewItems(items);
    m_target->doneAddingVideoScannedItem();
}

void VLScanWindowController::enterMadeItems()
{
    // The list is emptied before the library gets the items, so a call that comes in during the
    // entry cannot enter them a second time.
    enterItems(std::exchange(m_madeItems, {}));
}

void VLScanWindowController::cycleFinished()
{
    // The items go in while the cycle still counts as running, so no new cycle can start before
    // they are entered.
    enterMadeItems();
    // The last row's report is shown before the line empties.
    showReportedRow();
    // Must follow showReportedRow, as dropSession clears the key of the row reported last.
    dropSession();
    m_fetching = false;
    m_fullScreenWindowController->finish();
    updateStatusString(QString());
}

// Ends the current look-up, if there is one, and may be called when there is none. It leaves the
// rows and m_fetching as they are: a caller that wants further cycles must clear m_fetching, since
// startFetching does nothing while it is set.
void VLScanWindowController::dropSession()
{
    // Nothing of an ended look-up reaches the status line.
    m_reportedKey.clear();
    if (!m_session)
        return;
    m_session->cancel();
    // From here on nothing the session still emits reaches this window, although the object lives
    // until the event loop deletes it.
    m_session->disconnect(this);
    // Later: the session may be in the middle of its own signal.
    m_session->deleteLater();
    m_session = nullptr;
}

// Also forgets every row, so a code that has already become an item would be accepted again. Items
// made but not yet entered are not lost: they stay in m_madeItems for the call already queued.
void VLScanWindowController::cancelFetches()
{
    dropSession();
    m_codes.clear();
    m_fetching = false;
}

// Undoes prepareForFetching and empties the code list. The camera panel asks for it by signal, and
// stopBluetooth calls it; showing a panel starts everything again.
void VLScanWindowController::stopFetchActivity()
{
    cancelFetches();
    VLNotificationCenter &center = VLNotificationCenter::defaultCenter();
    center.removeObserver(this, VLDocument::documentOpeningNotification);
    center.removeObserver(this, VLDocument::documentClosingNotification);
    m_followingLibraries = false;
    m_fetchTimer.stop();
    m_shouldFetch = false;
}

// --- Target library -----------------------------------------------------------------------------------

QList<VLDocument *> VLScanWindowController::openLibraries(const VLDocument *except) const
{
    // Without a document controller the list is empty. The exception is for a library that is
    // closing but still listed; null takes no library out.
    QList<VLDocument *> libraries = m_documents ? m_documents->userDocuments() : QList<VLDocument *>();
    libraries.removeAll(except);
    return libraries;
}

// Entry n of the pop-up is the library whose oid stands at place n of m_docs. The two are rebuilt
// together, as every look-up by index relies on that.
void VLScanWindowController::fillDocumentPopup(const QList<VLDocument *> &libraries, bool withKindNames)
{
    m_documentPopUpButton->clear();
    m_docs.clear();
    for (VLDocument *library : libraries) {
        m_docs << library->oid();
        m_documentPopUpButton->addItem(withKindNames
                ? QStringLiteral("%1 (%2)").arg(libraryDisplayName(library), library->mediaTypeDisplayName())
                : libraryDisplayName(library));
    }
}

// Makes the first library the target for the moment, without the steps of handleDocumentChange.
// togglePanel calls chooseSelectedDocument next, which keeps it if it is the current document and
// otherwise puts the current one, or none, in its place.
void VLScanWindowController::populateDocumentPopupButton()
{
    m_target = nullptr;
    const QList<VLDocument *> libraries = openLibraries();
    fillDocumentPopup(libraries, true);
    if (libraries.isEmpty())
        return;
    m_documentPopUpButton->setCurrentIndex(0);
    m_target = libraries.first();
}

void VLScanWindowController::chooseSelectedDocument()
{
    VLDocument *current = m_documents ? m_documents->currentDocument() : nullptr;
    // The place is -1 when there is no current document, and also when the current one is not
    // among the pop-up's libraries.
    const qsizetype place = current ? m_docs.indexOf(current->oid()) : -1;
    if (place >= 0)
        m_documentPopUpButton->setCurrentIndex(int(place));
    // No library window in front: the pop-up still shows the first, but codes wait for a choice.
    handleDocumentChange(place >= 0 ? current : nullptr);
}

void VLScanWindowController::handleDocumentChange(VLDocument *document)
{
    if (document == m_target)
        return;
    // These items were made for the library that is still the target, so they must be entered
    // before m_target changes.
    enterMadeItems();
    VLNotificationCenter::defaultCenter().removeObserver(this, touchScanCompleteNotification);
    m_target = document;
    // Only while the window is open: during a fade out and after it a new target gets no phone
    // reception.
    if (m_phoneOn)
        listenToPhone(document);
    if (document)
        observeTouchCodes();
}

// Keeps phone reception with one library at a time and ends the old one before the new one begins.
// Naming the same library again changes nothing, so both togglePanel and handleDocumentChange may
// call it freely; null just ends reception.
void VLScanWindowController::listenToPhone(VLDocument *library)
{
    if (library == m_phoneLibrary)
        return;
    if (m_phoneLibrary)
        endPhoneReception(*m_phoneLibrary);
    m_phoneLibrary = library;
    if (library)
        beginPhoneReception(*library);
}

void VLScanWindowController::beginPhoneReception(VLDocument &document)
{
    VLTouchControllerRegistry::shared().beginReception(document);
}

void VLScanWindowController::endPhoneReception(VLDocument &document)
{
    VLTouchControllerRegistry::shared().endReception(document);
}

void VLScanWindowController::observeTouchCodes()
{
    VLNotificationCenter &center = VLNotificationCenter::defaultCenter();
    // Removed first, so that repeated calls leave a single observer and a phone's code is not
    // taken twice.
    center.removeObserver(this, touchScanCompleteNotification);
    center.addObserver(touchScanCompleteNotification, this, [this](const VLNotification &notification) {
        // Each library's service posts the codes of its own server: only the target's are taken.
        const QVariant code = notification.userInfo.value(QStringLiteral("code"));
        if (code.isValid() && m_target && notification.object.value<QObject *>() == m_target.data())
            addCode(code.toString());
    });
}

// The pop-up's entries follow the open libraries; the target stays unless it closed, and without one
// the first library becomes the target.
void VLScanWindowController::selectTarget()
{
    // The entries have just been rebuilt, so the target may stand at another place than before
    // although it is still the same library.
    const qsizetype place = m_target ? m_docs.indexOf(m_target->oid()) : -1;
    if (place >= 0) {
        m_documentPopUpButton->setCurrentIndex(int(place));
        return;
    }
    if (m_docs.isEmpty())
        return;
    m_documentPopUpButton->setCurrentIndex(0);
    const QList<VLDocument *> libraries = openLibraries();
    // m_docs holds only oids; the library itself has to be found again among the open ones.
    for (VLDocument *library : libraries) {
        if (library->oid() == m_docs.first())
            handleDocumentChange(library);
    }
}

void VLScanWindowController::documentOpening(const VLNotification &)
{
    fillDocumentPopup(openLibraries(), false);
    selectTarget();
}

void VLScanWindowController::documentClosing(const VLNotification &notification)
{
    // A notification whose object is no library gives null here and is ignored.
    auto *closing = qobject_cast<VLDocument *>(notification.object.value<QObject *>());
    if (!closing)
        return;
    if (closing == m_target) {
        // With the flag cleared no cycle starts for the next library by itself. The next code
        // taken, or the next panel shown, sets it again.
        m_shouldFetch = false;
        dropSession();
        m_fetching = false;
        for (const QString &key : m_codes.keys()) {
            VLScanCodeList::Row *row = m_codes.row(key);
            // Finished rows stay as they are and go on refusing their codes. The others return to
            // waiting and can be looked up for another library.
            if (row->added == VLScanCodeList::Added::item)
                continue;
            row->dict.clear();
            row->count.reset();
            row->status = VLScanCodeList::waitingStatus;
            m_codes.rowChanged(*row);
        }
        // Puts the items already made into the closing library, ends its phone reception and
        // leaves no target, so that a new one is chosen below.
        handleDocumentChange(nullptr);
    }
    fillDocumentPopup(openLibraries(closing), false);
    // The closing library is still among the open ones: the new target is taken from the rest.
    const QPointer<VLDocument> kept = m_target;
    // Another library than the target has closed: only the selected entry has to be moved to the
    // target's new place.
    if (kept) {
        selectTarget();
        return;
    }
    if (m_docs.isEmpty())
        return;
    m_documentPopUpButton->setCurrentIndex(0);
    for (VLDocument *library : openLibraries(closing)) {
        if (library->oid() == m_docs.first())
            handleDocumentChange(library);
    }
}

void VLScanWindowController::clickDocumentButton(int index)
{
    if (index < 0 || index >= m_docs.size())
        return;
    // The index leads to an oid, which is looked for among the libraries open now; if that library
    // is gone, the target stays as it was.
    for (VLDocument *library : openLibraries()) {
        if (library->oid() == m_docs.at(index)) {
            handleDocumentChange(library);
            return;
        }
    }
}

// --- Panels and the window ----------------------------------------------------------------------------

void VLScanWindowController::toggleVideoPanel()
{
    // The panel is made the first time it is asked for and then kept, so its signals are connected
    // only once.
    togglePanel(videoMode, [this]() -> QWidget * {
        if (!m_scanVideoViewController) {
            m_scanVideoViewController = new VLScanVideoViewController(this);
            m_scanVideoViewController->setObjectName(QStringLiteral("scanVideoView"));
            m_scanVideoViewController->resize(windowWidth, videoPanelHeight);
            // Hidden outright, because a child made before the window is shown would appear along
            // with it. updateWindowFrameFromMainSubview shows the panel after placing it.
            m_scanVideoViewController->hide();
            connect(m_scanVideoViewController, &VLScanVideoViewController::codeScanned, this,
                &VLScanWindowController::addCode);
            connect(m_scanVideoViewController, &VLScanVideoViewController::stopFetchActivity, this,
                &VLScanWindowController::stopFetchActivity);
        }
        return m_scanVideoViewController;
    });
}

void VLScanWindowController::toggleBluetoothPanel()
{
    togglePanel(bluetoothMode, [this]() -> QWidget * {
        if (!m_scanBluetoothViewController) {
            m_scanBluetoothViewController = new VLScanBluetoothViewController(this);
            m_scanBluetoothViewController->resize(windowWidth, m_scanBluetoothViewController->height());
            m_scanBluetoothViewController->hide();
            connect(m_scanBluetoothViewController, &VLScanBluetoothViewController::clickSelectBluetoothScannerButton,
                this, &VLScanWindowController::clickSelectBluetoothScannerButton);
            connect(m_scanBluetoothViewController, &VLScanBluetoothViewController::glowEnded, this,
                &VLScanWindowController::animationDidEnd);
        }
        return m_scanBluetoothViewController;
    });
}

void VLScanWindowController::toggleCodePanel()
{
    togglePanel(codeMode, [this]() -> QWidget * {
        if (!m_scanCodeViewController) {
            m_scanCodeViewController = new VLScanCodeViewController(this);
            m_scanCodeViewController->setObjectName(QStringLiteral("scanCodeView"));
            // Only the width is set to the window's 480. The panel keeps the height of 56 it gave
            // itself, and the window adapts to that.
            m_scanCodeViewController->resize(windowWidth, m_scanCodeViewController->height());
            m_scanCodeViewController->hide();
            connect(m_scanCodeViewController, &VLScanCodeViewController::codeEntered, this,
                &VLScanWindowController::addCode);
        }
        return m_scanCodeViewController;
    });
}

// Shows the panel of a mode, opening the window if need be, or closes the window when that panel
// is already showing. The maker is called only if a panel is to be shown, so closing creates
// nothing.
void VLScanWindowController::togglePanel(ScanMode mode, const PanelMaker &maker)
{
    // While the window fades out m_open is already false, so asking for the same panel then opens
    // the window again.
    if (m_open && m_scanMode == mode) {
        beginClosing();
        return;
    }
    QWidget *panel = maker();
    m_scanMode = mode;
    // Indexed by the mode, so the titles must stand in the order of the ScanMode values.
    static const QString titles[] = {QStringLiteral("Video"), QStringLiteral("Bluetooth"), QStringLiteral("Code")};
    setWindowTitle(VLLocalizedString(titles[mode]));
    // Needed here because handleDocumentChange returns early when the chosen library is already
    // the target, and then adds no observer.
    observeTouchCodes();
    const bool wasOpen = m_open;
    updateWindowFrameFromMainSubview(panel);
    // The target and the place are chosen only when the window opens; a change of panel keeps the
    // library the user picked.
    if (!wasOpen) {
        populateDocumentPopupButton();
        chooseSelectedDocument();
        placeOnScreen();
    }
    // From now on handleDocumentChange moves phone reception along with the target. The call below
    // serves the target already chosen.
    m_phoneOn = true;
    listenToPhone(m_target);
    if (mode == videoMode)
        m_scanVideoViewController->startVideo();
    // Must come after updateWindowFrameFromMainSubview: leaving the Bluetooth panel there stops
    // the fetch timer and removes the observers that this sets up.
    prepareForFetching();
    if (mode == videoMode && !m_scanVideoViewController->keepScanning())
        m_scanVideoViewController->startScanning();
    updateFullScreenEnabled();
    if (!wasOpen)
        beginFadingInWindow();
}

void VLScanWindowController::updateWindowFrameFromMainSubview(QWidget *view)
{
    // A window reopened on its last panel has nothing to swap or to resize.
    if (view == m_activeSubview)
        return;
    // The window is first laid out for the camera panel.
    int oldHeight = videoPanelHeight;
    if (m_activeSubview) {
        if (m_activeSubview == m_scanVideoViewController)
            m_scanVideoViewController->stopVideo();
        else if (m_activeSubview == m_scanBluetoothViewController)
            stopBluetooth();
        // Taken off the window's height below: going from a camera panel of 360 to the code panel
        // of 56 makes the window 304 lower.
        oldHeight = m_activeSubview->height();
        m_activeSubview->hide();
    }
    // The top edge stays; the window grows or shrinks at the bottom.
    resize(width(), height() - oldHeight + view->height());
    // Set before layOutContent, which places whatever panel is active. The call is made outright,
    // since panels of equal height cause no resize event.
    m_activeSubview = view;
    layOutContent();
    view->show();
    if (view == m_scanBluetoothViewController) {
        m_bluetoothTimer.start(g_bluetoothWatchInterval);
        // The panel shows the scanner's state at once rather than after the first second.
        updateBluetoothSubview();
    }
}

// --- The Bluetooth scanner -----------------------------------------------------------------------------

VLBluetoothController &VLScanWindowController::bluetoothController() const
{
    // The controller given to setBluetoothController, or the program's shared one if none or null
    // was given.
    return m_bluetooth ? *m_bluetooth : VLBluetoothController::sharedInstance();
}

void VLScanWindowController::setBluetoothController(VLBluetoothController *controller)
{
    // To be changed only while no use is open: endUse goes to the controller in force at that
    // moment, not to the one on which the use was begun.
    m_bluetooth = controller;
}

bool VLScanWindowController::isBluetoothScanningAllowed() const
{
    return bluetoothController().isBluetoothScanningAllowed();
}

void VLScanWindowController::selectBluetoothDevice()
{
    // Passes whichever window is active, as the request may come from outside this window; the
    // panel's own button passes this window instead.
    bluetoothController().selectBluetoothDevice(QApplication::activeWindow());
}

void VLScanWindowController::clickSelectBluetoothScannerButton()
{
    bluetoothController().selectBluetoothDevice(this);
}

// Sheets are counted apart from the window's own use in m_usingScanner. While the count is above
// zero, handleBluetoothCode leaves the codes to them.
void VLScanWindowController::beginScannerUse()
{
    ++m_sheetScannerUsers;
    bluetoothController().beginUse();
}

void VLScanWindowController::endScannerUse()
{
    // A surplus call is ignored, so the controller is not told of the end of a use that never
    // began here.
    if (m_sheetScannerUsers == 0)
        return;
    --m_sheetScannerUsers;
    bluetoothController().endUse();
}

void VLScanWindowController::acknowledgeScannedCode(const QString &validationCode)
{
    bluetoothController().codeWasReceivedSuccessfully(validationCode);
}

// Run once when the panel is shown and then at every tick of m_bluetoothTimer, so it must bear
// repetition. m_shouldAnimateBluetooth records that the scanner page is set up; while it is set, a
// tick only refreshes the page and the full-screen button.
void VLScanWindowController::updateBluetoothSubview()
{
    VLScanBluetoothViewController *panel = m_scanBluetoothViewController;
    if (!panel)
        return;
    VLBluetoothController &bluetooth = bluetoothController();
    if (!bluetooth.device()) {
        panel->showPage(VLScanBluetoothViewController::noScannerPage);
        panel->showButtonPage(VLScanBluetoothViewController::noScannerPage);
        // Cleared so that a scanner chosen later sets up the page and the glow again.
        // m_usingScanner is left alone, since the use itself goes on.
        m_shouldAnimateBluetooth = false;
        panel->stopBluetoothAnimation();
        updateFullScreenEnabled();
        return;
    }
    panel->showPage(VLScanBluetoothViewController::scannerPage);
    // Has to follow showPage, as in Bluetooth mode the button goes by the page now showing.
    updateFullScreenEnabled();
    if (m_shouldAnimateBluetooth)
        return;
    m_shouldAnimateBluetooth = true;
    panel->showButtonPage(VLScanBluetoothViewController::scannerPage);
    startBluetoothAnimation();
    // A choice lost and made again finds the window still listening: the connection then follows
    // the new choice by itself, and the window neither listens twice nor counts itself twice.
    if (m_usingScanner)
        return;
    m_usingScanner = true;
    // Listening starts before the use does, so a code that comes as soon as the scanner is
    // connected is not missed.
    VLNotificationCenter::defaultCenter().addObserver(VLBluetoothController::scanCompleteNotification, this,
        [this](const VLNotification &notification) { handleBluetoothCode(notification); });
    bluetooth.beginUse();
}

void VLScanWindowController::startBluetoothAnimation()
{
    // Starts one pulse. Its end comes back through glowEnded to animationDidEnd, which starts the
    // next.
    if (m_scanBluetoothViewController)
        m_scanBluetoothViewController->startBluetoothAnimation();
}

void VLScanWindowController::animationDidEnd()
{
    // The glow pulses for as long as a scanner is in use.
    if (m_shouldAnimateBluetooth)
        startBluetoothAnimation();
}

void VLScanWindowController::handleBluetoothCode(const VLNotification &notification)
{
    // While a sheet gathers codes, the scanner's codes are the sheet's: it takes and acknowledges
    // each one, and a second acknowledgement would confuse the scanner.
    auto *sender = qobject_cast<VLBluetoothController *>(notification.object.value<QObject *>());
    // A notification without a Bluetooth controller as its object fails this test too, so sender
    // is not null below.
    if (m_sheetScannerUsers > 0 || sender != &bluetoothController())
        return;
    addCode(notification.userInfo.value(QStringLiteral("code")).toString());
    // Acknowledged whether the code became a row or not: the scanner only wants to know it arrived.
    const QVariant validationCode = notification.userInfo.value(QStringLiteral("validationCode"));
    // A notification without a validation code yields an invalid variant, which is not of string
    // type, and nothing is acknowledged.
    if (validationCode.typeId() == QMetaType::QString)
        sender->codeWasReceivedSuccessfully(validationCode.toString());
}

// Run when another panel takes the place of the Bluetooth one. Through stopFetchActivity it also
// empties the code list, so the rows gathered so far do not carry over to the next panel.
void VLScanWindowController::stopBluetooth()
{
    stopFetchActivity();
    endBluetoothConnection();
    m_bluetoothTimer.stop();
    // Showing the panel again starts the connection and the glow anew.
    m_shouldAnimateBluetooth = false;
    if (m_scanBluetoothViewController)
        m_scanBluetoothViewController->stopBluetoothAnimation();
}

void VLScanWindowController::endBluetoothConnection()
{
    // The flag pairs each endUse with the one beginUse of updateBluetoothSubview; a second call
    // does nothing.
    if (!m_usingScanner)
        return;
    m_usingScanner = false;
    VLNotificationCenter::defaultCenter().removeObserver(this, VLBluetoothController::scanCompleteNotification);
    bluetoothController().endUse();
}

void VLScanWindowController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOutContent();
}

void VLScanWindowController::layOutContent()
{
    m_codeTableView->setGeometry(0, 0, width(), codeTableHeight);
    // The line starts at 150 + 2 = 152 and ends at 174, which leaves 4 of the header's 178 free
    // above the panel.
    m_fullScreenButton->setGeometry(
        width() - choicesMargin - fullScreenButtonWidth, codeTableHeight + 2, fullScreenButtonWidth, statusFieldHeight);
    // The three margins lie left of the text, between text and button, and right of the button. In
    // a very narrow window the width stops at 0 instead of turning negative.
    m_statusField->setGeometry(choicesMargin, codeTableHeight + 2,
        std::max(0, width() - 3 * choicesMargin - fullScreenButtonWidth), statusFieldHeight);
    // Placed from the bottom up, right above the row of choices. The panel keeps its height and
    // takes the window's width.
    if (m_activeSubview)
        m_activeSubview->setGeometry(
            0, height() - choicesHeight - m_activeSubview->height(), width(), m_activeSubview->height());
    layOutChoices();
}

// Lays the row out from both ends: the library label at the left, the search pop-up and its label
// at the right. The library pop-up gets what is left between them, so it comes last.
void VLScanWindowController::layOutChoices()
{
    const int right = width() - choicesMargin;
    const int rowTop = height() - choicesHeight;
    const auto centred = [rowTop](int itemHeight) { return rowTop + (choicesHeight - itemHeight) / 2; };

    m_documentLabel->setText(VLLocalizedString(QStringLiteral("Add to")));
    m_documentLabel->adjustSize();
    m_documentLabel->move(choicesMargin, centred(m_documentLabel->height()));

    m_addNowLaterPopUpButton->setItemText(searchNow, VLLocalizedString(QStringLiteral("now")));
    m_addNowLaterPopUpButton->setItemText(searchLater, VLLocalizedString(QStringLiteral("later")));
    // Compared by number of characters; the width is then measured for that title alone.
    const QString longer
        = m_addNowLaterPopUpButton->itemText(searchNow).size() > m_addNowLaterPopUpButton->itemText(searchLater).size()
        ? m_addNowLaterPopUpButton->itemText(searchNow)
        : m_addNowLaterPopUpButton->itemText(searchLater);
    // Wide enough for either title, so the row does not move when the choice changes.
    const int searchWidth = m_addNowLaterPopUpButton->sizeForTitle(longer).width() + 5;
    const int popUpHeight = m_addNowLaterPopUpButton->sizeHint().height();
    m_addNowLaterPopUpButton->setGeometry(right - searchWidth, centred(popUpHeight), searchWidth, popUpHeight);

    m_addNowLaterLabel->setText(VLLocalizedString(QStringLiteral("Search")));
    m_addNowLaterLabel->adjustSize();
    m_addNowLaterLabel->move(m_addNowLaterPopUpButton->x() - choicesGap - m_addNowLaterLabel->width(),
        centred(m_addNowLaterLabel->height()));

    const int documentLeft = choicesMargin + m_documentLabel->width() + choicesGap;
    m_documentPopUpButton->setGeometry(documentLeft, centred(popUpHeight),
        std::max(0, m_addNowLaterLabel->x() - choicesGap - documentLeft), popUpHeight);
}

QRect VLScanWindowController::frameBeside(const QRect &libraryFrame, const QSize &frameSize, const QRect &available)
{
    constexpr int gap = 8;
    // right() is the last column inside the frame, hence the 1. A library at x 100 and 800 wide
    // ends at 899, and the window starts at 899 + 1 + 8 = 908.
    QRect frame(QPoint(libraryFrame.right() + 1 + gap, libraryFrame.top()), frameSize);
    // On a screen ending at 1279, a frame 480 wide at 908 would reach 1387. Left of the library it
    // would start at 100 - 8 - 480 = -388, off the screen as well, so it goes flush with the right
    // edge, at 800, and overlaps the library.
    if (frame.right() > available.right()) {
        frame.moveLeft(libraryFrame.left() - gap - frameSize.width());
        if (frame.left() < available.left())
            frame.moveRight(available.right());
    }
    return keptOnArea(frame, available);
}

void VLScanWindowController::placeOnScreen()
{
    // The window to stand beside is the target library's, or failing that the active window,
    // unless that is this one.
    QWidget *library = m_documents && m_target ? m_documents->windowForDocument(m_target) : nullptr;
    if (!library && QApplication::activeWindow() != this)
        library = QApplication::activeWindow();
    const QScreen *shownOn = library ? library->screen() : screen();
    if (!shownOn)
        return;
    const QRect available = shownOn->availableGeometry();
    // The window manager's frame is known once a window has been shown: the library's stands for
    // this one's until then.
    const QWidget *framed = isVisible() || !library ? static_cast<const QWidget *>(this) : library;
    const QRect inner = framed->geometry();
    const QRect outer = framed->frameGeometry();
    // Adds the borders and the title bar to the content's size: with a title bar of 28 and no
    // other border, the frame is 28 higher than the content.
    const QSize frameSize = size().grownBy(QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
        outer.right() - inner.right(), outer.bottom() - inner.bottom()));
    // Later openings keep the place it was left at, only brought back onto the screen.
    const QRect frame = m_placed || !library ? keptOnArea(QRect(frameGeometry().topLeft(), frameSize), available)
                                             : frameBeside(library->frameGeometry(), frameSize, available);
    // For a window, move takes the position of the frame and not of the content, which is why the
    // reckoning above is done with frames.
    move(frame.topLeft());
    // Not reached when no screen was found, so the next opening still chooses a place beside the
    // library.
    m_placed = true;
}

void VLScanWindowController::beginFadingInWindow()
{
    // Set before the fade starts, because the handler of the animation's end reads it to decide
    // whether to hide the window.
    m_open = true;
    m_fade->stop();
    // A window caught in its fade out goes on from the opacity it has, for example from 0.4 up to
    // 1; a hidden one starts from 0.
    if (!isVisible() || windowOpacity() >= 1.0)
        setWindowOpacity(0.0);
    show();
    raise();
    activateWindow();
    m_fade->setDuration(int(g_fadeDuration.count()));
    m_fade->setStartValue(windowOpacity());
    m_fade->setEndValue(1.0);
    m_fade->start();
}

void VLScanWindowController::beginClosing()
{
    m_open = false;
    // The phone's codes end at once, while the panels go on until the window is hidden.
    VLNotificationCenter::defaultCenter().removeObserver(this, touchScanCompleteNotification);
    m_phoneOn = false;
    listenToPhone(nullptr);
    m_speaker->stop();
    // Codes still arrive while the window fades; it hides (and the camera stops) when the fade ends.
    m_fade->stop();
    m_fade->setDuration(int(g_fadeDuration.count()));
    m_fade->setStartValue(windowOpacity());
    m_fade->setEndValue(0.0);
    m_fade->start();
}

void VLScanWindowController::closeEvent(QCloseEvent *event)
{
    // Qt is kept from hiding the window at once; the end of the fade does that. A further close
    // request during the fade finds m_open false and does not start the fade again.
    event->ignore();
    if (m_open)
        beginClosing();
}

// --- The full-screen mode -------------------------------------------------------------------------------

void VLScanWindowController::startFullScreen()
{
    VLFullScreenWindowController &fullScreen = *m_fullScreenWindowController;
    fullScreen.setStatusFlag(m_scanMode);
    // Null if the camera panel has not been shown yet, as panels are made on first use.
    fullScreen.setVideoSource(m_scanVideoViewController);
    if (m_scanMode == codeMode)
        fullScreen.handleCode();
    else if (m_scanMode == bluetoothMode)
        fullScreen.handleBluetooth();
    else
        fullScreen.handleVideo();
    QStringList siteNames;
    if (m_target) {
        // There may be no session to ask for the site names yet, so fetchers are made here to read
        // them. A site that is no VLFetcher is left out.
        for (const std::unique_ptr<VLSiteFetcher> &site : m_target->makeFetchers()) {
            if (const auto *fetcher = dynamic_cast<const VLFetcher *>(site.get()))
                siteNames << fetcher->name();
        }
    }
    // The window is filled before it is shown, so it opens with this library's attributes and
    // sites.
    feedFullScreen(siteNames);
    fullScreen.startFullScreen(screen());
}

// Called when the mode starts and again at the start of each cycle, where the site names come from
// the session. There is one row per attribute of the target library; without a target the list is
// empty and the rows are 0.
void VLScanWindowController::feedFullScreen(const QStringList &siteNames)
{
    VLFullScreenWindowController &fullScreen = *m_fullScreenWindowController;
    const QStringList attributes = m_target ? m_target->fetcherAttributeArray() : QStringList();
    fullScreen.handleAttributeArray(attributes, this);
    fullScreen.handleFetchers(siteNames);
    fullScreen.setRows(quint64(attributes.size()));
    fullScreen.reset();
    fullScreen.start();
}

void VLScanWindowController::updateFullScreenEnabled()
{
    bool enabled = false;
    switch (m_scanMode) {
    case videoMode:
    case codeMode:
        enabled = true;
        break;
    case bluetoothMode:
        // Only with a scanner chosen: the button stays off on the page for no scanner, and also
        // before the Bluetooth panel exists.
        enabled = m_scanBluetoothViewController
            && m_scanBluetoothViewController->bluetoothTabView()->currentIndex()
                != VLScanBluetoothViewController::noScannerPage;
        break;
    }
    m_isFullScreenEnabled = enabled;
    m_fullScreenButton->setEnabled(enabled);
}

void VLScanWindowController::endingFullScreen()
{
    // The camera panel's capture may have been stopped while the mode was shown.
    if (m_scanMode == videoMode && m_scanVideoViewController)
        m_scanVideoViewController->startVideo();
}

void VLScanWindowController::handleFullScreenCode(const QString &code)
{
    // Only fills the panel's field and adds no row. If the code panel has not been made yet, the
    // code is shown nowhere here.
    if (m_scanCodeViewController)
        m_scanCodeViewController->handleFullScreenCode(code);
}

std::optional<QString> VLScanWindowController::displayAttributeKeyForKey(const QString &key)
{
    const QString displayKey = m_target ? m_target->displayAttributeKeyForKey(key) : QString();
    // Only a null text means that there is no display key; an empty one is passed on as an answer.
    if (displayKey.isNull())
        return std::nullopt;
    return displayKey;
}
