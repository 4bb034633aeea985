// Shows the camera panel, decoding from the start, and prints each code it reads: for a person to
// try the decoder on a camera, or on image files named by VELLUMO_CAMERA_FRAMES (a file or folder).
//
//   vellumo-scan

#include "scan/camera/VLScanVideoViewController.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    VLScanVideoViewController panel;
    QObject::connect(&panel, &VLScanVideoViewController::codeScanned, [](const QString &code) {
        std::printf("%s\n", qPrintable(code));
        std::fflush(stdout);
    });
    panel.resize(640, 480);
    panel.show();
    panel.startVideo();
    if (!panel.message().isEmpty())
        std::fprintf(stderr, "vellumo-scan: %s\n", qPrintable(panel.message()));
    panel.startScanning();
    return application.exec();
}
