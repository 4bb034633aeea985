/*
 * Turns a text variant into styled text; an invalid variant gives an invalid one back.
 */
#include "foundation/VLAttributedStringValueTransformer.h"

QVariant VLAttributedStringValueTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return {};
    // Only an exact QString passes: a number, though convertible to text, goes to
    // unexpectedValue().
    if (value.metaType().id() == QMetaType::QString)
        return QVariant::fromValue(styledText(value.toString()));
    return unexpectedValue("Value (%@) is not a kind of NSString.", value);
}

QMetaType VLAttributedStringValueTransformer::transformedValueClass() const
{
    return QMetaType::fromType<QTextDocumentFragment>();
}
