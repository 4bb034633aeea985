#include <QApplication>
#include <QCommandLineParser>
#include <QFileDialog>
#include <QMessageBox>

#include "app/AppController.h"
#include "app/VLDocumentController.h"
#include "app/VLFileOpener.h"
#include "app/VLSearchAllLibrariesWindow.h"
#include "app/VLShellLibraryWindow.h"
#include "app/VLSingleInstance.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLUserDefaults.h"
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

void describeApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Vellumo"));
    QCoreApplication::setOrganizationName(QStringLiteral("Vellumo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELLUMO_VERSION));
}

bool asksForVersion(int argc, char **argv)
{
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--version") == 0 || std::strcmp(argv[index], "-v") == 0)
            return true;
    }
    return false;
}

void showOpenError(VLDocumentController &documents, const QString &error)
{
    if (documents.presentError(error))
        return;
    auto *alert = new QMessageBox(QMessageBox::Warning,
        VLLocalizedString(QStringLiteral("The library could not be opened.")), error, QMessageBox::Ok);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}

void openLibrary(VLDocumentController &documents, const QString &path)
{
    QString error;
    VLDocument *document = documents.openDocument(path, &error);
    if (!document) {
        showOpenError(documents, error);
        return;
    }
    if (QWidget *window = documents.windowForDocument(document)) {
        window->raise();
        window->activateWindow();
        return;
    }
    Q_EMIT documents.documentNeedsWindow(document);
}

void chooseLibrary(VLDocumentController &documents)
{
    auto *dialog = new QFileDialog(nullptr, VLLocalizedString(QStringLiteral("Open Library")));
    dialog->setFileMode(QFileDialog::Directory);
    QStringList patterns;
    for (const VLDocumentKind *kind : VLDocumentKind::all())
        patterns.append(QStringLiteral("*.") + kind->packageExtension);
    dialog->setNameFilter(QStringLiteral("Libraries (%1)").arg(patterns.join(QLatin1Char(' '))));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::fileSelected, &documents,
        [&documents](const QString &path) { openLibrary(documents, path); });
    dialog->open();
}

} // namespace

int main(int argc, char **argv)
{
    // Answering --version needs no display.
    if (asksForVersion(argc, argv)) {
        QCoreApplication application(argc, argv);
        describeApplication();
        std::printf("Vellumo %s\n", VELLUMO_VERSION);
        return 0;
    }

    QApplication application(argc, argv);
    describeApplication();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Catalogue your books, music, movies and comics."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("libraries"), QStringLiteral("Library packages to open."));
    parser.process(application);
    const QStringList paths = VLFileOpener::absolutePaths(parser.positionalArguments());
    VLSingleInstance instance;
    switch (instance.start(paths)) {
    case VLSingleInstance::Role::Forwarded:
        return 0;
    case VLSingleInstance::Role::NoAnswer:
        std::fprintf(stderr, "Vellumo is already running but does not answer.\n");
        return 1;
    case VLSingleInstance::Role::First:
    case VLSingleInstance::Role::Alone:
        break;
    }

    VLUserDefaults &defaults = VLUserDefaults::standardUserDefaults();
    AppController::initialize(defaults);
    VLDocumentController documents(defaults);
    AppController controller(defaults, documents);
    std::function<void()> showSearchWindow;
    QObject::connect(&documents, &VLDocumentController::documentNeedsWindow, &documents,
        [&documents, &controller, &showSearchWindow](VLDocument *document) {
            auto *window = new VLShellLibraryWindow(*document, documents, controller);
            QObject::connect(window, &VLShellLibraryWindow::openLibraryRequested, &documents,
                [&documents] { chooseLibrary(documents); });
            QObject::connect(window, &VLShellLibraryWindow::searchAllLibrariesRequested, &documents,
                [&showSearchWindow] { showSearchWindow(); });
            window->show();
        });
    QObject::connect(&documents, &VLDocumentController::archivedDocumentsFailedToOpen, &documents,
        [](const QStringList &reasons) {
            auto *alert = new QMessageBox(QMessageBox::Warning,
                VLLocalizedString(QStringLiteral("Some libraries of the last session could not be opened.")),
                reasons.join(QLatin1Char('\n')), QMessageBox::Ok);
            alert->setAttribute(Qt::WA_DeleteOnClose);
            alert->open();
        });
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &controller,
        [&controller] { controller.applicationWillTerminate(); });

    VLFileOpener opener(documents, documents.searchRecordRoot());
    QObject::connect(&opener, &VLFileOpener::libraryOpenRequested, &documents,
        [&documents](const QString &path) { openLibrary(documents, path); });
    QObject::connect(&opener, &VLFileOpener::pathRefused, &documents, [](const QString &path, const QString &reason) {
        auto *alert = new QMessageBox(QMessageBox::Warning,
            VLLocalizedString(QStringLiteral("“%1” could not be opened.")).arg(path), reason, QMessageBox::Ok);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->open();
    });
    // The shell's library window lists no items yet: the record's library comes forward.
    QObject::connect(&opener, &VLFileOpener::itemSelectionRequested, &documents,
        [&documents](VLDocument *document, const QString &) {
            if (QWidget *window = documents.windowForDocument(document)) {
                window->raise();
                window->activateWindow();
            }
        });
    QObject::connect(&instance, &VLSingleInstance::pathsReceived, &opener, &VLFileOpener::openPaths);
    QObject::connect(&instance, &VLSingleInstance::raiseRequested, &documents, [&documents] {
        QWidget *window = documents.windowForDocument(documents.currentDocument());
        for (QWidget *candidate : QApplication::topLevelWidgets()) {
            if (!window && candidate->isVisible())
                window = candidate;
        }
        if (window) {
            window->raise();
            window->activateWindow();
        }
    });

    // The search over the records of all libraries, made when first asked for.
    std::unique_ptr<VLSearchAllLibrariesWindow> searchWindow;
    showSearchWindow = [&searchWindow, &documents, &opener] {
        if (!searchWindow)
            searchWindow = std::make_unique<VLSearchAllLibrariesWindow>(documents.searchRecordRoot(), opener);
        searchWindow->show();
        searchWindow->raise();
        searchWindow->activateWindow();
    };

    controller.applicationDidFinishLaunching();
    opener.openPaths(paths);
    // Without a library there is no window and so no menu bar: offer to open one. (The chooser of a
    // new library, which a first run asks for, is not built yet.)
    if (documents.documents().isEmpty())
        chooseLibrary(documents);
    return application.exec();
}
