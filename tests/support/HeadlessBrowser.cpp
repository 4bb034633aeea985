/*
 * Drives an external browser as a one-shot process. Both public calls hand their switches to
 * run(), which adds the common ones, waits for the exit and returns the standard output. The DOM
 * dump is that output itself, while a screenshot comes back through the picture file the browser
 * writes.
 */
#include "HeadlessBrowser.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <optional>

namespace {

const QString browserName = QStringLiteral("chromium-headless-shell");
constexpr int timeoutMs = 60000;

// Runs the browser on the page with the extra arguments; its standard output, or nothing with the
// reason.
std::optional<QByteArray> run(const QString &pagePath, const QStringList &extra, QString *error)
{
    const QString browser = HeadlessBrowser::program();
    // Removed with its contents when run() returns; it is declared before the process and so
    // outlives it.
    QTemporaryDir profile;
    if (browser.isEmpty() || !profile.isValid()) {
        if (error)
            *error = browser.isEmpty() ? HeadlessBrowser::skipMessage() : profile.errorString();
        return std::nullopt;
    }
    // The sandbox needs privileges a build machine running as root does not give.
    QStringList arguments {QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
        QStringLiteral("--hide-scrollbars"), QStringLiteral("--user-data-dir=") + profile.path()};
    arguments += extra;
    arguments.append(QUrl::fromLocalFile(QFileInfo(pagePath).absoluteFilePath()).toString());
    QProcess process;
    // Keeps the browser's messages out of the dumped document and available for the error text.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(browser, arguments);
    // A browser that cannot start also ends up here, since waitForFinished then returns false.
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        // The reason is read before the kill, which would replace a time-out by a report of a
        // crash.
        if (error)
            *error
                = QStringLiteral("%1 failed: %2 %3")
                      .arg(browserName, process.errorString(), QString::fromLocal8Bit(process.readAllStandardError()));
        process.kill();
        // Waits for the killed process to be gone before its profile folder is removed.
        process.waitForFinished();
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

} // namespace

QString HeadlessBrowser::program()
{
    return QStandardPaths::findExecutable(browserName);
}

QString HeadlessBrowser::skipMessage()
{
    return QStringLiteral("%1 is not installed (scripts/install-deps test installs it)").arg(browserName);
}

QImage HeadlessBrowser::screenshot(
    const QString &pagePath, const QString &picturePath, QString *error, const QSize &windowSize)
{
    // The output's text is not used, just whether the run succeeded.
    const std::optional<QByteArray> output = run(pagePath,
        {QStringLiteral("--window-size=%1,%2").arg(windowSize.width()).arg(windowSize.height()),
            QStringLiteral("--screenshot=") + picturePath},
        error);
    if (!output)
        return {};
    QImage picture(picturePath);
    // An exit code of 0 does not prove that a readable picture was written.
    if (picture.isNull() && error)
        *error = QStringLiteral("%1 wrote no picture to %2").arg(browserName, picturePath);
    return picture;
}

QString HeadlessBrowser::dumpDom(const QString &pagePath, QString *error)
{
    // The virtual time budget lets the page's timers run ahead by 2000 ms before the document is
    // dumped.
    const std::optional<QByteArray> output
        = run(pagePath, {QStringLiteral("--virtual-time-budget=2000"), QStringLiteral("--dump-dom")}, error);
    return output ? QString::fromUtf8(*output) : QString();
}
