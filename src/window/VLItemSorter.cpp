#include "window/VLItemSorter.h"

#include <QCollator>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <deque>
#include <numeric>
#include <vector>

#include "document/VLKeyReader.h"
#include "foundation/VLParallelRuns.h"
#include "foundation/VLSharedTexts.h"
#include "model/VLList.h"
#include "model/VLManagedObject.h"
#include "platform/store/VLKeyTable.h"
#include "platform/store/VLStoredObject.h"
#include "window/VLAsciiCollator.h"

namespace {

// How many elements ahead a loop over scattered memory asks for it.
constexpr std::size_t prefetchDistance = 16;
// Below this many texts, making their keys is not worth a thread.
constexpr std::size_t textsPerRun = 20000;

void prefetch(const void *address)
{
    __builtin_prefetch(address);
}

// An item's first lines, where its own values lie.
void prefetchObject(const void *object)
{
    constexpr int lines = 6;
    for (int line = 0; line < lines; ++line)
        __builtin_prefetch(static_cast<const char *>(object) + line * 64);
}

// The classes of the total order, lowest first.
enum class ValueClass : quint8 { Nothing, Number, Date, Text, Other };

struct SortValue
{
    ValueClass valueClass = ValueClass::Nothing;
    // The number, or a date's milliseconds; for texts the index of the text's collation key.
    double number = 0;
    int text = -1;
};

// The values of one key, one per oid. Texts are gathered first and given collation keys once all
// are known: plain keys of their own when every text is ASCII and the language allows it, else
// the collator's keys, made once per distinct text.
class KeyColumn
{
public:
    // `ascii`, when given, makes plain keys as the texts come, while they are at hand.
    KeyColumn(const QCollator &collator, const VLAsciiCollator *ascii)
        : m_collator(collator)
        , m_ascii(ascii && ascii->isUsable() ? ascii : nullptr)
        , m_foldCase(collator.locale().language() == QLocale::C)
    {
    }

    SortValue make(const QVariant &value)
    {
        SortValue result;
        if (!value.isValid() || value.isNull())
            return result;
        switch (value.metaType().id()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            result.valueClass = ValueClass::Number;
            result.number = value.toDouble();
            return result;
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            result.valueClass = ValueClass::Date;
            result.number = double(value.toDateTime().toMSecsSinceEpoch());
            return result;
        case QMetaType::QString:
            result.valueClass = ValueClass::Text;
            result.text = addText(value.toString());
            return result;
        case QMetaType::QStringList:
            result.valueClass = ValueClass::Other;
            result.text = addText(value.toStringList().join(QLatin1Char(' ')));
            return result;
        default:
            result.valueClass = ValueClass::Other;
            result.text = addText(value.toString());
            return result;
        }
    }

    // Makes the texts' keys; call after the last make() and before compare().
    void makeKeys()
    {
        if (m_ascii && makeAsciiKeys()) {
            m_texts.clear();
            m_ownTexts.clear();
            return;
        }
        QHash<QStringView, int> indexes;
        m_keyOfText.reserve(m_texts.size());
        for (const QStringView text : std::as_const(m_texts)) {
            const auto found = indexes.constFind(text);
            if (found != indexes.constEnd()) {
                m_keyOfText.push_back(*found);
                continue;
            }
            m_keys.push_back(m_collator.sortKey(text.toString()));
            const int index = int(m_keys.size()) - 1;
            indexes.insert(text, index);
            m_keyOfText.push_back(index);
        }
        m_texts.clear();
        m_ownTexts.clear();
    }

    // Whether the texts have plain keys (all were ASCII, in a language that allows them).
    bool hasPlainKeys() const { return !m_asciiStarts.empty(); }
    // A text's first eight bytes of its plain key, as one number.
    quint64 plainPrefix(int text) const { return m_asciiPrefixes[std::size_t(text)]; }

    int compare(const SortValue &a, const SortValue &b) const
    {
        if (a.valueClass != b.valueClass)
            return a.valueClass < b.valueClass ? -1 : 1;
        switch (a.valueClass) {
        case ValueClass::Nothing:
            return 0;
        case ValueClass::Number:
        case ValueClass::Date:
            return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
        case ValueClass::Text:
        case ValueClass::Other:
            return compareTexts(a.text, b.text);
        }
        return 0;
    }

