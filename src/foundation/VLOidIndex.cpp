#include "foundation/VLOidIndex.h"

#include "foundation/VLParallelRuns.h"

#include <array>
#include <bit>

namespace {

constexpr qsizetype uuidLength = 36;
// How many texts or slots ahead the loops over many ask for them; both lie all over memory.
constexpr std::size_t ahead = 16;
// Below this many texts a run is not worth a thread.
constexpr std::size_t textsPerRun = 20000;

// Each ASCII character's value as a lower-case hexadecimal digit, 0xFF for any other: a table
// rather than tests, since digits and letters come in no order a processor could guess.
constexpr std::array<uchar, 128> hexValues = [] {
    std::array<uchar, 128> values {};
    for (uchar &value : values)
        value = 0xFF;
    for (int digit = 0; digit < 10; ++digit)
        values[std::size_t('0' + digit)] = uchar(digit);
    for (int letter = 0; letter < 6; ++letter)
        values[std::size_t('a' + letter)] = uchar(10 + letter);
    return values;
}();

} // namespace

bool VLOidIndex::readUuid(QStringView text, quint64 &high, quint64 &low)
{
    // xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx
    if (text.size() != uuidLength || text[8] != u'-' || text[13] != u'-' || text[18] != u'-' || text[23] != u'-')
        return false;
    const char16_t *units = text.utf16();
    const auto digits = [units](qsizetype from, qsizetype to, quint64 &into, uint &invalid) {
        for (qsizetype position = from; position < to; ++position) {
            const char16_t unit = units[position];
            const uint value = unit < 128 ? hexValues[unit] : 0xFF;
            invalid |= value;
            into = (into << 4) | (value & 0xF);
        }
    };
    quint64 first = 0;
    quint64 second = 0;
    uint invalid = 0;
    digits(0, 8, first, invalid);
    digits(9, 13, first, invalid);
    digits(14, 18, first, invalid);
    digits(19, 23, second, invalid);
    digits(24, 36, second, invalid);
    // Only a value of 0xFF has bits above the lowest four.
    if (invalid > 0xF)
        return false;
    high = first;
    low = second;
    return true;
}

std::size_t VLOidIndex::slotOf(quint64 high, quint64 low) const
{
    // Made-up UUIDs need not be random: the bits are mixed before they choose a slot.
    const quint64 mixed = (high ^ (low * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
    return std::size_t(mixed >> 32) & (m_slots.size() - 1);
}

void VLOidIndex::reserve(qsizetype count)
{
    const std::size_t wanted = std::bit_ceil(std::size_t(std::max<qsizetype>(count, 4)) * 2);
    if (wanted <= m_slots.size())
        return;
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(wanted, Slot());
    m_used = 0;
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
    reserve(qsizetype(m_slots.size()));
}

VLOidIndex::Bits VLOidIndex::bitsOf(QStringView text)
{
    Bits bits;
    bits.isUuid = readUuid(text, bits.high, bits.low);
    return bits;
}

void VLOidIndex::insert(QStringView oid, int index)
{
    insertBits(bitsOf(oid), oid, index);
}

template <class Texts, class TextOf> std::vector<VLOidIndex::Bits> VLOidIndex::bitsOf(const Texts &texts, TextOf textOf)
{
    // The texts are only read, each thread a run of them.
    std::vector<Bits> result(std::size_t(texts.size()));
    VLParallelRuns::run(result.size(), VLParallelRuns::runsFor(result.size(), textsPerRun),
        [&](std::size_t, std::size_t begin, std::size_t end) {
            for (std::size_t index = begin; index < end; ++index) {
                if (index + ahead < end)
                    __builtin_prefetch(textOf(texts[index + ahead]).utf16());
                Bits &bits = result[index];
                bits.isUuid = readUuid(textOf(texts[index]), bits.high, bits.low);
            }
        });
    return result;
}

void VLOidIndex::insertNumbered(const std::vector<QStringView> &oids)
{
    reserve(qsizetype(m_used + oids.size()));
    const std::vector<Bits> bits = bitsOf(oids, [](QStringView oid) { return oid; });
    for (std::size_t index = 0; index < bits.size(); ++index) {
        if (index + ahead < bits.size() && bits[index + ahead].isUuid)
            __builtin_prefetch(&m_slots[slotOf(bits[index + ahead].high, bits[index + ahead].low)], 1);
        insertBits(bits[index], oids[index], int(index));
    }
}

void VLOidIndex::insertBits(const Bits &bits, QStringView oid, int index)
{
    if (!bits.isUuid) {
        m_others.insert(oid.toString(), index);
        return;
    }
    const auto [high, low, isUuid] = bits;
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
    const Bits bits = bitsOf(oid);
    return bits.isUuid ? indexOfUuid(bits) : m_others.value(oid.toString(), -1);
}

int VLOidIndex::indexOf(const QString &oid) const
{
    const Bits bits = bitsOf(oid);
    return bits.isUuid ? indexOfUuid(bits) : m_others.value(oid, -1);
}

std::vector<int> VLOidIndex::indexesOf(const QStringList &oids) const
{
    const std::vector<Bits> bits = bitsOf(oids, [](const QString &oid) { return QStringView(oid); });
    std::vector<int> indexes(bits.size());
    for (std::size_t index = 0; index < bits.size(); ++index) {
        if (index + ahead < bits.size() && bits[index + ahead].isUuid && !m_slots.empty())
            __builtin_prefetch(&m_slots[slotOf(bits[index + ahead].high, bits[index + ahead].low)]);
        indexes[index] = bits[index].isUuid ? indexOfUuid(bits[index]) : m_others.value(oids.at(qsizetype(index)), -1);
    }
    return indexes;
}

int VLOidIndex::indexOfUuid(const Bits &bits) const
{
    if (m_slots.empty())
        return -1;
    for (std::size_t place = slotOf(bits.high, bits.low);; place = (place + 1) & (m_slots.size() - 1)) {
        const Slot &slot = m_slots[place];
        if (slot.index < 0)
            return -1;
        if (slot.high == bits.high && slot.low == bits.low)
            return slot.index;
    }
}
