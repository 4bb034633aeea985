#include "document/VLItemStatisticsTable.h"

#include "platform/store/VLStoredObject.h"

void VLItemStatisticsTable::rebuild(const QStringList &oids, const ItemLookup &lookup, const QString &subItemKeyPath)
{
    clear();
    m_subItemKeyPath = subItemKeyPath;
    m_indexOfOid.reserve(oids.size());
    m_figures.reserve(std::size_t(oids.size()));
    for (const QString &oid : oids) {
        if (m_indexOfOid.contains(oid))
            continue;
        m_indexOfOid.insert(oid, int(m_figures.size()));
        m_figures.push_back(figuresOf(lookup(oid)));
    }
    m_built = true;
}

void VLItemStatisticsTable::clear()
{
    m_built = false;
    m_subItemKeyPath.clear();
    m_indexOfOid.clear();
    m_figures.clear();
    m_currencies.clear();
    m_indexOfCurrency.clear();
    m_keptOids.clear();
    m_keptIndexes.clear();
    m_changedOids.clear();
}

void VLItemStatisticsTable::itemChanged(const QString &oid)
{
    if (m_built && m_indexOfOid.contains(oid))
        m_changedOids.insert(oid);
}

void VLItemStatisticsTable::readChangedItems(const ItemLookup &lookup)
{
    for (const QString &oid : std::as_const(m_changedOids))
        m_figures[std::size_t(m_indexOfOid.value(oid))] = figuresOf(lookup(oid));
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

VLItemStatistics::Totals VLItemStatisticsTable::totals(const QStringList &oids, const ItemLookup &lookup)
{
    readChangedItems(lookup);
    if (!m_keptOids.isEmpty() && oids.isSharedWith(m_keptOids)) {
        return sum(oids.size(), [&](qsizetype entry) {
            const int index = m_keptIndexes[std::size_t(entry)];
            return index >= 0 ? m_figures[std::size_t(index)] : figuresOf(lookup(oids.at(entry)));
        });
    }
    return sum(oids.size(), [&](qsizetype entry) {
        const QString &oid = oids.at(entry);
        const auto index = m_indexOfOid.constFind(oid);
        return index != m_indexOfOid.cend() ? m_figures[std::size_t(index.value())] : figuresOf(lookup(oid));
    });
}

VLItemStatistics::Totals VLItemStatisticsTable::totalsAt(
    const QStringList &oids, const std::vector<int> &positions, const ItemLookup &lookup)
{
    readChangedItems(lookup);
    keepIndexesOf(oids);
    return sum(qsizetype(positions.size()), [&](qsizetype entry) {
        const auto position = std::size_t(positions[std::size_t(entry)]);
        const int index = m_keptIndexes[position];
        return index >= 0 ? m_figures[std::size_t(index)] : figuresOf(lookup(oids.at(qsizetype(position))));
    });
}

void VLItemStatisticsTable::keepIndexesOf(const QStringList &oids)
{
    if (oids.isSharedWith(m_keptOids) && m_keptIndexes.size() == std::size_t(oids.size()))
        return;
    m_keptOids = oids;
    m_keptIndexes.resize(std::size_t(oids.size()));
    for (qsizetype entry = 0; entry < oids.size(); ++entry)
        m_keptIndexes[std::size_t(entry)] = m_indexOfOid.value(oids.at(entry), -1);
}
