/*
 * Turns a list value into one comma-separated text through joinedElements(); an invalid value
 * gives nothing, and any other kind ends in unexpectedValue().
 */
#include "foundation/VLStringArrayValueTransformer.h"

QVariant VLStringArrayValueTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return {};
    if (const std::optional<QString> joined = joinedElements(value, QStringLiteral(", ")))
        return *joined;
    return unexpectedValue("Value (%@) does not respond to -componentsJoinedByString:.", value);
}

QMetaType VLStringArrayValueTransformer::transformedValueClass() const
{
    return QMetaType::fromType<QString>();
}
