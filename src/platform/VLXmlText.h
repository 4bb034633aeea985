#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// What XML 1.0 can carry of a text: tab, line feed, carriage return, U+0020 to U+D7FF, U+E000 to
// U+FFFD and surrogate pairs. Every writer of XML drops or refuses the rest, or its file could not
// be read again.
namespace VLXmlText {

// A reader takes a carriage return written as it is for a line feed; as a reference it reads
// back as itself.
inline constexpr char carriageReturnReference[] = "&#13;";

// In the header: readers ask it of every character of a file they take in.
inline bool isCarriableCharacter(char32_t code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
        || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

QString strippedOfForbiddenCharacters(const QString &text);

bool isCarriable(const QString &text);

// A property-list value with those characters dropped from every text and key of its arrays and
// dictionaries, the same way every writer of XML drops them; nothing when it holds none, so that
// the usual value is not copied.
std::optional<QVariant> withoutUncarriable(const QVariant &value);

} // namespace VLXmlText
