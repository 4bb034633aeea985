#include "foundation/URLCategory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

#include "foundation/VLRange.h"

namespace {

// The absolute local path of the address; empty when it is not a local file.
QString absoluteLocalPath(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

bool statLocalFile(const QUrl &url, struct stat &status)
{
    const QString path = absoluteLocalPath(url);
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &status) == 0;
}

} // namespace

namespace VLCategory {

QUrl ensureSecure(const QUrl &url)
{
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
        return url;
    QUrl secure = url;
    secure.setScheme(QStringLiteral("https"));
    return secure;
}

bool supportsPersistentIDs(const QUrl &url)
{
    // Every local file system we run on numbers its files.
    struct stat status;
    return statLocalFile(url, status);
}

QByteArray bookmarkData(const QUrl &url)
{
    const QString path = absoluteLocalPath(url);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    return path.toUtf8();
}

qint64 nodeID(const QUrl &url)
{
    struct stat status;
    if (!statLocalFile(url, status))
        return VLNotFound;
    // Node numbers are unsigned; the number kept is their signed 64-bit reading.
    return static_cast<qint64>(status.st_ino);
}

} // namespace VLCategory
