/*
 * Decides whether a library item passes one smart list rule, and words that rule for the list's
 * description. The constructor reads the rule's dictionary into plain texts, and the right-hand
 * values are converted afresh at each evaluation. evaluate() fetches the item's attribute and
 * picks a text, number, truth or date test by the rule's type. Number and date tests reduce both
 * sides to an order of -1, 0 or 1, which one shared function checks against the operator. The
 * caller passes the current moment in, so the rule never reads a clock itself.
 */
#include "model/VLSmartListRule.h"

#include <algorithm>

#include "foundation/ArrayCategory.h"
#include "foundation/DateCategory.h"
#include "foundation/StringCategory.h"
#include "foundation/VLDateUtil.h"
#include "model/VLAttributeKeys.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLValue.h"
#include "platform/store/VLStoredObject.h"

namespace {

namespace Op = VLRuleOperator;

// Takes a difference of any numeric type, so doubles and whole numbers share it: 2.5 - 4 gives -1.
int sign(auto difference)
{
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

// The operators that compare two values by their order, given the order of the left one against
// the right one and the names by which the kind of value says "later" and "earlier"; nothing for
// any other operator.
std::optional<bool> orderHolds(const QString &op, int order, const QString &greater, const QString &less)
{
    if (op == Op::is)
        return order == 0;
    if (op == Op::isNot)
        return order != 0;
    if (op == greater)
        return order > 0;
    if (op == less)
        return order < 0;
    if (op == Op::isGreaterThanOrEqualTo)
        return order >= 0;
    if (op == Op::isLessThanOrEqualTo)
        return order <= 0;
    // Reached by operators such as "contains", which have no meaning for an order; both callers
    // turn it into a failed rule.
    return std::nullopt;
}

// No period reaches back further than this many units; a larger count would overflow the date
// arithmetic and means "always" anyway.
constexpr qint64 longestPeriod = 1 << 20;

// The elements of a to-many value; a single value stands for itself.
QVariantList elementsOf(const QVariant &value)
{
    if (VLCategory::isArray(value))
        return VLCategory::arrayValue(value);
    return VLValue::isNothing(value) ? QVariantList() : QVariantList {value};
}

// An item without the attribute counts as 0, and so passes a rule such as "is less than 1".
double numberOf(const QVariant &value)
{
    if (VLValue::isNothing(value))
        return 0;
    if (value.typeId() == QMetaType::QString)
        return VLCategory::doubleValue(value.toString());
    return value.toDouble();
}

// Text has its own reading because QVariant takes every string except an empty one, "0" and
// "false" as true, which would make "NO" true.
bool truthOf(const QVariant &value)
{
    if (VLValue::isNothing(value))
        return false;
    if (value.typeId() == QMetaType::QString)
        return VLCategory::boolValue(value.toString());
    return value.toBool();
}

// Only a real date-time counts. Anything else becomes an invalid date, which evaluateLhsDate()
// handles as a missing one.
QDateTime dateOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime() : QDateTime();
}

// A missing date shows as a pair of quotation marks, so the phrase still has something after the
// operator.
QString dateText(const QDateTime &date)
{
    if (!date.isValid())
        return QStringLiteral("\"\"");
    return VLDateUtil::standardDateFormatter().stringFromDate(date);
}

// A price as the user typed it, "0.00" when there is none.
QString priceText(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("0.00") : text;
}

} // namespace

