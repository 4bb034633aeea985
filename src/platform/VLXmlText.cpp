#include "platform/VLXmlText.h"

namespace VLXmlText {

namespace {

// Calls keep(index, length) for every character XML can carry, and answers whether there were no
// others. A surrogate pair is one character above U+FFFF; either half alone is none.
template<class Keep>
bool forEachCarriable(const QString &text, Keep keep)
{
    bool complete = true;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar unit = text.at(index);
        if (unit.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate()) {
            keep(index, 2);
            ++index;
        } else if (isCarriableCharacter(unit.unicode())) {
            keep(index, 1);
        } else {
            complete = false;
        }
    }
    return complete;
}

} // namespace

bool isCarriableCharacter(char32_t code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
        || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

QString strippedOfForbiddenCharacters(const QString &text)
{
    if (isCarriable(text))
        return text;
    QString result;
    result.reserve(text.size());
    forEachCarriable(text, [&](qsizetype index, qsizetype length) { result += QStringView(text).mid(index, length); });
    return result;
}

bool isCarriable(const QString &text)
{
    return forEachCarriable(text, [](qsizetype, qsizetype) {});
}

} // namespace VLXmlText
