/*
 * A hash table with open addressing: insert() and value() start at the slot a name hashes to and
 * step on until they meet the name or an empty slot. Growing ahead of need keeps empty slots
 * there, without which a search for an unknown name would not end.
 */
#include "platform/store/VLNameTable.h"

#include <algorithm>
#include <cstring>
#include <utility>

void VLNameTable::insert(const QString &name, qsizetype place)
{
    if (place < 0)
        return;
    // With 16 slots the fifth name gives 5 * 4 = 20 > 16. A table without slots grows here too,
    // before slotOf() masks with its size.
    if ((m_used + 1) * 4 > qsizetype(m_slots.size()))
        grow();
    std::size_t slot = slotOf(name);
    for (; m_slots[slot].place >= 0; slot = next(slot)) {
        if (m_slots[slot].name == name) {
            m_slots[slot].place = place;
            return;
        }
    }
    m_slots[slot] = {name, place};
    ++m_used;
}

void VLNameTable::clear()
{
    m_slots.clear();
    m_used = 0;
}

qsizetype VLNameTable::value(QStringView name, qsizetype missing) const
{
    if (m_slots.empty())
        return missing;
    for (std::size_t slot = slotOf(name);; slot = next(slot)) {
        const Slot &kept = m_slots[slot];
        if (kept.place < 0)
            return missing;
        // Names are a few plain characters; comparing their bytes outright beats a general
        // string comparison, which first looks for the characters it must treat apart.
        if (kept.name.size() == name.size()
            && std::memcmp(kept.name.constData(), name.data(), std::size_t(name.size()) * sizeof(QChar)) == 0)
            return kept.place;
    }
}

void VLNameTable::grow()
{
    const std::size_t size = std::max<std::size_t>(m_slots.size() * 2, 16);
    std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(size));
    m_used = 0;
    for (Slot &slot : old) {
        if (slot.place >= 0)
            insert(slot.name, slot.place);
    }
}
