/*
 * Keeps a class's entries in a hash by key, the base's copied first, so that an entry of the class
 * overwrites the inherited one.
 */
#include "platform/store/VLKeyTable.h"

VLKeyTable::VLKeyTable(std::initializer_list<Entry> entries)
{
    for (const Entry &entry : entries)
        m_entries.insert(entry.key, entry);
}

VLKeyTable::VLKeyTable(const VLKeyTable &base, std::initializer_list<Entry> entries)
    : m_entries(base.m_entries)
{
    for (const Entry &entry : entries)
        m_entries.insert(entry.key, entry);
}

const VLKeyTable::Entry *VLKeyTable::find(const QString &key) const
{
    const auto found = m_entries.constFind(key);
    // Points into the table's own hash, not to a copy.
    return found == m_entries.constEnd() ? nullptr : &*found;
}

QStringList VLKeyTable::keys() const
{
    return m_entries.keys();
}
