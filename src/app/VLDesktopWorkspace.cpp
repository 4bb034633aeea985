/*
 * Shows a file in the desktop's file manager over D-Bus, or else opens its folder, and opens lists
 * of URLs through the desktop's services.
 */
#include "app/VLDesktopWorkspace.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

void VLDesktopWorkspace::revealPath(const QString &path)
{
    const QUrl file = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    QDBusInterface fileManager(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QDBusConnection::sessionBus());
    if (fileManager.isValid()) {
        const QDBusMessage reply
            = fileManager.call(QStringLiteral("ShowItems"), QStringList {file.toString()}, QString());
        // An error reply falls through to the folder below, just as a missing service does.
        if (reply.type() != QDBusMessage::ErrorMessage)
            return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

int VLDesktopWorkspace::openURLs(const QList<QUrl> &urls)
{
    int opened = 0;
    for (const QUrl &url : urls) {
        if (QDesktopServices::openUrl(url))
            ++opened;
    }
    // Counts the URLs whose opening was reported as successful, so a result below urls.size()
    // means some failed.
    return opened;
}
