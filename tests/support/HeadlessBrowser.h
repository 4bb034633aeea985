#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// A browser without a window (Debian's chromium-headless-shell), for checking exported pages as a
// reader's browser shows them. Each call starts the browser once, with a fresh profile folder of
// its own; a page takes a few seconds.
namespace HeadlessBrowser {

// The browser's path; empty when it is not installed (tests then skip with skipMessage()).
QString program();
QString skipMessage();

// The page drawn in a window of the size, saved as PNG to the picture path and read back; a null
// image, with the reason, when the browser failed.
QImage screenshot(const QString &pagePath, const QString &picturePath, QString *error = nullptr,
    const QSize &windowSize = QSize(800, 600));

// The page's document as it stands after its scripts have run; empty, with the reason, on failure.
QString dumpDom(const QString &pagePath, QString *error = nullptr);

} // namespace HeadlessBrowser
