/*
 * Lets code that works on VLListDocument and VLManagedObject be tested from plain values.
 * addItem() makes an item from a map, indexes it by oid and appends it to the main list; reads by
 * key then go through the key table, whose entries look in that item's own map. The document owns
 * its items, and callers get references that last as long as it does.
 */
#pragma once

#include <QDateTime>
#include <QHash>
#include <QVariantMap>
#include <memory>
#include <vector>

#include "foundation/VLNumberFormatter.h"
#include "model/VLList.h"
#include "model/VLListDocument.h"
#include "model/VLManagedObject.h"
#include "model/VLOid.h"
#include "platform/store/VLKeyTable.h"

namespace VLTest {

// An item that answers the keys below from values the test gives it, the way an item of a library
// answers its stored attributes and the values it derives from them. Any other key reads as
// nothing. It lives outside any object context.
class FakeItem : public VLManagedObject
{
public:
    explicit FakeItem(const QVariantMap &values = {})
        : m_values(values)
    {
        // A given oid is kept; otherwise a new one is made, as the document finds items by it.
        if (!m_values.contains(QStringLiteral("oid")))
            m_values.insert(QStringLiteral("oid"), VLOid::uuid());
    }

    QString itemOid() const { return m_values.value(QStringLiteral("oid")).toString(); }
    // Changing "oid" after addItem() would leave the document's index and main list with the old
    // one.
    void set(const QString &key, const QVariant &value) { m_values.insert(key, value); }

    const VLKeyTable &keyTable() const override
    {
        // Built once and shared by the items, which works because an entry is handed the object to
        // read and holds nothing but the key.
        static const VLKeyTable table({
            entry("oid"),
            entry("title"),
            entry("authors"),
            entry("keywords"),
            entry("genre"),
            entry("series"),
            entry("language"),
            entry("originalLanguage"),
            entry("lentToName"),
            entry("lentToNameLastNameFirst"),
            entry("copies"),
            entry("rating"),
            entry("price"),
            entry("year"),
            entry("signedFlag"),
            entry("isLentOut"),
            entry("isOverdue"),
            entry("isOwned"),
            entry("dateAdded"),
            entry("dateObtained"),
            entry("dateObtainedBitFlag"),
            entry("datePublished"),
            entry("datePublishedBitFlag"),
            entry("dateDue"),
            entry("issueNumbers"),
            entry("readDates"),
        });
        return table;
    }

private:
    static VLKeyTable::Entry entry(const char *name)
    {
        const QString key = QString::fromLatin1(name);
        // The casts are unchecked, so these entries may be applied to a FakeItem and to no other
        // object. A key without a value reads as an invalid QVariant.
        return {key,
            [key](const VLStoredObject &object) { return static_cast<const FakeItem &>(object).m_values.value(key); },
            [key](VLStoredObject &object, const QVariant &value) { static_cast<FakeItem &>(object).set(key, value); }};
    }

    QVariantMap m_values;
};

// A library of fake items with a main list that holds them all, in the order they were added.
class FakeDocument : public VLListDocument
{
public:
    FakeItem &addItem(const QVariantMap &values = {})
    {
        // Held by pointer, so the returned reference and the pointers in m_byOid stay valid when
        // the vector grows.
        m_items.push_back(std::make_unique<FakeItem>(values));
        FakeItem &item = *m_items.back();
        m_byOid.insert(item.itemOid(), &item);
        m_mainList.setItemOids(m_mainList.itemOids() + QStringList {item.itemOid()});
        return item;
    }

    void setCacheableAttributes(const QVariantMap &attributes) { m_attributes = attributes; }

    // An oid that was not added gives a null pointer.
    VLManagedObject *itemForOid(const QString &oid) const override { return m_byOid.value(oid); }
    VLList *mainList() const override { return &m_mainList; }
    QVariantMap cacheableAttributesDictionary() const override { return m_attributes; }
    QString itemDescriptionStringForCount(qint64 count) const override
    {
        // A count of 1 gives "1 book", 0 gives "0 books" and 1234 gives "1,234 books".
        const VLNumberFormatter formatter(QStringLiteral("#,##0;0;#,##0"));
        return formatter.stringFromNumber(double(count))
            + (count == 1 ? QStringLiteral(" book") : QStringLiteral(" books"));
    }

private:
    std::vector<std::unique_ptr<FakeItem>> m_items;
    QHash<QString, FakeItem *> m_byOid;
    // Mutable because mainList() is const yet hands out a list that callers may change.
    mutable VLList m_mainList;
    QVariantMap m_attributes;
};

} // namespace VLTest
