#include "document/VLItemStatisticsTable.h"

#include "foundation/VLSharedTexts.h"
#include "platform/store/VLStoredObject.h"

#include <algorithm>
#include <utility>

void VLItemStatisticsTable::rebuild(const QStringList &oids, const ItemLookup &lookup, const QString &subItemKeyPath)
{
    clear();
    m_subItemKeyPath = subItemKeyPath;
    m_indexOfOid.reserve(oids.size());
    m_amounts.reserve(std::size_t(oids.size()));
    if (!m_subItemKeyPath.isEmpty())
        m_subItems.reserve(std::size_t(oids.size()));
    for (const QString &oid : oids) {
        if (m_indexOfOid.indexOf(oid) >= 0)
            continue;
        m_indexOfOid.insert(oid, int(m_amounts.size()));
        appendFigures(figuresOf(lookup(oid)));
    }
    m_built = true;
}

void VLItemStatisticsTable::clear()
{
    m_built = false;
    m_subItemKeyPath.clear();
    m_indexOfOid.clear();
    m_amounts.clear();
    m_subItems.clear();
    m_currencies.clear();
    m_indexOfCurrency.clear();
    m_listIndexes = {};
    m_hitIndexes = {};
    m_changedOids.clear();
}

void VLItemStatisticsTable::itemChanged(const QString &oid)
{
    if (!m_built)
        return;
    if (m_indexOfOid.indexOf(oid) < 0) {
        m_indexOfOid.insert(oid, int(m_amounts.size()));
        appendFigures({});
        // Kept indexes name it -1 and read it from its item, as before it was taken in.
    }
    m_changedOids.insert(oid);
}

void VLItemStatisticsTable::readChangedItems(const ItemLookup &lookup)
{
    for (const QString &oid : std::as_const(m_changedOids))
        keepFigures(std::size_t(m_indexOfOid.indexOf(oid)), figuresOf(lookup(oid)));
    m_changedOids.clear();
}

VLItemStatisticsTable::Amount VLItemStatisticsTable::amountOf(const VLItemStatistics::Amount &amount)
{
    if (!amount.present)
        return {};
    auto known = m_indexOfCurrency.constFind(amount.currency);
    if (known == m_indexOfCurrency.cend()) {
        known = m_indexOfCurrency.insert(amount.currency, int(m_currencies.size()));
        m_currencies.append(amount.currency);
    }
    return {amount.amount, known.value()};
}

VLItemStatisticsTable::Figures VLItemStatisticsTable::figuresOf(const VLStoredObject *item)
{
    if (!item)
        return {};
    const VLItemStatistics::Figures figures = VLItemStatistics::figuresOf(*item, m_subItemKeyPath);
    return {figures.subItems, amountOf(figures.value), amountOf(figures.paid)};
}

VLItemStatisticsTable::Figures VLItemStatisticsTable::figuresAt(std::size_t index) const
{
    const Amounts &amounts = m_amounts[index];
    return {m_subItemKeyPath.isEmpty() ? 0 : m_subItems[index], {amounts.value, amounts.valueCurrency},
        {amounts.paid, amounts.paidCurrency}};
}

void VLItemStatisticsTable::keepFigures(std::size_t index, const Figures &figures)
{
    m_amounts[index] = {figures.value.amount, figures.paid.amount, figures.value.currency, figures.paid.currency};
    if (!m_subItemKeyPath.isEmpty())
        m_subItems[index] = figures.subItems;
}

void VLItemStatisticsTable::appendFigures(const Figures &figures)
{
    m_amounts.emplace_back();
    if (!m_subItemKeyPath.isEmpty())
        m_subItems.emplace_back();
    keepFigures(m_amounts.size() - 1, figures);
}

template <typename Entry> VLItemStatistics::Totals VLItemStatisticsTable::sum(qsizetype count, const Entry &entry)
{
    VLItemStatistics::Totals totals;
    totals.items = count;
    std::vector<double> values;
    std::vector<double> paid;
    std::vector<bool> hasValue;
    std::vector<bool> hasPaid;
    const auto add = [this](std::vector<double> &sums, std::vector<bool> &present, const Amount &amount) {
        if (amount.currency < 0)
            return;
        const auto currency = std::size_t(amount.currency);
        if (sums.size() < std::size_t(m_currencies.size())) {
            sums.resize(std::size_t(m_currencies.size()), 0.0);
            present.resize(sums.size(), false);
        }
        sums[currency] += amount.amount;
        present[currency] = true;
    };
    for (qsizetype index = 0; index < count; ++index) {
        const Figures figures = entry(index);
        totals.subItems += figures.subItems;
        add(values, hasValue, figures.value);
        add(paid, hasPaid, figures.paid);
    }
    const auto collect
        = [this](const std::vector<double> &sums, const std::vector<bool> &present, QMap<QString, double> &byCode) {
              for (std::size_t currency = 0; currency < sums.size(); ++currency) {
                  if (present[currency])
                      byCode.insert(m_currencies.at(qsizetype(currency)), sums[currency]);
              }
          };
    collect(values, hasValue, totals.values);
    collect(paid, hasPaid, totals.paid);
    return totals;
}

