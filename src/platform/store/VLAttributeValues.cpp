#include "platform/store/VLAttributeValues.h"

#include <QDateTime>

VLAttributeValues::VLAttributeValues(const VLAttributeValues &other)
    : m_bits(other.m_bits)
    , m_numberBits(other.m_numberBits)
    , m_moreBits(other.m_moreBits ? std::make_unique<std::vector<quint64>>(*other.m_moreBits) : nullptr)
    , m_values(other.m_values)
    , m_numbers(other.m_numbers)
{
}

VLAttributeValues &VLAttributeValues::operator=(const VLAttributeValues &other)
{
    if (this != &other)
        *this = VLAttributeValues(other);
    return *this;
}

QVariant VLAttributeValues::numberValue(qint64 held, VLAttributeType type)
{
    switch (type) {
    case VLAttributeType::Integer:
        return qlonglong(held);
    case VLAttributeType::Decimal:
        return std::bit_cast<double>(held);
    case VLAttributeType::Boolean:
        return held != 0;
    case VLAttributeType::Date:
        return QDateTime::fromMSecsSinceEpoch(held, Qt::UTC);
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
        if (value.typeId() != QMetaType::LongLong)
            return false;
        held = *static_cast<const qlonglong *>(data);
        return true;
    case VLAttributeType::Decimal:
        if (value.typeId() != QMetaType::Double)
            return false;
        held = std::bit_cast<qint64>(*static_cast<const double *>(data));
        return true;
    case VLAttributeType::Boolean:
        if (value.typeId() != QMetaType::Bool)
            return false;
        held = *static_cast<const bool *>(data) ? 1 : 0;
        return true;
    case VLAttributeType::Date: {
        if (value.typeId() != QMetaType::QDateTime)
            return false;
        // A date is the same moment in any time zone; it reads back in UTC.
        const auto &date = *static_cast<const QDateTime *>(data);
        if (!date.isValid())
            return false;
        held = date.toMSecsSinceEpoch();
        return true;
    }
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
    if (index < 64 && ((m_numberBits >> index) & 1)) {
        qint64 number = 0;
        if (!heldNumber(value, type, number))
            return false;
        const qint64 held = m_numbers[numberPlaceOf(index)];
        // Decimals compare as numbers, as their QVariants do: 0.0 is -0.0.
        if (type == VLAttributeType::Decimal)
            return std::bit_cast<double>(number) == std::bit_cast<double>(held);
        return number == held;
    }
    return m_values[placeOf(index)] == value;
}

const QVariant *VLAttributeValues::findFar(qsizetype index) const
{
    if (index < 64 || !holds(index))
        return nullptr;
    return &m_values[placeOf(index)];
}

void VLAttributeValues::set(qsizetype index, VLAttributeType type, QVariant value)
{
    if (index < 0)
        return;
    qint64 number = 0;
    const bool asNumber = index < 64 && heldNumber(value, type, number);
    const quint64 bit = quint64(1) << (index % 64);
    const bool had = contains(index);
    const bool hadNumber = index < 64 && (m_numberBits & bit);
    // A value that changes how it is held leaves its old place first.
    if (had && hadNumber != asNumber)
        erase(index);
    if (asNumber) {
        const auto place = m_numbers.begin() + std::ptrdiff_t(numberPlaceOf(index));
        if (had && hadNumber) {
            *place = number;
        } else {
            m_numbers.insert(place, number);
            m_bits |= bit;
            m_numberBits |= bit;
        }
        return;
    }
    const auto place = m_values.begin() + std::ptrdiff_t(placeOf(index));
    if (had && !hadNumber) {
        *place = std::move(value);
    } else {
        m_values.insert(place, std::move(value));
        wordFor(index) |= bit;
    }
}

void VLAttributeValues::erase(qsizetype index)
{
    if (index < 0 || !contains(index))
        return;
    const quint64 bit = quint64(1) << (index % 64);
    if (index < 64 && (m_numberBits & bit)) {
        m_numbers.erase(m_numbers.begin() + std::ptrdiff_t(numberPlaceOf(index)));
        m_numberBits &= ~bit;
    } else {
        m_values.erase(m_values.begin() + std::ptrdiff_t(placeOf(index)));
    }
    wordFor(index) &= ~bit;
}

quint64 &VLAttributeValues::wordFor(qsizetype index)
{
    const qsizetype word = index / 64;
    if (word == 0)
        return m_bits;
    if (!m_moreBits)
        m_moreBits = std::make_unique<std::vector<quint64>>();
    if (qsizetype(m_moreBits->size()) < word)
        m_moreBits->resize(std::size_t(word), 0);
    return (*m_moreBits)[std::size_t(word - 1)];
}

std::size_t VLAttributeValues::placeOf(qsizetype index) const
{
    const qsizetype word = index / 64;
    const quint64 below = (quint64(1) << (index % 64)) - 1;
    // The first word's numbers are held apart.
    std::size_t place = std::size_t(std::popcount((word == 0 ? m_bits & ~m_numberBits : wordAt(word)) & below));
    if (word > 0)
        place += std::size_t(std::popcount(m_bits & ~m_numberBits));
    for (qsizetype before = 1; before < word; ++before)
        place += std::size_t(std::popcount(wordAt(before)));
    return place;
}
