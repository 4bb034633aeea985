/*
 * Joins a list into one styled text; an invalid variant gives an invalid one back, and a value
 * that joinedElements() cannot join ends in unexpectedValue().
 */
#include "foundation/VLAttributedStringArrayValueTransformer.h"

QVariant VLAttributedStringArrayValueTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return {};
    if (const std::optional<QString> joined = joinedElements(value, QStringLiteral(", ")))
        return QVariant::fromValue(styledText(*joined));
    return unexpectedValue("Value (%@) does not respond to -componentsJoinedByString:.", value);
}

QMetaType VLAttributedStringArrayValueTransformer::transformedValueClass() const
{
    return QMetaType::fromType<QTextDocumentFragment>();
}
