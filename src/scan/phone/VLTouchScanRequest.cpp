#include "scan/phone/VLTouchScanRequest.h"

#include <algorithm>

#include "foundation/DataCategory.h"
#include "platform/VLAscii.h"

namespace VLTouchScanRequest {

namespace {

int hexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

// The target with its escapes removed, read as UTF-8; nothing for a malformed escape or bytes that
// are no UTF-8.
std::optional<QString> unescaped(const QByteArray &target)
{
    QByteArray bytes;
    bytes.reserve(target.size());
    for (qsizetype at = 0; at < target.size(); ++at) {
        if (target.at(at) != '%') {
            bytes.append(target.at(at));
            continue;
        }
        const int high = at + 1 < target.size() ? hexValue(target.at(at + 1)) : -1;
        const int low = at + 2 < target.size() ? hexValue(target.at(at + 2)) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(char(high * 16 + low));
        at += 2;
    }
    return VLCategory::htmlString(bytes);
}

} // namespace

std::optional<QString> code(const QByteArray &target)
{
    // A request line is ASCII; anything else is no address a phone sends.
    if (!target.contains(pathMarker) || std::any_of(target.cbegin(), target.cend(), [](char byte) {
            return uchar(byte) >= 0x80 || uchar(byte) < 0x20;
        }))
        return std::nullopt;
    const std::optional<QString> text = unescaped(target);
    if (!text)
        return std::nullopt;
    const qsizetype marker = text->indexOf(QLatin1String(pathMarker));
    if (marker < 0)
        return std::nullopt;
    const QString base64 = text->mid(marker + qsizetype(qstrlen(pathMarker)));
    if (!VLAscii::isAscii(base64))
        return std::nullopt;
    // The decoder keeps what it read before a fault; a text that is no Base64 as a whole gives
    // nothing instead.
    if (!QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors))
        return std::nullopt;
    const QByteArray payloadBytes = VLCategory::decodeBase64WithNewLines(base64.toLatin1(), false);
    // Each byte is one character, as the phone's ASCII payload is.
    const QString payload = QString::fromLatin1(payloadBytes);
    const qsizetype codeAt = payload.indexOf(QLatin1String(codeMarker));
    if (codeAt < 0)
        return std::nullopt;
    QString result = payload.mid(codeAt + qsizetype(qstrlen(codeMarker)));
    if (result.trimmed().isEmpty())
        return std::nullopt;
    return result;
}

} // namespace VLTouchScanRequest
