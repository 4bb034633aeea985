#include "app/AppController.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>

#include "app/VLAppDefaults.h"
#include "app/VLDesktopWorkspace.h"
#include "app/VLDocumentController.h"
#include "app/VLLibraryFinder.h"
#include "app/VLLibraryManagerController.h"
#include "app/VLMainMenu.h"
#include "app/VLSearchRecordFolders.h"
#include "fetch/productpages/VLFetcherAlbumsAmazon.h"
#include "fetch/productpages/VLFetcherBooksAmazon.h"
#include "foundation/VLValueTransformer.h"
#include "platform/VLAppFolders.h"
#include "platform/VLTemporaryFolder.h"
#include "platform/VLUserDefaults.h"

namespace {

constexpr int quitTag = 1009;

} // namespace

QString AppController::appPathName()
{
    return VLAppFolders::appPathName();
}

void AppController::initialize(VLUserDefaults &defaults)
{
    VLAppDefaults::writeFirstRunValuesIfNeeded(defaults);
    VLValueTransformer::registerStandardTransformers();
    VLFetcherBooksAmazon::registerMembers();
    VLFetcherAlbumsAmazon::registerMembers();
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
        if (QAction *quit = VLMainMenu::actionForTag(m_libraryManager->menuBar(), quitTag)) {
            quit->setEnabled(true);
            connect(quit, &QAction::triggered, this, &AppController::terminate);
        }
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
