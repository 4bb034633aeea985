#pragma once

#include "foundation/VLValueTransformer.h"

// A list of names as one styled text of the detail pane: the elements joined by ", ".
class VLAttributedStringArrayValueTransformer : public VLValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
    QMetaType transformedValueClass() const override;
};
