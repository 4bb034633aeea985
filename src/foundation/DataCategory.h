#pragma once

#include <QByteArray>
#include <QUrl>

namespace VLCategory {

// The file a bookmark (see URLCategory's bookmarkData) leads to; an empty URL when the bookmark is
// not an absolute path or nothing is there any more.
QUrl fileURLFromBookmark(const QByteArray &bookmark);

} // namespace VLCategory
