/*
 * Keeps an object's sparse attribute values in packed rows. Bit masks tell which attributes have a
 * value and in which of three forms (a flag bit, an eight-byte number or a QVariant), and counting
 * the mask bits below an index gives its place in its row. Setting and erasing must therefore
 * change masks and rows together, or later places come out wrong. The rows live in one heap block
 * that is rebuilt whenever its room changes, so pointers into it do not outlast such a call.
 */
#include "platform/store/VLAttributeValues.h"

#include "platform/store/VLLocalTime.h"

#include <QDateTime>
#include <algorithm>
#include <memory>
#include <new>

VLAttributeValues::Block::Block(const Block &other)
{
    // Without values the further words hold no set bit, and wordAt() reads a missing word as zero,
    // so nothing is lost by leaving them out.
    if (other.size() == 0)
        return;
    // This block is still empty, so resize() writes counts of zero into the new head; the real
    // counts follow once the rows are filled. The copy gets no spare room.
    resize(other.moreWordCount(), other.numberCount(), other.valueCount());
    std::copy_n(other.moreWords(), other.moreWordCount(), moreWords());
    std::copy_n(other.numbers(), other.numberCount(), numbers());
    std::uninitialized_copy_n(other.values(), other.valueCount(), values());
    m_head->numberCount = other.m_head->numberCount;
    m_head->valueCount = other.m_head->valueCount;
}

VLAttributeValues::Block::~Block()
{
    if (!m_head)
        return;
    // Only the counted values were constructed; the room behind them is raw memory.
    std::destroy_n(values(), valueCount());
    ::operator delete(m_head);
}

void VLAttributeValues::Block::resize(qsizetype moreWords, qsizetype numberRoom, qsizetype valueRoom)
{
    const qsizetype words = moreWordCount();
    const qsizetype numbers = numberCount();
    const qsizetype values = valueCount();
    // Room may not fall below what is held, and the limits are those of the head's 8-bit and
    // 16-bit fields.
    Q_ASSERT(moreWords >= words && numberRoom >= numbers && valueRoom >= values && moreWords <= 0xffff
        && numberRoom <= 0xff && valueRoom <= 0xffff);
    Head *head = nullptr;
    if (moreWords + numberRoom + valueRoom > 0) {
        head = static_cast<Head *>(::operator new(sizeof(Head) + std::size_t(moreWords) * sizeof(quint64)
            + std::size_t(numberRoom) * sizeof(qint64) + std::size_t(valueRoom) * sizeof(QVariant)));
        *head = {quint8(numbers), quint8(numberRoom), quint16(values), quint16(valueRoom), quint16(moreWords)};
        // A set bit would claim a value, so words beyond the copied ones must start as zero.
        std::fill_n(reinterpret_cast<quint64 *>(head + 1), moreWords, 0);
    }
    Block moved;
    moved.m_head = head;
    if (m_head && head) {
        std::copy_n(this->moreWords(), words, moved.moreWords());
        std::copy_n(this->numbers(), numbers, moved.numbers());
        std::uninitialized_move_n(this->values(), values, moved.values());
    }
    // After the swap `moved` owns the old block, and its destructor destroys the moved-from values
    // and frees the memory.
    std::swap(m_head, moved.m_head);
}

// Never shrinks: the row that needs no more keeps the room it has.
void VLAttributeValues::Block::reserve(qsizetype values, qsizetype numbers)
{
    const qsizetype numberRoom = m_head ? m_head->numberRoom : 0;
    const qsizetype valueRoom = m_head ? m_head->valueRoom : 0;
    if (numbers > numberRoom || values > valueRoom)
        resize(moreWordCount(), std::max(numbers, numberRoom), std::max(values, valueRoom));
}

void VLAttributeValues::Block::reserveMoreWords(qsizetype words)
{
    if (words > moreWordCount())
        resize(words, m_head ? m_head->numberRoom : 0, m_head ? m_head->valueRoom : 0);
}

void VLAttributeValues::Block::shrinkToFit()
{
    // Words of bits are kept even when zero; a block with no words, numbers or values is given up
    // altogether.
    if (m_head && (m_head->numberRoom != m_head->numberCount || m_head->valueRoom != m_head->valueCount))
        resize(moreWordCount(), numberCount(), valueCount());
}

void VLAttributeValues::Block::insertNumber(qsizetype place, qint64 number)
{
    // Grown by half again: values are set one by one only outside reading a row.
    if (numberCount() == (m_head ? m_head->numberRoom : 0))
        reserve(valueCount(), numberCount() + std::max<qsizetype>(1, numberCount() / 2));
    // Fetched after the growth above, which may have moved the block. A full row of 4 numbers has
    // just got room for 6, one of 6 room for 9.
    qint64 *first = numbers();
    // Copied from the back because the ranges overlap: inserting at place 1 of {5, 7, 9} moves 9,
    // then 7.
    std::copy_backward(first + place, first + numberCount(), first + numberCount() + 1);
    first[place] = number;
    ++m_head->numberCount;
}

