/*
 * Reads a smart list as the plain list's keys plus its rules, its and-or flag and its expiry. The
 * rules and the expiry are decoded as plain objects, so the helpers here check their types before
 * anything enters the result.
 */
#include "import/readers/VLOLDSmartList.h"

#include <QDateTime>
#include <QHash>
#include <QVariantList>
#include <QVariantMap>

#include "import/readers/VLKeyedUnarchiver.h"
#include "import/readers/VLOLDBookList.h"
#include "model/VLAttributeKeys.h"

const QString VLOLDSmartList::andOrFlagKey = QStringLiteral("andOrFlag");
const QString VLOLDSmartList::expirationDateKey = QStringLiteral("expirationDate");
const QString VLOLDSmartList::qualifiersKey = QStringLiteral("qualifiers");

namespace {

// The entry of a rule that holds an attribute key, and the only one renamedRules() changes.
const QString lhsKeyKey = QStringLiteral("lhsKey");

// The first version named the read state by its old keys.
QVariantList renamedRules(const QVariant &rules)
{
    static const QHash<QString, QString> renamed {
        {QStringLiteral("readFlag"), VLAttributeKey::usedFlag},
        {QStringLiteral("dateRead"), VLAttributeKey::dateUsed},
    };
    QVariantList result;
    // Absent rules give an empty result; an element that is no dictionary is left out and the
    // others keep their order.
    for (const QVariant &rule : rules.toList()) {
        if (rule.typeId() != QMetaType::QVariantMap)
            continue;
        QVariantMap qualifier = rule.toMap();
        // A key not in the table is its own fallback: "readFlag" is renamed, while "title" stays
        // "title". A rule without this entry passes unchanged.
        if (const auto lhsKey = qualifier.find(lhsKeyKey); lhsKey != qualifier.end())
            *lhsKey = renamed.value(lhsKey->toString(), lhsKey->toString());
        result.append(qualifier);
    }
    return result;
}

// A date, or its seconds since the first moment of 2001 as the first version sometimes kept it.
QVariant expirationDate(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value;
    if (value.typeId() != QMetaType::LongLong && value.typeId() != QMetaType::Double)
        return {};
    const QDateTime date = VLKeyedUnarchiver::dateOfArchiveTime(value.toDouble());
    return date.isValid() ? QVariant(date) : QVariant();
}

} // namespace

QVariant VLOLDSmartList::initWithCoder(VLKeyedUnarchiver &coder)
{
    if (!coder.shouldUnarchiveFully())
        return QVariant::fromValue(VLKeyedArchivePlaceholder {QStringLiteral("VLSmartList")});
    QVariantMap list = VLOLDBookList::readListKeys(coder, QStringLiteral("VLSmartList"));
    // An absent flag is stored as false.
    list.insert(andOrFlagKey, coder.decodeBoolForKey(QStringLiteral("VellSmartListAndOrFlagKey")).toBool());
    const QVariant expiration
        = expirationDate(coder.decodeObjectForKey(QStringLiteral("VellSmartListExpirationDateKey")));
    if (expiration.isValid())
        list.insert(expirationDateKey, expiration);
    // Set even when there are no rules, unlike the expiry, which is left out when it is invalid.
    list.insert(qualifiersKey, renamedRules(coder.decodeObjectForKey(QStringLiteral("VellSmartListQualifiersKey"))));
    return list;
}
