#include <QApplication>
#include <QCommandLineParser>
#include <QFileDialog>
#include <QMessageBox>

#include "app/AppController.h"
#include "app/VLDocumentController.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLUserDefaults.h"
#include "window/VLLibraryWindow.h"
#include <cstdio>
#include <cstring>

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

    VLUserDefaults &defaults = VLUserDefaults::standardUserDefaults();
    AppController::initialize(defaults);
    VLDocumentController documents(defaults);
    AppController controller(defaults, documents);
    QObject::connect(&documents, &VLDocumentController::documentNeedsWindow, &documents,
        [&documents, &controller](VLDocument *document) {
            auto *window = new VLLibraryWindow(*document, documents, controller);
            QObject::connect(window, &VLShellLibraryWindow::openLibraryRequested, &documents,
                [&documents] { chooseLibrary(documents); });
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

    controller.applicationDidFinishLaunching();
    for (const QString &path : parser.positionalArguments())
        openLibrary(documents, path);
    // Without a library there is no window and so no menu bar: offer to open one. (The chooser of a
    // new library, which a first run asks for, is not built yet.)
    if (documents.documents().isEmpty())
        chooseLibrary(documents);
    return application.exec();
}
