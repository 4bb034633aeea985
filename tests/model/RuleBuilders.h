/*
 * Builds the nested maps that describe one smart-list condition each. The specialised helpers pick
 * the type and shape the right-hand side, and each ends in rule(), which lays out the keys common
 * to all conditions.
 */
#pragma once

#include <QVariantMap>

#include "model/VLSmartListRule.h"

namespace VLTest {

// Qualifier dictionaries as the smart-list editor writes them.

inline QVariantMap rule(const QString &type, const QString &key, const QString &op, const QVariantMap &rhs,
    bool toMany = false, const QString &title = QString())
{
    // Without a title the key stands in as the left-hand side, and toMany is stored as the number
    // 1 or 0 rather than as a bool.
    QVariantMap qualifier {{VLRuleKey::lhs, title.isEmpty() ? key : title}, {VLRuleKey::lhsKey, key},
        {VLRuleKey::type, type}, {VLRuleKey::op, op}, {VLRuleKey::toMany, toMany ? 1 : 0}};
    // A boolean condition gets no right-hand side entry at all, not even an empty one, so a rhs
    // passed with it is dropped.
    if (type != VLRuleType::boolean)
        qualifier.insert(VLRuleKey::rhs, rhs);
    return qualifier;
}

inline QVariantMap valueRule(
    const QString &type, const QString &key, const QString &op, const QString &value, bool toMany = false)
{
    return rule(type, key, op, {{VLRuleKey::value, value}}, toMany);
}

inline QVariantMap textRule(const QString &key, const QString &op, const QString &value, bool toMany = false)
{
    return valueRule(VLRuleType::text, key, op, value, toMany);
}

inline QVariantMap rangeRule(const QString &type, const QString &key, const QString &from, const QString &to)
{
    return rule(type, key, VLRuleOperator::isInTheRange, {{VLRuleKey::fromValue, from}, {VLRuleKey::toValue, to}});
}

inline QVariantMap booleanRule(const QString &key, const QString &op)
{
    return rule(VLRuleType::boolean, key, op, {});
}

inline QVariantMap dateRule(const QString &key, const QString &op, const QString &value)
{
    return valueRule(VLRuleType::date, key, op, value);
}

inline QVariantMap periodRule(const QString &key, const QString &op, const QString &count, const QString &unit)
{
    return rule(VLRuleType::date, key, op, {{VLRuleKey::numberValue, count}, {VLRuleKey::timePeriodValue, unit}});
}

} // namespace VLTest
