#pragma once

#include <QHash>
#include <QString>
#include <vector>

// Finds the dense index of an item by its oid.
//
// Oids are lower-case UUID texts, and such a text is its 128 bits: those are kept in one flat
// table, so that finding an oid reads its text once and one slot of the table, rather than
// hashing the text and then comparing it with a kept text elsewhere in memory. Any other text
// (an oid of an older library, a test's made-up name) is kept by its text.
class VLOidIndex
{
public:
    // Makes room for this many oids; call before the first insert().
    void reserve(qsizetype count);
    // Gives the oid this index; an oid inserted again takes the new index.
    void insert(QStringView oid, int index);
    // Gives each oid its place in `oids` as its index, as insert() one after another would.
    void insertNumbered(const std::vector<QStringView> &oids);
    void clear();

    // The oid's index, or -1.
    int indexOf(QStringView oid) const;
    // The same, finding a text that is no lower-case UUID without a copy of it.
    int indexOf(const QString &oid) const;
    // The index of each oid, as indexOf() of one after another would answer.
    std::vector<int> indexesOf(const QStringList &oids) const;

private:
    struct Slot
    {
        quint64 high = 0;
        quint64 low = 0;
        int index = -1;
    };

    struct Bits
    {
        quint64 high = 0;
        quint64 low = 0;
        bool isUuid = false;
    };

    // The bits of a lower-case UUID text, or false for any other text.
    static bool readUuid(QStringView text, quint64 &high, quint64 &low);
    static Bits bitsOf(QStringView text);
    std::size_t slotOf(quint64 high, quint64 low) const;
    // Each text's bits, fetching the texts a little ahead.
    template <class Texts, class TextOf> static std::vector<Bits> bitsOf(const Texts &texts, TextOf textOf);
    void insertBits(const Bits &bits, QStringView oid, int index);
    int indexOfUuid(const Bits &bits) const;
    void grow();

    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
    QHash<QString, int> m_others;
};
