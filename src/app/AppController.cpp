#include "app/AppController.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include "app/VLAppDefaults.h"
#include "app/VLDocumentController.h"
#include "app/VLSearchRecordFolders.h"
#include "foundation/VLValueTransformer.h"
#include "platform/VLAppFolders.h"
#include "platform/VLTemporaryFolder.h"
#include "platform/VLUserDefaults.h"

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
