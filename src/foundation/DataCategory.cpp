#include "DataCategory.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace VLCategory {

QUrl fileURLFromBookmark(const QByteArray &bookmark)
{
    // Bookmarks come back from the user's settings, which anyone can edit: only a well-formed
    // absolute path is taken.
    if (bookmark.isEmpty() || bookmark.contains('\0'))
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString path = decoder.decode(bookmark);
    if (decoder.hasError() || !QDir::isAbsolutePath(path))
        return {};
    const QString cleanPath = QDir::cleanPath(path);
    if (!QFileInfo::exists(cleanPath))
        return {};
    return QUrl::fromLocalFile(cleanPath);
}

} // namespace VLCategory
