#include "app/AppController.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "app/VLAboutBoxController.h"
#include "app/VLAppDefaults.h"
#include "app/VLDesktopWorkspace.h"
#include "app/VLDocumentController.h"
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

QString AppController::appPathName()
{
    return VLAppFolders::appPathName();
}

void AppController::initialize(VLUserDefaults &defaults)
{
    VLAppDefaults::writeFirstRunValuesIfNeeded(defaults);
    VLValueTransformer::registerStandardTransformers();
}

AppController::AppController(VLUserDefaults &defaults, VLDocumentController &documents, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_documents(documents)
    , m_cachesFolder(VLSearchRecordFolders::standardCachesFolder())
{
}

AppController::~AppController() = default;

void AppController::applicationDidFinishLaunching()
{
    processLegacyPreferences();
    QTimer::singleShot(m_firstRunDelay, this, &AppController::ensureFirstRun);
    removeImageStagingFolder();
    VLSearchRecordFolders::removeStaleRecords(m_cachesFolder);
    if (!m_defaults.boolForKey(VLAppDefaults::firstRunKey)) {
        ensureFirstRun();
        Q_EMIT newLibraryRequested();
        return;
    }
    m_documents.reopenArchivedDocuments();
    if (m_defaults.boolForKey(VLAppDefaults::libraryManagerWindowKey)) {
        libraryManager()->showPanel();
        if (m_defaults.hasKey(VLAppDefaults::libraryManagerWindowSegmentKey))
            libraryManager()->selectSegment(
                int(m_defaults.integerForKey(VLAppDefaults::libraryManagerWindowSegmentKey)));
    }
}

VLLibraryManagerController *AppController::libraryManager()
{
    if (!m_libraryManager) {
        auto finder = std::make_unique<VLLibraryFinder>(m_defaults);
        if (!m_librarySearchRoots.isEmpty())
            finder->setSearchRoots(m_librarySearchRoots);
        m_libraryManager = std::make_unique<VLLibraryManagerController>(
            m_defaults, m_documents, std::move(finder), std::make_unique<VLDesktopWorkspace>());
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
    m_documents.archiveOpenDocuments();
    m_terminating = true;
    // Each window asks about unsaved changes as it closes; one that is still open (the question
    // is being answered, or was cancelled) keeps the application running.
    for (VLDocument *document : m_documents.documents()) {
        if (QWidget *window = m_documents.windowForDocument(document))
            window->close();
    }
    for (VLDocument *document : m_documents.documents()) {
        if (m_documents.windowForDocument(document)) {
            m_terminating = false;
            return;
        }
    }
    QCoreApplication::quit();
}

void AppController::applicationWillTerminate()
{
    // The window closes with the program: it is to come back at the next launch.
    if (m_libraryManager)
        m_libraryManager->setShouldSaveDefaults(false);
    removeImageStagingFolder();
}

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
    fileMenu->insertAction(fileActions.value(fileActions.indexOf(showAll) + 1), searchAll);
    connect(searchAll, &QAction::triggered, this, &AppController::searchAllLibrariesRequested);
    QAction *recent = VLMainMenu::actionForTag(menuBar, VLMenuTag::OpenRecent);
    recent->setEnabled(true);
    QMenu *recentMenu = recent->menu();
    connect(recentMenu, &QMenu::aboutToShow, this, [this, recentMenu] { fillRecentMenu(recentMenu); });
    for (const auto &[tag, site] :
        {std::pair {VLMenuTag::Help, helpSite}, std::pair {VLMenuTag::HomePage, homePageSite}}) {
        const QUrl address = VLSiteHosts::baseUrl(site);
        QAction *action = handle(tag, [address] { QDesktopServices::openUrl(address); });
        action->setVisible(!address.isEmpty());
    }
}

void AppController::fillRecentMenu(QMenu *menu)
{
    // Everything before the separator is the list of the moment.
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->isSeparator())
            break;
        menu->removeAction(action);
        action->deleteLater();
    }
    QAction *separator = menu->actions().value(0);
    for (const QString &path : m_documents.recentDocumentPaths()) {
        auto *action = new QAction(QFileInfo(path).completeBaseName(), menu);
        action->setToolTip(path);
        connect(action, &QAction::triggered, this, [this, path] { openLibrary(path); });
        menu->insertAction(separator, action);
    }
}

void AppController::createNewDocument()
{
    VLNewDocumentSelectionController &chooser = VLNewDocumentSelectionController::sharedInstance();
    if (!m_chooserConnected) {
        connect(&chooser, &VLNewDocumentSelectionController::libraryCreated, this,
            [this](const QString &path) { openLibrary(path); });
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
    auto *dialog = new QFileDialog(QApplication::activeWindow(), VLLocalizedString(QStringLiteral("Open Library")));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    QStringList patterns;
    for (const VLDocumentKind *kind : VLDocumentKind::all())
        patterns.append(QStringLiteral("*.") + kind->packageExtension);
    dialog->setNameFilter(VLLocalizedString(QStringLiteral("Libraries (%1)")).arg(patterns.join(QLatin1Char(' '))));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) { openLibrary(path); });
    dialog->open();
}

VLDocument *AppController::openLibrary(const QString &path)
{
    QString error;
    const bool wasOpen = m_documents.documentForPath(path) != nullptr;
    VLDocument *document = m_documents.openDocument(path, &error);
    if (!document) {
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
