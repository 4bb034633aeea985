#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

#include "document/VLDocumentFilters.h"

class VLItem;

// The items of a list grouped by what a filter choice asks of them: for each value text the items
// holding it and apart the items holding none, each group in the list's order. Choosing a value
// then hands over its group instead of reading the attribute from every item of the list.
//
// One attribute over one list is kept: made on the first choice, again when the list or the
// attribute or the generation of the document's value caches differs, and dropped by its owner when
// items change.
class VLFilterValueIndex
{
public:
    using ItemLookup = std::function<const VLItem *(const QString &oid)>;

    // The list's items that hold the value text of the attribute, or none where noneValue is set,
    // exactly as VLFilterBrowserController::itemMatches answers for each item. Oids the lookup does
    // not know are left out.
    QStringList matching(const QStringList &listOids, const VLFilterEntry &entry, quint64 generation,
        const QString &value, bool noneValue, const ItemLookup &itemForOid);
    void forget();
    bool isEmpty() const { return !m_built; }

private:
    void build(const QStringList &listOids, const VLFilterEntry &entry, const ItemLookup &itemForOid);

    bool m_built = false;
    quint64 m_generation = 0;
    QStringList m_listOids;
    VLFilterEntry m_entry;
    QHash<QString, QStringList> m_byValue;
    QStringList m_without;
    // A truth value answers only "Yes" and everything else.
    QStringList m_yes;
    QStringList m_no;
};
