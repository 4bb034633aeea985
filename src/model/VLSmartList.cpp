/*
 * Decides which items belong on a list from its rules. The rules are held twice, as the qualifier
 * maps that get stored and as the VLSmartListRule objects made from them that do the testing;
 * setQualifiers() replaces both together. awakeFromFetch() reads them from the stored data,
 * updateQualifierData() writes them back, and handleItems() runs a batch of items through them and
 * sets the oids of those that pass. The description and the Spotlight query come from the same
 * rules.
 */
#include "model/VLSmartList.h"

#include <algorithm>

#include "foundation/ArrayCategory.h"
#include "model/VLListDocument.h"
#include "model/VLManagedObject.h"
#include "model/VLSmartListSavedSearch.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLPropertyList.h"

const QString VLSmartList::entityName = QStringLiteral("VLSmartList");
const QString VLSmartList::andOrFlagKey = QStringLiteral("andOrFlag");
const QString VLSmartList::expirationDateKey = QStringLiteral("expirationDate");
const QString VLSmartList::qualifierDataKey = QStringLiteral("qualifierData");
const QString VLSmartList::qualifierStringKey = QStringLiteral("qualifierString");

namespace {

VLSmartList::Clock &testClock()
{
    // One clock shared by all smart lists, made on first use. While it is empty currentDate()
    // reads the system time, so setting an empty clock undoes a replacement.
    static VLSmartList::Clock clock;
    return clock;
}

} // namespace

QDateTime VLSmartList::currentDate()
{
    return testClock() ? testClock()() : QDateTime::currentDateTime();
}

void VLSmartList::setClock(Clock clock)
{
    testClock() = std::move(clock);
}

const VLDatePattern &VLSmartList::dateFormatter()
{
    return VLSmartListRule::dateFormatter();
}

// Changes memory only: updateQualifierData() has to follow for the rules to be stored, and
// handleItems() for the members to be worked out anew. A qualifier that is no map still makes a
// rule, from an empty map, so both lists keep the same length and order.
void VLSmartList::setQualifiers(const QVariantList &qualifiers)
{
    m_qualifiers = qualifiers;
    m_rules.clear();
    for (const QVariant &qualifier : qualifiers)
        m_rules.append(VLSmartListRule(qualifier.toMap()));
}

void VLSmartList::updateQualifierData()
{
    setValue(qualifierDataKey, VLPropertyList::toData(m_qualifiers, VLPropertyList::Format::Binary));
}

bool VLSmartList::shouldUseAndQualifier() const
{
    // The flag is stored the other way round: false, or no value at all, means that every rule
    // must hold; true means that one is enough.
    return !value(andOrFlagKey).toBool();
}

bool VLSmartList::allowsItemDrop() const
{
    return false;
}

bool VLSmartList::itemBelongsOnList(const VLStoredObject &item) const
{
    return belongs(item, shouldUseAndQualifier(), currentDate());
}

bool VLSmartList::itemBelongsOnListUsingAndQualifier(const VLStoredObject &item) const
{
    return belongs(item, true, currentDate());
}

bool VLSmartList::itemBelongsOnListUsingOrQualifier(const VLStoredObject &item) const
{
    return belongs(item, false, currentDate());
}

// A rule that gives no answer is neutral: it counts as true where every rule must hold and as
// false where one is enough. So the answers true and none pass under "and", while false and none
// fail under "or". Without any rules, "and" lets every item in and "or" lets none in.
bool VLSmartList::belongs(const VLStoredObject &item, bool everyRule, const QDateTime &now) const
{
    if (everyRule)
        return std::all_of(m_rules.cbegin(), m_rules.cend(),
            [&](const VLSmartListRule &rule) { return rule.evaluate(item, now).value_or(true); });
    return std::any_of(m_rules.cbegin(), m_rules.cend(),
        [&](const VLSmartListRule &rule) { return rule.evaluate(item, now).value_or(false); });
}