    std::vector<SortValue> values;

private:
public:
    // A text kept by its item, which must not change until the keys are made.
    SortValue makeText(QStringView text)
    {
        SortValue result;
        result.valueClass = ValueClass::Text;
        if (m_foldCase)
            result.text = addText(text.toString());
        else {
            m_texts.push_back(text);
            result.text = int(m_texts.size()) - 1;
        }
        return result;
    }

private:
    int addText(QString text)
    {
        // The C locale's keys are the texts' code units, case and all.
        if (m_foldCase)
            text = text.toCaseFolded();
        // A deque keeps its texts where they are as it grows, so each view stays good.
        m_ownTexts.push_back(std::move(text));
        m_texts.push_back(m_ownTexts.back());
        return int(m_texts.size()) - 1;
    }

    bool makeAsciiKeys()
    {
        // Each thread makes the keys of a run of texts, which are only read, into its own bytes;
        // the runs are then put one after another.
        struct Run
        {
            QByteArray keys;
            std::vector<qsizetype> starts;
            std::vector<quint64> prefixes;
            bool ascii = true;
        };
        const std::size_t count = m_texts.size();
        std::vector<Run> runs(VLParallelRuns::runsFor(count, textsPerRun));
        VLParallelRuns::run(count, runs.size(), [&](std::size_t runIndex, std::size_t begin, std::size_t end) {
            Run &run = runs[runIndex];
            run.keys.reserve(qsizetype(end - begin) * 16);
            run.starts.reserve(end - begin);
            run.prefixes.reserve(end - begin);
            for (std::size_t index = begin; index < end && run.ascii; ++index) {
                // The texts lie all over memory: the next ones are fetched while this one is read.
                if (index + prefetchDistance < end)
                    prefetch(m_texts[index + prefetchDistance].utf16());
                const qsizetype start = run.keys.size();
                run.starts.push_back(start);
                run.ascii = m_ascii->appendKey(m_texts[index], run.keys);
                // Most texts differ within their first eight bytes, which then compare as one number.
                const auto *bytes = reinterpret_cast<const uchar *>(run.keys.constData());
                const qsizetype size = std::min<qsizetype>(8, run.keys.size() - start);
                quint64 prefix = 0;
                for (qsizetype byte = 0; byte < 8; ++byte)
                    prefix = (prefix << 8) | (byte < size ? bytes[start + byte] : 0);
                run.prefixes.push_back(prefix);
            }
        });
        // A text beyond ASCII: all texts take the collator's keys.
        if (!std::all_of(runs.cbegin(), runs.cend(), [](const Run &run) { return run.ascii; }))
            return false;
        qsizetype size = 0;
        for (const Run &run : runs)
            size += run.keys.size();
        m_asciiKeys.reserve(size);
        m_asciiStarts.reserve(count + 1);
        m_asciiPrefixes.reserve(count);
        for (const Run &run : runs) {
            const qsizetype offset = m_asciiKeys.size();
            m_asciiKeys.append(run.keys);
            for (const qsizetype start : run.starts)
                m_asciiStarts.push_back(offset + start);
            m_asciiPrefixes.insert(m_asciiPrefixes.end(), run.prefixes.cbegin(), run.prefixes.cend());
        }
        m_asciiStarts.push_back(m_asciiKeys.size());
        return true;
    }

public:
    int compareTexts(int a, int b) const
    {
        if (a == b)
            return 0;
        if (m_asciiStarts.empty()) {
            const int keyA = m_keyOfText[std::size_t(a)];
            const int keyB = m_keyOfText[std::size_t(b)];
            return keyA == keyB ? 0 : m_keys[std::size_t(keyA)].compare(m_keys[std::size_t(keyB)]);
        }
        const quint64 prefixA = m_asciiPrefixes[std::size_t(a)];
        const quint64 prefixB = m_asciiPrefixes[std::size_t(b)];
        if (prefixA != prefixB)
            return prefixA < prefixB ? -1 : 1;
        const qsizetype startA = m_asciiStarts[std::size_t(a)];
        const qsizetype startB = m_asciiStarts[std::size_t(b)];
        const qsizetype sizeA = m_asciiStarts[std::size_t(a) + 1] - startA;
        const qsizetype sizeB = m_asciiStarts[std::size_t(b) + 1] - startB;
        const int result = std::memcmp(
            m_asciiKeys.constData() + startA, m_asciiKeys.constData() + startB, std::size_t(std::min(sizeA, sizeB)));
        if (result != 0)
            return result < 0 ? -1 : 1;
        return sizeA < sizeB ? -1 : (sizeB < sizeA ? 1 : 0);
    }

private:
    const QCollator &m_collator;
    const VLAsciiCollator *m_ascii;
    bool m_foldCase;
    std::vector<QStringView> m_texts;
    std::deque<QString> m_ownTexts;
    // The collator's keys, and which of them each text has.
    std::vector<QCollatorSortKey> m_keys;
    std::vector<int> m_keyOfText;
    // The plain keys of all texts one after another, and where each text's key starts.
    QByteArray m_asciiKeys;
    std::vector<qsizetype> m_asciiStarts;
    std::vector<quint64> m_asciiPrefixes;
};

// Each item's place in the key's order when the values are texts with plain keys or nothing: the
// texts are ordered by their keys' first eight bytes, held beside them, and only texts that share
// those compare their whole keys. False, with nothing placed, for any other values.
bool placeByPlainKeys(const KeyColumn &column, std::vector<int> &places)
{
    struct Entry
    {
        quint64 prefix;
        int text;
        int item;
    };
    if (!column.hasPlainKeys())
        return false;
    std::vector<Entry> entries;
    entries.reserve(column.values.size());
    for (std::size_t item = 0; item < column.values.size(); ++item) {
        const SortValue &value = column.values[item];
        if (value.valueClass == ValueClass::Nothing)
            continue;
        if (value.valueClass != ValueClass::Text)
            return false;
        entries.push_back({column.plainPrefix(value.text), value.text, int(item)});
    }
    // By the prefixes first, sixteen bits at a time from the lowest, each pass a counting sort;
    // then each run of equal prefixes by the whole keys.
    std::vector<Entry> spare(entries.size());
    std::vector<std::size_t> counts;
    for (int shift = 0; shift < 64; shift += 16) {
        counts.assign(0x10001, 0);
        for (const Entry &entry : entries)
            ++counts[std::size_t((entry.prefix >> shift) & 0xFFFF) + 1];
        std::partial_sum(counts.begin(), counts.end(), counts.begin());
        for (const Entry &entry : entries)
            spare[counts[std::size_t((entry.prefix >> shift) & 0xFFFF)]++] = entry;
        entries.swap(spare);
    }
    for (auto run = entries.begin(); run != entries.end();) {
        const quint64 prefix = run->prefix;
        const auto end
            = std::find_if(run, entries.end(), [prefix](const Entry &entry) { return entry.prefix != prefix; });
        if (end - run > 1) {
            std::sort(run, end,
                [&column](const Entry &a, const Entry &b) { return column.compareTexts(a.text, b.text) < 0; });
        }
        run = end;
    }
    int rank = 0;
    for (std::size_t position = 0; position < entries.size(); ++position) {
        const Entry &entry = entries[position];
        if (position == 0 || entry.prefix != entries[position - 1].prefix
            || column.compareTexts(entries[position - 1].text, entry.text) != 0)
            ++rank;
        places[std::size_t(entry.item)] = rank;
    }
    return true;
}

// Each item's place in the key's order, for values of any class; equal values share a place and
// nothing is place 0.
void placeByComparing(const KeyColumn &column, std::vector<int> &places)
{
    std::vector<int> order(column.values.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&column](int a, int b) {
        return column.compare(column.values[std::size_t(a)], column.values[std::size_t(b)]) < 0;
    });
    int rank = 0;
    for (std::size_t position = 0; position < order.size(); ++position) {
        const SortValue &value = column.values[std::size_t(order[position])];
        if (position > 0 && column.compare(column.values[std::size_t(order[position - 1])], value) != 0)
            ++rank;
        // Nothing is always place 0, so that an oid without an item sorts with the items without a value.
        places[std::size_t(order[position])] = value.valueClass == ValueClass::Nothing ? 0 : rank + 1;
    }
}

