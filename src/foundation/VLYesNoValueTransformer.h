#pragma once

#include "foundation/VLValueTransformer.h"

// A truth value as the localised "Yes" or "No", and back.
class VLYesNoValueTransformer : public VLValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
    QMetaType transformedValueClass() const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override;
};
