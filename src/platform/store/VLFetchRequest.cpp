/*
 * Builds the predicates and comparisons that decide which objects a fetch answers and in what
 * order. sameValue() and compareValues() share a pattern: nothing is settled first, then numbers
 * and truth values as doubles, then the types' own comparison, so the later branches can count on
 * two values that are something.
 */
#include "platform/store/VLFetchRequest.h"

#include <QDateTime>

#include "platform/VLNumberValue.h"
#include "platform/VLValue.h"
#include "platform/store/VLStoredObject.h"

VLFetchRequest::Predicate VLFetchRequest::keyEquals(const QString &key, const QVariant &value)
{
    return [key, value](const VLStoredObject &object) { return sameValue(object.value(key), value); };
}

bool VLFetchRequest::sameValue(const QVariant &a, const QVariant &b)
{
    if (VLValue::isNothing(a) || VLValue::isNothing(b))
        return VLValue::isNothing(a) && VLValue::isNothing(b);
    if (VLNumberValue::isNumberOrTruthValue(a) && VLNumberValue::isNumberOrTruthValue(b))
        return a.toDouble() == b.toDouble();
    return a == b;
}

int VLFetchRequest::compareValues(const QVariant &a, const QVariant &b)
{
    // With a nothing and b 5 this gives 0 - 1 = -1; two nothings give 0.
    if (VLValue::isNothing(a) || VLValue::isNothing(b))
        return int(!VLValue::isNothing(a)) - int(!VLValue::isNothing(b));
    if (VLNumberValue::isNumberOrTruthValue(a) && VLNumberValue::isNumberOrTruthValue(b)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString());
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    // Values QVariant cannot order count as a tie, so a stable sort keeps them as found.
    return 0;
}
