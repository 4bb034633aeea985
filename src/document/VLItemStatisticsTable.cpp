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

VLItemStatistics::Totals VLItemStatisticsTable::totals(const QStringList &oids, const ItemLookup &lookup)
{
    VLItemStatistics::Totals totals;
    totals.items = oids.size();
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
    for (const QString &oid : oids) {
        const auto index = m_indexOfOid.constFind(oid);
        const Figures figures
            = index != m_indexOfOid.cend() ? m_figures[std::size_t(index.value())] : figuresOf(lookup(oid));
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
