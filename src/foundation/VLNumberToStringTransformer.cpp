/*
 * Turns a value into text with textForm() and back into a qlonglong with integerValue(); when
 * either yields nothing, the answer is an invalid QVariant, not an empty text or 0.
 */
#include "foundation/VLNumberToStringTransformer.h"

QVariant VLNumberToStringTransformer::transformedValue(const QVariant &value) const
{
    const std::optional<QString> text = textForm(value);
    return text ? QVariant(*text) : QVariant();
}

QMetaType VLNumberToStringTransformer::transformedValueClass() const
{
    return QMetaType::fromType<QString>();
}

QVariant VLNumberToStringTransformer::reverseTransformedValue(const QVariant &value) const
{
    const std::optional<qlonglong> number = integerValue(value);
    return number ? QVariant(*number) : QVariant();
}

bool VLNumberToStringTransformer::allowsReverseTransformation() const
{
    return true;
}
