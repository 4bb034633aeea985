#pragma once

#include <QByteArray>
#include <QUrl>

namespace VLCategory {

// The same address with "https" in place of an "http" scheme (in any case); other addresses as they
// are.
QUrl ensureSecure(const QUrl &url);

// Whether the file's folder can tell its files apart by node number (see nodeID()); false for an
// address that is not an existing local file.
bool supportsPersistentIDs(const QUrl &url);

// What remembers a library between runs: the file's absolute path as UTF-8 bytes. Empty when the
// address is not an existing local file.
QByteArray bookmarkData(const QUrl &url);

// The file's node (inode) number, which stays with the file when it is renamed or moved within its
// volume; VLNotFound when the file cannot be read.
qint64 nodeID(const QUrl &url);

} // namespace VLCategory
