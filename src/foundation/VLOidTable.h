#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "foundation/VLOidBits.h"

// Finds a value by its oid.
//
// Oids are lower-case UUID texts, and such a text is its 128 bits: those are kept with their values
// in one flat table, so that finding an oid reads its text once and one slot of the table, rather
// than hashing the text, comparing it with a kept text elsewhere in memory and then reading the
// value from a third place. Any other text is kept by its text. Value() stands for no value: it is
// what a missing oid answers, and is never put in.
template <class Value> class VLOidTable
{
public:
    // Makes room for this many oids.
    void reserve(qsizetype count)
    {
        const std::size_t wanted = std::bit_ceil(slotsFor(std::size_t(std::max<qsizetype>(count, 4))));
        if (wanted <= m_slots.size())
            return;
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(wanted, Slot());
        m_used = 0;
        for (const Slot &slot : old) {
            if (slot.value == Value())
                continue;
            std::size_t place = slotOf(slot.bits());
            while (m_slots[place].value != Value())
                place = next(place);
            m_slots[place] = slot;
            ++m_used;
        }
    }

    // Gives the oid a value other than Value(); an oid put in again takes the new value.
    void insert(QStringView oid, Value value) { insertBits(VLOidBits::of(oid), oid, value); }

    // Puts in each oid with valueOf(its place in `oids`), as insert() one after another would.
    template <class ValueOf> void insertEach(const std::vector<QStringView> &oids, ValueOf valueOf)
    {
        reserve(qsizetype(m_used + oids.size()));
        const std::vector<VLOidBits> bits = VLOidBits::ofEach(oids);
        for (std::size_t index = 0; index < bits.size(); ++index) {
            if (index + ahead < bits.size() && bits[index + ahead].isUuid)
                __builtin_prefetch(&m_slots[slotOf(bits[index + ahead])], 1);
            insertBits(bits[index], oids[index], valueOf(index));
        }
    }

    // Takes the oid out; nothing happens for an oid that is not in.
    void remove(QStringView oid)
    {
        const VLOidBits bits = VLOidBits::of(oid);
        if (!bits.isUuid) {
            m_others.remove(oid.toString());
            return;
        }
        if (m_slots.empty())
            return;
        std::size_t hole = slotOf(bits);
        for (; !m_slots[hole].holds(bits); hole = next(hole)) {
            if (m_slots[hole].value == Value())
                return;
        }
        if (m_slots[hole].value == Value())
            return;
        // The slots after the hole up to the next empty one move back into it wherever their own
        // slot does not lie between the hole and them, so that every search still meets its oid
        // before an empty slot.
        for (std::size_t place = next(hole); m_slots[place].value != Value(); place = next(place)) {
            const std::size_t home = slotOf(m_slots[place].bits());
            if (((place - home) & (m_slots.size() - 1)) >= ((place - hole) & (m_slots.size() - 1))) {
                m_slots[hole] = m_slots[place];
                hole = place;
            }
        }
        m_slots[hole] = Slot();
        --m_used;
    }

    void clear()
    {
        m_slots.clear();
        m_used = 0;
        m_others.clear();
    }

    // The oid's value, or Value().
    Value value(QStringView oid) const
    {
        const VLOidBits bits = VLOidBits::of(oid);
        return bits.isUuid ? valueOfUuid(bits) : m_others.value(oid.toString());
    }

    // The same, finding a text that is no lower-case UUID without a copy of it.
    Value value(const QString &oid) const
    {
        const VLOidBits bits = VLOidBits::of(oid);
        return bits.isUuid ? valueOfUuid(bits) : m_others.value(oid);
    }

    // The value of each oid, as value() of one after another would answer.
    std::vector<Value> values(const QStringList &oids) const
    {
        const std::vector<VLOidBits> bits = VLOidBits::ofEach(oids);
        std::vector<Value> found(bits.size());
        for (std::size_t index = 0; index < bits.size(); ++index) {
            if (index + ahead < bits.size() && bits[index + ahead].isUuid && !m_slots.empty())
                __builtin_prefetch(&m_slots[slotOf(bits[index + ahead])]);
            found[index] = bits[index].isUuid ? valueOfUuid(bits[index]) : m_others.value(oids.at(qsizetype(index)));
        }
        return found;
    }

    // Calls take(index, value) for each oid of `oids` in order, with value() of it. The slots of a
    // few oids at a time are fetched together, so that waiting for them overlaps.
    template <class Take> void lookUpEach(const QStringList &oids, Take take) const
    {
        constexpr qsizetype group = 8;
        VLOidBits bits[group];
        for (qsizetype first = 0; first < oids.size(); first += group) {
            const qsizetype count = std::min(group, oids.size() - first);
            for (qsizetype index = 0; index < count; ++index) {
                bits[index] = VLOidBits::of(oids.at(first + index));
                if (bits[index].isUuid && !m_slots.empty())
                    __builtin_prefetch(&m_slots[slotOf(bits[index])]);
            }
            for (qsizetype index = 0; index < count; ++index) {
                take(first + index,
                    bits[index].isUuid ? valueOfUuid(bits[index]) : m_others.value(oids.at(first + index)));
            }
        }
    }

    // The same for oids given by their bits, each a UUID's.
    template <class Take> void lookUpEachUuid(const VLOidBits *bits, qsizetype count, Take take) const
    {
        if (!m_slots.empty()) {
            for (qsizetype index = 0; index < count; ++index)
                __builtin_prefetch(&m_slots[slotOf(bits[index])]);
        }
        for (qsizetype index = 0; index < count; ++index)
            take(index, valueOfUuid(bits[index]));
    }

private:
    // The bits are kept as bytes, aligned only as the value is: a slot with a number takes 20
    // bytes rather than 24, and a large library keeps several tables of them.
    struct Slot
    {
        Slot() = default;
        Slot(const VLOidBits &bits, Value held)
            : value(held)
        {
            std::memcpy(halves, &bits.high, sizeof bits.high);
            std::memcpy(halves + sizeof bits.high, &bits.low, sizeof bits.low);
        }

        VLOidBits bits() const
        {
            VLOidBits bits;
            std::memcpy(&bits.high, halves, sizeof bits.high);
            std::memcpy(&bits.low, halves + sizeof bits.high, sizeof bits.low);
            bits.isUuid = true;
            return bits;
        }
        bool holds(const VLOidBits &bits) const
        {
            const VLOidBits kept = this->bits();
            return kept.high == bits.high && kept.low == bits.low;
        }

        unsigned char halves[2 * sizeof(quint64)] = {};
        Value value = Value();
    };

    // How many slots ahead the loops over many ask for them: they lie all over memory.
    static constexpr std::size_t ahead = 16;

    // The slots that hold this many oids at most four fifths full. A search for an oid that is in
    // reads two or three slots on average then, which lie side by side; an emptier table would read
    // about as few lines of memory and, as a large library holds several, take tens of megabytes.
    static std::size_t slotsFor(std::size_t count) { return count + (count + 3) / 4; }

    std::size_t slotOf(const VLOidBits &bits) const { return std::size_t(bits.mixed() >> 32) & (m_slots.size() - 1); }
    std::size_t next(std::size_t place) const { return (place + 1) & (m_slots.size() - 1); }

    void insertBits(const VLOidBits &bits, QStringView oid, Value value)
    {
        if (!bits.isUuid) {
            m_others.insert(oid.toString(), value);
            return;
        }
        if (slotsFor(m_used + 1) > m_slots.size())
            reserve(qsizetype(m_slots.size()));
        std::size_t place = slotOf(bits);
        for (; m_slots[place].value != Value(); place = next(place)) {
            if (m_slots[place].holds(bits)) {
                m_slots[place].value = value;
                return;
            }
        }
        m_slots[place] = Slot(bits, value);
        ++m_used;
    }

    Value valueOfUuid(const VLOidBits &bits) const
    {
        if (m_slots.empty())
            return Value();
        for (std::size_t place = slotOf(bits);; place = next(place)) {
            const Slot &slot = m_slots[place];
            if (slot.value == Value() || slot.holds(bits))
                return slot.value;
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
    QHash<QString, Value> m_others;
};
