#pragma once

#include <QString>

namespace VLCategory {

// The folder of the libraries shared with the phone app: "Vellumo/Shared" in the user's caches
// folder, made when missing (a failure to make it is left to whoever writes there). Empty when the
// user has no caches folder.
QString sharedDirectoryPath();

// The path itself when nothing is there yet, else the first free one of "name-1.ext", "name-2.ext"...
// beside it. A null path gives a null path.
QString uniquePathForPath(const QString &path);

} // namespace VLCategory