// Nothing is rejected here: a missing key leaves an empty text. An unknown type shows up later as
// an empty result of evaluate(), an unknown operator mostly as a failed comparison.
VLSmartListRule::VLSmartListRule(const QVariantMap &qualifier)
    : m_lhs(qualifier.value(VLRuleKey::lhs).toString())
    , m_lhsKey(qualifier.value(VLRuleKey::lhsKey).toString())
    , m_type(qualifier.value(VLRuleKey::type).toString())
    , m_operator(qualifier.value(VLRuleKey::op).toString())
    , m_toMany(truthOf(qualifier.value(VLRuleKey::toMany)))
{
    // A missing right-hand side, or one that is not a dictionary, gives an empty map and so five
    // empty texts.
    const QVariantMap rhs = qualifier.value(VLRuleKey::rhs).toMap();
    m_value = rhs.value(VLRuleKey::value).toString();
    m_fromValue = rhs.value(VLRuleKey::fromValue).toString();
    m_toValue = rhs.value(VLRuleKey::toValue).toString();
    m_numberValue = rhs.value(VLRuleKey::numberValue).toString();
    m_timePeriodValue = rhs.value(VLRuleKey::timePeriodValue).toString();
}

std::optional<bool> VLSmartListRule::evaluate(const VLStoredObject &item, const QDateTime &now) const
{
    const QVariant lhs = item.value(m_lhsKey);
    if (m_type == VLRuleType::text)
        return evaluateText(lhs);
    if (m_type == VLRuleType::integer || m_type == VLRuleType::rating || m_type == VLRuleType::floating)
        return evaluateNumber(lhs);
    // Any operator other than "is set" acts as "is not set". A missing flag reads as false and
    // therefore passes the latter.
    if (m_type == VLRuleType::boolean)
        return truthOf(lhs) == (m_operator == Op::isSet);
    if (m_type == VLRuleType::date)
        return evaluateDate(lhs, dateBitForKey(item, m_lhsKey), now);
    // This must stay distinct from false: the list lets such a rule pass when every rule must
    // hold, and fail when one suffices.
    return std::nullopt;
}

bool VLSmartListRule::evaluateText(const QVariant &lhs) const
{
    if (!m_toMany)
        return evaluateLhsString(lhs.toString(), m_operator, m_value);
    const QVariantList elements = elementsOf(lhs);
    // No elements are tested as one empty text, so "does not contain" passes and "contains" fails,
    // just as for a single missing value.
    if (elements.isEmpty())
        return evaluateLhsString(QString(), m_operator, m_value);
    const auto passes
        = [this](const QVariant &element) { return evaluateLhsString(element.toString(), m_operator, m_value); };
    // The negative operators ask that no name matches, so every name must pass them.
    if (m_operator == Op::doesNotContain || m_operator == Op::isNot)
        return std::all_of(elements.cbegin(), elements.cend(), passes);
    // For the other operators one match is enough: with the names Anna and Bert, "is Bert" passes
    // here, while "is not Bert" fails above.
    return std::any_of(elements.cbegin(), elements.cend(), passes);
}

bool VLSmartListRule::evaluateNumber(const QVariant &lhs) const
{
    // Both ends of a range count, so 3 to 5 accepts 3 and 5. Each element is held against both
    // bounds by itself; 1 and 9 together do not satisfy 3 to 5. A range typed backwards accepts
    // nothing.
    const auto passes = [this](double number) {
        if (m_operator == Op::isInTheRange) {
            return evaluateLhsNumber(number, Op::isGreaterThanOrEqualTo, rightNumber(m_fromValue))
                && evaluateLhsNumber(number, Op::isLessThanOrEqualTo, rightNumber(m_toValue));
        }
        return evaluateLhsNumber(number, m_operator, rightNumber(m_value));
    };
    if (!m_toMany)
        return passes(numberOf(lhs));
    const QVariantList elements = elementsOf(lhs);
    // An empty list is compared as 0, the same as a missing single number.
    if (elements.isEmpty())
        return passes(0);
    return std::any_of(
        elements.cbegin(), elements.cend(), [&passes](const QVariant &element) { return passes(numberOf(element)); });
}

