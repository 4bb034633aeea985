// A picture of the whole screen for a person to look at: the scan window opened from a sample book
// library's window, standing beside it with its title bar on the screen, as a window manager frames
// both. It needs the window manager (scripts/screenshots runs every picture program under one), and
// fails without one. It compares nothing.
//
//   vellumo_scan_placement_shot <folder>
//
// Writes <folder>/scan-window-beside-library.png; any failure is reported and ends with status 1.

#include <QApplication>
#include <QScreen>
#include <QTest>

#include "GalleryShell.h"
#include "scan/VLScanWindowController.h"

namespace {

constexpr int waitMilliseconds = 10000;

using GalleryProgram::fail;

void waitUntil(const std::function<bool()> &condition, const QString &what)
{
    if (!QTest::qWaitFor(condition, waitMilliseconds))
        fail(QStringLiteral("%1 did not happen").arg(what));
}

// Whether the window manager has put its frame around the window.
bool isFramed(const QWidget *window)
{
    return window->frameGeometry().top() < window->geometry().top();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    GalleryProgram::setName("vellumo_scan_placement_shot");
    const QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());
    const QString name = QStringLiteral("scan-window-beside-library.png");
    GalleryProgram::making(name);

    GalleryShell shell;
    // The sample library looks nothing up online: codes chosen "now" wait.
    shell.defaults.setObject(VLDocumentKind::book().localeArrayKey, QVariantList());
    VLLibraryWindow *libraryWindow = shell.openSampleWindow(VLDocumentKind::book(), QRect(20, 40, 460, 560));
    libraryWindow->document().reloadDefaults();
    waitUntil([libraryWindow] { return isFramed(libraryWindow); }, QStringLiteral("a window manager's frame"));

    VLScanWindowController &scan = VLScanWindowController::sharedInstance();
    scan.toggleCodePanel();
    for (const char *code : {"0306406152", "0201379627", "0131103628", "0262510871", "0596007124", "0321573513"})
        scan.addCode(QString::fromLatin1(code));
    waitUntil([&scan] { return scan.isVisible() && scan.windowOpacity() >= 1.0 && isFramed(&scan); },
        QStringLiteral("the scan window's fade-in in its frame"));
    waitUntil([&scan] { return scan.codes().size() == 6; }, QStringLiteral("the six rows"));
    // The window manager has had its say about where both stand.
    QTest::qWait(300);
    const QRect available = scan.screen()->availableGeometry();
    if (!available.contains(scan.frameGeometry()))
        fail(QStringLiteral("the scan window stands off the screen"));
    if (scan.frameGeometry().intersects(libraryWindow->frameGeometry()))
        fail(QStringLiteral("the scan window covers its library window"));
    GalleryProgram::save(scan.screen()->grabWindow(0).toImage(), folder, name);
    return 0;
}
