#include "fetch/VLFetchedFieldCaps.h"

#include <QVariantList>
#include <algorithm>
#include <optional>

#include "model/VLAttributeKeys.h"

namespace {

// The text's first `length` characters, without half a surrogate pair at the end; nothing when the
// text is within the length.
std::optional<QString> cut(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return std::nullopt;
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

// Each entry capped; nothing when every entry is within its caps.
template <typename List, typename Cap> std::optional<List> cappedList(const List &list, const Cap &cap)
{
    std::optional<List> capped;
    if (list.size() > VLFetchedFieldCaps::listLength)
        capped = list.mid(0, VLFetchedFieldCaps::listLength);
    for (qsizetype index = 0; index < std::min(list.size(), VLFetchedFieldCaps::listLength); ++index) {
        if (auto entry = cap(list.at(index))) {
            if (!capped)
                capped = list;
            (*capped)[index] = std::move(*entry);
        }
    }
    return capped;
}

std::optional<QVariantMap> cappedMap(const QVariantMap &map);

// The value cut to the caps of its key; nothing when it is within them, as nearly every value is.
std::optional<QVariant> cappedValue(const QVariant &value, const QString &key)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return cut(value.toString(), VLFetchedFieldCaps::lengthForKey(key));
    case QMetaType::QStringList:
        return cappedList(value.toStringList(),
            [&key](const QString &entry) { return cut(entry, VLFetchedFieldCaps::lengthForKey(key)); });
    case QMetaType::QVariantList:
        return cappedList(value.toList(), [&key](const QVariant &entry) { return cappedValue(entry, key); });
    case QMetaType::QVariantMap:
        return cappedMap(value.toMap());
    default:
        return std::nullopt;
    }
}

std::optional<QVariantMap> cappedMap(const QVariantMap &map)
{
    std::optional<QVariantMap> capped;
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
        if (auto value = cappedValue(entry.value(), entry.key())) {
            if (!capped)
                capped = map;
            capped->insert(entry.key(), std::move(*value));
        }
    }
    return capped;
}

} // namespace

qsizetype VLFetchedFieldCaps::lengthForKey(const QString &key)
{
    return key == VLAttributeKey::productDescription || key == VLAttributeKey::notes ? longTextLength : textLength;
}

QVariantMap VLFetchedFieldCaps::capped(const QVariantMap &result)
{
    return cappedMap(result).value_or(result);
}
