#pragma once

#include "foundation/VLValueTransformer.h"

// The colour of a field's label on paper: dark grey when the field has a value, faint grey when it
// has none.
class VLColorValueTransformerPrint : public VLValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
    QMetaType transformedValueClass() const override;
};