VLItemStatistics::Totals VLItemStatisticsTable::totals(
    const QStringList &oids, const ItemLookup &lookup, const std::optional<VLList::Stamp> &stamp)
{
    readChangedItems(lookup);
    keepIndexesOf(m_listIndexes, oids, stamp);
    return sumOfEntries(m_listIndexes, oids.size(), nullptr, lookup);
}

VLItemStatistics::Totals VLItemStatisticsTable::totalsAt(const QStringList &oids, const std::vector<int> &positions,
    const ItemLookup &lookup, const std::optional<VLList::Stamp> &stamp)
{
    readChangedItems(lookup);
    keepIndexesOf(m_hitIndexes, oids, stamp);
    return sumOfEntries(m_hitIndexes, qsizetype(positions.size()), &positions, lookup);
}

VLItemStatistics::Totals VLItemStatisticsTable::sumOfEntries(
    const KeptIndexes &kept, qsizetype count, const std::vector<int> *positions, const ItemLookup &lookup)
{
    const auto positionOf = [positions](qsizetype entry) {
        return positions ? std::size_t((*positions)[std::size_t(entry)]) : std::size_t(entry);
    };
    // A sorted list's items lie anywhere in the table: each one's figures are fetched a little
    // ahead of their turn.
    constexpr qsizetype ahead = 16;
    return sum(count, [&](qsizetype entry) {
        if (entry + ahead < count) {
            if (const int next = kept.indexes[positionOf(entry + ahead)]; next >= 0)
                __builtin_prefetch(&m_amounts[std::size_t(next)]);
        }
        const std::size_t position = positionOf(entry);
        const int index = kept.indexes[position];
        return index >= 0 ? figuresAt(std::size_t(index)) : figuresOf(lookup(kept.oids.at(qsizetype(position))));
    });
}

void VLItemStatisticsTable::letGoOf(const QStringList &oids)
{
    for (KeptIndexes *kept : {&m_listIndexes, &m_hitIndexes}) {
        if (kept->oids.isSharedWith(oids))
            kept->oids = QStringList();
    }
}

void VLItemStatisticsTable::keepIndexesOf(
    KeptIndexes &kept, const QStringList &oids, const std::optional<VLList::Stamp> &stamp)
{
    const auto count = std::size_t(oids.size());
    if (oids.isSharedWith(kept.oids) && kept.indexes.size() == count)
        return;
    qsizetype added = stamp && kept.stamp
        ? VLList::addedInFrontSince(*kept.stamp, qsizetype(kept.indexes.size()), *stamp, oids.size())
        : -1;
    if (added < 0 && !kept.oids.isEmpty() && oids.size() >= kept.oids.size()) {
        // The oids of one list share their texts with its earlier copies, so most compare by address.
        const auto same = [](const QString &a, const QString &b) {
            return a.size() == b.size() && (a.constData() == b.constData() || a == b);
        };
        const qsizetype gained = oids.size() - kept.oids.size();
        if (std::equal(oids.cbegin() + gained, oids.cend(), kept.oids.cbegin(), kept.oids.cend(), same))
            added = gained;
    }
    const bool gainedAtFront = added >= 0;
    const auto indexOf = [this](const QString &oid) { return m_indexOfOid.indexOf(oid); };
    std::vector<int> indexes(count);
    for (std::size_t entry = 0; entry < count; ++entry) {
        if (gainedAtFront && entry >= std::size_t(added)) {
            const int known = kept.indexes[entry - std::size_t(added)];
            indexes[entry] = known >= 0 ? known : indexOf(oids.at(qsizetype(entry)));
        } else {
            indexes[entry] = indexOf(oids.at(qsizetype(entry)));
        }
    }
    // Often the last holder of the list's earlier oids.
    QStringList earlier = std::exchange(kept.oids, oids);
    VLSharedTexts::release(earlier);
    kept.indexes = std::move(indexes);
    kept.stamp = stamp;
}
