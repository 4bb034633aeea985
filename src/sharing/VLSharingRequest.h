#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "net/VLWebRequest.h"

// How the shared folder's server reads what the phone asks: which library a request names for
// export, and which file of the shared folder a request target leads to. Both run on the server's
// thread over the target exactly as the client sent it.
namespace VLSharingRequest {

// Requests that start with this text never ask for an export.
inline constexpr char ignoredPrefix[] = "/value=";

// The number after the target's first "=" (leading white space and a sign allowed, reading up to
// the first other character; no digits read as 0). Nothing for a target that starts with the
// ignored prefix, holds no "=", or whose number does not fit.
std::optional<qint64> libraryId(const QByteArray &target);

// Where a target leads below the folder, which must be canonical (no links, no "." or ".."). The
// query is ignored and the path decoded once. Status 400 for a path that is not UTF-8 once decoded;
// 404 for a path with a NUL, a "." or ".." part, nothing there, a folder, or anything that is not
// below the folder once its links are followed; else 200 with the canonical path of the file.
struct Resolution
{
    int status = 404;
    QString path;
};
Resolution resolve(const QString &canonicalFolder, const QByteArray &target);

// The answer of the folder's server: the resolved file opened without following a link in its
// place, as long as it is a regular file, its type by its extension; else the status.
VLWebAnswer answer(const QString &canonicalFolder, const QByteArray &target);

} // namespace VLSharingRequest
