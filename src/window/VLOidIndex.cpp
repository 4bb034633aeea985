/*
 * Maps ids to indexes, keeping lower-case UUIDs as two 64-bit numbers in an open-addressed table
 * and other texts in a separate map. insert() and indexOf() both send the id through readUuid()
 * first, so it is sought where it was stored. The table's size is a power of two, which slotOf()
 * relies on, and at most half of it is filled. A negative index marks an empty slot, so the
 * indexes put in must be 0 or more.
 */
#include "window/VLOidIndex.h"

#include <bit>

namespace {

constexpr qsizetype uuidLength = 36;

bool isDash(qsizetype position)
{
    return position == 8 || position == 13 || position == 18 || position == 23;
}

} // namespace

// Upper-case letters are refused, so such an id is kept as text and does not match its lower-case
// form. On failure high and low stay untouched.
bool VLOidIndex::readUuid(QStringView text, quint64 &high, quint64 &low)
{
    if (text.size() != uuidLength)
        return false;
    quint64 halves[2] = {0, 0};
    int digits = 0;
    for (qsizetype position = 0; position < uuidLength; ++position) {
        const char16_t unit = text[position].unicode();
        if (isDash(position)) {
            if (unit != u'-')
                return false;
            continue;
        }
        quint64 value = 0;
        if (unit >= u'0' && unit <= u'9')
            value = unit - u'0';
        else if (unit >= u'a' && unit <= u'f')
            value = unit - u'a' + 10;
        else
            return false;
        // Digits 0 to 15 fill the first half and 16 to 31 the second, each pushing the earlier
        // ones up four bits: 1 and then a make 0x1a.
        quint64 &half = halves[digits / 16];
        half = (half << 4) | value;
        ++digits;
    }
    high = halves[0];
    low = halves[1];
    return true;
}

std::size_t VLOidIndex::slotOf(quint64 high, quint64 low) const
{
    // Made-up UUIDs need not be random: the bits are mixed before they choose a slot.
    const quint64 mixed = (high ^ (low * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
    // The mask needs a table that is not empty: with 8 slots it is 7 and keeps the low three bits.
    return std::size_t(mixed >> 32) & (m_slots.size() - 1);
}

void VLOidIndex::reserve(qsizetype count)
{
    // Twice the count, rounded up to a power of two: 5 entries ask for 16 slots, 4 or fewer for 8.
    // The table never shrinks here.
    const std::size_t wanted = std::bit_ceil(std::size_t(std::max<qsizetype>(count, 4)) * 2);
    if (wanted <= m_slots.size())
        return;
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(wanted, Slot());
    m_used = 0;
    // Places depend on the table's size, so the entries are placed anew; their keys are distinct
    // already and need no comparison.
    for (const Slot &slot : old) {
        if (slot.index < 0)
            continue;
        std::size_t place = slotOf(slot.high, slot.low);
        while (m_slots[place].index >= 0)
            place = (place + 1) & (m_slots.size() - 1);
        m_slots[place] = slot;
        ++m_used;
    }
}

void VLOidIndex::grow()
{
    // Passing the slot count as the entry count doubles the table, from 8 to 16; an empty one gets
    // 8.
    reserve(qsizetype(m_slots.size()));
}

void VLOidIndex::insert(QStringView oid, int index)
{
    quint64 high = 0;
    quint64 low = 0;
    if (!readUuid(oid, high, low)) {
        m_others.insert(oid.toString(), index);
        return;
    }
    // At most half full, so that a search ends soon at an empty slot.
    if ((m_used + 1) * 2 > m_slots.size())
        grow();
    std::size_t place = slotOf(high, low);
    while (m_slots[place].index >= 0) {
        if (m_slots[place].high == high && m_slots[place].low == low) {
            m_slots[place].index = index;
            return;
        }
        place = (place + 1) & (m_slots.size() - 1);
    }
    m_slots[place] = {high, low, index};
    ++m_used;
}

void VLOidIndex::clear()
{
    m_slots.clear();
    m_used = 0;
    m_others.clear();
}

int VLOidIndex::indexOf(QStringView oid) const
{
    quint64 high = 0;
    quint64 low = 0;
    if (!readUuid(oid, high, low))
        return m_others.value(oid.toString(), -1);
    if (m_slots.empty())
        return -1;
    // An entry sits in an unbroken run from its slot, wrapping at the end, so the first empty slot
    // proves the id absent. Emptying a single slot would cut such a run and hide the ids behind
    // it.
    for (std::size_t place = slotOf(high, low);; place = (place + 1) & (m_slots.size() - 1)) {
        const Slot &slot = m_slots[place];
        if (slot.index < 0)
            return -1;
        if (slot.high == high && slot.low == low)
            return slot.index;
    }
}
