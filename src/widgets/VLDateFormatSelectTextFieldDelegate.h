#pragma once

#include <QtGlobal>
#include <optional>

class VLDateFormatSelectTextField;

// What a date-format field asks and tells its owner. Every message is optional: an owner overrides
// the ones it answers, and the defaults stand for "does not answer".
class VLDateFormatSelectTextFieldDelegate
{
public:
    virtual ~VLDateFormatSelectTextFieldDelegate() = default;

    // Whether the precision may change now; nothing when the owner does not say.
    virtual std::optional<bool> canEditDateFormatTextField(VLDateFormatSelectTextField *field)
    {
        Q_UNUSED(field);
        return std::nullopt;
    }

    // Sent after a click changed the field's precision.
    virtual void setDateBit(qint64 dateBit, VLDateFormatSelectTextField *sender)
    {
        Q_UNUSED(dateBit);
        Q_UNUSED(sender);
    }
};
