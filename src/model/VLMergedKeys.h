#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <algorithm>
#include <limits>
#include <span>
#include <utility>
#include <vector>

// A fetched result as a run of its entries in key order, as a fetch session holds it while the
// result waits to be merged.
using VLFetchedEntries = std::span<const std::pair<QString, QVariant>>;

// Per merged key, by its slot in the kind's keys, the order of the result whose value a row holds,
// or VLMergedKeys::noOrder: a fetch session keeps its rows' orders side by side in one block rather
// than as a dictionary of a handful of separately allocated entries per row.
using VLMergeOrders = std::span<qint64>;

// The keys of a fetched result that a kind merges into an item, and how each is taken: as it
// comes, as the price that brings its currency, or turned into the value of another key (a book's
// author names into its author role dictionaries). A batch looks up every key of every result of
// thousands of rows here, most of them keys the kind does not merge ("order", the original codes):
// a key is told among the few of its own length by its characters, without hashing it.
class VLMergedKeys
{
public:
    enum class Rule {
        Plain,
        Price,
        Converted,
    };

    // A key whose value is merged under another key, as the function makes it.
    struct Conversion
    {
        QString key;
        QString destinationKey;
        QVariant (*convert)(const QVariant &value) = nullptr;
    };

    struct Entry
    {
        QString key;
        Rule rule = Rule::Plain;
        // For a converted key.
        QString destinationKey;
        QVariant (*convert)(const QVariant &value) = nullptr;
    };

    // A slot that no result has filled yet. Sites' orders are their small places in the user's list.
    static constexpr qint64 noOrder = std::numeric_limits<qint64>::max();

    // A key named twice is merged by the last rule given for it: the price over a plain key, a
    // conversion over both.
    explicit VLMergedKeys(
        const QStringList &plainKeys, const QString &priceKey = QString(), const QList<Conversion> &conversions = {});

    // The entry of the key, or null for a key that is not merged.
    const Entry *find(QStringView key) const
    {
        const qsizetype length = key.size();
        if (length + 1 >= qsizetype(m_firstOfLength.size()))
            return nullptr;
        for (size_t index = m_firstOfLength[size_t(length)]; index < m_firstOfLength[size_t(length) + 1]; ++index) {
            const Entry &entry = m_entries[index];
            if (entry.key.front() == key.front() && std::equal(key.cbegin(), key.cend(), entry.key.cbegin()))
                return &entry;
        }
        return nullptr;
    }

    // The number of keys, and so of slots in a row's orders.
    qsizetype count() const { return qsizetype(m_entries.size()); }
    qsizetype slotOf(const Entry *entry) const { return entry - m_entries.data(); }
    const QString &keyAt(qsizetype slot) const { return m_entries[size_t(slot)].key; }

private:
    void add(const Entry &entry);

    // Sorted by length; the entries of a length run from m_firstOfLength[length] to the next.
    std::vector<Entry> m_entries;
    std::vector<size_t> m_firstOfLength;
};
