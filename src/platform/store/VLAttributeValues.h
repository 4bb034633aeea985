#pragma once

#include <QVariant>
#include <QtGlobal>
#include <algorithm>
#include <bit>
#include <memory>
#include <utility>
#include <vector>

#include "platform/store/VLAttributeType.h"

// The values an object holds, by the index of their attribute in its entity. Most of an item's
// forty-odd attributes are empty, so only those with a value take room, in index order, found by
// counting the attributes before it that have one. A value carries no index of its own; a large
// library holds millions of them.
//
// A whole number, a decimal, a flag or a date of one of the first 64 attributes is held in eight
// bytes, in a row of its own: most of the values an item has set are such (its copies, rating,
// flags and dates), and a QVariant takes thirty-two. The attribute's type tells how to read it
// back, so it is given with each value set and read. Every other value is held as the QVariant it
// is: texts, data, and a value not of its type's in-memory form.
class VLAttributeValues
{
public:
    VLAttributeValues() = default;
    VLAttributeValues(const VLAttributeValues &other);
    VLAttributeValues &operator=(const VLAttributeValues &other);
    VLAttributeValues(VLAttributeValues &&other) noexcept = default;
    VLAttributeValues &operator=(VLAttributeValues &&other) noexcept = default;
    ~VLAttributeValues() = default;

    bool contains(qsizetype index) const
    {
        if (index >= 0 && index < 64)
            return (m_bits >> index) & 1;
        return index >= 64 && holds(index);
    }
    // The attribute's value, of the attribute's type; an invalid QVariant when it has none. A date
    // held in eight bytes reads in UTC.
    QVariant value(qsizetype index, VLAttributeType type) const
    {
        // Reading a value is the most frequent thing done with an object.
        if (index >= 0 && index < 64) {
            const quint64 bit = quint64(1) << index;
            if (!(m_bits & bit))
                return {};
            if (m_numberBits & bit)
                return numberValue(m_numbers[std::size_t(std::popcount(m_numberBits & (bit - 1)))], type);
            return m_values[std::size_t(std::popcount(m_bits & ~m_numberBits & (bit - 1)))];
        }
        const QVariant *far = findFar(index);
        return far ? *far : QVariant();
    }
    // Whether the attribute's value is `value`: both nothing (an invalid value), or equal values.
    bool isEqual(qsizetype index, VLAttributeType type, const QVariant &value) const;
    // Gives the attribute a value (valid, and of the attribute's type), in place of any it had.
    // Setting the values in index order (as a row is read) only ever appends.
    void set(qsizetype index, VLAttributeType type, QVariant value);
    // Takes the attribute's value away, when it has one.
    void erase(qsizetype index);

    qsizetype size() const { return qsizetype(m_values.size() + m_numbers.size()); }
    bool isEmpty() const { return m_values.empty() && m_numbers.empty(); }
    // Room for this many values in all, of which `numbers` are held in eight bytes.
    void reserve(qsizetype count, qsizetype numbers = 0)
    {
        m_values.reserve(std::size_t(std::max<qsizetype>(count - numbers, 0)));
        m_numbers.reserve(std::size_t(std::max<qsizetype>(numbers, 0)));
    }
    void shrinkToFit()
    {
        m_values.shrink_to_fit();
        m_numbers.shrink_to_fit();
    }
    // Whether a value of the type is held in eight bytes; the rest are held as they are.
    static bool isNumberType(VLAttributeType type)
    {
        return type == VLAttributeType::Integer || type == VLAttributeType::Decimal || type == VLAttributeType::Boolean
            || type == VLAttributeType::Date;
    }

    // Calls visit(index, value) for each value, in index order; typeOf(index) gives the type of
    // each attribute with a value.
    template <class TypeOf, class Visit> void forEach(TypeOf &&typeOf, Visit &&visit) const
    {
        std::size_t place = 0;
        std::size_t number = 0;
        for (quint64 bits = m_bits; bits != 0; bits &= bits - 1) {
            const int index = std::countr_zero(bits);
            if ((m_numberBits >> index) & 1)
                visit(qsizetype(index), numberValue(m_numbers[number++], typeOf(qsizetype(index))));
            else
                visit(qsizetype(index), m_values[place++]);
        }
        const qsizetype words = m_moreBits ? qsizetype(m_moreBits->size()) : 0;
        for (qsizetype word = 0; word < words; ++word) {
            for (quint64 bits = (*m_moreBits)[std::size_t(word)]; bits != 0; bits &= bits - 1)
                visit((word + 1) * 64 + std::countr_zero(bits), m_values[place++]);
        }
    }

private:
    // The eight bytes of a number, a flag or a date (milliseconds since 1970 in UTC), and back.
    static QVariant numberValue(qint64 held, VLAttributeType type);
    // False when the value is not of the type's in-memory form, or the type's values are not
    // held in eight bytes.
    static bool heldNumber(const QVariant &value, VLAttributeType type, qint64 &held);

    quint64 wordAt(qsizetype word) const
    {
        if (word == 0)
            return m_bits;
        return m_moreBits && word - 1 < qsizetype(m_moreBits->size()) ? (*m_moreBits)[std::size_t(word - 1)] : 0;
    }
    const QVariant *findFar(qsizetype index) const;
    quint64 &wordFor(qsizetype index);
    bool holds(qsizetype index) const { return (wordAt(index / 64) >> (index % 64)) & 1; }
    // How many attributes before the index have a value held as a QVariant: the place of the
    // index's value among them.
    std::size_t placeOf(qsizetype index) const;
    // How many attributes before the index (one of the first 64) have a number.
    std::size_t numberPlaceOf(qsizetype index) const
    {
        return std::size_t(std::popcount(m_numberBits & ((quint64(1) << index) - 1)));
    }

    // Bit n: attribute n has a value. The attributes from 64 on, which few entities have, are
    // kept in words of their own.
    quint64 m_bits = 0;
    // Bit n: attribute n's value is in m_numbers.
    quint64 m_numberBits = 0;
    std::unique_ptr<std::vector<quint64>> m_moreBits;
    std::vector<QVariant> m_values;
    std::vector<qint64> m_numbers;
};
