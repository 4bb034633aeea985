#include "window/VLItemSorter.h"

#include <QCollator>
#include <QDateTime>
#include <QHash>
#include <QVariant>
#include <algorithm>
#include <numeric>
#include <vector>

#include "model/VLList.h"
#include "platform/store/VLStoredObject.h"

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

// The values of one key, one per oid, with the collation keys of their texts made once per text.
class KeyColumn
{
public:
    explicit KeyColumn(const QCollator &collator)
        : m_collator(collator)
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
            result.text = textIndex(value.toString());
            return result;
        case QMetaType::QStringList:
            result.valueClass = ValueClass::Other;
            result.text = textIndex(value.toStringList().join(QLatin1Char(' ')));
            return result;
        default:
            result.valueClass = ValueClass::Other;
            result.text = textIndex(value.toString());
            return result;
        }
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
            return a.text == b.text ? 0 : m_keys.at(a.text).compare(m_keys.at(b.text));
        }
        return 0;
    }

    std::vector<SortValue> values;

private:
    int textIndex(const QString &text)
    {
        const auto found = m_indexes.constFind(text);
        if (found != m_indexes.constEnd())
            return *found;
        m_keys.push_back(m_collator.sortKey(text));
        const int index = int(m_keys.size()) - 1;
        m_indexes.insert(text, index);
        return index;
    }

    const QCollator &m_collator;
    std::vector<QCollatorSortKey> m_keys;
    QHash<QString, int> m_indexes;
};

QCollator textCollator()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

std::vector<int> VLItemSorter::sortOids(QStringList &oids, const QList<VLSortKey> &keys, const ItemResolver &resolve)
{
    const std::size_t count = std::size_t(oids.size());
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    if (keys.isEmpty() || count < 2)
        return order;
    const QCollator collator = textCollator();
    std::vector<const VLStoredObject *> items(count);
    for (std::size_t row = 0; row < count; ++row)
        items[row] = resolve(oids.at(qsizetype(row)));

    std::vector<KeyColumn> columns;
    columns.reserve(std::size_t(keys.size()));
    for (const VLSortKey &key : keys) {
        KeyColumn &column = columns.emplace_back(collator);
        column.values.reserve(count);
        for (const VLStoredObject *item : items)
            column.values.push_back(column.make(item ? item->value(key.columnIdentifier) : QVariant()));
    }

    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const KeyColumn &column = columns[k];
            const int result = column.compare(column.values[std::size_t(a)], column.values[std::size_t(b)]);
            if (result != 0)
                return keys.at(qsizetype(k)).ascending ? result < 0 : result > 0;
        }
        return false;
    });

    QStringList sorted;
    sorted.reserve(oids.size());
    for (int row : order)
        sorted.append(oids.at(row));
    oids = std::move(sorted);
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
    KeyColumn names(collator);
    QHash<const VLList *, SortValue> values;
    for (const VLList *list : std::as_const(lists))
        values.insert(list, names.make(list->value(VLList::nameKey)));
    std::stable_sort(lists.begin(), lists.end(), [&](const VLList *a, const VLList *b) {
        const int result = names.compare(values.value(a), values.value(b));
        return ascending ? result < 0 : result > 0;
    });
}
