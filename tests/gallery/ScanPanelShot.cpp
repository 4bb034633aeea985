// Pictures of the camera panel for a person to look at: showing a generated barcode frame played
// from an image file, and on this machine's cameras, which in CI means none and its message. It
// compares nothing.
//
//   vellumo_scan_panel_shot <folder>
//
// Writes <folder>/scan-panel-frame.png and <folder>/scan-panel-camera.png; any failure is reported
// and ends with status 1.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "GalleryProgram.h"
#include "SyntheticBarcode.h"
#include "scan/camera/VLCameraFrameSource.h"
#include "scan/camera/VLImageFileFrameSource.h"
#include "scan/camera/VLScanVideoViewController.h"

namespace {

constexpr int frameTimeoutMilliseconds = 5000;

using GalleryProgram::fail;

QImage shownPanel(VLScanVideoViewController &panel)
{
    panel.resize(480, 360);
    panel.show();
    if (!QTest::qWaitForWindowExposed(&panel))
        fail(QStringLiteral("the panel was not shown"));
    return panel.grab().toImage();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    GalleryProgram::setName("vellumo_scan_panel_shot");
    const QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());

    QTemporaryDir scratch;
    const QString framePath = scratch.filePath(QStringLiteral("frame.png"));
    SyntheticBarcode::Options options;
    options.moduleWidth = 4;
    if (!SyntheticBarcode::render(SyntheticBarcode::withCheckDigit("400638133393"), options).save(framePath))
        fail(QStringLiteral("cannot write %1").arg(framePath));

    {
        GalleryProgram::making(QStringLiteral("scan-panel-frame.png"));
        VLScanVideoViewController panel;
        panel.setFrameSourceFactory([framePath] { return std::make_unique<VLImageFileFrameSource>(framePath); });
        panel.startVideo();
        const QDeadlineTimer deadline(frameTimeoutMilliseconds);
        while (!panel.frameSlot().frame() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!panel.frameSlot().frame())
            fail(QStringLiteral("no frame came from %1").arg(framePath));
        GalleryProgram::save(shownPanel(panel), folder, QStringLiteral("scan-panel-frame.png"));
    }
    {
        GalleryProgram::making(QStringLiteral("scan-panel-camera.png"));
        VLScanVideoViewController panel;
        panel.setFrameSourceFactory([] { return std::make_unique<VLCameraFrameSource>(); });
        panel.startVideo();
        GalleryProgram::save(shownPanel(panel), folder, QStringLiteral("scan-panel-camera.png"));
    }
    return 0;
}
