#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "document/VLItemStatistics.h"
#include "foundation/VLOidIndex.h"
#include "model/VLList.h"

class VLStoredObject;

// The statistics line's figures of every item of a library, kept flat by a dense index of the
// items, so that the line over a search's hits adds up kept numbers instead of reading each hit's
// values again. Currencies are kept once each and addressed by number.
//
// The totals equal those VLItemStatistics::runs() adds up from the items themselves: the same
// amounts are added per currency in the same order. An oid the table was not built over is read
// from its item when totalled. The owner names each item that changes, whose figures alone are
// read again, or rebuilds the table.
class VLItemStatisticsTable
{
public:
    // The item of an oid; nothing when there is none, which adds nothing but still counts.
    using ItemLookup = std::function<const VLStoredObject *(const QString &oid)>;

    // Reads the figures of the oids' items, the sub-item count at the key path unless it is empty.
    void rebuild(const QStringList &oids, const ItemLookup &lookup, const QString &subItemKeyPath);
    void clear();
    // The item of the oid was inserted, changed or deleted: its figures are read again when next
    // totalled, by then as the item stands (a deleted one adds nothing). An oid the table was not
    // built over is taken in, so that a library growing item by item is not read whole again.
    void itemChanged(const QString &oid);
    bool isBuilt() const { return m_built; }
    const QString &subItemKeyPath() const { return m_subItemKeyPath; }

    // The figures' index of each entry is kept for the array passed last, so the line over the
    // same list costs no oid look-up; an array that only gained entries at its front, as the main
    // list does when items are entered, looks up only those. The stamp of the list the oids are,
    // when given, tells that without comparing them, even once the table has let go of them.
    VLItemStatistics::Totals totals(
        const QStringList &oids, const ItemLookup &lookup, const std::optional<VLList::Stamp> &stamp = {});
    // The totals of the entries of `oids` at the positions, in their order, equal to totals() over
    // those entries. The figures' index of each entry is kept for the array passed last, apart from
    // totals()' own, so a search's hits cost no oid look-up while they come from the same list.
    VLItemStatistics::Totals totalsAt(const QStringList &oids, const std::vector<int> &positions,
        const ItemLookup &lookup, const std::optional<VLList::Stamp> &stamp = {});
    // The list the oids are is about to gain items: the table drops its copies of them, so that
    // the list adds them in place, and keeps its indexes for the stamps to follow.
    void letGoOf(const QStringList &oids);

private:
    struct Amount
    {
        double amount = 0.0;
        // -1 when the item has no amount.
        int currency = -1;
    };
    struct Figures
    {
        qint64 subItems = 0;
        Amount value;
        Amount paid;
    };

    Figures figuresOf(const VLStoredObject *item);
    // The figures kept at the index, and keeping them there or at the end.
    Figures figuresAt(std::size_t index) const;
    void keepFigures(std::size_t index, const Figures &figures);
    void appendFigures(const Figures &figures);
    Amount amountOf(const VLItemStatistics::Amount &amount);
    // The figures of each of `count` entries in turn, the entry's kept index or its oid given by
    // `entry`, added up per currency.
    template <typename Entry> VLItemStatistics::Totals sum(qsizetype count, const Entry &entry);
    // The figures' index of each entry of an array, -1 for an oid the table did not hold when
    // it was looked up.
    struct KeptIndexes
    {
        // Empty once let go of.
        QStringList oids;
        std::vector<int> indexes;
        std::optional<VLList::Stamp> stamp;
    };
    void keepIndexesOf(KeptIndexes &kept, const QStringList &oids, const std::optional<VLList::Stamp> &stamp);
    VLItemStatistics::Totals sumOfEntries(
        const KeptIndexes &kept, qsizetype count, const std::vector<int> *positions, const ItemLookup &lookup);
    void readChangedItems(const ItemLookup &lookup);

    bool m_built = false;
    QString m_subItemKeyPath;
    VLOidIndex m_indexOfOid;
    // Each item's amounts in 24 bytes, and its sub-item count only where the kind has sub-items: the
    // table keeps them for every item of a library.
    struct Amounts
    {
        double value = 0.0;
        double paid = 0.0;
        qint32 valueCurrency = -1;
        qint32 paidCurrency = -1;
    };
    std::vector<Amounts> m_amounts;
    std::vector<qint64> m_subItems;
    QStringList m_currencies;
    QHash<QString, int> m_indexOfCurrency;
    KeptIndexes m_listIndexes;
    KeptIndexes m_hitIndexes;
    QSet<QString> m_changedOids;
};
