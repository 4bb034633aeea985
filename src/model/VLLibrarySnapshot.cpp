/*
 * Copies the values a filter index needs out of a document's items into plain lists keyed by oid.
 * The constructor first settles the list of attributes, then reads each item's values in that same
 * order, and last collects the borrowers from the main list. Position ties the two lists together:
 * the third value of an item belongs to the third attribute. After construction the snapshot asks
 * nothing more of the document.
 */
#include "model/VLLibrarySnapshot.h"

#include "foundation/ArrayCategory.h"
#include "foundation/StringCategory.h"
#include "model/VLList.h"
#include "model/VLListDocument.h"
#include "model/VLManagedObject.h"
#include "platform/VLValue.h"

namespace {

struct GroupName
{
    VLLibrarySnapshot::Group group;
    const char *name;
};

// In the order the filter index is written in.
constexpr GroupName groups[] = {
    {VLLibrarySnapshot::Group::String, "string"},
    {VLLibrarySnapshot::Group::Array, "array"},
    {VLLibrarySnapshot::Group::Number, "number"},
    {VLLibrarySnapshot::Group::Boolean, "boolean"},
};

// The value as plain data that owns nothing of the item: derived values (names of people and
// keywords) are resolved here, on the main thread, through the oid dictionary.
QVariant plainValue(VLLibrarySnapshot::Group group, const QVariant &value)
{
    switch (group) {
    case VLLibrarySnapshot::Group::String:
    case VLLibrarySnapshot::Group::Number:
        // Nothing stays an invalid variant, so a missing text or number can be told from an empty
        // text.
        return VLValue::isNothing(value) ? QVariant() : QVariant(value.toString());
    case VLLibrarySnapshot::Group::Array: {
        QStringList elements;
        for (const QVariant &element : VLCategory::arrayValue(value))
            elements.append(element.toString());
        return elements;
    }
    case VLLibrarySnapshot::Group::Boolean:
        break;
    }
    // Only the boolean group gets here; a missing value reads as false.
    return value.toBool();
}

} // namespace

VLLibrarySnapshot::VLLibrarySnapshot(const VLListDocument &document, const QStringList &itemOids)
{
    const QVariantMap groupsOfDocument = document.cacheableAttributesDictionary();
    for (const GroupName &group : groups) {
        for (const QVariant &name : VLCategory::arrayValue(groupsOfDocument.value(QLatin1String(group.name))))
            m_attributes.append({name.toString(), group.group});
    }

    for (const QString &oid : itemOids) {
        if (m_valuesByOid.contains(oid))
            continue;
        const VLManagedObject *item = document.itemForOid(oid);
        // An oid without an item gets no entry, so valuesOfItem() answers nullptr for it rather
        // than a list of blanks.
        if (!item)
            continue;
        QVariantList values;
        values.reserve(m_attributes.size());
        for (const Attribute &attribute : std::as_const(m_attributes))
            values.append(plainValue(attribute.group, item->value(attribute.name)));
        m_valuesByOid.insert(oid, values);
    }

    // The borrowers come from the whole main list, whatever oids were asked for.
    if (const VLList *mainList = document.mainList()) {
        for (const QString &oid : mainList->itemOids()) {
            const VLManagedObject *item = document.itemForOid(oid);
            const QString name = item ? item->value(QStringLiteral("lentToName")).toString() : QString();
            if (VLCategory::containsNonWhitespace(name))
                m_borrowerNames.insert(name);
        }
    }
}

const QVariantList *VLLibrarySnapshot::valuesOfItem(const QString &oid) const
{
    const auto values = m_valuesByOid.constFind(oid);
    // The pointer leads into the snapshot's own hash, so it is good only while that snapshot lives
    // and is not assigned to.
    return values == m_valuesByOid.cend() ? nullptr : &*values;
}
