#pragma once

#include "foundation/VLValueTransformer.h"

// A number as its text, and a text back as the number it starts with.
class VLNumberToStringTransformer : public VLValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
    QMetaType transformedValueClass() const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override;
};