void VLAttributeValues::Block::eraseNumber(qsizetype place)
{
    qint64 *first = numbers();
    std::copy(first + place + 1, first + numberCount(), first + place);
    --m_head->numberCount;
}

void VLAttributeValues::Block::insertValue(qsizetype place, QVariant &&value)
{
    if (valueCount() == (m_head ? m_head->valueRoom : 0))
        reserve(valueCount() + std::max<qsizetype>(1, valueCount() / 2), numberCount());
    QVariant *first = values();
    const qsizetype count = valueCount();
    if (place == count) {
        new (first + count) QVariant(std::move(value));
    } else {
        // The slot behind the last value is raw, so it is constructed, while the others are
        // assigned. For place 1 of 3, value 2 goes to the new slot 3, value 1 to slot 2, and the
        // new value to slot 1.
        new (first + count) QVariant(std::move(first[count - 1]));
        std::move_backward(first + place, first + count - 1, first + count);
        first[place] = std::move(value);
    }
    ++m_head->valueCount;
}

void VLAttributeValues::Block::eraseValue(qsizetype place)
{
    QVariant *first = values();
    std::move(first + place + 1, first + valueCount(), first + place);
    // After the shift the last slot holds a moved-from QVariant, which must be destroyed before
    // the count stops covering it.
    std::destroy_at(first + valueCount() - 1);
    --m_head->valueCount;
}

VLAttributeValues::VLAttributeValues(const VLAttributeValues &other)
    : m_bits(other.m_bits)
    , m_numberBits(other.m_numberBits)
    , m_flagBits(other.m_flagBits)
    , m_block(other.m_block)
{
}

VLAttributeValues &VLAttributeValues::operator=(const VLAttributeValues &other)
{
    // The copy is complete before anything here changes; the move then swaps blocks, and the
    // temporary frees the old one.
    if (this != &other)
        *this = VLAttributeValues(other);
    return *this;
}

QVariant VLAttributeValues::numberValue(qint64 held, VLAttributeType type)
{
    // The held bits do not say what they are, so the type must be the one the value was set with.
    switch (type) {
    case VLAttributeType::Integer:
        return qlonglong(held);
    case VLAttributeType::Decimal:
        return std::bit_cast<double>(held);
    case VLAttributeType::Date:
        return QDateTime::fromMSecsSinceEpoch(held, Qt::UTC);
    case VLAttributeType::Boolean:
    case VLAttributeType::Text:
    case VLAttributeType::Data:
        break;
    }
    return {};
}

bool VLAttributeValues::heldNumber(const QVariant &value, VLAttributeType type, qint64 &held)
{
    // Read in place: every value set and compared passes here.
    const void *data = value.constData();
    switch (type) {
    case VLAttributeType::Integer:
        // Only the exact type passes: an int given for an Integer attribute is refused, and set()
        // holds it as a QVariant instead.
        if (value.typeId() != QMetaType::LongLong)
            return false;
        held = *static_cast<const qlonglong *>(data);
        return true;
    case VLAttributeType::Decimal:
        if (value.typeId() != QMetaType::Double)
            return false;
        held = std::bit_cast<qint64>(*static_cast<const double *>(data));
        return true;
    case VLAttributeType::Date: {
        if (value.typeId() != QMetaType::QDateTime)
            return false;
        // A date is the same moment in any time zone; it reads back in UTC. A date in local time
        // (one read from a file) is converted through the kept answers: Qt asks the system's
        // time-zone settings again for each one, and the dates of a library repeat.
        const auto &date = *static_cast<const QDateTime *>(data);
        // An invalid date has no moment to hold, so it too stays a QVariant.
        if (!date.isValid())
            return false;
        held = VLLocalTime::toMSecsSinceEpoch(date);
        return true;
    }
    case VLAttributeType::Boolean:
    case VLAttributeType::Text:
    case VLAttributeType::Data:
        break;
    }
    return false;
}

