// Pictures of the scan window for a person to look at, over a sample book library in its window: on
// the typed-code panel with rows made into items and a row waiting, on the camera panel playing a
// generated barcode frame from an image file, and on the Bluetooth scanner panel without a scanner
// and with one chosen (whose line this machine cannot open: the page shows all the same). The
// full-screen mode is shown from the code and the camera panels, while a look-up runs and after it
// added an item (the sample library has no sites, so the program feeds the mode's grid the way a
// look-up would). It compares nothing.
//
//   vellumo_scan_window_shot <folder>
//
// Writes <folder>/scan-window-code.png (and scan-window-search-pop-up.png, its search pop-up as the
// screen shows it, magnified), scan-window-full-screen-code-fetching.png,
// scan-window-full-screen-code-done.png, scan-window-camera.png,
// scan-window-full-screen-camera-fetching.png, scan-window-full-screen-camera-done.png,
// scan-window-bluetooth-none.png and scan-window-bluetooth-scanner.png; any failure is reported and
// ends with status 1.

#include <QApplication>
#include <QDeadlineTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QTemporaryDir>

#include "GalleryShell.h"
#include "SyntheticBarcode.h"
#include "scan/VLScanWindowController.h"
#include "scan/bluetooth/VLBluetoothController.h"
#include "scan/bluetooth/VLScanBluetoothViewController.h"
#include "scan/camera/VLImageFileFrameSource.h"
#include "scan/camera/VLScanVideoMirrorView.h"
#include "scan/camera/VLScanVideoViewController.h"
#include "scan/fullscreen/VLFullScreenWindow.h"
#include "scan/fullscreen/VLFullScreenWindowController.h"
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

// A made-up cover: a two-colour shade with the title on it.
QImage coverPicture(const QSize &size, const QColor &top, const QColor &bottom, const QString &title)
{
    QImage cover(size, QImage::Format_RGB32);
    QPainter painter(&cover);
    QLinearGradient shade(0, 0, 0, size.height());
    shade.setColorAt(0, top);
    shade.setColorAt(1, bottom);
    painter.fillRect(cover.rect(), shade);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(size.height() / 9);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(
        cover.rect().adjusted(12, 12, -12, -12), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, title);
    return cover;
}

// What a look-up of three sites tells the mode: the first two have answered, the third is still
// at work; done, the third found nothing and the item came with its cover and title.
void feedLookUp(VLScanWindowController &scan, bool done)
{
    VLFullScreenWindowController &fullScreen = *scan.fullScreenWindowController();
    const QStringList attributes
        = scan.targetDocument() ? scan.targetDocument()->fetcherAttributeArray() : QStringList();
    fullScreen.handleAttributeArray(attributes, &scan);
    fullScreen.handleFetchers(
        {QStringLiteral("Library of Congress"), QStringLiteral("Open Library"), QStringLiteral("Book Shop")});
    fullScreen.setRows(quint64(attributes.size()));
    fullScreen.reset();
    fullScreen.start();
    QVariantMap first {{QStringLiteral("order"), 0}};
    QVariantMap second {{QStringLiteral("order"), 1}};
    for (qsizetype index = 0; index < attributes.size(); ++index) {
        if (index % 3 != 2)
            first.insert(attributes.at(index), QStringLiteral("found"));
        if (index % 2 == 0)
            second.insert(attributes.at(index), QStringLiteral("found"));
    }
    fullScreen.handleFetchDictionary(first);
    fullScreen.handleFetchDictionary(second);
    if (!done) {
        fullScreen.setStatusString(QStringLiteral("9780306406157 - Searching…"));
        return;
    }
    fullScreen.handleFetchDictionary({{QStringLiteral("order"), 2}});
    fullScreen.finish();
    fullScreen.handleCoverImage(coverPicture(
        QSize(180, 200), QColor(30, 70, 120), QColor(10, 20, 40), QStringLiteral("Nights at the Lighthouse")));
    fullScreen.handleCoverImage(QImage());
    fullScreen.handleCoverImage(coverPicture(
        QSize(420, 600), QColor(150, 40, 30), QColor(60, 10, 10), QStringLiteral("A Field Guide to Moss")));
    fullScreen.handleTitle(QStringLiteral("A Field Guide to Moss"));
    fullScreen.setStatusString(QString());
}

// The scan window's full-screen button, the look-up's feed, and the mode's window once it has
// faded in (and, in camera mode, shows the picture).
void shootFullScreen(VLScanWindowController &scan, const QDir &folder, const QString &mode)
{
    VLFullScreenWindowController &fullScreen = *scan.fullScreenWindowController();
    for (const bool done : {false, true}) {
        const QString name = QStringLiteral("scan-window-full-screen-%1-%2.png").arg(mode, done ? "done" : "fetching");
        GalleryProgram::making(name);
        if (!scan.isFullScreenEnabled())
            fail(QStringLiteral("the full-screen button is off"));
        scan.startFullScreen();
        feedLookUp(scan, done);
        waitUntil(
            [&fullScreen] {
                return fullScreen.window() && fullScreen.window()->isVisible()
                    && fullScreen.window()->windowOpacity() >= 1.0;
            },
            QStringLiteral("the full-screen fade-in"));
        if (scan.scanMode() == VLScanWindowController::videoMode)
            waitUntil(
                [&fullScreen] {
                    return fullScreen.scanVideoViewController() && fullScreen.scanVideoViewController()->isVisible();
                },
                QStringLiteral("the full-screen camera picture"));
        GalleryProgram::save(fullScreen.window()->grab().toImage(), folder, name);
        fullScreen.stopFullScreen();
        waitUntil(
            [&fullScreen] { return !fullScreen.window()->isVisible(); }, QStringLiteral("the full-screen fade-out"));
    }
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
        GalleryProgram::save(GalleryProgram::magnifiedOnScreen(scan.addNowLaterPopUpButton(), 6, 4), folder,
            QStringLiteral("scan-window-search-pop-up.png"));
        shootFullScreen(scan, folder, QStringLiteral("code"));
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
        shootFullScreen(scan, folder, QStringLiteral("camera"));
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
        const VLBluetoothService scanner {
            QStringLiteral("00:11:22:33:44:55"), QStringLiteral("Barcode Scanner"), QStringLiteral("Serial Port"), 1};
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
