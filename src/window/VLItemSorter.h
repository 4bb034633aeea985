#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class VLList;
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
// to case. Each oid is resolved and each key read once per sort, and the sort is stable, so items
// equal under every key keep their order.
class VLItemSorter
{
public:
    using ItemResolver = std::function<const VLStoredObject *(const QString &oid)>;

    // Sorts `oids` in place; an oid the resolver does not know has no values. Answers where each
    // new row came from (entry i is the old row of new row i), so that a selection can follow its
    // rows, also those of an oid listed twice.
    static std::vector<int> sortOids(QStringList &oids, const QList<VLSortKey> &keys, const ItemResolver &resolve);

    // The four orders the sidebar header cycles through: 0 name A to Z, 1 name Z to A, 2 most items
    // first, 3 fewest items first. Any other order leaves the lists as they are.
    static void sortLists(QList<VLList *> &lists, int listSortFlag);
};
