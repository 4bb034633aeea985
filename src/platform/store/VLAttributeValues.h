#pragma once

#include <QVariant>
#include <QtGlobal>
#include <algorithm>
#include <bit>
#include <memory>
#include <utility>
#include <vector>

// The values an object holds, by the index of their attribute in its entity. Most of an item's
// forty-odd attributes are empty, so only those with a value take room: one QVariant each, in
// index order, found by counting the attributes before it that have one. A value carries no index
// of its own; a large library holds millions of them.
class VLAttributeValues
{
public:
    VLAttributeValues() = default;
    VLAttributeValues(const VLAttributeValues &other);
    VLAttributeValues &operator=(const VLAttributeValues &other);
    VLAttributeValues(VLAttributeValues &&other) noexcept = default;
    VLAttributeValues &operator=(VLAttributeValues &&other) noexcept = default;
    ~VLAttributeValues() = default;

    // The attribute's value; nothing when it has none.
    const QVariant *find(qsizetype index) const
    {
        // Reading a value is the most frequent thing done with an object.
        if (index >= 0 && index < 64) {
            const quint64 bit = quint64(1) << index;
            return (m_bits & bit) ? &m_values[std::size_t(std::popcount(m_bits & (bit - 1)))] : nullptr;
        }
        return findFar(index);
    }
    QVariant *find(qsizetype index) { return const_cast<QVariant *>(std::as_const(*this).find(index)); }
    // Gives the attribute the value, in place of any it had. Setting the values in index order
    // (as a row is read) only ever appends.
    void set(qsizetype index, QVariant value);
    // Takes the attribute's value away, when it has one.
    void erase(qsizetype index);

    qsizetype size() const { return qsizetype(m_values.size()); }
    bool isEmpty() const { return m_values.empty(); }
    void reserve(qsizetype count) { m_values.reserve(std::size_t(std::max<qsizetype>(count, 0))); }
    void shrinkToFit() { m_values.shrink_to_fit(); }

    // Calls visit(index, value) for each value, in index order.
    template <class Visit> void forEach(Visit &&visit) const
    {
        std::size_t place = 0;
        const qsizetype words = 1 + (m_moreBits ? qsizetype(m_moreBits->size()) : 0);
        for (qsizetype word = 0; word < words; ++word) {
            for (quint64 bits = wordAt(word); bits != 0; bits &= bits - 1)
                visit(word * 64 + std::countr_zero(bits), m_values[place++]);
        }
    }

private:
    quint64 wordAt(qsizetype word) const
    {
        if (word == 0)
            return m_bits;
        return m_moreBits && word - 1 < qsizetype(m_moreBits->size()) ? (*m_moreBits)[std::size_t(word - 1)] : 0;
    }
    const QVariant *findFar(qsizetype index) const;
    quint64 &wordFor(qsizetype index);
    bool holds(qsizetype index) const { return (wordAt(index / 64) >> (index % 64)) & 1; }
    // How many attributes before the index have a value: the place of the index's value.
    std::size_t placeOf(qsizetype index) const;

    // Bit n: attribute n has a value. The attributes from 64 on, which few entities have, are
    // kept in words of their own.
    quint64 m_bits = 0;
    std::unique_ptr<std::vector<quint64>> m_moreBits;
    std::vector<QVariant> m_values;
};
