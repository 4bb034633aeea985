// Pictures of the scan window for a person to look at, over a sample book library in its window: on
// the typed-code panel with rows made into items and a row waiting, on the camera panel playing a
// generated barcode frame from an image file, and on the Bluetooth scanner panel without a scanner
// and with one chosen (whose line this machine cannot open: the page shows all the same). It
// compares nothing.
//
//   vellumo_scan_window_shot <folder>
//
// Writes <folder>/scan-window-code.png, scan-window-camera.png, scan-window-bluetooth-none.png and
// scan-window-bluetooth-scanner.png; any failure is reported and ends with status 1.

#include <QApplication>
#include <QDeadlineTimer>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QTemporaryDir>

#include "GalleryShell.h"
#include "SyntheticBarcode.h"
#include "scan/VLBluetoothController.h"
#include "scan/VLImageFileFrameSource.h"
#include "scan/VLScanBluetoothViewController.h"
#include "scan/VLScanVideoViewController.h"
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
    {
        GalleryProgram::making(QStringLiteral("scan-window-camera.png"));
        QTemporaryDir scratch;
        const QString framePath = scratch.filePath(QStringLiteral("frame.png"));
        SyntheticBarcode::Options options;
        options.moduleWidth = 4;
        if (!SyntheticBarcode::render(SyntheticBarcode::withCheckDigit("978014044913"), options).save(framePath))
            fail(QStringLiteral("cannot write %1").arg(framePath));
        qputenv("VELLUMO_CAMERA_FRAMES", framePath.toUtf8());
        const qsizetype rowsBefore = scan.codes().size();
        scan.toggleVideoPanel();
        VLScanVideoViewController *panel = scan.scanVideoViewController();
        waitUntil([panel] { return panel && panel->frameSlot().frame(); }, QStringLiteral("the first frame"));
        waitUntil([&scan, rowsBefore] { return scan.codes().size() > rowsBefore; },
            QStringLiteral("reading the frame's code"));
        GalleryProgram::save(shownWindow(scan), folder, QStringLiteral("scan-window-camera.png"));
    }
    {
        // Leaving the camera stops it before the application goes.
        GalleryProgram::making(QStringLiteral("scan-window-bluetooth-none.png"));
        scan.toggleBluetoothPanel();
        VLScanBluetoothViewController *panel = scan.scanBluetoothViewController();
        if (!panel || panel->bluetoothTabView()->currentIndex() != VLScanBluetoothViewController::noScannerPage)
            fail(QStringLiteral("the Bluetooth panel does not offer the choice of a scanner"));
        GalleryProgram::save(shownWindow(scan), folder, QStringLiteral("scan-window-bluetooth-none.png"));
    }
    {
        GalleryProgram::making(QStringLiteral("scan-window-bluetooth-scanner.png"));
        const VLBluetoothService scanner {QStringLiteral("00:11:22:33:44:55"), QStringLiteral("Barcode Scanner"),
            QStringLiteral("Serial Port"), 1};
        if (!VLBluetoothController::sharedInstance().chooseService(scanner))
            fail(QStringLiteral("the scanner was not taken"));
        scan.updateBluetoothSubview();
        VLScanBluetoothViewController *panel = scan.scanBluetoothViewController();
        if (panel->bluetoothTabView()->currentIndex() != VLScanBluetoothViewController::scannerPage)
            fail(QStringLiteral("the Bluetooth panel does not show the scanner"));
        // The glow at its brightest.
        QPropertyAnimation *fadeIn = panel->onInGlowAnimation();
        fadeIn->setCurrentTime(fadeIn->duration());
        GalleryProgram::save(scan.grab().toImage(), folder, QStringLiteral("scan-window-bluetooth-scanner.png"));
    }
    return 0;
}
