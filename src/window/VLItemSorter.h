#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "foundation/VLOidIndex.h"

class VLList;
class VLManagedObject;
class VLStoredObject;

// One key of the item tables' sort: the item value compared (a column's sort key, which may differ
// from the column's identifier), its direction, and the clicked column's place when the key was made.
struct VLSortKey
{
    QString columnIdentifier;
    bool ascending = true;
    int index = -1;

    bool operator==(const VLSortKey &) const = default;
};

// Sorts the oids an item table shows by several keys, and the library's lists by name or size.
//
// Values are compared as stored: within each key nothing comes first, then numbers (flags and
// ratings too), dates, texts, and last anything else (a to-many value without a sort key of its own,
// compared by its joined text). Texts compare as the user's language orders them, without regard
// to case. The sort is stable, so items equal under every key keep their order.
//
// The first sort by a key reads that value of every item of the library once and keeps each item's
// place in the key's order, by a dense index of the items; later sorts by the key compare those
// places only. Any change of the items drops what is kept (itemsChanged()).
class VLItemSorter
{
public:
    // The library's items by their oids, read when the sorter first needs them after a change.
    using ItemSource = std::function<QHash<QString, VLManagedObject *>()>;

    explicit VLItemSorter(ItemSource items);

    // Sorts `oids` in place, and `indexes` along with them: the items' dense indexes, made here
    // when they do not match the oids. Answers where each new row came from (entry i is the old row
    // of new row i), so that a selection can follow its rows, also those of an oid listed twice.
    // An oid that is no item of the library sorts as an item without values.
    std::vector<int> sort(QStringList &oids, std::vector<int> &indexes, const QList<VLSortKey> &keys);
    std::vector<int> sort(QStringList &oids, const QList<VLSortKey> &keys);
    // The same order without moving the oids: `indexes` alone is put in it, for the caller to move
    // the oids where they are kept.
    std::vector<int> sortOrder(const QStringList &oids, std::vector<int> &indexes, const QList<VLSortKey> &keys);

    // The items or their values changed: the index and the kept orders are made again when needed.
    void itemsChanged();

    // Whether the order of the key is kept.
    bool hasOrderForKey(const QString &key) const { return m_ranks.contains(key); }

    // Numbers the library's items ahead of a first sort, which then only reads and orders values:
    // work for a moment the window is idle.
    void prepare() { makeIndex(); }
    bool isPrepared() const { return m_hasIndex; }

    // The four orders the sidebar header cycles through: 0 name A to Z, 1 name Z to A, 2 most items
    // first, 3 fewest items first. Any other order leaves the lists as they are.
    static void sortLists(QList<VLList *> &lists, int listSortFlag);

private:
    void makeIndex();
    std::vector<int> indexesOf(const QStringList &oids);
    // Each item's place in the key's order; equal values share a place, and items without a value
    // have place 0, the first.
    const std::vector<int> &ranks(const QString &key);

    ItemSource m_source;
    bool m_hasIndex = false;
    std::vector<const VLStoredObject *> m_items;
    VLOidIndex m_indexOfOid;
    QHash<QString, std::vector<int>> m_ranks;
};
