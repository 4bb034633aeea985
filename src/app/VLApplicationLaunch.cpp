/*
 * Builds the running program in start() and owns what it builds. The document controller, the
 * delegate and the file opener are made in that order, since each takes or calls the ones before
 * it, and are then joined by signals and callbacks. When a document needs a window, the document
 * controller calls back into makeWindow(), which asks the factory and registers the result. Paths
 * go through the opener, which is given selectItem() for records and reports failures to
 * refusePaths(). start() has to run before openPaths(), raiseWindow() or the accessors, which use
 * those objects unchecked.
 */
#include "app/VLApplicationLaunch.h"

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>
#include <QWidget>
#include <algorithm>

#include "app/VLFileOpener.h"
#include "app/VLPreferencesController.h"
#include "app/VLSearchAllLibrariesWindow.h"
#include "app/VLShellEmptyWindow.h"
#include "app/VLShellLibraryWindow.h"
#include "document/VLDocument.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLUserDefaults.h"
#include "widgets/AlertCategory.h"

VLApplicationLaunch::VLApplicationLaunch(VLUserDefaults &defaults, WindowFactory windowFactory, VLSharingService *sharing)
    : m_defaults(defaults)
    , m_windowFactory(std::move(windowFactory))
{
    if (sharing)
        VLPreferencesController::setSharedSharingService(sharing);
}

VLApplicationLaunch::~VLApplicationLaunch()
{
    // Both are QPointers: an alert deleted by its close, or an empty window gone through
    // deleteLater(), reads as null here and is not deleted twice.
    delete m_refusalAlert;
    delete m_emptyWindow;
    m_searchWindow.reset();
    // Library windows refer to the controller: they go before it.
    if (m_documents) {
        // documents() hands out a list of its own, so the loop doesn't depend on the controller's.
        // A document without a window gives null, which delete ignores.
        for (VLDocument *document : m_documents->documents())
            delete m_documents->windowForDocument(document);
    }
}

