#pragma once

#include <QString>
#include <QStringView>
#include <vector>

// Places found by name among a few dozen fixed names (an entity's attributes, its relationships).
// Values are read by their names all the time, some fifteen names for every item a library wakes,
// so a look-up hashes a name by its length and four of its characters and then compares it with a
// kept name, where a general hash table first runs a seeded function over the whole name.
class VLNameTable
{
public:
    // Puts in the name at the place; a name put in again takes the new place.
    void insert(const QString &name, qsizetype place);
    void clear();

    // The name's place, or `missing`.
    qsizetype value(QStringView name, qsizetype missing = -1) const;
    qsizetype size() const { return m_used; }

private:
    struct Slot
    {
        QString name;
        // Negative for an empty slot.
        qsizetype place = -1;
    };

    // In the class, so that every look-up has it inline.
    static std::size_t hashOf(QStringView name)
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
    std::size_t slotOf(QStringView name) const { return hashOf(name) & (m_slots.size() - 1); }
    std::size_t next(std::size_t slot) const { return (slot + 1) & (m_slots.size() - 1); }
    void grow();

    // A power of two in size, at most a quarter full, so that a search ends soon at an empty slot.
    std::vector<Slot> m_slots;
    qsizetype m_used = 0;
};
