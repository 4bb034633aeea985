#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "foundation/VLDatePattern.h"

class VLStoredObject;

// The keys of a rule's dictionary (a smart list's qualifier).
namespace VLRuleKey {
inline const QString lhs = QStringLiteral("lhs");
inline const QString lhsKey = QStringLiteral("lhsKey");
inline const QString type = QStringLiteral("type");
inline const QString op = QStringLiteral("operator");
inline const QString rhs = QStringLiteral("rhs");
inline const QString toMany = QStringLiteral("toMany");
// In the right-hand value dictionary.
inline const QString value = QStringLiteral("value");
inline const QString fromValue = QStringLiteral("fromValue");
inline const QString toValue = QStringLiteral("toValue");
inline const QString numberValue = QStringLiteral("numberValue");
inline const QString timePeriodValue = QStringLiteral("timePeriodValue");
} // namespace VLRuleKey

// The kinds of value a rule compares.
namespace VLRuleType {
inline const QString text = QStringLiteral("text");
inline const QString integer = QStringLiteral("integer");
inline const QString floating = QStringLiteral("float");
inline const QString rating = QStringLiteral("rating");
inline const QString boolean = QStringLiteral("boolean");
inline const QString date = QStringLiteral("date");
} // namespace VLRuleType

namespace VLRuleOperator {
inline const QString contains = QStringLiteral("contains");
inline const QString doesNotContain = QStringLiteral("does not contain");
inline const QString is = QStringLiteral("is");
inline const QString isNot = QStringLiteral("is not");
inline const QString startsWith = QStringLiteral("starts with");
inline const QString endsWith = QStringLiteral("ends with");
inline const QString isGreaterThan = QStringLiteral("is greater than");
inline const QString isLessThan = QStringLiteral("is less than");
inline const QString isGreaterThanOrEqualTo = QStringLiteral("is greater than or equal to");
inline const QString isLessThanOrEqualTo = QStringLiteral("is less than or equal to");
inline const QString isInTheRange = QStringLiteral("is in the range");
inline const QString isSet = QStringLiteral("is set");
inline const QString isNotSet = QStringLiteral("is not set");
inline const QString isAfter = QStringLiteral("is after");
inline const QString isBefore = QStringLiteral("is before");
inline const QString isInTheLast = QStringLiteral("is in the last");
inline const QString isNotInTheLast = QStringLiteral("is not in the last");
} // namespace VLRuleOperator

// The units of "is in the last"; any other text counts as years.
namespace VLRulePeriod {
inline const QString days = QStringLiteral("days");
inline const QString weeks = QStringLiteral("weeks");
inline const QString months = QStringLiteral("months");
inline const QString years = QStringLiteral("years");
} // namespace VLRulePeriod

// One rule of a smart list, read from its dictionary: an item attribute, an operator and a
// right-hand value typed by the user. Right-hand numbers are read in the C locale (a point is the
// decimal separator whatever the user's language) and dates in the pattern "MM-dd-yyyy".
class VLSmartListRule
{
public:
    explicit VLSmartListRule(const QVariantMap &qualifier);

    QString lhs() const { return m_lhs; }
    QString lhsKey() const { return m_lhsKey; }
    QString type() const { return m_type; }
    QString op() const { return m_operator; }
    bool isToMany() const { return m_toMany; }
    // The texts of the right-hand value; empty when missing.
    QString value() const { return m_value; }
    QString fromValue() const { return m_fromValue; }
    QString toValue() const { return m_toValue; }
    QString numberValue() const { return m_numberValue; }
    QString timePeriodValue() const { return m_timePeriodValue; }

    // Whether the item passes the rule at the moment `now`; nothing for a rule of a type that
    // no comparison knows.
    std::optional<bool> evaluate(const VLStoredObject &item, const QDateTime &now) const;

    // The rule as a phrase of the smart list's description ("Title contains "dune""); empty for a
    // rule of an unknown type.
    QString descriptionPhrase() const;

    // A missing text counts as empty; an empty right text is in no text.
    static bool evaluateLhsString(const QString &lhs, const QString &op, const QString &rhs);
    static bool evaluateLhsNumber(double lhs, const QString &op, double rhs);
    // Compares at the precision of the date bit (0 day, 1 month, 2 year). Without a left date only
    // "is not" holds; so too without a right date, against which no order can be told.
    static bool evaluateLhsDate(const QDateTime &lhs, const QString &op, const QDateTime &rhs, qint64 dateBit);

    // The shared reader of rule dates: "MM-dd-yyyy", local time, start of the day.
    static const VLDatePattern &dateFormatter();
    // The precision of an item's date attribute: its "BitFlag" attribute for the four partial
    // dates, 0 for any other key.
    static qint64 dateBitForKey(const VLStoredObject &item, const QString &key);

private:
    bool evaluateText(const QVariant &lhs) const;
    bool evaluateNumber(const QVariant &lhs) const;
    bool evaluateDate(const QVariant &lhs, qint64 dateBit, const QDateTime &now) const;
    double rightNumber(const QString &text) const;
    QDateTime periodStart(const QDateTime &now) const;

    QString m_lhs;
    QString m_lhsKey;
    QString m_type;
    QString m_operator;
    bool m_toMany = false;
    QString m_value;
    QString m_fromValue;
    QString m_toValue;
    QString m_numberValue;
    QString m_timePeriodValue;
};
