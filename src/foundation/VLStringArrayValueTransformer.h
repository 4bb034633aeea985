#pragma once

#include "foundation/VLValueTransformer.h"

// A list of names as one text: the elements joined by ", ".
class VLStringArrayValueTransformer : public VLValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
    QMetaType transformedValueClass() const override;
};