void VLSmartList::handleItems(const QList<VLManagedObject *> &items)
{
    // Read once for the whole pass: every item is then tested against the same day, and a large
    // library does not read the flag and the clock once per item.
    const bool everyRule = shouldUseAndQualifier();
    const QDateTime now = currentDate();
    QStringList members;
    for (const VLManagedObject *item : items) {
        // Null items are skipped; the oids keep the order in which the items were passed.
        if (item && belongs(*item, everyRule, now))
            members.append(item->value(QStringLiteral("oid")).toString());
    }
    setItemOids(members);
    updateListData();
}

void VLSmartList::updateExpirationDate()
{
    // Rules that count back from today can change their answer as days pass, though no item
    // changes. A list with such a rule gets a date one day ahead, Monday 15:00 giving Tuesday
    // 15:00; without one the date is cleared.
    const bool countsBackFromToday = std::any_of(m_rules.cbegin(), m_rules.cend(), [](const VLSmartListRule &rule) {
        return rule.type() == VLRuleType::date
            && (rule.op() == VLRuleOperator::isInTheLast || rule.op() == VLRuleOperator::isNotInTheLast);
    });
    setValue(expirationDateKey, countsBackFromToday ? QVariant(currentDate().addDays(1)) : QVariant());
}

QString VLSmartList::descriptorForDocument(const VLListDocument &document) const
{
    QStringList phrases;
    for (const VLSmartListRule &rule : m_rules) {
        const QString phrase = rule.descriptionPhrase();
        // Leaving out empty phrases keeps the conjunction from standing beside nothing: "A", ""
        // and "B" give "A and B".
        if (!phrase.isEmpty())
            phrases.append(phrase);
    }
    const QString conjunction
        = VLLocalizedString(shouldUseAndQualifier() ? QStringLiteral("and") : QStringLiteral("or"));
    return VLList::descriptorForDocument(document) + QLatin1Char('\n')
        + phrases.join(QStringLiteral(" %1 ").arg(conjunction));
}

bool VLSmartList::evaluateLhsString(const QString &lhs, const QString &op, const QString &rhs)
{
    return VLSmartListRule::evaluateLhsString(lhs, op, rhs);
}

bool VLSmartList::evaluateLhsNumber(double lhs, const QString &op, double rhs)
{
    return VLSmartListRule::evaluateLhsNumber(lhs, op, rhs);
}

bool VLSmartList::evaluateLhsDate(const QDateTime &lhs, const QString &op, const QDateTime &rhs, qint64 dateBit)
{
    return VLSmartListRule::evaluateLhsDate(lhs, op, rhs, dateBit);
}

const QHash<QString, QString> &VLSmartList::spotlightDictionary()
{
    return VLSmartListSavedSearch::metadataNames();
}

QVariantMap VLSmartList::spotlightDictionaryWithMediaType(const QString &mediaType) const
{
    // Made from the rules in memory at each call, so it follows setQualifiers() even before
    // updateQualifierData() has stored them.
    return {{qualifierStringKey, VLSmartListSavedSearch::rawQuery(m_rules, shouldUseAndQualifier(), mediaType)}};
}

QString VLSmartList::spotlightXMLWithMediaType(const QString &mediaType) const
{
    return VLSmartListSavedSearch::propertyListText(
        spotlightDictionaryWithMediaType(mediaType).value(qualifierStringKey).toString());
}

void VLSmartList::awakeFromInsert()
{
    VLList::awakeFromInsert();
    // The order counts, since updateQualifierData() writes what setQualifiers() has just set. With
    // no rules and the flag false, a new list accepts every item until it is given rules.
    setQualifiers({});
    updateQualifierData();
    setValue(andOrFlagKey, false);
}

void VLSmartList::awakeFromFetch()
{
    VLList::awakeFromFetch();
    // Unreadable rules read as none rather than keeping the list from opening.
    setQualifiers(VLCategory::arrayValue(VLPropertyList::fromData(value(qualifierDataKey).toByteArray())));
}
