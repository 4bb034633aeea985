#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <deque>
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
// The totals equal those VLItemStatistics::runs() adds up from the items themselves: the amounts
// are added up exactly, so in any order. The totals of the list passed last to totals() are kept
// and follow the entries it gains in front and the items that change, so that the line over a
// library that grows item by item does not add up every item again. An oid the table was not
// built over is read from its item when totalled. The owner names each item that changes, whose
// figures alone are read again, or rebuilds the table.
class VLItemStatisticsTable
{
public:
    // The item of an oid; nothing when there is none, which adds nothing but still counts.
    using ItemLookup = std::function<const VLStoredObject *(const QString &oid)>;

    // Reads the figures of the oids' items, the sub-item count at the key path unless it is empty.
    // `goOn`, when given, is asked after every so many items: its answering false leaves the table
    // cleared, and rebuild() answers false.
    bool rebuild(const QStringList &oids, const ItemLookup &lookup, const QString &subItemKeyPath,
        const std::function<bool()> &goOn = {});
    void clear();
    // The item of the oid was inserted, changed or deleted: its figures are read again when next
    // totalled, by then as the item stands (a deleted one adds nothing). An oid the table was not
    // built over is taken in, so that a library growing item by item is not read whole again.
    void itemChanged(const QString &oid);
    bool isBuilt() const { return m_built; }
    const QString &subItemKeyPath() const { return m_subItemKeyPath; }

    // The figures' index of each entry is kept for the array passed last, so the line over the
    // same list costs no oid look-up; an array that only gained entries at its front, as the main
    // list does when items are entered, or among the others, as copies of items leave it, looks up
    // only those. The list the oids are, when given, tells that by its stamp without comparing
    // them, even once the table has let go of them.
    VLItemStatistics::Totals totals(const QStringList &oids, const ItemLookup &lookup, const VLList *list = nullptr);
    // The totals of the entries of `oids` at the positions, in their order, equal to totals() over
    // those entries. The figures' index of each entry is kept for the array passed last, apart from
    // totals()' own, so a search's hits cost no oid look-up while they come from the same list.
    VLItemStatistics::Totals totalsAt(const QStringList &oids, const std::vector<int> &positions,
        const ItemLookup &lookup, const VLList *list = nullptr);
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
    // Figures added up, the amounts per currency number.
    struct Sums
    {
        qint64 subItems = 0;
        std::vector<VLItemStatistics::AmountSum> values;
        std::vector<VLItemStatistics::AmountSum> paid;

        // Adds the figures `times` times; a negative number of times takes them away.
        void add(const Figures &figures, qint64 times = 1);
    };

    Figures figuresOf(const VLStoredObject *item);
    // The figures kept at the index, and keeping them there or at the end.
    Figures figuresAt(std::size_t index) const;
    void keepFigures(std::size_t index, const Figures &figures);
    void appendFigures(const Figures &figures);
    Amount amountOf(const VLItemStatistics::Amount &amount);
    VLItemStatistics::Totals totalsOf(const Sums &sums, qsizetype items) const;
    // The figures' index of each entry of an array, -1 for an oid the table did not hold when
    // it was looked up.
    struct KeptIndexes
    {
        // Empty once let go of.
        QStringList oids;
        // The last entry's first, so that the entries an array gains in front go at the end. A
        // QList, for the room it keeps before its first index: an entry put in among the others
        // moves those on whichever side of it is shorter.
        QList<int> lastFirst;
        std::optional<VLList::Stamp> stamp;

        int indexAt(qsizetype position) const { return lastFirst.at(lastFirst.size() - 1 - position); }
    };
    // What the entries of the list passed last to totals() add up to, kept as it changes.
    struct ListSums
    {
        // Over the entries whose figures the table holds.
        Sums held;
        // How often each figures' index stands in the list.
        std::deque<qint64> occurrences;
        // The places in `lastFirst` of the entries whose oids the table did not hold.
        std::vector<std::size_t> unheld;

        void addEntry(int index, std::size_t place, const Figures &figures);
        void removeEntry(int index, const Figures &figures);
    };
    // Keeps the figures' index of each entry of `oids`, looking up only the entries gained in
    // front or put in among the others when that is all the list changed, or the entries put in
    // or taken out when the oids are otherwise the kept ones; the list's sums follow them when
    // given.
    void keepIndexesOf(KeptIndexes &kept, const QStringList &oids, const VLList *list, ListSums *sums);
    // Follows the entries put in at the places given (ascending, in `oids`), the others being the
    // kept ones in their order.
    void followPutIn(KeptIndexes &kept, const QStringList &oids, const std::vector<qsizetype> &places, ListSums *sums);
    // Follows a few entries put in or taken out anywhere, as copying or removing items leaves a
    // list, by walking the kept oids beside the new ones; false, having kept nothing, when they
    // differ by more.
    bool followInsertionsAndRemovals(KeptIndexes &kept, const QStringList &oids, ListSums *sums);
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
    // Each item entered adds its figures at the end: kept in blocks, so that the first entered into
    // a large library does not move the figures of every other.
    std::deque<Amounts> m_amounts;
    std::deque<qint64> m_subItems;
    QStringList m_currencies;
    QHash<QString, int> m_indexOfCurrency;
    KeptIndexes m_listIndexes;
    ListSums m_listSums;
    KeptIndexes m_hitIndexes;
    // The figures of each entry of the hits' array in its order, while they are those of the table
    // (its figures changed as often as when they were laid out); the currencies notHeld for an
    // oid the table did not hold.
    static constexpr qint32 notHeld = -2;
    std::vector<Amounts> m_hitAmounts;
    std::vector<qint64> m_hitSubItems;
    quint64 m_figuresGeneration = 0;
    quint64 m_hitFiguresGeneration = 0;
    QSet<QString> m_changedOids;
};
