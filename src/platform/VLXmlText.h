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

bool isCarriableCharacter(char32_t character);

QString strippedOfForbiddenCharacters(const QString &text);

bool isCarriable(const QString &text);

// A property-list value with those characters dropped from every text and key of its arrays and
// dictionaries, the same way every writer of XML drops them; nothing when it holds none, so that
// the usual value is not copied.
std::optional<QVariant> withoutUncarriable(const QVariant &value);

} // namespace VLXmlText
