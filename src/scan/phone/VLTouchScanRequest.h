#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Reads the code out of a request target sent by the companion phone app: anything, then "/scan="
// written literally, then to the end the Base64 of an ASCII payload in which "code=" is followed
// by the code (any character of the Base64 text may be percent-escaped). Whatever follows the first
// "code=" is the code, untrimmed. Nothing when the target is no scan request, is malformed, or
// holds a blank code.
namespace VLTouchScanRequest {

inline constexpr char pathMarker[] = "/scan=";
inline constexpr char codeMarker[] = "code=";

std::optional<QString> code(const QByteArray &target);

} // namespace VLTouchScanRequest
