/*
 * Takes the application from launch to quit and answers the menu commands that concern no single
 * library. At launch it either treats the run as the first one or reopens the stored libraries.
 * The open dialog, the recent entries and the new-library chooser all end in openLibrary(), which
 * brings the window up and reports failures. A quit can span many events: terminate() starts it,
 * closing windows report through libraryWindowClosed() or libraryWindowStaysOpen(), and
 * finishQuit() ends the loop when none is left. m_quitRequested and m_terminating carry that state
 * between the calls.
 */
#include "app/AppController.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "app/VLAboutBoxController.h"
#include "app/VLAppDefaults.h"
#include "app/VLDesktopWorkspace.h"
#include "app/VLDocumentController.h"
#include "app/VLEditCommands.h"
#include "app/VLLibraryFinder.h"
#include "app/VLLibraryManagerController.h"
#include "app/VLMainMenu.h"
#include "app/VLNewDocumentSelectionController.h"
#include "app/VLPreferencesController.h"
#include "app/VLSearchRecordFolders.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "foundation/VLSiteHosts.h"
#include "foundation/VLValueTransformer.h"
#include "platform/VLAppFolders.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLTemporaryFolder.h"
#include "platform/VLUserDefaults.h"
#include "widgets/AlertCategory.h"

const QString AppController::helpSite = QStringLiteral("VellumoHelp");
const QString AppController::homePageSite = QStringLiteral("VellumoHomePage");

namespace {

// Marks the Window menu's entries of library windows, which are made anew at every opening.
const char *const libraryWindowEntryProperty = "libraryWindowEntry";

// The titles by which menus name libraries: their names, with the folder beside a name that
// another of them shares, so that libraries named alike can be told apart.
QStringList libraryMenuTitles(const QStringList &paths)
{
    // Counts every name before making a title, as a name is known to be shared only once all paths
    // were seen. With /a/Books.x, /b/Books.x and /b/Films.x, "Books" counts 2 and gives "Books —
    // /a" and "Books — /b", while "Films" stays plain.
    QHash<QString, int> uses;
    for (const QString &path : paths)
        ++uses[QFileInfo(path).completeBaseName()];
    // One title per path in the same order: the menus use one index for both lists.
    QStringList titles;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        const QString name = info.completeBaseName();
        titles.append(uses.value(name) > 1
                ? QStringLiteral("%1 — %2").arg(name, QDir::toNativeSeparators(info.absolutePath()))
                : name);
    }
    return titles;
}

} // namespace

QString AppController::appPathName()
{
    return VLAppFolders::appPathName();
}

void AppController::initialize(VLUserDefaults &defaults)
{
    VLAppDefaults::writeFirstRunValuesIfNeeded(defaults);
    VLValueTransformer::registerStandardTransformers();
}

