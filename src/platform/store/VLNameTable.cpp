#include "platform/store/VLNameTable.h"

#include <algorithm>
#include <cstring>
#include <utility>

std::size_t VLNameTable::hashOf(QStringView name)
{
    const qsizetype size = name.size();
    quint64 hash = quint64(size) * 0x9E3779B97F4A7C15ull;
    if (size > 0) {
        hash ^= quint64(name[0].unicode()) | quint64(name[size / 3].unicode()) << 16
            | quint64(name[size / 2].unicode()) << 32 | quint64(name[size - 1].unicode()) << 48;
    }
    // Every bit of the result depends on every bit above, and the table takes the lowest.
    hash ^= hash >> 31;
    hash *= 0xBF58476D1CE4E5B9ull;
    hash ^= hash >> 29;
    return std::size_t(hash);
}

void VLNameTable::insert(const QString &name, qsizetype place)
{
    if (place < 0)
        return;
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
