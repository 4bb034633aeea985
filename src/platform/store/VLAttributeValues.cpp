#include "platform/store/VLAttributeValues.h"

VLAttributeValues::VLAttributeValues(const VLAttributeValues &other)
    : m_bits(other.m_bits)
    , m_moreBits(other.m_moreBits ? std::make_unique<std::vector<quint64>>(*other.m_moreBits) : nullptr)
    , m_values(other.m_values)
{
}

VLAttributeValues &VLAttributeValues::operator=(const VLAttributeValues &other)
{
    if (this != &other)
        *this = VLAttributeValues(other);
    return *this;
}

const QVariant *VLAttributeValues::findFar(qsizetype index) const
{
    if (index < 0 || !holds(index))
        return nullptr;
    return &m_values[placeOf(index)];
}

void VLAttributeValues::set(qsizetype index, QVariant value)
{
    if (index < 0)
        return;
    quint64 &word = wordFor(index);
    const quint64 bit = quint64(1) << (index % 64);
    const auto place = m_values.begin() + std::ptrdiff_t(placeOf(index));
    if (word & bit) {
        *place = std::move(value);
    } else {
        m_values.insert(place, std::move(value));
        word |= bit;
    }
}

void VLAttributeValues::erase(qsizetype index)
{
    if (index < 0 || !holds(index))
        return;
    m_values.erase(m_values.begin() + std::ptrdiff_t(placeOf(index)));
    wordFor(index) &= ~(quint64(1) << (index % 64));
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
    std::size_t place = std::size_t(std::popcount(wordAt(word) & below));
    for (qsizetype before = 0; before < word; ++before)
        place += std::size_t(std::popcount(wordAt(before)));
    return place;
}
