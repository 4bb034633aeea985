#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

#include "document/VLDocumentFilters.h"

class VLStoredObject;

// The distinct values of the cacheable attributes over a set of items, with how many items carry
// each: what the filter browser, the tag cloud, the filter counts and the editors' completion lists
// read. Texts and list elements that hold only white space, and missing values, count under the
// empty tag instead; a truth value is "Yes" when present and true, else "No", and never empty.
//
// Each item's own part is kept, so that one changed item is taken in by updateItem() at a cost
// that does not grow with the number of items; rebuild() reads every item again.
//
//     VLDocumentValueCache cache(filters.cacheableAttributes());
//     cache.rebuild(mainList->itemOids(), lookup);
//     ... an item changed: cache.updateItem(oid, lookup(oid));
//     cache.values("genre"); cache.count("genre", "Fiction");
class VLDocumentValueCache
{
public:
    static const QString emptyTag;
    static const QString countKey;
    static const QString personNameKey;
    static const QString allLanguagesKey;
    static const QString tagKey;
    static const QString tagCountKey;
    static const QString yes;
    static const QString no;

    // The item of an oid; nothing when there is none, which reads as an item without any value.
    using ItemLookup = std::function<const VLStoredObject *(const QString &oid)>;

    explicit VLDocumentValueCache(const VLCacheableAttributes &attributes = {});

    // Reads the items of the oids again, in their order; an oid that occurs twice counts twice.
    void rebuild(const QStringList &oids, const ItemLookup &lookup);
    // Reads again the item of an oid the cache was built over (every occurrence of it), or takes
    // in a new one; an item of nothing takes the oid out.
    void updateItem(const QString &oid, const VLStoredObject *item);
    void removeItem(const QString &oid);

    // The distinct values of the attribute, texts in the user's language order without regard to
    // case, numbers in numeric order, truth values "Yes" before "No"; empty while cleared.
    QVariantList values(const QString &key) const;
    // The number of items with the value (the empty tag for those without); 0 for anything else.
    qint64 count(const QString &key, const QVariant &value) const;
    // The values' text forms with their counts, the empty tag last when any item had no value.
    QList<QPair<QVariant, qint64>> counts(const QString &key) const;

    // The value arrays read as empty until the next rebuild; the tags and counts stay as they were.
    void clearValues();

    // The document's dictionary forms: every cacheable key -> its values, and "[[[COUNT]]]" ->
    // key -> value text -> count. People and languages are added when given.
    QVariantMap cacheDictionary() const;
    // Every cacheable key -> [{"tag", "count"}] in the order of its values; never the empty tag.
    QVariantMap tagDictionary() const;
    // "language" and "originalLanguage" together, sorted as texts.
    QStringList allLanguages() const;

    // The counts the column browser draws beside the rows of a filter attribute: a truth value has
    // the rows "Yes" and "No"; others a first row for items without a value (unless the entry
    // prohibits it), then one per value.
    QList<qint64> filterRowCounts(const VLFilterEntry &entry) const;

private:
    enum class Group { String, Array, Number, Boolean };

    // One attribute over every item taken in.
    struct Tally
    {
        Group group = Group::String;
        QHash<QString, qint64> textCounts;
        // Numbers compare by value, so 10 and 10.0 are one value.
        QMap<double, qint64> numberCounts;
        qint64 emptyCount = 0;
        // The texts of textCounts in display order, kept in order as values come and go.
        QStringList sortedTexts;
        bool sorted = true;
    };

    // What one item gave one attribute: its distinct values, or that it had none.
    struct Part
    {
        QStringList texts;
        QList<double> numbers;
        int empty = 0;
    };

    struct ItemParts
    {
        int occurrences = 0;
        QList<Part> parts;
    };

    QList<Part> partsOfItem(const VLStoredObject *item) const;
    void apply(const QList<Part> &parts, qint64 times);
    void sortTexts(Tally &tally) const;
    const Tally *tally(const QString &key) const;

    VLCacheableAttributes m_attributes;
    QList<Tally> m_tallies;
    // In the order of m_tallies.
    QStringList m_keys;
    QHash<QString, qsizetype> m_indexOfKey;
    QHash<QString, ItemParts> m_items;
    bool m_valuesCleared = false;
};
