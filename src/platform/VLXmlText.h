#pragma once

#include <QString>

// What XML 1.0 can carry of a text: tab, line feed, carriage return, U+0020 to U+D7FF, U+E000 to
// U+FFFD and surrogate pairs. Every writer of XML drops or refuses the rest, or its file could not
// be read again.
namespace VLXmlText {

// A reader takes a carriage return written as it is for a line feed; as a reference it reads
// back as itself.
inline constexpr char carriageReturnReference[] = "&#13;";

bool isCarriableCharacter(char32_t character);

QString strippedOfForbiddenCharacters(const QString &text);

bool isCarriable(const QString &text);

} // namespace VLXmlText