QCollator textCollator()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

VLItemSorter::VLItemSorter(ItemSource items)
    : m_source(std::move(items))
{
}

void VLItemSorter::itemsChanged()
{
    m_hasIndex = false;
    m_items.clear();
    m_indexOfOid.clear();
    m_ranks.clear();
}

void VLItemSorter::makeIndex()
{
    if (m_hasIndex)
        return;
    const QHash<QString, VLManagedObject *> items = m_source ? m_source() : decltype(items)();
    // The items are numbered in the order they lie in memory, as they were read, so that reading
    // the values of all of them walks forward through memory rather than hopping about it.
    std::vector<std::pair<const VLStoredObject *, QStringView>> byPlace;
    byPlace.reserve(std::size_t(items.size()));
    for (auto entry = items.cbegin(); entry != items.cend(); ++entry)
        byPlace.emplace_back(entry.value(), entry.key());
    std::sort(
        byPlace.begin(), byPlace.end(), [](const auto &a, const auto &b) { return std::less<>()(a.first, b.first); });
    m_items.reserve(byPlace.size());
    std::vector<QStringView> oids;
    oids.reserve(byPlace.size());
    for (const auto &[item, oid] : byPlace) {
        m_items.push_back(item);
        oids.push_back(oid);
    }
    m_indexOfOid.insertNumbered(oids);
    m_hasIndex = true;
}