// Keeps references, so the settings and the document controller must outlive this object.
AppController::AppController(VLUserDefaults &defaults, VLDocumentController &documents, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_documents(documents)
    , m_cachesFolder(VLSearchRecordFolders::standardCachesFolder())
{
}

// Defined here because deleting the unique_ptr's library manager needs its complete type, which
// the header only forward-declares.
AppController::~AppController() = default;

void AppController::applicationDidFinishLaunching()
{
    processLegacyPreferences();
    // On a first run the flag is already set further down, and on later runs the timer merely
    // stores it again. With this object as its context, the timer does nothing once the controller
    // is gone.
    QTimer::singleShot(m_firstRunDelay, this, &AppController::ensureFirstRun);
    removeImageStagingFolder();
    VLSearchRecordFolders::removeStaleRecords(m_cachesFolder);
    // The flag is stored before the chooser is asked for, so the next launch counts as a later run
    // even if no library is made now.
    if (!m_defaults.boolForKey(VLAppDefaults::firstRunKey)) {
        ensureFirstRun();
        Q_EMIT newLibraryRequested();
        return;
    }
    m_documents.reopenArchivedDocuments();
    if (m_defaults.boolForKey(VLAppDefaults::libraryManagerWindowKey)) {
        libraryManager()->showPanel();
        // Without a stored segment the manager keeps the one it starts with.
        if (m_defaults.hasKey(VLAppDefaults::libraryManagerWindowSegmentKey))
            libraryManager()->selectSegment(
                int(m_defaults.integerForKey(VLAppDefaults::libraryManagerWindowSegmentKey)));
    }
}

VLLibraryManagerController *AppController::libraryManager()
{
    if (!m_libraryManager) {
        auto finder = std::make_unique<VLLibraryFinder>(m_defaults);
        // The finder is handed over to the manager just below, so search roots set after the first
        // call no longer reach it. An empty list leaves the finder its own roots.
        if (!m_librarySearchRoots.isEmpty())
            finder->setSearchRoots(m_librarySearchRoots);
        m_libraryManager = std::make_unique<VLLibraryManagerController>(
            m_defaults, m_documents, std::move(finder), std::make_unique<VLDesktopWorkspace>());
        // Quit in the manager's own menu bar takes the same way through terminate(), so the open
        // libraries are stored and asked about there too.
        if (QAction *quit = VLMainMenu::actionForTag(m_libraryManager->menuBar(), VLMenuTag::Quit)) {
            quit->setEnabled(true);
            connect(quit, &QAction::triggered, this, &AppController::terminate);
        }
        connect(m_libraryManager.get(), &VLLibraryManagerController::openLibraryRequested, this,
            &AppController::openDocument);
    }
    return m_libraryManager.get();
}

void AppController::showLibraryManagerPanel()
{
    libraryManager()->showPanel();
}

void AppController::terminate()
{
    // A second Quit while windows still ask keeps the libraries stored at the first: some of
    // them may have closed since.
    if (!m_quitRequested)
        m_documents.archiveOpenDocuments();
    m_quitRequested = true;
    // Set before the loop, since a window that closes without a question may report it during
    // close(); libraryWindowClosed() then leaves the check to the one call after the loop.
    m_terminating = true;
    // Each window asks about unsaved changes as it closes; one that is still open (the question
    // is being answered) keeps the application running until it closes.
    for (VLDocument *document : m_documents.documents()) {
        if (QWidget *window = m_documents.windowForDocument(document))
            window->close();
    }
    // With two libraries open, one of them unsaved, the first is gone by now and the second still
    // asks: this call finds it and returns, and its later close brings the next check. If nothing
    // is left open, the quit happens right here.
    finishQuit();
}

void AppController::libraryWindowClosed()
{
    // The closes that terminate() makes are counted when it has made them all; an answered
    // question's close ends the quit once the window is gone.
    if (m_quitRequested && !m_terminating)
        QMetaObject::invokeMethod(this, &AppController::finishQuit, Qt::QueuedConnection);
}

void AppController::libraryWindowStaysOpen()
{
    // Withdraws the whole request: closing a library later no longer ends the program, and the
    // next Quit stores the libraries open at that time.
    m_quitRequested = false;
    m_terminating = false;
}

void AppController::finishQuit()
{
    // A check queued by an earlier close can still arrive after a cancelled question has withdrawn
    // the request.
    if (!m_quitRequested)
        return;
    for (VLDocument *document : m_documents.documents()) {
        if (m_documents.windowForDocument(document)) {
            // Lets libraryWindowClosed() queue another check when this window closes. Left true,
            // the quit would stay pending after the last answer.
            m_terminating = false;
            return;
        }
    }
    // An earlier pass that found a window open may have cleared this.
    m_terminating = true;
    // Quitting closes every window before the application says it is about to quit: the manager
    // is to come back at the next launch, so its close must not store it as closed.
    if (m_libraryManager)
        m_libraryManager->setShouldSaveDefaults(false);
    QCoreApplication::quit();
}

void AppController::applicationWillTerminate()
{
    // The window closes with the program: it is to come back at the next launch.
    if (m_libraryManager)
        m_libraryManager->setShouldSaveDefaults(false);
    // The launch removes the same folder, which covers a run that ended without coming here.
    removeImageStagingFolder();
}

// To be called once for each menu bar: a second call would connect the items twice and add another
// search item. The bar must hold every tag named below, as the actions found are used at once.
void AppController::connectApplicationActions(QMenuBar *menuBar)
{
    const auto handle = [this, menuBar](VLMenuTag tag, auto slot) {
        QAction *action = VLMainMenu::actionForTag(menuBar, tag);
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    handle(VLMenuTag::About, [this] { toggleAboutBox(); });
    handle(VLMenuTag::Quit, [this] { terminate(); });
    handle(VLMenuTag::NewLibrary, [this] { createNewDocument(); });
    handle(VLMenuTag::Open, [this] { openDocument(); });
    handle(VLMenuTag::ClearRecent, [this] { m_documents.clearRecentDocuments(); });
    handle(VLMenuTag::Preferences, [] { VLPreferencesController::sharedInstance().showPanel(); });
    QAction *showAll = handle(VLMenuTag::ShowAllLibraries, [this] { showLibraryManagerPanel(); });
    // The search over the records of all libraries has no tag of its own; it follows "Show All
    // Libraries".
    QMenu *fileMenu = VLMainMenu::actionForTag(menuBar, VLMenuTag::FileMenu)->menu();
    auto *searchAll = new QAction(VLLocalizedString(QStringLiteral("Search All Libraries…")), fileMenu);
    const QList<QAction *> fileActions = fileMenu->actions();
    // Inserts before whatever follows "Show All Libraries". If that is the last item, say index 4
    // of 5, value(5) is null and insertAction() appends instead.
    fileMenu->insertAction(fileActions.value(fileActions.indexOf(showAll) + 1), searchAll);
    connect(searchAll, &QAction::triggered, this, &AppController::searchAllLibrariesRequested);
    QAction *recent = VLMainMenu::actionForTag(menuBar, VLMenuTag::OpenRecent);
    recent->setEnabled(true);
    QMenu *recentMenu = recent->menu();
    // Filled anew each time it is about to show, so nothing has to update the menu when the recent
    // list changes. The Window menu below works the same way.
    connect(recentMenu, &QMenu::aboutToShow, this, [this, recentMenu] { fillRecentMenu(recentMenu); });
    handle(VLMenuTag::BringAllToFront, [] { bringAllToFront(); });
    new VLEditCommands(menuBar);
    QMenu *windowMenu = VLMainMenu::actionForTag(menuBar, VLMenuTag::WindowMenu)->menu();
    connect(windowMenu, &QMenu::aboutToShow, this, [this, windowMenu] { fillWindowMenu(windowMenu); });
    for (const auto &[tag, site] :
        {std::pair {VLMenuTag::Help, helpSite}, std::pair {VLMenuTag::HomePage, homePageSite}}) {
        // Read once, as the bar is connected, and copied into the lambda; a different address
        // later reaches only bars connected after it.
        const QUrl address = VLSiteHosts::baseUrl(site);
        QAction *action = handle(tag, [address] { QDesktopServices::openUrl(address); });
        action->setVisible(!address.isEmpty());
    }
}

void AppController::bringAllToFront()
{
    QWidget *active = QApplication::activeWindow();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Tool windows, popups and tooltips have other types and are left alone, as are minimized
        // windows. The active window is raised last, because each raise() puts its window above
        // the ones before.
        const Qt::WindowType type = window->windowType();
        if (window != active && window->isVisible() && !window->isMinimized()
            && (type == Qt::Window || type == Qt::Dialog))
            window->raise();
    }
    if (active)
        active->raise();
}

void AppController::fillRecentMenu(QMenu *menu)
{
    // Everything before the separator is the list of the moment.
    const QList<QAction *> actions = menu->actions();
    // Loops over a copy of the list, since removeAction() changes the menu's own.
    for (QAction *action : actions) {
        if (action->isSeparator())
            break;
        menu->removeAction(action);
        action->deleteLater();
    }
    // With the old entries gone the separator comes first, and inserting each new entry before it
    // keeps the order of the paths. Were there none, the null pointer would make insertAction()
    // append.
    QAction *separator = menu->actions().value(0);
    const QStringList paths = m_documents.recentDocumentPaths();
    const QStringList titles = libraryMenuTitles(paths);
    for (qsizetype index = 0; index < paths.size(); ++index) {
        const QString &path = paths.at(index);
        auto *action = new QAction(titles.at(index), menu);
        action->setToolTip(path);
        // The path is captured by value, as the list it refers to ends with this function while
        // the entry lives on.
        connect(action, &QAction::triggered, this, [this, path] { openLibrary(path); });
        menu->insertAction(separator, action);
    }
}

void AppController::fillWindowMenu(QMenu *menu)
{
    // Entries are recognized by their property, not their position, so the menu's fixed items
    // stay.
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->property(libraryWindowEntryProperty).toBool()) {
            menu->removeAction(action);
            action->deleteLater();
        }
    }
    QStringList paths;
    // Filled in step with the paths, so that one index means the same library in both; a document
    // without a window is in neither. A window may be destroyed before its entry is chosen, and
    // QPointer then reads as null.
    QList<QPointer<QWidget>> windows;
    for (VLDocument *document : m_documents.documents()) {
        if (QWidget *window = m_documents.windowForDocument(document)) {
            paths.append(document->packagePath());
            windows.append(window);
        }
    }
    if (windows.isEmpty())
        return;
    // The separator is marked too, otherwise each opening of the menu would leave one more behind.
    menu->addSeparator()->setProperty(libraryWindowEntryProperty, true);
    const QStringList titles = libraryMenuTitles(paths);
    for (qsizetype index = 0; index < windows.size(); ++index) {
        QAction *action = menu->addAction(titles.at(index));
        action->setProperty(libraryWindowEntryProperty, true);
        action->setCheckable(true);
        action->setChecked(windows.at(index)->isActiveWindow());
        connect(action, &QAction::triggered, this, [window = windows.at(index)] {
            if (!window)
                return;
            if (window->isMinimized())
                window->showNormal();
            window->raise();
            window->activateWindow();
        });
    }
}

