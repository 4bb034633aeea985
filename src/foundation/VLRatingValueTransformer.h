#pragma once

#include "foundation/VLValueTransformer.h"

// A rating as its picture of stars: the resource "ratings/<rating>.svg", the rating limited to 0
// to 5, drawn at the picture's own size.
class VLRatingValueTransformer : public VLValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
    QMetaType transformedValueClass() const override;
};
