#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

#include "document/VLDocumentFilters.h"

class VLStoredObject;

// The distinct values of the cacheable attributes over a set of items, with how many items carry
// each: what the filter browser, the tag cloud, the filter counts and the editors' completion lists
// read. Texts and list elements that hold only white space, and missing values, count under the
// empty tag instead; a truth value is "Yes" when present and true, else "No", and never empty.
//
// Each item's own part is kept, so that one changed item is taken in by updateItem() at a cost
// that does not grow with the number of items. rebuild() takes in the oids only: an attribute's
// values are read from every item when something first asks for that attribute, so a window that
// shows one attribute's values does not wait for the others.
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
    // The oids of the list they were handed over from, as they are now.
    using OidsSource = std::function<QStringList()>;

    explicit VLDocumentValueCache(const VLCacheableAttributes &attributes = {});

    // Takes in the oids again; an oid that occurs twice counts twice. The lookup is kept and asked
    // for the items when an attribute is first read, so it must answer until the next rebuild. With
    // a source, the oids are those of the source's list, and once let go of (letGoOf()) they are
    // read from the list as it is when they are taken in.
    void rebuild(const QStringList &oids, const ItemLookup &lookup, const OidsSource &source = {});
    // Reads again the item of an oid the cache was built over (every occurrence of it), or takes
    // in a new one; an item of nothing takes the oid out.
    void updateItem(const QString &oid, const VLStoredObject *item);
    // Takes in an item just made, whose oid the cache cannot hold yet and which the lookup answers
    // for. Unlike updateItem(), it needs no index of the oids handed over and reads the item only
    // for the attributes already read, so adding to a large library costs what it costs in a small one.
    void addNewItem(const QString &oid, const VLStoredObject *item);
    // Room for this many items about to be added, made at once where addNewItem() would grow the
    // cache's oid index item by item.
    void reserveNewItems(qsizetype count);
    void removeItem(const QString &oid);

    // The distinct values of the attribute, texts in the user's language order without regard to
    // case, numbers in numeric order, truth values "Yes" before "No"; empty while cleared.
    QVariantList values(const QString &key) const;
    // How many values() has, and the one at the index (none outside them), without making the
    // others: an attribute of a large library has tens of thousands.
    qsizetype valueCount(const QString &key) const;
    QVariant valueAt(const QString &key, qsizetype index) const;
    // The number of items with the value (the empty tag for those without); 0 for anything else.
    qint64 count(const QString &key, const QVariant &value) const;
    // The values' text forms with their counts, the empty tag last when any item had no value.
    QList<QPair<QVariant, qint64>> counts(const QString &key) const;

    // The value arrays read as empty until the next rebuild; the tags and counts stay as they were.
    void clearValues();
    // The list the oids were handed over from is about to gain items. The oids not taken in yet are
    // let go of, so that the list can grow in place: with a source, they are read from it again
    // when they are taken in (the list then holds them and the items added since); without one,
    // they are copied.
    void letGoOf(const QStringList &oids);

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

    // What one item gave one attribute: its distinct values, or that it had none.
    struct Part
    {
        QStringList texts;
        QList<double> numbers;
        int empty = 0;
    };

    // One attribute over every item taken in.
    struct Tally
    {
        Group group = Group::String;
        QString key;
        // Whether the items have been read for this attribute since the last rebuild.
        bool built = false;
        QHash<QString, qint64> textCounts;
        // Numbers compare by value, so 10 and 10.0 are one value.
        QMap<double, qint64> numberCounts;
        qint64 emptyCount = 0;
        // The texts of textCounts in display order, kept in order as values come and go.
        QStringList sortedTexts;
        bool sorted = true;
        // What each item gave, by its slot, once built. A deque grows without moving what it
        // holds: one new item in a large library must not move every item's part of every
        // attribute.
        std::deque<Part> parts;
        // Before it is built, what the items given by updateItem() gave, by slot: a new item in a
        // large library must not make a part for every other item of every attribute not yet read.
        std::unordered_map<std::size_t, Part> givenParts;
    };

    // One distinct oid taken in.
    struct Slot
    {
        QString oid;
        // 0 once the oid is taken out.
        int occurrences = 0;
    };

    // Slots for the oids rebuild() handed over, taken in when first needed.
    void takeInOids() const;
    // The attribute of an index, its items read if they have not been.
    const Tally &builtTally(qsizetype index) const;
    Part partOf(const Tally &tally, const QVariant &value) const;
    static void apply(Tally &tally, const Part &part, qint64 times);
    static void sortTexts(Tally &tally);
    const Tally *tally(const QString &key) const;

    VLCacheableAttributes m_attributes;
    // Built on demand by const readers: what is read is the same whenever it is read.
    mutable QList<Tally> m_tallies;
    QHash<QString, qsizetype> m_indexOfKey;
    mutable std::vector<Slot> m_slots;
    mutable QHash<QString, qsizetype> m_slotOfOid;
    mutable QStringList m_pendingOids;
    // Oids of new items added before the oids handed over were taken in; taken in after them.
    mutable QStringList m_addedOids;
    // Whether the oids not taken in yet are those the source now lists, the added ones among them.
    mutable bool m_pendingInSource = false;
    OidsSource m_source;
    ItemLookup m_lookup;
    bool m_valuesCleared = false;
};
