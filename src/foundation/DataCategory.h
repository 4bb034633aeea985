#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUrl>
#include <optional>

// Operations on a value of bytes: Base64, HMAC-SHA256, reading fetched pages as text and following
// bookmarks.
namespace VLCategory {

// Base64 (standard alphabet, "=" padding) on one line; "" for no bytes.
QString base64EncodedString(const QByteArray &data);

// The bytes of the Base64 text held in the data: on one line, or in lines ended by line feeds.
// Decoding stops at the first part that is not Base64 and gives what was decoded until then.
QByteArray decodeBase64WithNewLines(const QByteArray &data, bool newLines);

// The bytes read as UTF-8 text; nothing when they are not UTF-8 (ASCII, the other reading
// offered, is a part of UTF-8).
std::optional<QString> htmlString(const QByteArray &data);

// Whether the bytes hold one of the five that Windows-1252 leaves without a character. Its decoders
// pass them on as control characters, so text that holds one is not Windows-1252 at all.
bool holdsUndefinedWindows1252Byte(QByteArrayView bytes);

// SHA-256 of the bytes (32 bytes).
QByteArray sha256Digest(const QByteArray &data);

// HMAC-SHA256 of the message under the key, cut to its first outputLength bytes (at most 32).
QByteArray hmacSha256(const QByteArray &key, const QByteArray &message, int outputLength = 32);

// The file a bookmark (see URLCategory's bookmarkData) leads to; an empty URL when the bookmark is
// not an absolute path or nothing is there any more.
QUrl fileURLFromBookmark(const QByteArray &bookmark);

} // namespace VLCategory
