/*
 * Sorts the items of a list into groups once, then answers each choice by picking a group.
 * matching() checks whether the kept groups still fit the request and calls build() if not;
 * build() starts from forget(), so groups of two attributes never mix.
 */
#include "window/VLFilterValueIndex.h"

#include <QSet>

#include "model/VLItem.h"
#include "platform/VLLocalizedString.h"

QStringList VLFilterValueIndex::matching(const QStringList &listOids, const VLFilterEntry &entry, quint64 generation,
    const QString &value, bool noneValue, const ItemLookup &itemForOid)
{
    // One difference is enough to regroup. The list is compared with its order, since the groups
    // follow it.
    if (!m_built || generation != m_generation || !(entry == m_entry) || listOids != m_listOids) {
        build(listOids, entry, itemForOid);
        // build() is not given the generation, so it is recorded here.
        m_generation = generation;
    }
    if (entry.type == VLValueType::Boolean)
        return value == VLLocalizedString(QStringLiteral("Yes")) ? m_yes : m_no;
    // value() gives an empty list for an unknown text without adding a group.
    return noneValue ? m_without : m_byValue.value(value);
}

void VLFilterValueIndex::forget()
{
    // Clearing the flag alone forces a rebuild, so the old entry and generation may stay.
    m_built = false;
    m_listOids.clear();
    m_byValue.clear();
    m_without.clear();
    m_yes.clear();
    m_no.clear();
}

void VLFilterValueIndex::build(const QStringList &listOids, const VLFilterEntry &entry, const ItemLookup &itemForOid)
{
    forget();
    m_built = true;
    m_listOids = listOids;
    m_entry = entry;
    const QString key = entry.filteredKey();
    for (const QString &oid : listOids) {
        const VLItem *item = itemForOid(oid);
        if (!item)
            continue;
        const QVariant held = item->value(key);
        switch (entry.type) {
        case VLValueType::Boolean:
            (held.toBool() ? m_yes : m_no).append(oid);
            // Inside the switch, continue moves on to the next item; only the default case reaches
            // the text handling below.
            continue;
        case VLValueType::Rating:
        case VLValueType::Integer:
            if (!held.isValid() || held.isNull())
                m_without.append(oid);
            else
                m_byValue[held.toString()].append(oid);
            continue;
        default:
            break;
        }
        if (entry.toMany) {
            const QStringList names = held.toStringList();
            if (names.isEmpty())
                m_without.append(oid);
            // An item naming a value twice is still one item of its group.
            QSet<QString> met;
            // Names A, B, A put the item once into group A and once into group B.
            for (const QString &name : names) {
                if (!met.contains(name)) {
                    met.insert(name);
                    m_byValue[name].append(oid);
                }
            }
            continue;
        }
        const QString text = held.toString();
        if (text.isEmpty())
            m_without.append(oid);
        m_byValue[text].append(oid);
    }
}