bool VLAttributeValues::isEqual(qsizetype index, VLAttributeType type, const QVariant &value) const
{
    if (!contains(index))
        return !value.isValid();
    if (!value.isValid())
        return false;
    // Flags are tested before numbers, because a true flag has its bit set in m_numberBits as
    // well.
    if (index < 64 && ((m_flagBits >> index) & 1))
        return value.typeId() == QMetaType::Bool
            && *static_cast<const bool *>(value.constData()) == bool((m_numberBits >> index) & 1);
    if (index < 64 && ((m_numberBits >> index) & 1)) {
        qint64 number = 0;
        // What is refused here would not have been held as a number, so it cannot equal one.
        if (!heldNumber(value, type, number))
            return false;
        const qint64 held = m_block.numbers()[numberPlaceOf(index)];
        // Decimals compare as numbers, as their QVariants do: 0.0 is -0.0.
        if (type == VLAttributeType::Decimal)
            return std::bit_cast<double>(number) == std::bit_cast<double>(held);
        return number == held;
    }
    return m_block.values()[placeOf(index)] == value;
}

const QVariant *VLAttributeValues::findFar(qsizetype index) const
{
    // Also turns away negative indexes, which value() passes on. The pointer is good only until
    // the block changes.
    if (index < 64 || !holds(index))
        return nullptr;
    return &m_block.values()[placeOf(index)];
}

void VLAttributeValues::set(qsizetype index, VLAttributeType type, QVariant value)
{
    if (index < 0)
        return;
    const quint64 bit = quint64(1) << (index % 64);
    const bool had = contains(index);
    const bool asFlag = index < 64 && type == VLAttributeType::Boolean && value.typeId() == QMetaType::Bool;
    const bool hadFlag = index < 64 && (m_flagBits & bit);
    qint64 number = 0;
    const bool asNumber = index < 64 && !asFlag && heldNumber(value, type, number);
    // A true flag also sets the number bit, hence the test of hadFlag.
    const bool hadNumber = index < 64 && !hadFlag && (m_numberBits & bit);
    // A value that changes how it is held leaves its old place first.
    const bool moves = had && (hadFlag != asFlag || hadNumber != asNumber);
    // An Integer attribute holding 5 that is given a text leaves the numbers here; its text is
    // then inserted among the values as if new.
    if (moves)
        erase(index);
    const bool inPlace = had && !moves;
    if (asFlag) {
        m_bits |= bit;
        m_flagBits |= bit;
        // Both cases are written, since the attribute may have held the opposite flag before.
        if (*static_cast<const bool *>(value.constData()))
            m_numberBits |= bit;
        else
            m_numberBits &= ~bit;
        return;
    }
    if (asNumber) {
        const auto place = qsizetype(numberPlaceOf(index));
        if (inPlace) {
            m_block.numbers()[place] = number;
        } else {
            // Inserted before the bits are set: if the allocation throws, masks and row still
            // agree.
            m_block.insertNumber(place, number);
            m_bits |= bit;
            m_numberBits |= bit;
        }
        return;
    }
    const auto place = qsizetype(placeOf(index));
    if (inPlace) {
        m_block.values()[place] = std::move(value);
    } else {
        m_block.insertValue(place, std::move(value));
        // For the first 64 attributes only m_bits is set; the clear number and flag bits are what
        // mark the value as a QVariant.
        wordFor(index) |= bit;
    }
}

void VLAttributeValues::erase(qsizetype index)
{
    if (index < 0 || !contains(index))
        return;
    const quint64 bit = quint64(1) << (index % 64);
    if (index < 64 && (m_flagBits & bit)) {
        m_flagBits &= ~bit;
        m_numberBits &= ~bit;
    } else if (index < 64 && (m_numberBits & bit)) {
        // The place counts only lower bits, so the attribute's own bit may be cleared afterwards.
        // The freed room stays until shrinkToFit().
        m_block.eraseNumber(qsizetype(numberPlaceOf(index)));
        m_numberBits &= ~bit;
    } else {
        m_block.eraseValue(qsizetype(placeOf(index)));
    }
    wordFor(index) &= ~bit;
}

quint64 &VLAttributeValues::wordFor(qsizetype index)
{
    const qsizetype word = index / 64;
    if (word == 0)
        return m_bits;
    // This may move the block, so the word is looked up afterwards. Attributes 64 to 127 are word
    // 1, kept at moreWords()[0].
    m_block.reserveMoreWords(word);
    return m_block.moreWords()[word - 1];
}

std::size_t VLAttributeValues::placeOf(qsizetype index) const
{
    const qsizetype word = index / 64;
    // The bits below the index within its word. With QVariants at 3, 66 and 70 and a number at 5,
    // index 70 gives a mask of 63, which finds 66; adding the one QVariant of the first word makes
    // place 2.
    const quint64 below = (quint64(1) << (index % 64)) - 1;
    // The first word's numbers and flags are held apart.
    std::size_t place = std::size_t(std::popcount((word == 0 ? valueBits() : wordAt(word)) & below));
    if (word > 0)
        place += std::size_t(std::popcount(valueBits()));
    for (qsizetype before = 1; before < word; ++before)
        place += std::size_t(std::popcount(wordAt(before)));
    return place;
}
