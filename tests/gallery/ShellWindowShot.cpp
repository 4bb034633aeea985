// A picture of a library window with its menu bar and the File menu open, for a person to look at
// beside the widget gallery. It compares nothing.
//
//   vellumo_shell_shot <folder>
//
// Writes <folder>/library-window.png; any failure is reported and ends with status 1.

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>

#include "GalleryProgram.h"
#include "app/AppController.h"
#include "app/VLDocumentController.h"
#include "app/VLMainMenu.h"
#include "app/VLShellLibraryWindow.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "model/VLLibraryModel.h"
#include "platform/VLUserDefaults.h"

namespace {

constexpr int windowTimeoutMilliseconds = 5000;

using GalleryProgram::fail;

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    GalleryProgram::setName("vellumo_shell_shot");
    const QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());

    QTemporaryDir scratch;
    VLUserDefaults defaults(scratch.filePath(QStringLiteral("defaults")));
    const QString package = scratch.filePath(QStringLiteral("My Books.") + VLDocumentKind::book().packageExtension);
    QString error;
    if (!QDir().mkpath(package)
        || !VLLibraryModel::createEmptyStore(QDir(package).filePath(VLDocument::dataFileName), &error))
        fail(QStringLiteral("cannot make a library: %1").arg(error));

    VLDocumentController documents(defaults);
    AppController controller(defaults, documents);
    VLDocument *document = documents.openDocument(package, &error);
    if (!document)
        fail(QStringLiteral("cannot open the library: %1").arg(error));
    auto *window = new VLShellLibraryWindow(*document, documents, controller);
    window->resize(720, 420);
    window->move(40, 40);
    window->show();
    if (!QTest::qWaitForWindowExposed(window, windowTimeoutMilliseconds))
        fail(QStringLiteral("the library window was not shown"));

    QAction *file = window->menuBar()->actions().value(1);
    if (!file || !file->menu())
        fail(QStringLiteral("the menu bar has no File menu"));
    window->menuBar()->setActiveAction(file);
    if (!QTest::qWaitFor([file] { return file->menu()->isVisible(); }, windowTimeoutMilliseconds))
        fail(QStringLiteral("the File menu did not open"));
    QTest::qWait(200);

    QScreen *screen = QGuiApplication::primaryScreen();
    GalleryProgram::save(
        screen->grabWindow(0, 0, 0, 820, 560).toImage(), folder, QStringLiteral("library-window.png"));
    file->menu()->hide();
    window->close();
    return 0;
}
