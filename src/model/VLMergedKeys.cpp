/*
 * Collects the keys a kind merges, one entry per key, and sorts and indexes them by length so that
 * find() compares a key only with those as long as itself.
 */
#include "model/VLMergedKeys.h"

VLMergedKeys::VLMergedKeys(const QStringList &plainKeys, const QString &priceKey, const QList<Conversion> &conversions)
{
    for (const QString &key : plainKeys)
        add({key, Rule::Plain, QString(), nullptr});
    if (!priceKey.isEmpty())
        add({priceKey, Rule::Price, QString(), nullptr});
    for (const Conversion &conversion : conversions)
        add({conversion.key, Rule::Converted, conversion.destinationKey, conversion.convert});

    std::stable_sort(m_entries.begin(), m_entries.end(),
        [](const Entry &left, const Entry &right) { return left.key.size() < right.key.size(); });
    const size_t longest = m_entries.empty() ? 0 : size_t(m_entries.back().key.size());
    // One slot more than the lengths 0 to longest, because find() reads the end of a run from the
    // next slot. Keys of 3, 4 and 6 characters give {0, 0, 0, 0, 1, 2, 2, 3}: length 5 starts and
    // ends at 2, an empty run.
    m_firstOfLength.assign(longest + 2, m_entries.size());
    for (size_t index = m_entries.size(); index-- > 0;)
        m_firstOfLength[size_t(m_entries[index].key.size())] = index;
    // A length no key has starts where the next longer one does.
    for (size_t length = longest + 1; length-- > 0;)
        m_firstOfLength[length] = std::min(m_firstOfLength[length], m_firstOfLength[length + 1]);
}

void VLMergedKeys::add(const Entry &entry)
{
    const auto same = std::find_if(
        m_entries.begin(), m_entries.end(), [&entry](const Entry &held) { return held.key == entry.key; });
    // Replacing in place keeps keys unique, so the last rule wins.
    if (same != m_entries.end())
        *same = entry;
    else
        m_entries.push_back(entry);
}
