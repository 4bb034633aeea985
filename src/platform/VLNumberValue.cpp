/*
 * Judges a value by the type it holds, not by what it could be converted to: the text "12" is no
 * number, and neither is an invalid QVariant, which falls to the default case.
 */
#include "platform/VLNumberValue.h"

bool VLNumberValue::isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool VLNumberValue::isNumberOrTruthValue(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool || isNumber(value);
}

bool VLNumberValue::isFraction(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}
