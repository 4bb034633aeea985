// Ends the program with the shared scan window's camera panel still playing frames, as a program
// that never closes the window does: it must end cleanly, its capture and decode threads stopped
// before the program's statics go. Exit status 0 when it did.
//
//   shared_camera_exit

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

#include "SyntheticBarcode.h"
#include "scan/VLScanWindowController.h"
#include "scan/camera/VLImageFileFrameSource.h"
#include "scan/camera/VLScanVideoViewController.h"

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QTemporaryDir scratch;
    const QString framePath = scratch.filePath(QStringLiteral("frame.png"));
    if (!SyntheticBarcode::render(SyntheticBarcode::withCheckDigit("978030640615"), SyntheticBarcode::Options {})
             .save(framePath)) {
        std::fprintf(stderr, "shared_camera_exit: cannot write %s\n", qPrintable(framePath));
        return 1;
    }
    VLScanWindowController &scan = VLScanWindowController::sharedInstance();
    scan.toggleVideoPanel();
    VLScanVideoViewController *panel = scan.scanVideoViewController();
    // Frames as fast as they can come, so that one is being scaled whenever the program ends.
    panel->stopVideo();
    panel->setFrameSourceFactory(
        [framePath] { return std::make_unique<VLImageFileFrameSource>(framePath, std::chrono::milliseconds(1)); });
    panel->startVideo();
    const QDeadlineTimer deadline(10000);
    while (!panel->frameSlot().frame() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!panel->frameSlot().frame()) {
        std::fprintf(stderr, "shared_camera_exit: no frame came\n");
        return 1;
    }
    return 0;
}
