// Pictures of the preferences window, its General, Searching, Sharing and search-records panes in
// both looks, for a person to look at beside the widget gallery. It compares nothing.
//
//   vellumo_preferences_shot <folder>
//
// Writes <folder>/preferences-<pane>-<look>.png; any failure is reported and ends with status 1.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "ForcedLook.h"
#include "GalleryProgram.h"
#include "app/VLAppDefaults.h"
#include "app/VLLibraryFinder.h"
#include "app/VLPreferencesController.h"
#include "document/VLDocumentKind.h"
#include "platform/VLPropertyList.h"
#include "platform/VLUserDefaults.h"
#include "sharing/VLSharingController.h"

namespace {

// Builds one set of scratch data (settings, five library packages and two search records) and
// photographs a preferences window over it, once per look. Each look gets a new window and library
// finder, while the settings and the sharing controller are shared by both. Within a look the
// window is shown once and then switched from pane to pane, with a picture saved after each
// switch, so a selection or focus set just before a save is what that picture shows.
constexpr int windowTimeoutMilliseconds = 5000;

using GalleryProgram::fail;
using VLTest::ForcedLook;

// Reads the pixels back from the primary screen instead of rendering the widget, so the window
// must already be exposed there and anything lying over it ends up in the picture. geometry()
// leaves out the window frame, so no title bar is included.
void saveWindow(VLPreferencesController &window, const QDir &folder, const QString &fileName)
{
    window.repaint();
    QCoreApplication::processEvents();
    // processEvents handles only what is already pending; the extra 100 ms lets the repaint reach
    // the screen before it is grabbed.
    QTest::qWait(100);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        fail(QStringLiteral("there is no screen"));
    const QRect frame = window.geometry();
    GalleryProgram::save(
        screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage(), folder, fileName);
}

// Library packages of every kind in the folder, and a record folder for two of them in the root;
// answers the paths of the packages.
QStringList makeLibraries(const QDir &folder, const QString &recordRoot)
{
    // Positions matter here: main shares index 1 (Jazz Records), the loop below writes records for
    // 0 and 3 (Novels and Strips), and the Sharing step waits for exactly five rows. Adding or
    // moving an entry means changing those numbers too.
    const struct
    {
        const char *name;
        const VLDocumentKind &kind;
    } libraries[] = {
        {"Novels", VLDocumentKind::book()},
        {"Jazz Records", VLDocumentKind::album()},
        {"Film Nights", VLDocumentKind::movie()},
        {"Strips", VLDocumentKind::comic()},
        {"Cookery", VLDocumentKind::book()},
    };
    QStringList paths;
    for (const auto &library : libraries) {
        // Each package is just an empty directory with the kind's extension; mkpath creates the
        // parent folder along with the first one.
        const QString path
            = folder.filePath(QLatin1String(library.name) + QLatin1Char('.') + library.kind.packageExtension);
        if (!QDir().mkpath(path))
            fail(QStringLiteral("cannot make %1").arg(path));
        paths.append(path);
    }
    // Gives record-0 and record-3, each with a document.xml whose one entry points to its package.
    // A folder that could not be made shows up as the failed open below.
    for (int index : {0, 3}) {
        const QDir record(QDir(recordRoot).filePath(QStringLiteral("record-%1").arg(index)));
        QDir().mkpath(record.path());
        QFile file(record.filePath(QStringLiteral("document.xml")));
        if (!file.open(QIODevice::WriteOnly))
            fail(QStringLiteral("cannot write %1").arg(file.fileName()));
        file.write(VLPropertyList::toData(
            QVariantMap {{QStringLiteral("document"), paths.at(index).toUtf8()}}, VLPropertyList::Format::Xml));
    }
    return paths;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    GalleryProgram::setName("vellumo_preferences_shot");
    const QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());

