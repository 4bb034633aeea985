#pragma once

#include "foundation/VLValueTransformer.h"

// A text as a styled text of the detail pane.
class VLAttributedStringValueTransformer : public VLValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
    QMetaType transformedValueClass() const override;
};
