/*
 * Maps a value to one of two fixed greys that need no look; an invalid value counts as empty
 * without asking hasContent.
 */
#include "foundation/VLColorValueTransformerPrint.h"

#include <QColor>

QVariant VLColorValueTransformerPrint::transformedValue(const QVariant &value) const
{
    static const QColor filledColor = QColor::fromRgbF(0.2f, 0.2f, 0.2f, 1.0f);
    // The same grey as above at a quarter of the opacity.
    static const QColor emptyColor = QColor::fromRgbF(0.2f, 0.2f, 0.2f, 0.25f);
    const std::optional<bool> filled = value.isValid() ? hasContent(value) : false;
    if (!filled)
        return unexpectedValue("Value (%@) does not respond to -stringValue.", value);
    return *filled ? filledColor : emptyColor;
}

QMetaType VLColorValueTransformerPrint::transformedValueClass() const
{
    return QMetaType::fromType<QColor>();
}
