#include "foundation/FileManagerCategory.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/VLAppFolders.h"

namespace {

// A dangling symbolic link counts as taken: writing through it would create a file elsewhere.
bool somethingExistsAt(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

namespace VLCategory {

QString sharedDirectoryPath()
{
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (caches.isEmpty())
        return {};
    const QString appFolder = caches + QLatin1Char('/') + VLAppFolders::appPathName();
    const QString shared = appFolder + QStringLiteral("/Shared");
    // On a new account even the caches folder may not exist yet.
    QDir().mkpath(shared);
    return shared;
}

QString uniquePathForPath(const QString &path)
{
    if (path.isNull())
        return {};
    if (!somethingExistsAt(path))
        return path;

    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A leading dot starts a hidden name, not an extension.
    const bool hasExtension = dot > nameStart;
    const QString stem = hasExtension ? path.left(dot) : path;
    const QString extension = hasExtension ? path.mid(dot) : QString();
    for (qlonglong number = 1;; ++number) {
        const QString candidate = stem + QLatin1Char('-') + QString::number(number) + extension;
        if (!somethingExistsAt(candidate))
            return candidate;
    }
}

} // namespace VLCategory
