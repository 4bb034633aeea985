// A picture of the scan window for a person to look at, over a sample book library in its window: on
// the typed-code panel with rows made into items and a row waiting. It compares nothing.
//
//   vellumo_scan_window_shot <folder>
//
// Writes <folder>/scan-window-code.png; any failure is reported
// and ends with status 1.

#include <QApplication>
#include <QDeadlineTimer>

#include "GalleryShell.h"
#include "scan/VLScanWindowController.h"
#include "widgets/VLPopUpButton.h"

namespace {

constexpr int waitMilliseconds = 10000;

using GalleryProgram::fail;

void waitUntil(const std::function<bool()> &condition, const QString &what)
{
    const QDeadlineTimer deadline(waitMilliseconds);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!condition())
        fail(QStringLiteral("%1 did not happen").arg(what));
}

QImage shownWindow(VLScanWindowController &scan)
{
    waitUntil([&scan] { return scan.isVisible() && scan.windowOpacity() >= 1.0; }, QStringLiteral("the fade-in"));
    return scan.grab().toImage();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    GalleryProgram::setName("vellumo_scan_window_shot");
    const QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());

    GalleryShell shell;
    // The sample library looks nothing up online: codes chosen "now" wait.
    shell.defaults.setObject(VLDocumentKind::book().localeArrayKey, QVariantList());
    VLLibraryWindow *libraryWindow = shell.openSampleWindow(VLDocumentKind::book(), QRect(40, 40, 900, 600));
    libraryWindow->document().reloadDefaults();
    VLScanWindowController::setFetchInterval(std::chrono::milliseconds(20));
    VLScanWindowController &scan = VLScanWindowController::sharedInstance();

    {
        GalleryProgram::making(QStringLiteral("scan-window-code.png"));
        scan.toggleCodePanel();
        scan.addNowLaterPopUpButton()->setCurrentIndex(VLScanWindowController::searchLater);
        scan.addCode(QStringLiteral("0306406152"));
        scan.addCode(QStringLiteral("85000002"));
        waitUntil([&scan] { return !scan.moreCodesToFetch(); }, QStringLiteral("making the items"));
        scan.addNowLaterPopUpButton()->setCurrentIndex(VLScanWindowController::searchNow);
        scan.addCode(QStringLiteral("0201379627"));
        GalleryProgram::save(shownWindow(scan), folder, QStringLiteral("scan-window-code.png"));
    }
    return 0;
}