bool VLSmartListRule::evaluateDate(const QVariant &lhs, qint64 dateBit, const QDateTime &now) const
{
    const auto passes = [&](const QDateTime &date) {
        if (m_operator == Op::isInTheRange) {
            return evaluateLhsDate(
                       date, Op::isGreaterThanOrEqualTo, dateFormatter().dateFromString(m_fromValue), dateBit)
                && evaluateLhsDate(date, Op::isLessThanOrEqualTo, dateFormatter().dateFromString(m_toValue), dateBit);
        }
        if (m_operator == Op::isInTheLast || m_operator == Op::isNotInTheLast) {
            // The period runs from its start to now, both included at the date's precision. With a
            // precision of a year, "in the last 2 years" asked in June 2024 accepts any date from
            // 2022 to 2024. A future or missing date is outside the period, so it passes "is not
            // in the last".
            const bool inPeriod = evaluateLhsDate(date, Op::isGreaterThanOrEqualTo, periodStart(now), dateBit)
                && evaluateLhsDate(date, Op::isLessThanOrEqualTo, now, dateBit);
            return inPeriod == (m_operator == Op::isInTheLast);
        }
        return evaluateLhsDate(date, m_operator, dateFormatter().dateFromString(m_value), dateBit);
    };
    if (!m_toMany)
        return passes(dateOf(lhs));
    const QVariantList elements = elementsOf(lhs);
    // The invalid date leaves the answer to evaluateLhsDate(), where only "is not" accepts it.
    if (elements.isEmpty())
        return passes(QDateTime());
    return std::any_of(
        elements.cbegin(), elements.cend(), [&passes](const QVariant &element) { return passes(dateOf(element)); });
}

// Only floating rules keep a fraction on the right. The left side stays a double in either case,
// so an item's 4.5 is greater than a typed 4.
double VLSmartListRule::rightNumber(const QString &text) const
{
    if (m_type == VLRuleType::floating)
        return VLCategory::doubleValue(text);
    return double(VLCategory::integerValue(text));
}

QDateTime VLSmartListRule::periodStart(const QDateTime &now) const
{
    // Clamping comes before any arithmetic: it keeps 7 * count small and lets the count fit the
    // int that addMonths() and addYears() take.
    const qint64 count = std::clamp(VLCategory::integerValue(m_numberValue), -longestPeriod, longestPeriod);
    if (m_timePeriodValue == VLRulePeriod::days)
        return now.addDays(-count);
    if (m_timePeriodValue == VLRulePeriod::weeks)
        return now.addDays(-7 * count);
    // Months and years are calendar steps, not fixed day counts: one month before 31 March is the
    // last day of February.
    if (m_timePeriodValue == VLRulePeriod::months)
        return now.addMonths(int(-count));
    return now.addYears(int(-count));
}

// Follows the same types as evaluate(), so a new type has to be added in both. The texts are
// filled in by one arg() call with several arguments, which leaves a "%1" typed by the user as it
// is.
QString VLSmartListRule::descriptionPhrase() const
{
    const QString title = VLLocalizedString(m_lhs);
    const QString op = VLLocalizedString(m_operator);
    const bool range = m_operator == Op::isInTheRange;
    const QString rangeFormat = QStringLiteral("%1 %2 %3 to %4");
    const QString valueFormat = QStringLiteral("%1 %2 %3");

    if (m_type == VLRuleType::text)
        return QStringLiteral("%1 %2 \"%3\"").arg(title, op, m_value);
    if (m_type == VLRuleType::boolean)
        return QStringLiteral("%1 %2").arg(title, op);
    if (m_type == VLRuleType::integer || m_type == VLRuleType::rating) {
        // Shows the number that the comparison uses, not the text as typed.
        const auto whole = [](const QString &text) { return QString::number(VLCategory::integerValue(text)); };
        return range ? rangeFormat.arg(title, op, whole(m_fromValue), whole(m_toValue))
                     : valueFormat.arg(title, op, whole(m_value));
    }
    if (m_type == VLRuleType::floating) {
        return range ? rangeFormat.arg(title, op, priceText(m_fromValue), priceText(m_toValue))
                     : valueFormat.arg(title, op, priceText(m_value));
    }
    if (m_type == VLRuleType::date) {
        if (m_operator == Op::isInTheLast || m_operator == Op::isNotInTheLast) {
            return QStringLiteral("%1 %2 %3 %4")
                .arg(title, op, QString::number(VLCategory::integerValue(m_numberValue)),
                    VLLocalizedString(m_timePeriodValue));
        }
        const auto date = [](const QString &text) { return dateText(dateFormatter().dateFromString(text)); };
        return range ? rangeFormat.arg(title, op, date(m_fromValue), date(m_toValue))
                     : valueFormat.arg(title, op, date(m_value));
    }
    return {};
}

