/*
 * Finds and drops the characters of a text, or of a nested property-list value, that XML cannot
 * carry. The check and the stripping run on the same scan, so a stripped text passes the check.
 * The walk over values recurses through lists and maps and answers nothing when no text or key had
 * to change, which tells the caller to keep the value it has.
 */
#include "platform/VLXmlText.h"

#include <QVariantList>
#include <QVariantMap>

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
        // The bound is tested before the next unit is read. A high half at the very end falls to
        // the test below, which refuses U+D800 to U+DFFF.
        if (unit.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate()) {
            keep(index, 2);
            ++index;
        } else if (isCarriableCharacter(unit.unicode())) {
            keep(index, 1);
        } else {
            // The scan goes on after a refused unit, because stripping needs the carriable
            // characters behind it.
            complete = false;
        }
    }
    return complete;
}

} // namespace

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

std::optional<QVariant> withoutUncarriable(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        if (VLXmlText::isCarriable(text))
            return std::nullopt;
        return VLXmlText::strippedOfForbiddenCharacters(text);
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        std::optional<QVariantList> carried;
        for (qsizetype at = 0; at < list.size(); ++at) {
            const std::optional<QVariant> element = withoutUncarriable(list.at(at));
            if (!element)
                continue;
            // Copied at the first changed element only; later changes overwrite their own index,
            // so order and length stay.
            if (!carried)
                carried = list;
            (*carried)[at] = *element;
        }
        return carried ? std::optional<QVariant>(*carried) : std::nullopt;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        const QVariantMap map = value.toMap();
        std::optional<QVariantMap> carried;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            const std::optional<QVariant> element = withoutUncarriable(it.value());
            if (!element && VLXmlText::isCarriable(it.key()))
                continue;
            if (!carried)
                carried = map;
            // The loop walks `map`, so changing the copy leaves the iterator valid. An entry
            // already under the stripped key is replaced: of "a" and "a" followed by U+0001, one
            // "a" remains, with the second's value.
            carried->remove(it.key());
            carried->insert(VLXmlText::strippedOfForbiddenCharacters(it.key()), element.value_or(it.value()));
        }
        return carried ? std::optional<QVariant>(*carried) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace VLXmlText
