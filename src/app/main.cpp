/*
 * Starts the program: it settles whether this process runs at all, then wires the parts together
 * and enters the event loop. A request for help or version text is answered first, without a
 * display. Otherwise the library paths are offered to a program already running, and only a start
 * that finds none, or cannot meet one, goes on. That start registers the fetchers and sheets,
 * builds sharing and launch, opens the paths and runs until the application quits.
 */
#include <QApplication>
#include <QCommandLineParser>

#include "app/VLApplicationLaunch.h"
#include "app/VLFileOpener.h"
#include "app/VLSingleInstance.h"
#include "batch/VLBatchSheets.h"
#include "editor/VLEditorSheets.h"
#include "export/VLExportSheets.h"
#include "fetch/VLFetcherFamilies.h"
#include "game/VLGameSheets.h"
#include "import/VLImportSheets.h"
#include "platform/VLUserDefaults.h"
#include "platform/store/VLLocalTime.h"
#include "print/VLPrintSheets.h"
#include "scan/VLScanSheets.h"
#include "sharing/VLSharingController.h"
#include "window/VLLibraryWindow.h"
#include "window/VLSheetRegistry.h"
#include <cstdio>
#include <cstring>

namespace {

// Must run before the parser processes the arguments, because --version prints the name and
// version set here.
void describeApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Vellumo"));
    QCoreApplication::setOrganizationName(QStringLiteral("Vellumo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELLUMO_VERSION));
}

void describeCommandLine(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Catalogue your books, music, movies and comics."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("libraries"), QStringLiteral("Library packages to open."));
}

// The options the parser answers by printing and ending the program.
bool asksOnlyForText(int argc, char **argv)
{
    // Only these exact words count. Any other spelling takes the normal route, where the same
    // parser still handles it after QApplication is made.
    for (int index = 1; index < argc; ++index) {
        for (const char *option : {"--version", "-v", "--help", "-h", "-?", "--help-all"}) {
            if (std::strcmp(argv[index], option) == 0)
                return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    VLLocalTime::nameSystemZoneFile();
    QCommandLineParser parser;
    describeCommandLine(parser);
    // Answering --help or --version needs no display: the parser prints and ends the program.
    if (asksOnlyForText(argc, argv)) {
        QCoreApplication application(argc, argv);
        describeApplication();
        parser.process(application);
        return 0;
    }

    QApplication application(argc, argv);
    describeApplication();
    parser.process(application);
    // The paths may go to a running program with another working directory, where a relative path
    // would name a different file.
    const QStringList paths = VLFileOpener::absolutePaths(parser.positionalArguments());
    // Lives to the end of main, since it owns the server that listens for later starts.
    VLSingleInstance instance;
    switch (instance.start(paths)) {
    // The running program has taken the paths, so this process ends before it registers or opens
    // anything.
    case VLSingleInstance::Role::Forwarded:
        return 0;
    case VLSingleInstance::Role::NoAnswer:
        std::fprintf(stderr, "Vellumo is already running but does not answer.\n");
        return 1;
    // Both go on to a full start; an Alone instance has no server, so its signals connected below
    // never fire.
    case VLSingleInstance::Role::First:
    case VLSingleInstance::Role::Alone:
        break;
    }

    // Each wing's registration, in one place.
    VLFetcherFamilies::registerAll();
    VLEditorSheets::registerSheets(VLSheetRegistry::shared());
    VLBatchSheets::registerSheets(VLSheetRegistry::shared());
    VLImportSheets::registerSheets(VLSheetRegistry::shared());
    VLPrintSheets::registerSheets(VLSheetRegistry::shared());
    VLGameSheets::registerSheets(VLSheetRegistry::shared());
    VLExportSheets::registerSheets(VLSheetRegistry::shared());
    // The sharing service comes first: the preferences drive it and library saves reach it.
    VLSharingController sharing(VLUserDefaults::standardUserDefaults());
    // Declared after sharing, whose address it receives, so it is destroyed first and the pointer
    // stays valid throughout its life.
    VLApplicationLaunch launch(
        VLUserDefaults::standardUserDefaults(),
        [](VLDocument &document, VLDocumentController &documents, AppController &shell) -> VLShellLibraryWindow * {
            return new VLLibraryWindow(document, documents, shell);
        },
        &sharing);
    // The server already listens, but Qt reports new connections through the event loop, so a
    // start that connects earlier waits and its paths are not lost.
    QObject::connect(&instance, &VLSingleInstance::pathsReceived, &launch, &VLApplicationLaunch::openPaths);
    QObject::connect(&instance, &VLSingleInstance::raiseRequested, &launch, &VLApplicationLaunch::raiseWindow);
    // No other program took these paths on the First and Alone routes, so they are opened here.
    launch.start(paths);
    // The scan window follows the libraries the launch made; menus ask for it only once the event
    // loop runs.
    VLScanSheets::registerSheets(VLSheetRegistry::shared(), launch.documents());
    return application.exec();
}
