#pragma once

#include "foundation/VLValueTransformer.h"

// The colour of a field's label on screen: the current look's active colour when the field has a
// value, its passive colour when it has none.
class VLColorValueTransformer : public VLValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
    QMetaType transformedValueClass() const override;
};