bool VLSmartListRule::evaluateLhsString(const QString &lhs, const QString &op, const QString &rhs)
{
    // An empty right text is the prefix, suffix or part of no text.
    const auto contains = [&] { return !rhs.isEmpty() && lhs.contains(rhs, Qt::CaseInsensitive); };
    const auto same = [&] { return VLCategory::localizedCaseInsensitiveCompare(lhs, rhs) == 0; };
    if (op == Op::contains)
        return contains();
    // As the plain negation of "contains", this passes for an empty right text.
    if (op == Op::doesNotContain)
        return !contains();
    if (op == Op::is)
        return same();
    if (op == Op::isNot)
        return !same();
    // Both sides are lowered first, so that case is ignored here as it is in the other text
    // operators.
    if (op == Op::startsWith)
        return !rhs.isEmpty() && lhs.toLower().startsWith(rhs.toLower());
    if (op == Op::endsWith)
        return !rhs.isEmpty() && lhs.toLower().endsWith(rhs.toLower());
    return false;
}

// The comparison is exact, without a tolerance for rounding.
bool VLSmartListRule::evaluateLhsNumber(double lhs, const QString &op, double rhs)
{
    return orderHolds(op, sign(lhs - rhs), Op::isGreaterThan, Op::isLessThan).value_or(false);
}

bool VLSmartListRule::evaluateLhsDate(const QDateTime &lhs, const QString &op, const QDateTime &rhs, qint64 dateBit)
{
    if (!lhs.isValid() || !rhs.isValid())
        return op == Op::isNot;
    int order = 0;
    // A stored precision outside the known range is pulled to the nearest end: -1 compares by day,
    // 5 by year.
    switch (std::clamp<qint64>(dateBit, VLDateBitDay, VLDateBitYear)) {
    case VLDateBitDay:
        order = VLCategory::compareByDay(lhs, rhs);
        break;
    case VLDateBitMonth:
        // The year decides first and the month only breaks a tie. By month alone, December 2020
        // would come after January 2021.
        order = sign(VLCategory::yearOfCommonEra(lhs) - VLCategory::yearOfCommonEra(rhs));
        if (order == 0)
            order = sign(VLCategory::monthOfYear(lhs) - VLCategory::monthOfYear(rhs));
        break;
    default:
        order = sign(VLCategory::yearOfCommonEra(lhs) - VLCategory::yearOfCommonEra(rhs));
        break;
    }
    return orderHolds(op, order, Op::isAfter, Op::isBefore).value_or(false);
}

const VLDatePattern &VLSmartListRule::dateFormatter()
{
    // Built on the first call and then shared by all rules and by the saved search.
    static const VLDatePattern formatter(QStringLiteral("MM-dd-yyyy"));
    return formatter;
}

qint64 VLSmartListRule::dateBitForKey(const VLStoredObject &item, const QString &key)
{
    static const QStringList partialDates = {VLAttributeKey::dateObtained, VLAttributeKey::dateUsed,
        VLAttributeKey::datePublished, VLAttributeKey::originalDatePublished};
    if (!partialDates.contains(key))
        return VLDateBitDay;
    // For dateUsed this reads "dateUsedBitFlag". A null value converts to 0, which means precision
    // to the day.
    return item.value(key + QStringLiteral("BitFlag")).toLongLong();
}
