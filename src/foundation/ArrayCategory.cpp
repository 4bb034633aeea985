/*
 * Copies and flattens property-list values by recursion. deepMutableCopyOfValue() picks the copy
 * by the value's type and deepMutableCopy() calls it for the elements, so nested arrays and maps
 * are followed to any depth.
 */
#include "foundation/ArrayCategory.h"

#include "foundation/DictionaryCategory.h"

namespace VLCategory {

bool isArray(const QVariant &value)
{
    const int type = value.metaType().id();
    return type == QMetaType::QVariantList || type == QMetaType::QStringList;
}

QVariantList arrayValue(const QVariant &value)
{
    return isArray(value) ? value.toList() : QVariantList();
}

QVariant deepMutableCopyOfValue(const QVariant &value)
{
    // A QStringList comes back as a QVariantList here.
    if (isArray(value))
        return deepMutableCopy(value.toList());
    if (value.metaType().id() == QMetaType::QVariantMap)
        return deepMutableCopy(value.toMap());
    // Every other property-list value (text, data, number, date) is a value type already: a copy
    // never shares changes with the original.
    return value;
}

QVariantList deepMutableCopy(const QVariantList &array)
{
    QVariantList copy;
    copy.reserve(array.size());
    for (const QVariant &element : array)
        copy.append(deepMutableCopyOfValue(element));
    return copy;
}

// An empty nested array leaves no trace: {1, {2, {3}}, {}} becomes {1, 2, 3}.
QVariantList flatten(const QVariantList &array)
{
    QVariantList result;
    for (const QVariant &element : array) {
        if (isArray(element))
            result.append(flatten(element.toList()));
        else
            result.append(element);
    }
    return result;
}

} // namespace VLCategory
