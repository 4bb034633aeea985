#include "fetch/VLFetchedFieldCaps.h"

#include <QVariantList>

#include "model/VLAttributeKeys.h"

namespace {

// The text's first `length` characters, without half a surrogate pair at the end.
QString cut(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

QVariant cappedValue(const QVariant &value, const QString &key)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return cut(value.toString(), VLFetchedFieldCaps::lengthForKey(key));
    case QMetaType::QStringList: {
        QStringList list = value.toStringList().mid(0, VLFetchedFieldCaps::listLength);
        for (QString &entry : list)
            entry = cut(entry, VLFetchedFieldCaps::lengthForKey(key));
        return list;
    }
    case QMetaType::QVariantList: {
        QVariantList list = value.toList().mid(0, VLFetchedFieldCaps::listLength);
        for (QVariant &entry : list)
            entry = cappedValue(entry, key);
        return list;
    }
    case QMetaType::QVariantMap:
        return VLFetchedFieldCaps::capped(value.toMap());
    default:
        return value;
    }
}

} // namespace

qsizetype VLFetchedFieldCaps::lengthForKey(const QString &key)
{
    return key == VLAttributeKey::productDescription || key == VLAttributeKey::notes ? longTextLength : textLength;
}

QVariantMap VLFetchedFieldCaps::capped(const QVariantMap &result)
{
    QVariantMap capped = result;
    for (auto entry = capped.begin(); entry != capped.end(); ++entry)
        entry.value() = cappedValue(entry.value(), entry.key());
    return capped;
}
