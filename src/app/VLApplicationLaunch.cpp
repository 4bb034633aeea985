#include "app/VLApplicationLaunch.h"

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>
#include <QWidget>

#include "app/VLShellEmptyWindow.h"
#include "document/VLDocument.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLUserDefaults.h"
#include "widgets/AlertCategory.h"

VLApplicationLaunch::VLApplicationLaunch(VLUserDefaults &defaults, WindowFactory windowFactory)
    : m_defaults(defaults)
    , m_windowFactory(std::move(windowFactory))
{
}

VLApplicationLaunch::~VLApplicationLaunch()
{
    delete m_emptyWindow;
    // Library windows refer to the controller: they go before it.
    if (m_documents) {
        for (VLDocument *document : m_documents->documents())
            delete m_documents->windowForDocument(document);
    }
}

void VLApplicationLaunch::start(const QStringList &libraryPaths)
{
    AppController::initialize(m_defaults);
    m_documents = std::make_unique<VLDocumentController>(m_defaults);
    m_controller = std::make_unique<AppController>(m_defaults, *m_documents);
    connect(m_documents.get(), &VLDocumentController::documentNeedsWindow, this, &VLApplicationLaunch::makeWindow);
    connect(
        m_documents.get(), &VLDocumentController::archivedDocumentsFailedToOpen, this, [](const QStringList &reasons) {
            QMessageBox *alert = VLCategory::warningAlertWithTitle(
                VLLocalizedString(QStringLiteral("Some libraries of the last session could not be opened.")),
                reasons.join(QLatin1Char('\n')));
            alert->setAttribute(Qt::WA_DeleteOnClose);
            alert->open();
        });
    // Once the launch is over, so that the chooser stands in front of whatever window it made.
    connect(m_controller.get(), &AppController::newLibraryRequested, m_controller.get(),
        &AppController::createNewDocument, Qt::QueuedConnection);
    connect(
        qApp, &QCoreApplication::aboutToQuit, m_controller.get(), [this] { m_controller->applicationWillTerminate(); });
#ifndef QT_NO_SESSIONMANAGER
    // The desktop session ending is a quit too: the next launch opens what is open now. Windows
    // stay, as the session may yet go on.
    connect(qApp, &QGuiApplication::commitDataRequest, m_controller.get(),
        [this](QSessionManager &) { m_documents->archiveOpenDocuments(); });
#endif

    m_controller->applicationDidFinishLaunching();
    for (const QString &path : libraryPaths)
        m_controller->openLibrary(path);

    for (VLDocument *document : m_documents->documents()) {
        if (m_documents->windowForDocument(document))
            return;
    }
    m_emptyWindow = new VLShellEmptyWindow(*m_documents, *m_controller);
    m_emptyWindow->show();
}

void VLApplicationLaunch::makeWindow(VLDocument *document)
{
    QWidget *window = m_windowFactory(*document, *m_documents, *m_controller);
    if (!window)
        return;
    m_documents->setWindowForDocument(document, window);
    window->show();
    // The empty window stands only for the missing library windows; it goes without a quit.
    if (m_emptyWindow) {
        m_emptyWindow->hide();
        m_emptyWindow->deleteLater();
    }
}
