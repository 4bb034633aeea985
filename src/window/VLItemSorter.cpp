#include "window/VLItemSorter.h"

#include <QCollator>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "model/VLList.h"
#include "platform/store/VLKeyTable.h"
#include "platform/store/VLStoredObject.h"
#include "window/VLAsciiCollator.h"

namespace {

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
        if (m_ascii) {
            m_asciiStarts.push_back(m_asciiKeys.size());
            makeAsciiPrefixes();
            m_texts.clear();
            return;
        }
        m_asciiKeys.clear();
        m_asciiStarts.clear();
        QHash<QString, int> indexes;
        m_keyOfText.reserve(m_texts.size());
        for (const QString &text : std::as_const(m_texts)) {
            const auto found = indexes.constFind(text);
            if (found != indexes.constEnd()) {
                m_keyOfText.push_back(*found);
                continue;
            }
            m_keys.push_back(m_collator.sortKey(text));
            const int index = int(m_keys.size()) - 1;
            indexes.insert(text, index);
            m_keyOfText.push_back(index);
        }
        m_texts.clear();
    }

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
    int addText(QString text)
    {
        // The C locale's keys are the texts' code units, case and all.
        if (m_foldCase)
            text = text.toCaseFolded();
        if (m_ascii) {
            m_asciiStarts.push_back(m_asciiKeys.size());
            // A text beyond ASCII: all texts take the collator's keys.
            if (!m_ascii->appendKey(text, m_asciiKeys))
                m_ascii = nullptr;
        }
        m_texts.push_back(std::move(text));
        return int(m_texts.size()) - 1;
    }

    void makeAsciiPrefixes()
    {
        // Most texts differ within their first eight bytes, which then compare as one number.
        m_asciiPrefixes.reserve(m_asciiStarts.size());
        const auto *bytes = reinterpret_cast<const uchar *>(m_asciiKeys.constData());
        for (std::size_t text = 0; text + 1 < m_asciiStarts.size(); ++text) {
            quint64 prefix = 0;
            const qsizetype start = m_asciiStarts[text];
            const qsizetype size = std::min<qsizetype>(8, m_asciiStarts[text + 1] - start);
            for (qsizetype index = 0; index < 8; ++index)
                prefix = (prefix << 8) | (index < size ? bytes[start + index] : 0);
            m_asciiPrefixes.push_back(prefix);
        }
    }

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

    const QCollator &m_collator;
    const VLAsciiCollator *m_ascii;
    bool m_foldCase;
    std::vector<QString> m_texts;
    // The collator's keys, and which of them each text has.
    std::vector<QCollatorSortKey> m_keys;
    std::vector<int> m_keyOfText;
    // The plain keys of all texts one after another, and where each text's key starts.
    QByteArray m_asciiKeys;
    std::vector<qsizetype> m_asciiStarts;
    std::vector<quint64> m_asciiPrefixes;
};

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
    const QList<std::pair<QString, const VLStoredObject *>> items = m_source ? m_source() : decltype(items)();
    m_items.reserve(std::size_t(items.size()));
    m_indexOfOid.reserve(items.size());
    for (const auto &[oid, item] : items) {
        m_indexOfOid.insert(oid, int(m_items.size()));
        m_items.push_back(item);
    }
    m_hasIndex = true;
}

std::vector<int> VLItemSorter::indexesOf(const QStringList &oids)
{
    makeIndex();
    std::vector<int> indexes;
    indexes.reserve(std::size_t(oids.size()));
    for (const QString &oid : oids)
        indexes.push_back(m_indexOfOid.value(oid, -1));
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
    // What value() does, with the key's accessor found once per class of item instead of per item.
    const VLKeyTable *table = nullptr;
    const VLKeyTable::Entry *entry = nullptr;
    for (const VLStoredObject *item : m_items) {
        if (const VLKeyTable &itemTable = item->keyTable(); &itemTable != table) {
            table = &itemTable;
            entry = table->find(key);
            if (entry && !entry->get)
                entry = nullptr;
        }
        column.values.push_back(column.make(entry ? entry->get(*item) : item->storedValue(key)));
    }
    column.makeKeys();
    std::vector<int> order(m_items.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&column](int a, int b) {
        return column.compare(column.values[std::size_t(a)], column.values[std::size_t(b)]) < 0;
    });
    std::vector<int> places(m_items.size(), 0);
    int rank = 0;
    for (std::size_t position = 0; position < order.size(); ++position) {
        const SortValue &value = column.values[std::size_t(order[position])];
        if (position > 0 && column.compare(column.values[std::size_t(order[position - 1])], value) != 0)
            ++rank;
        // Nothing is always place 0, so that an oid without an item sorts with the items without a value.
        places[std::size_t(order[position])] = value.valueClass == ValueClass::Nothing ? 0 : rank + 1;
    }
    return *m_ranks.insert(key, std::move(places));
}

std::vector<int> VLItemSorter::sort(QStringList &oids, const QList<VLSortKey> &keys)
{
    std::vector<int> indexes;
    return sort(oids, indexes, keys);
}

std::vector<int> VLItemSorter::sort(QStringList &oids, std::vector<int> &indexes, const QList<VLSortKey> &keys)
{
    const std::size_t count = std::size_t(oids.size());
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    if (keys.isEmpty() || count < 2)
        return order;
    if (indexes.size() != count)
        indexes = indexesOf(oids);

    // Each row's place under each key, side by side.
    const std::size_t keyCount = std::size_t(keys.size());
    std::vector<int> places(count * keyCount);
    for (std::size_t k = 0; k < keyCount; ++k) {
        const std::vector<int> &keyRanks = ranks(keys.at(qsizetype(k)).columnIdentifier);
        for (std::size_t row = 0; row < count; ++row) {
            const int index = indexes[row];
            places[row * keyCount + k] = index < 0 ? 0 : keyRanks[std::size_t(index)];
        }
    }
    std::vector<bool> ascending(keyCount);
    for (std::size_t k = 0; k < keyCount; ++k)
        ascending[k] = keys.at(qsizetype(k)).ascending;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int *placesA = &places[std::size_t(a) * keyCount];
        const int *placesB = &places[std::size_t(b) * keyCount];
        for (std::size_t k = 0; k < keyCount; ++k) {
            if (placesA[k] != placesB[k])
                return ascending[k] ? placesA[k] < placesB[k] : placesA[k] > placesB[k];
        }
        return false;
    });

    QStringList sortedOids;
    sortedOids.reserve(oids.size());
    std::vector<int> sortedIndexes;
    sortedIndexes.reserve(count);
    for (int row : order) {
        sortedOids.append(oids.at(row));
        sortedIndexes.push_back(indexes[std::size_t(row)]);
    }
    oids = std::move(sortedOids);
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