void AppController::createNewDocument()
{
    VLNewDocumentSelectionController &chooser = VLNewDocumentSelectionController::sharedInstance();
    // The chooser is shared and kept between calls; connecting again would open every created
    // library twice.
    if (!m_chooserConnected) {
        connect(&chooser, &VLNewDocumentSelectionController::libraryCreated, this,
            [this](const QString &path) { openLibrary(path); });
        // Tells the chooser whether a path is open already. The chooser may outlive this
        // controller, and the test then answers false.
        chooser.setOpenLibraryTest([self = QPointer<AppController>(this)](const QString &path) {
            return self && self->m_documents.documentForPath(path) != nullptr;
        });
        m_chooserConnected = true;
    }
    chooser.run();
}

void AppController::toggleAboutBox()
{
    VLAboutBoxController::sharedInstance().togglePanel();
}

void AppController::openDocument()
{
    // Returns without waiting for an answer: the dialog is shown by open(), the choice arrives by
    // signal, and the dialog deletes itself when closed.
    auto *dialog = new QFileDialog(QApplication::activeWindow(), VLLocalizedString(QStringLiteral("Open Library")));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    QStringList patterns;
    // Kinds with the extensions x and y would give the filter "Libraries (*.x *.y)".
    for (const VLDocumentKind *kind : VLDocumentKind::all())
        patterns.append(QStringLiteral("*.") + kind->packageExtension);
    dialog->setNameFilter(VLLocalizedString(QStringLiteral("Libraries (%1)")).arg(patterns.join(QLatin1Char(' '))));
    // The desktop's own dialog would not say when a package is double-clicked.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) { openLibrary(path); });
    // A library is a folder, but one to open, not to walk into: double-clicking it chooses it.
    connect(dialog, &QFileDialog::directoryEntered, this, [this, dialog](const QString &path) {
        // Only a folder whose last suffix is a library's extension is taken; any other is entered
        // as usual.
        const QString suffix = QFileInfo(path).suffix();
        const auto kinds = VLDocumentKind::all();
        if (std::none_of(kinds.cbegin(), kinds.cend(),
                [&suffix](const VLDocumentKind *kind) { return kind->packageExtension == suffix; }))
            return;
        // The dialog is already inside the package when this signal comes, so it goes back to the
        // folder around it. Closing it this way selects nothing, so the library is opened once, by
        // the call below.
        dialog->setDirectory(QFileInfo(path).absolutePath());
        dialog->close();
        openLibrary(path);
    });
    dialog->open();
}