    // Declared before the settings and the sharing controller, so the folder is removed only after
    // both are destroyed.
    QTemporaryDir scratch;
    VLUserDefaults::setStandardFolder(scratch.filePath(QStringLiteral("standard")));
    VLUserDefaults defaults(scratch.filePath(QStringLiteral("defaults")));
    // The first-run values go in first, so the settings made below are written on top of them.
    VLAppDefaults::writeFirstRunValuesIfNeeded(defaults);
    defaults.setObject(QStringLiteral("Associate Tag Key"), QStringLiteral("shelf-21"));
    const QDir libraryFolder(scratch.filePath(QStringLiteral("Libraries")));
    const QString recordRoot = scratch.filePath(QStringLiteral("caches/Metadata/Vellumo"));
    const QStringList libraries = makeLibraries(libraryFolder, recordRoot);
    // One library of the five is shared, its path stored as UTF-8 bytes, as in the search records.
    defaults.setObject(VLAppDefaults::sharedLibrariesKey, QVariantList {libraries.at(1).toUtf8()});
    // Sharing stays off: the pane shows it available, and nothing is served or exported.
    VLSharingController sharing(defaults, scratch.filePath(QStringLiteral("caches/Vellumo/Shared")));

    for (ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark}) {
        // Stands before the window in the scope, so the look is in force while the window is built
        // and outlives it.
        const ForcedLook forced(look);
        const QString lookName = QLatin1String(ForcedLook::name(look));
        GalleryProgram::making(QStringLiteral("preferences-general-%1.png").arg(lookName));
        // The window takes the finder over by move, so the search roots must be set before that,
        // and each look needs a new finder.
        auto finder = std::make_unique<VLLibraryFinder>(defaults);
        finder->setSearchRoots({libraryFolder.path()});
        VLPreferencesController window(defaults, std::move(finder), sharing);
        window.setSearchRecordRoot(recordRoot);
        window.move(40, 40);
        window.showPanel();
        if (!QTest::qWaitForWindowExposed(&window, windowTimeoutMilliseconds))
            fail(QStringLiteral("the preferences window was not shown"));
        saveWindow(window, folder, QStringLiteral("preferences-general-%1.png").arg(lookName));

        GalleryProgram::making(QStringLiteral("preferences-searching-%1.png").arg(lookName));
        window.selectSearchingPrefs();
        auto *table = window.findChild<QTableView *>(QStringLiteral("searchSitesTableView"));
        if (!table)
            fail(QStringLiteral("the Searching pane has no site table"));
        table->setFocus();
        // Rows count from zero, so this is the tenth site. With fewer rows selectRow selects
        // nothing, and the picture is still made.
        table->selectRow(9);
        saveWindow(window, folder, QStringLiteral("preferences-searching-%1.png").arg(lookName));
        GalleryProgram::making(QStringLiteral("preferences-searching-music-%1.png").arg(lookName));
        if (auto *music = window.findChild<QAbstractButton *>(QStringLiteral("Music")))
            music->click();
        table->selectRow(2);
        saveWindow(window, folder, QStringLiteral("preferences-searching-music-%1.png").arg(lookName));

        GalleryProgram::making(QStringLiteral("preferences-sharing-%1.png").arg(lookName));
        window.selectSharingPrefs();
        auto *sharingTable = window.findChild<QTableView *>(QStringLiteral("sharingTableView"));
        // The rows may arrive after the pane opens, so this runs the event loop until all five
        // libraries from makeLibraries are listed or the wait times out.
        if (!sharingTable || !QTest::qWaitFor([sharingTable] { return sharingTable->model()->rowCount() == 5; }))
            fail(QStringLiteral("the Sharing pane did not list the libraries"));
        sharingTable->setFocus();
        sharingTable->selectRow(2);
        saveWindow(window, folder, QStringLiteral("preferences-sharing-%1.png").arg(lookName));

        GalleryProgram::making(QStringLiteral("preferences-search-records-%1.png").arg(lookName));
        window.selectSpotlightPrefs();
        auto *recordTable = window.findChild<QTableView *>(QStringLiteral("spotlightTableView"));
        // Unlike the libraries, the records are counted at once, with no wait: both must be listed
        // by the time selectSpotlightPrefs returns.
        if (!recordTable || recordTable->model()->rowCount() != 2)
            fail(QStringLiteral("the search-records pane did not list the records"));
        recordTable->setFocus();
        recordTable->selectRow(1);
        saveWindow(window, folder, QStringLiteral("preferences-search-records-%1.png").arg(lookName));
        window.close();
    }
    return 0;
}
