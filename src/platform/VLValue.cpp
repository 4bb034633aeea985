#include "platform/VLValue.h"

#include <QDateTime>

bool VLValue::isNothing(const QVariant &value)
{
    // isNull() covers the invalid variant and a null pointer; since Qt 6 it no longer looks into a
    // text or a date, so those two are asked themselves.
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isNull();
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    default:
        return false;
    }
}
