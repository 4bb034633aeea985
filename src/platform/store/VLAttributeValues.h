#pragma once

#include <QVariant>
#include <QtGlobal>
#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>

#include "platform/store/VLAttributeType.h"

// The values an object holds, by the index of their attribute in its entity. Most of an item's
// forty-odd attributes are empty, so only those with a value take room, in index order, found by
// counting the attributes before it that have one. A value carries no index of its own; a large
// library holds millions of them.
//
// A whole number, a decimal or a date of one of the first 64 attributes is held in eight bytes, in
// a row of its own, and a flag in a bit: most of the values an item has set are such (its copies,
// rating, flags and dates), and a QVariant takes thirty-two. The attribute's type tells how to read
// it back, so it is given with each value set and read. Every other value is held as the QVariant
// it is: texts, data, and a value not of its type's in-memory form. The numbers and the other
// values share one block of the heap, and the values hold none until they have one.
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
            if (m_flagBits & bit)
                return bool(m_numberBits & bit);
            if (m_numberBits & bit)
                return numberValue(m_block.numbers()[std::popcount(numberBits() & (bit - 1))], type);
            return m_block.values()[std::popcount(valueBits() & (bit - 1))];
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

    qsizetype size() const { return m_block.valueCount() + m_block.numberCount() + std::popcount(m_flagBits); }
    bool isEmpty() const { return size() == 0; }
    // Room for this many values in all, of which `numbers` are held in eight bytes; flags take none.
    void reserve(qsizetype count, qsizetype numbers = 0)
    {
        m_block.reserve(std::max<qsizetype>(count - numbers, 0), std::max<qsizetype>(numbers, 0));
    }
    void shrinkToFit() { m_block.shrinkToFit(); }
    // Whether a value of the type, for one of the first 64 attributes, is held in eight bytes, or in
    // a bit; the rest are held as they are.
    static bool isNumberType(VLAttributeType type)
    {
        return type == VLAttributeType::Integer || type == VLAttributeType::Decimal || type == VLAttributeType::Date;
    }
    static bool isFlagType(VLAttributeType type) { return type == VLAttributeType::Boolean; }

    // Calls visit(index, value) for each value, in index order; typeOf(index) gives the type of
    // each attribute with a value.
    template <class TypeOf, class Visit> void forEach(TypeOf &&typeOf, Visit &&visit) const
    {
        forEachHeld([&](qsizetype index, qint64 held,
                        bool isFlag) { visit(index, isFlag ? QVariant(held != 0) : numberValue(held, typeOf(index))); },
            visit);
    }

    // The same without making a QVariant of a number or a flag: visitNumber(index, held, isFlag)
    // for each of them, given as it is held (a flag as 0 or 1, a number as heldNumber() gives it),
    // and visit(index, value) for each other value.
    template <class VisitNumber, class Visit> void forEachHeld(VisitNumber &&visitNumber, Visit &&visit) const
    {
        qsizetype place = 0;
        qsizetype number = 0;
        for (quint64 bits = m_bits; bits != 0; bits &= bits - 1) {
            const int index = std::countr_zero(bits);
            if ((m_flagBits >> index) & 1)
                visitNumber(qsizetype(index), qint64((m_numberBits >> index) & 1), true);
            else if ((m_numberBits >> index) & 1)
                visitNumber(qsizetype(index), m_block.numbers()[number++], false);
            else
                visit(qsizetype(index), m_block.values()[place++]);
        }
        const qsizetype words = m_block.moreWordCount();
        for (qsizetype word = 0; word < words; ++word) {
            for (quint64 bits = m_block.moreWords()[word]; bits != 0; bits &= bits - 1)
                visit((word + 1) * 64 + std::countr_zero(bits), m_block.values()[place++]);
        }
    }

private:
    // The words of bits of the attributes from 64 on, when there are any, then the numbers, then
    // the other values, each in index order, in one block with room for more numbers and values;
    // nothing until there is a value. Its head holds the counts, as its destructor needs them.
    class Block
    {
    public:
        Block() = default;
        Block(const Block &other);
        Block(Block &&other) noexcept
            : m_head(std::exchange(other.m_head, nullptr))
        {
        }
        Block &operator=(Block &&other) noexcept
        {
            std::swap(m_head, other.m_head);
            return *this;
        }
        Block &operator=(const Block &) = delete;
        ~Block();

        qsizetype size() const { return numberCount() + valueCount(); }
        qsizetype numberCount() const { return m_head ? m_head->numberCount : 0; }
        qsizetype valueCount() const { return m_head ? m_head->valueCount : 0; }
        qsizetype moreWordCount() const { return m_head ? m_head->moreWords : 0; }
        const quint64 *moreWords() const { return reinterpret_cast<const quint64 *>(m_head + 1); }
        quint64 *moreWords() { return reinterpret_cast<quint64 *>(m_head + 1); }
        const qint64 *numbers() const { return reinterpret_cast<const qint64 *>(moreWords() + m_head->moreWords); }
        qint64 *numbers() { return reinterpret_cast<qint64 *>(moreWords() + m_head->moreWords); }
        const QVariant *values() const { return reinterpret_cast<const QVariant *>(numbers() + m_head->numberRoom); }
        QVariant *values() { return reinterpret_cast<QVariant *>(numbers() + m_head->numberRoom); }

        void insertNumber(qsizetype place, qint64 number);
        void eraseNumber(qsizetype place);
        void insertValue(qsizetype place, QVariant &&value);
        void eraseValue(qsizetype place);
        void reserve(qsizetype values, qsizetype numbers);
        void shrinkToFit();
        // Room for at least this many words of bits, the new ones empty.
        void reserveMoreWords(qsizetype words);

    private:
        struct Head
        {
            // Only the first 64 attributes have numbers.
            quint8 numberCount;
            quint8 numberRoom;
            quint16 valueCount;
            quint16 valueRoom;
            quint16 moreWords;
        };
        static_assert(sizeof(Head) % alignof(QVariant) == 0 && alignof(QVariant) <= alignof(std::max_align_t));
        // Moves the values into a block with the room given, or into none when that is none.
        void resize(qsizetype moreWords, qsizetype numberRoom, qsizetype valueRoom);

        Head *m_head = nullptr;
    };

    // The eight bytes of a number, a flag or a date (milliseconds since 1970 in UTC), and back.
    static QVariant numberValue(qint64 held, VLAttributeType type);
    // False when the value is not of the type's in-memory form, or the type's values are not
    // held in eight bytes.
    static bool heldNumber(const QVariant &value, VLAttributeType type, qint64 &held);

    quint64 wordAt(qsizetype word) const
    {
        if (word == 0)
            return m_bits;
        return word - 1 < m_block.moreWordCount() ? m_block.moreWords()[word - 1] : 0;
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
        return std::size_t(std::popcount(numberBits() & ((quint64(1) << index) - 1)));
    }
    // Of the first 64 attributes, those with a number, and those with a value held as a QVariant.
    quint64 numberBits() const { return m_numberBits & ~m_flagBits; }
    quint64 valueBits() const { return m_bits & ~(m_numberBits | m_flagBits); }

    // Bit n: attribute n has a value. The attributes from 64 on, which few entities have, are
    // kept in words in the block.
    quint64 m_bits = 0;
    // Bit n: attribute n's value is held among the numbers; for a flag, its value.
    quint64 m_numberBits = 0;
    // Bit n: attribute n's value is a flag.
    quint64 m_flagBits = 0;
    Block m_block;
};