VLDocument *AppController::openLibrary(const QString &path)
{
    QString error;
    // Has to be asked before opening, as afterwards the document would be found either way. It
    // keeps the read-only alert from coming up again when an open library is merely brought to the
    // front.
    const bool wasOpen = m_documents.documentForPath(path) != nullptr;
    VLDocument *document = m_documents.openDocument(path, &error);
    if (!document) {
        // The person cancelled the open.
        if (error.isEmpty())
            return nullptr;
        // The document controller may present the error itself; this alert is for when it answers
        // false.
        if (!m_documents.presentError(error))
            showError(VLLocalizedString(QStringLiteral("The library could not be opened.")), error);
        return nullptr;
    }
    if (QWidget *window = m_documents.makeWindowForDocument(document)) {
        window->raise();
        window->activateWindow();
    }
    if (!wasOpen && !document->readOnlyReason().isEmpty())
        showError(VLLocalizedString(QStringLiteral("The library opens read-only.")), document->readOnlyReason());
    return document;
}

void AppController::showError(const QString &title, const QString &description)
{
    // On the window the person works in, or on its own.
    QWidget *window = QApplication::activeWindow();
    QMessageBox *alert = VLCategory::warningAlertWithTitle(title, description, window);
    // Blocks the window the alert belongs to, so that other libraries can still be used meanwhile.
    if (window)
        alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}

void AppController::processLegacyPreferences()
{
    VLAppDefaults::removeLegacyKeys(m_defaults);
}

void AppController::ensureFirstRun()
{
    VLAppDefaults::ensureFirstRun(m_defaults);
}

void AppController::removeImageStagingFolder()
{
    // Another running instance may still be staging covers there; the folder then stays.
    VLTemporaryFolder::shared().removeSubfolder(VLAppFolders::imageStagingFolderName());
}
