// Pictures of the preferences window, its General and its Searching pane in both looks, for a
// person to look at beside the widget gallery. It compares nothing.
//
//   vellumo_preferences_shot <folder>
//
// Writes <folder>/preferences-<pane>-<look>.png; any failure is reported and ends with status 1.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "ForcedLook.h"
#include "GalleryProgram.h"
#include "app/VLAppDefaults.h"
#include "app/VLPreferencesController.h"
#include "platform/VLUserDefaults.h"

namespace {

constexpr int windowTimeoutMilliseconds = 5000;

using GalleryProgram::fail;
using VLTest::ForcedLook;

void saveWindow(VLPreferencesController &window, const QDir &folder, const QString &fileName)
{
    window.repaint();
    QCoreApplication::processEvents();
    QTest::qWait(100);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        fail(QStringLiteral("there is no screen"));
    const QRect frame = window.geometry();
    GalleryProgram::save(
        screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage(), folder, fileName);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    GalleryProgram::setName("vellumo_preferences_shot");
    const QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());

    QTemporaryDir scratch;
    VLUserDefaults::setStandardFolder(scratch.filePath(QStringLiteral("standard")));
    VLUserDefaults defaults(scratch.filePath(QStringLiteral("defaults")));
    VLAppDefaults::writeFirstRunValuesIfNeeded(defaults);
    defaults.setObject(QStringLiteral("Associate Tag Key"), QStringLiteral("shelf-21"));

    for (ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark}) {
        const ForcedLook forced(look);
        const QString lookName = QLatin1String(ForcedLook::name(look));
        VLPreferencesController window(defaults);
        window.move(40, 40);
        window.showPanel();
        if (!QTest::qWaitForWindowExposed(&window, windowTimeoutMilliseconds))
            fail(QStringLiteral("the preferences window was not shown"));
        saveWindow(window, folder, QStringLiteral("preferences-general-%1.png").arg(lookName));

        window.selectSearchingPrefs();
        auto *table = window.findChild<QTableView *>(QStringLiteral("searchSitesTableView"));
        if (!table)
            fail(QStringLiteral("the Searching pane has no site table"));
        table->setFocus();
        table->selectRow(9);
        saveWindow(window, folder, QStringLiteral("preferences-searching-%1.png").arg(lookName));
        if (auto *music = window.findChild<QAbstractButton *>(QStringLiteral("Music")))
            music->click();
        table->selectRow(2);
        saveWindow(window, folder, QStringLiteral("preferences-searching-music-%1.png").arg(lookName));
        window.close();
    }
    return 0;
}