namespace {

void showAlert(const QString &title, const QString &description)
{
    QMessageBox *alert = VLCategory::warningAlertWithTitle(title, description);
    // open() returns at once and nothing keeps the pointer, so the alert has to delete itself when
    // it is closed.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}

} // namespace

void VLApplicationLaunch::start(const QStringList &paths)
{
    AppController::initialize(m_defaults);
    m_documents = std::make_unique<VLDocumentController>(m_defaults);
    m_controller = std::make_unique<AppController>(m_defaults, *m_documents);
    // Set before anything below can open a library: makeWindowForDocument() makes nothing without
    // a maker. The signals that follow are connected early for the same reason, as one emitted
    // without a receiver is lost.
    m_documents->setWindowMaker([this](VLDocument *document) { makeWindow(document); });
    connect(
        m_documents.get(), &VLDocumentController::archivedDocumentsFailedToOpen, this, [](const QStringList &reasons) {
            showAlert(VLLocalizedString(QStringLiteral("Some libraries of the last session could not be opened.")),
                reasons.join(QLatin1Char('\n')));
        });
    m_opener = std::make_unique<VLFileOpener>(
        *m_documents, m_documents->searchRecordRoot(),
        [this](const QString &path) { return m_controller->openLibrary(path); },
        [this](VLDocument *document, const QString &oid) { selectItem(document, oid); });
    connect(m_opener.get(), &VLFileOpener::pathsRefused, this, &VLApplicationLaunch::refusePaths);
    connect(
        m_controller.get(), &AppController::searchAllLibrariesRequested, this, &VLApplicationLaunch::showSearchWindow);
    // Once the launch is over, so that the chooser stands in front of whatever window it made.
    connect(m_controller.get(), &AppController::newLibraryRequested, m_controller.get(),
        &AppController::createNewDocument, Qt::QueuedConnection);
    // With the controller as the context object, the connection ends when the controller is
    // destroyed, so the lambda can't reach a dead one.
    connect(
        qApp, &QCoreApplication::aboutToQuit, m_controller.get(), [this] { m_controller->applicationWillTerminate(); });
#ifndef QT_NO_SESSIONMANAGER
    // The desktop session ending is a quit too: the next launch opens what is open now. Windows
    // stay, as the session may yet go on.
    connect(qApp, &QGuiApplication::commitDataRequest, m_controller.get(),
        [this](QSessionManager &) { m_documents->archiveOpenDocuments(); });
#endif

    m_controller->applicationDidFinishLaunching();
    openPaths(VLFileOpener::absolutePaths(paths));

    // Checked after both the delegate's start-up and the given paths have had their chance to make
    // a window. One library window is enough; a document that is open without one doesn't count.
    for (VLDocument *document : m_documents->documents()) {
        if (m_documents->windowForDocument(document))
            return;
    }
    m_emptyWindow = new VLShellEmptyWindow(*m_documents, *m_controller);
    m_emptyWindow->show();
}

void VLApplicationLaunch::selectItem(VLDocument *document, const QString &oid)
{
    // Every library window answers it; a window of another kind selects nothing.
    QWidget *window = m_documents->windowForDocument(document);
    // Null when the document isn't open, or when the factory made no window for it.
    if (!window)
        return;
    if (auto *library = qobject_cast<VLShellLibraryWindow *>(window))
        library->selectItemWithOid(oid);
    window->raise();
    window->activateWindow();
}

void VLApplicationLaunch::makeWindow(VLDocument *document)
{
    VLShellLibraryWindow *window = m_windowFactory(*document, *m_documents, *m_controller);
    if (!window)
        return;
    // Registering also schedules the opening window's close for the next turn of the event loop.
    // By then show() below has run, so the library's window is up before the other one goes.
    m_documents->setWindowForDocument(document, window);
    window->show();
    // The empty window stands only for the missing library windows; it goes without a quit.
    if (m_emptyWindow) {
        // hide() takes effect at once, while deleteLater() keeps the object alive until control is
        // back in the event loop, so any of its code still on the stack can finish.
        m_emptyWindow->hide();
        m_emptyWindow->deleteLater();
    }
}

void VLApplicationLaunch::openPaths(const QStringList &paths)
{
    m_opener->openPaths(paths);
}

void VLApplicationLaunch::raiseWindow()
{
    // Without an active library window currentDocument() is null and so is the window found for
    // it; the first visible top-level window then stands in.
    QWidget *window = m_documents->windowForDocument(m_documents->currentDocument());
    for (QWidget *candidate : QApplication::topLevelWidgets()) {
        if (!window && candidate->isVisible())
            window = candidate;
    }
    if (window) {
        window->raise();
        window->activateWindow();
    }
}

void VLApplicationLaunch::refusePaths(const QStringList &paths, const QStringList &reasons)
{
    // The alert names as many paths as fit on a screen; the details list them all.
    constexpr qsizetype namedInText = 10;
    // An alert that still exists but is no longer visible counts as dismissed: it is deleted and
    // the list emptied, so the next alert counts from zero. While it is visible, new refusals add
    // to the list.
    if (!m_refusalAlert || !m_refusalAlert->isVisible()) {
        delete m_refusalAlert;
        m_refusals.clear();
    }
    // The two-argument arg() fills both places in one pass, so a path that itself contains “%2”
    // stays as it is. value() gives an empty reason should the list of reasons be shorter.
    for (qsizetype index = 0; index < paths.size(); ++index)
        m_refusals.append(QStringLiteral("“%1”: %2").arg(paths.at(index), reasons.value(index)));
    if (m_refusals.isEmpty())
        return;
    QString title;
    QString description;
    if (m_refusals.size() == 1) {
        title = VLLocalizedString(QStringLiteral("“%1” could not be opened.")).arg(paths.value(0));
        description = reasons.value(0);
    } else {
        title = VLLocalizedString(QStringLiteral("%1 paths could not be opened.")).arg(m_refusals.size());
        // With 13 refusals the title says 13, the text names the first 10, and the line added
        // below says 3 more.
        description = m_refusals.first(std::min(m_refusals.size(), namedInText)).join(QLatin1Char('\n'));
        if (m_refusals.size() > namedInText)
            description += QLatin1Char('\n')
                + VLLocalizedString(QStringLiteral("… and %1 more.")).arg(m_refusals.size() - namedInText);
    }
    if (m_refusalAlert) {
        m_refusalAlert->setText(title);
        m_refusalAlert->setInformativeText(description);
    } else {
        m_refusalAlert = VLCategory::warningAlertWithTitle(title, description);
        m_refusalAlert->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (m_refusals.size() > 1)
        m_refusalAlert->setDetailedText(m_refusals.join(QLatin1Char('\n')));
    m_refusalAlert->open();
}

void VLApplicationLaunch::showSearchWindow()
{
    // Made when first asked for.
    if (!m_searchWindow)
        m_searchWindow = std::make_unique<VLSearchAllLibrariesWindow>(m_documents->searchRecordRoot(), *m_opener);
    m_searchWindow->show();
    m_searchWindow->raise();
    m_searchWindow->activateWindow();
}
