// Pictures of the application shell's windows, for a person to look at beside the widget gallery:
// a library window with its menu bar and the File menu open, the window of a launch without a
// library with its Help menu open, the new-library chooser and the About panel. It compares nothing.
//
//   vellumo_shell_shot <folder>
//
// Writes library-window.png, empty-window.png, new-library-chooser.png and about-panel.png in
// <folder>; any failure is reported and ends with status 1.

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
#include "app/VLAboutBoxController.h"
#include "app/VLDocumentController.h"
#include "app/VLMainMenu.h"
#include "app/VLNewDocumentSelectionController.h"
#include "app/VLShellEmptyWindow.h"
#include "app/VLShellLibraryWindow.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "model/VLLibraryModel.h"
#include "platform/VLUserDefaults.h"

namespace {

constexpr int windowTimeoutMilliseconds = 5000;

using GalleryProgram::fail;

void show(QWidget *window, const QString &name)
{
    window->move(40, 40);
    window->show();
    if (!QTest::qWaitForWindowExposed(window, windowTimeoutMilliseconds))
        fail(QStringLiteral("the %1 was not shown").arg(name));
}

// The screen around the window with one of its menus open, so that the menu shows too.
void saveWithMenuOpen(QMainWindow *window, int menuIndex, const QDir &folder, const QString &fileName)
{
    QAction *menu = window->menuBar()->actions().value(menuIndex);
    if (!menu || !menu->menu())
        fail(QStringLiteral("the menu bar has no menu %1").arg(menuIndex));
    window->menuBar()->setActiveAction(menu);
    if (!QTest::qWaitFor([menu] { return menu->menu()->isVisible(); }, windowTimeoutMilliseconds))
        fail(QStringLiteral("the menu %1 did not open").arg(menu->text()));
    // The menu paints after it is shown.
    QTest::qWait(200);
    QScreen *screen = QGuiApplication::primaryScreen();
    GalleryProgram::save(screen->grabWindow(0, 0, 0, 820, 560).toImage(), folder, fileName);
    menu->menu()->hide();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    GalleryProgram::setName("vellumo_shell_shot");
    const QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());

    GalleryProgram::making(QStringLiteral("library-window.png"));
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
    show(window, QStringLiteral("library window"));
    saveWithMenuOpen(window, 0, folder, QStringLiteral("library-window.png"));
    window->close();

    GalleryProgram::making(QStringLiteral("empty-window.png"));
    auto *empty = new VLShellEmptyWindow(documents, controller);
    empty->resize(720, 420);
    show(empty, QStringLiteral("empty window"));
    saveWithMenuOpen(empty, empty->menuBar()->actions().size() - 1, folder, QStringLiteral("empty-window.png"));
    empty->hide();

    GalleryProgram::making(QStringLiteral("new-library-chooser.png"));
    VLNewDocumentSelectionController chooser;
    chooser.run();
    show(&chooser, QStringLiteral("new-library chooser"));
    QTest::keyClick(chooser.focusWidget(), Qt::Key_Down);
    QTest::keyClick(chooser.focusWidget(), Qt::Key_Down);
    GalleryProgram::save(chooser.grab().toImage(), folder, QStringLiteral("new-library-chooser.png"));
    chooser.cancel();

    GalleryProgram::making(QStringLiteral("about-panel.png"));
    VLAboutBoxController::setFadeTickInterval(1);
    VLAboutBoxController about(defaults);
    about.togglePanel();
    show(&about, QStringLiteral("About panel"));
    if (!QTest::qWaitFor([&about] { return about.windowOpacity() >= 1.0; }, windowTimeoutMilliseconds))
        fail(QStringLiteral("the About panel did not fade in"));
    GalleryProgram::save(about.grab().toImage(), folder, QStringLiteral("about-panel.png"));
    delete empty;
    return 0;
}