std::vector<int> VLItemSorter::indexesOf(const QStringList &oids)
{
    makeIndex();
    std::vector<int> indexes = m_indexOfOid.indexesOf(oids);
    return indexes;
}

const std::vector<int> &VLItemSorter::ranks(const QString &key)
{
    const auto kept = m_ranks.constFind(key);
    if (kept != m_ranks.constEnd())
        return *kept;
    makeIndex();
    const QCollator collator = textCollator();
    KeyColumn column(collator, &VLAsciiCollator::forDefaultLocale());
    column.values.reserve(m_items.size());
    VLKeyReader reader(key);
    for (std::size_t index = 0; index < m_items.size(); ++index) {
        if (index + prefetchDistance < m_items.size())
            prefetchObject(m_items[index + prefetchDistance]);
        const VLStoredObject *item = m_items[index];
        // A text kept by the item is read where it lies, without a round trip through a QVariant.
        if (const VLKeyTable::Entry *entry = reader.entryFor(*item); entry && entry->text)
            column.values.push_back(column.makeText(entry->text(*item)));
        else
            column.values.push_back(column.make(reader.valueOf(*item)));
    }
    column.makeKeys();
    std::vector<int> places(m_items.size(), 0);
    if (!placeByPlainKeys(column, places))
        placeByComparing(column, places);
    return *m_ranks.insert(key, std::move(places));
}

std::vector<int> VLItemSorter::sort(QStringList &oids, const QList<VLSortKey> &keys)
{
    std::vector<int> indexes;
    return sort(oids, indexes, keys);
}

std::vector<int> VLItemSorter::sort(QStringList &oids, std::vector<int> &indexes, const QList<VLSortKey> &keys)
{
    std::vector<int> sortedOrder = sortOrder(oids, indexes, keys);
    if (!std::is_sorted(sortedOrder.cbegin(), sortedOrder.cend()))
        VLSharedTexts::reorder(oids, sortedOrder);
    return sortedOrder;
}

std::vector<int> VLItemSorter::sortOrder(const QStringList &oids, std::vector<int> &indexes, const QList<VLSortKey> &keys)
{
    const std::size_t count = std::size_t(oids.size());
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    if (keys.isEmpty() || count < 2)
        return order;
    if (indexes.size() != count)
        indexes = indexesOf(oids);

    // Stable sorts by one key after another, the last key first, leave the rows ordered by the
    // first key, then the second, and rows equal under all in their order: places are small
    // numbers, so each of those sorts counts them rather than comparing.
    std::vector<int> sorted(count);
    std::vector<int> counts;
    for (qsizetype k = keys.size() - 1; k >= 0; --k) {
        const std::vector<int> &keyRanks = ranks(keys.at(k).columnIdentifier);
        const int largest = keyRanks.empty() ? 0 : *std::max_element(keyRanks.cbegin(), keyRanks.cend());
        const bool ascending = keys.at(k).ascending;
        const auto placeOf = [&](int row) {
            const int index = indexes[std::size_t(row)];
            const int place = index < 0 ? 0 : keyRanks[std::size_t(index)];
            return ascending ? place : largest - place;
        };
        counts.assign(std::size_t(largest) + 2, 0);
        for (const int row : order)
            ++counts[std::size_t(placeOf(row)) + 1];
        std::partial_sum(counts.begin(), counts.end(), counts.begin());
        for (const int row : order)
            sorted[std::size_t(counts[std::size_t(placeOf(row))]++)] = row;
        order.swap(sorted);
    }

    std::vector<int> sortedIndexes;
    sortedIndexes.reserve(count);
    for (const int row : order)
        sortedIndexes.push_back(indexes[std::size_t(row)]);
    indexes = std::move(sortedIndexes);
    return order;
}

void VLItemSorter::sortLists(QList<VLList *> &lists, int listSortFlag)
{
    if (listSortFlag < 0 || listSortFlag > 3)
        return;
    const bool ascending = listSortFlag % 2 == 0;
    if (listSortFlag >= 2) {
        // Ascending by count puts the fullest list first.
        std::stable_sort(lists.begin(), lists.end(), [ascending](const VLList *a, const VLList *b) {
            return ascending ? a->count() > b->count() : a->count() < b->count();
        });
        return;
    }
    const QCollator collator = textCollator();
    KeyColumn names(collator, nullptr);
    QHash<const VLList *, SortValue> values;
    for (const VLList *list : std::as_const(lists))
        values.insert(list, names.make(list->value(VLList::nameKey)));
    names.makeKeys();
    std::stable_sort(lists.begin(), lists.end(), [&](const VLList *a, const VLList *b) {
        const int result = names.compare(values.value(a), values.value(b));
        return ascending ? result < 0 : result > 0;
    });
}
