/*
 * Reads one key from object after object, finding its getter again only when an object's key table
 * differs from the last one's.
 */
#include "document/VLKeyReader.h"

#include <utility>

#include "platform/store/VLStoredObject.h"

VLKeyReader::VLKeyReader(QString key)
    : m_key(std::move(key))
{
}

const VLKeyTable::Entry *VLKeyReader::entryFor(const VLStoredObject &object)
{
    if (const VLKeyTable &table = object.keyTable(); &table != m_table) {
        m_table = &table;
        m_entry = table.find(m_key);
        // An entry without a getter counts as none, so valueOf() reads the stored value.
        if (m_entry && !m_entry->get)
            m_entry = nullptr;
    }
    return m_entry;
}

QVariant VLKeyReader::valueOf(const VLStoredObject &object)
{
    const VLKeyTable::Entry *entry = entryFor(object);
    return entry ? entry->get(object) : object.storedValue(m_key);
}
