/*
 * Picks a label colour from the current look by whether the value has content; an invalid value
 * counts as empty without asking hasContent.
 */
#include "foundation/VLColorValueTransformer.h"

#include <QColor>

#include "foundation/VLLook.h"

QVariant VLColorValueTransformer::transformedValue(const QVariant &value) const
{
    const std::optional<bool> filled = value.isValid() ? hasContent(value) : false;
    if (!filled)
        return unexpectedValue("Value (%@) does not respond to -stringValue.", value);
    const std::shared_ptr<VLLook> look = VLLook::defaultLook();
    // Without a look there is no colour to offer, so the result is an invalid QVariant.
    if (!look)
        return {};
    return *filled ? look->labelActiveColor() : look->labelPassiveColor();
}

QMetaType VLColorValueTransformer::transformedValueClass() const
{
    return QMetaType::fromType<QColor>();
}
