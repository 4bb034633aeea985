#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

#include "foundation/VLDatePattern.h"
#include "model/VLList.h"
#include "model/VLSmartListRule.h"

class VLManagedObject;

// A list whose members follow from rules (entity "VLSmartList"): an ordered array of qualifier
// dictionaries (see VLSmartListRule), stored as a binary property list in "qualifierData", and
// "andOrFlag", NO when every rule must hold and YES when one suffices. The members are the list's
// item oids, rebuilt by handleItems(); a list with a rule relative to today carries an
// "expirationDate" a day ahead, after which the library rebuilds it.
class VLSmartList : public VLList
{
public:
    static const QString entityName;
    static const QString andOrFlagKey;
    static const QString expirationDateKey;
    static const QString qualifierDataKey;
    // The entry of spotlightDictionaryWithMediaType() that holds the query.
    static const QString qualifierStringKey;

    // The moment rules and expiration dates are measured from; tests fix it.
    using Clock = std::function<QDateTime()>;
    static QDateTime currentDate();
    // Nothing restores the system clock.
    static void setClock(Clock clock);

    // The shared reader of rule dates ("MM-dd-yyyy").
    static const VLDatePattern &dateFormatter();

    QVariantList qualifiers() const { return m_qualifiers; }
    // Changes the rules in memory only; updateQualifierData() stores them.
    void setQualifiers(const QVariantList &qualifiers);
    void updateQualifierData();

    bool shouldUseAndQualifier() const;
    bool allowsItemDrop() const override;

    bool itemBelongsOnList(const VLStoredObject &item) const;
    // Rules of an unknown type pass every-rule lists and fail any-rule lists.
    bool itemBelongsOnListUsingAndQualifier(const VLStoredObject &item) const;
    bool itemBelongsOnListUsingOrQualifier(const VLStoredObject &item) const;

    // The members become the oids of the given items that belong on the list, in the items'
    // order; the list is then stored and announced, also when no item was given.
    void handleItems(const QList<VLManagedObject *> &items);

    // A day ahead while some date rule counts back from today, else none.
    void updateExpirationDate();

    // The count line, a line feed, then the rules joined by "and" or "or".
    QString descriptorForDocument(const VLListDocument &document) const override;

    static bool evaluateLhsString(const QString &lhs, const QString &op, const QString &rhs);
    static bool evaluateLhsNumber(double lhs, const QString &op, double rhs);
    static bool evaluateLhsDate(const QDateTime &lhs, const QString &op, const QDateTime &rhs, qint64 dateBit);

    // Saved searches of the desktop search; see VLSmartListSavedSearch.
    static const QHash<QString, QString> &spotlightDictionary();
    QVariantMap spotlightDictionaryWithMediaType(const QString &mediaType) const;
    QString spotlightXMLWithMediaType(const QString &mediaType) const;

    void awakeFromInsert() override;
    void awakeFromFetch() override;

private:
    // Whether the item passes every rule, or any, on the day given.
    bool belongs(const VLStoredObject &item, bool everyRule, const QDateTime &now) const;
    QVariantList m_qualifiers;
    // The qualifiers read, in their order.
    QList<VLSmartListRule> m_rules;
};
