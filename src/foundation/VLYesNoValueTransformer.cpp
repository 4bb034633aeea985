/*
 * Shows a truth value as the localised yes or no text and reads it back; texts go through
 * boolValue(), numbers are true unless zero, and an invalid value shows as no.
 */
#include "foundation/VLYesNoValueTransformer.h"

#include "foundation/StringCategory.h"
#include "platform/VLLocalizedString.h"

namespace {

const QString yesKey = QStringLiteral("Yes");
const QString noKey = QStringLiteral("No");

} // namespace

QVariant VLYesNoValueTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return VLLocalizedString(noKey);
    std::optional<bool> truth;
    if (value.metaType().id() == QMetaType::QString)
        truth = VLCategory::boolValue(value.toString());
    else if (textForm(value)) // a number or a truth value
        truth = value.toDouble() != 0;
    if (!truth)
        return unexpectedValue("Value (%@) does not respond to -boolValue.", value);
    return VLLocalizedString(*truth ? yesKey : noKey);
}

QMetaType VLYesNoValueTransformer::transformedValueClass() const
{
    return QMetaType::fromType<QString>();
}

QVariant VLYesNoValueTransformer::reverseTransformedValue(const QVariant &value) const
{
    // Any other text or kind gives false, not an empty value.
    return value.metaType().id() == QMetaType::QString && value.toString() == VLLocalizedString(yesKey);
}

bool VLYesNoValueTransformer::allowsReverseTransformation() const
{
    return true;
}
