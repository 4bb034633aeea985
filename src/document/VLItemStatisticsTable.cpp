#include "document/VLItemStatisticsTable.h"

#include "foundation/VLSharedTexts.h"
#include "platform/VLSlicedPass.h"
#include "platform/store/VLStoredObject.h"

#include <algorithm>
#include <utility>

bool VLItemStatisticsTable::rebuild(
    const QStringList &oids, const ItemLookup &lookup, const QString &subItemKeyPath, const std::function<bool()> &goOn)
{
    clear();
    m_subItemKeyPath = subItemKeyPath;
    m_indexOfOid.reserve(oids.size());
    for (qsizetype position = 0; position < oids.size(); ++position) {
        if (!VLSlicedPass::goesOnTo(position, goOn)) {
            clear();
            return false;
        }
        const QString &oid = oids.at(position);
        if (m_indexOfOid.indexOf(oid) >= 0)
            continue;
        m_indexOfOid.insert(oid, int(m_amounts.size()));
        appendFigures(figuresOf(lookup(oid)));
    }
    m_built = true;
    return true;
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
    m_listSums = {};
    m_hitIndexes = {};
    m_hitAmounts.clear();
    m_hitSubItems.clear();
    ++m_figuresGeneration;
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
    for (const QString &oid : std::as_const(m_changedOids)) {
        const auto index = std::size_t(m_indexOfOid.indexOf(oid));
        const Figures figures = figuresOf(lookup(oid));
        // The kept list's sums trade the item's old figures for its new, once per entry of it.
        const qint64 entries = index < m_listSums.occurrences.size() ? m_listSums.occurrences[index] : 0;
        if (entries > 0) {
            m_listSums.held.add(figuresAt(index), -entries);
            m_listSums.held.add(figures, entries);
        }
        keepFigures(index, figures);
    }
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
    ++m_figuresGeneration;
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

void VLItemStatisticsTable::Sums::add(const Figures &figures, qint64 times)
{
    subItems += figures.subItems * times;
    const auto addAmount = [times](std::vector<VLItemStatistics::AmountSum> &sums, const Amount &amount) {
        if (amount.currency < 0)
            return;
        const auto currency = std::size_t(amount.currency);
        if (sums.size() <= currency)
            sums.resize(currency + 1);
        sums[currency].add(amount.amount, times);
    };
    addAmount(values, figures.value);
    addAmount(paid, figures.paid);
}

void VLItemStatisticsTable::ListSums::addEntry(int index, std::size_t place, const Figures &figures)
{
    if (index < 0) {
        unheld.push_back(place);
        return;
    }
    if (occurrences.size() <= std::size_t(index))
        occurrences.resize(std::size_t(index) + 1, 0);
    ++occurrences[std::size_t(index)];
    held.add(figures);
}

void VLItemStatisticsTable::ListSums::removeEntry(int index, const Figures &figures)
{
    if (index < 0)
        return;
    --occurrences[std::size_t(index)];
    held.add(figures, -1);
}

VLItemStatistics::Totals VLItemStatisticsTable::totalsOf(const Sums &sums, qsizetype items) const
{
    VLItemStatistics::Totals totals;
    totals.items = items;
    totals.subItems = sums.subItems;
    const auto collect
        = [this](const std::vector<VLItemStatistics::AmountSum> &amounts, QMap<QString, double> &byCode) {
              for (std::size_t currency = 0; currency < amounts.size(); ++currency) {
                  if (amounts[currency].hasAmounts())
                      byCode.insert(m_currencies.at(qsizetype(currency)), amounts[currency].total());
              }
          };
    collect(sums.values, totals.values);
    collect(sums.paid, totals.paid);
    return totals;
}

VLItemStatistics::Totals VLItemStatisticsTable::totals(
    const QStringList &oids, const ItemLookup &lookup, const VLList *list)
{
    readChangedItems(lookup);
    keepIndexesOf(m_listIndexes, oids, list, &m_listSums);
    const auto oidAt = [&](std::size_t place) { return oids.at(oids.size() - 1 - qsizetype(place)); };
    // Entries taken into the table since they were looked up count with its figures from now on.
    std::erase_if(m_listSums.unheld, [&](std::size_t place) {
        const int index = m_indexOfOid.indexOf(oidAt(place));
        if (index < 0)
            return false;
        m_listIndexes.lastFirst[qsizetype(place)] = index;
        m_listSums.addEntry(index, place, figuresAt(std::size_t(index)));
        return true;
    });
    Sums sums = m_listSums.held;
    for (const std::size_t place : m_listSums.unheld)
        sums.add(figuresOf(lookup(oidAt(place))));
    return totalsOf(sums, oids.size());
}

VLItemStatistics::Totals VLItemStatisticsTable::totalsAt(
    const QStringList &oids, const std::vector<int> &positions, const ItemLookup &lookup, const VLList *list)
{
    readChangedItems(lookup);
    const bool keptBefore
        = oids.isSharedWith(m_hitIndexes.oids) && m_hitIndexes.lastFirst.size() == oids.size();
    keepIndexesOf(m_hitIndexes, oids, list, nullptr);
    // A sorted list's items lie anywhere in the table, and a search's hits are most of the list
    // at its first letters: the figures are laid out once in the list's order, so that the hits,
    // in that order too, read them one after another.
    const bool subItems = !m_subItemKeyPath.isEmpty();
    if (!keptBefore || m_hitFiguresGeneration != m_figuresGeneration) {
        const auto count = std::size_t(m_hitIndexes.lastFirst.size());
        m_hitAmounts.assign(count, {0.0, 0.0, notHeld, notHeld});
        m_hitSubItems.assign(subItems ? count : 0, 0);
        for (std::size_t place = 0; place < count; ++place) {
            if (const int index = m_hitIndexes.indexAt(qsizetype(place)); index >= 0) {
                m_hitAmounts[place] = m_amounts[std::size_t(index)];
                if (subItems)
                    m_hitSubItems[place] = m_subItems[std::size_t(index)];
            }
        }
        m_hitFiguresGeneration = m_figuresGeneration;
    }
    Sums sums;
    for (const int position : positions) {
        const auto place = std::size_t(position);
        const Amounts &amounts = m_hitAmounts[place];
        sums.add(amounts.valueCurrency == notHeld
                ? figuresOf(lookup(oids.at(position)))
                : Figures {subItems ? m_hitSubItems[place] : 0, {amounts.value, amounts.valueCurrency},
                    {amounts.paid, amounts.paidCurrency}});
    }
    return totalsOf(sums, qsizetype(positions.size()));
}

void VLItemStatisticsTable::letGoOf(const QStringList &oids)
{
    for (KeptIndexes *kept : {&m_listIndexes, &m_hitIndexes}) {
        if (kept->oids.isSharedWith(oids))
            kept->oids = QStringList();
    }
}

namespace {

// The oids of one list share their texts with its earlier copies, so most compare by address.
bool sameOid(const QString &a, const QString &b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

} // namespace

bool VLItemStatisticsTable::followInsertionsAndRemovals(KeptIndexes &kept, const QStringList &oids, ListSums *sums)
{
    const QStringList &was = kept.oids;
    const qsizetype count = oids.size();
    const qsizetype wasCount = was.size();
    if (wasCount == 0 || kept.lastFirst.size() != wasCount)
        return false;
    // Beyond this many differences walking both is no cheaper than looking every oid up.
    const qsizetype differencesFollowed = 64 + std::max(count, wasCount) / 64;
    QList<int> lastFirst(count);
    struct Change
    {
        int index;
        bool removed;
    };
    std::vector<Change> changes;
    qsizetype entry = 0;
    qsizetype wasEntry = 0;
    while (entry < count || wasEntry < wasCount) {
        if (entry < count && wasEntry < wasCount && sameOid(oids.at(entry), was.at(wasEntry))) {
            lastFirst[count - 1 - entry++] = kept.indexAt(wasEntry++);
            continue;
        }
        if (qsizetype(changes.size()) == differencesFollowed)
            return false;
        const bool removed = entry == count
            || (wasEntry < wasCount && wasEntry + 1 < wasCount && sameOid(oids.at(entry), was.at(wasEntry + 1)));
        if (removed) {
            changes.push_back({kept.indexAt(wasEntry++), true});
        } else {
            const int index = m_indexOfOid.indexOf(oids.at(entry));
            lastFirst[count - 1 - entry++] = index;
            changes.push_back({index, false});
        }
    }
    if (sums) {
        for (const Change &change : changes) {
            if (change.index < 0)
                continue;
            const Figures figures = figuresAt(std::size_t(change.index));
            if (change.removed)
                sums->removeEntry(change.index, figures);
            else
                sums->addEntry(change.index, 0, figures);
        }
        // The places of the entries the table does not hold have moved with the others.
        sums->unheld.clear();
        for (qsizetype place = 0; place < lastFirst.size(); ++place) {
            if (lastFirst.at(place) < 0)
                sums->unheld.push_back(std::size_t(place));
        }
    }
    kept.lastFirst = std::move(lastFirst);
    return true;
}

void VLItemStatisticsTable::followPutIn(
    KeptIndexes &kept, const QStringList &oids, const std::vector<qsizetype> &places, ListSums *sums)
{
    // In place, as the list's own oids moved: each kept index on one side of the entries put in
    // moves once, by the slots put in between it and its end. Places in `lastFirst` run against
    // positions in the list, so the highest position is the lowest place.
    if (places.empty())
        return;
    QList<int> &lastFirst = kept.lastFirst;
    const qsizetype count = oids.size();
    const qsizetype taken = qsizetype(places.size());
    const auto placeOf = [count](qsizetype position) { return count - 1 - position; };
    std::vector<std::size_t> putInPlaces;
    putInPlaces.reserve(places.size());
    if (placeOf(places.front()) < lastFirst.size() - placeOf(places.back())) {
        // The indexes below the highest place move down into room made before the first.
        lastFirst.insert(0, taken, -1);
        int *slots = lastFirst.data();
        qsizetype unmoved = taken;
        qsizetype free = 0;
        for (auto position = places.crbegin(); position != places.crend(); ++position) {
            const qsizetype place = placeOf(*position);
            std::move(slots + unmoved, slots + unmoved + (place - free), slots + free);
            unmoved += place - free;
            free = place + 1;
            putInPlaces.push_back(std::size_t(place));
        }
    } else {
        // The indexes above the lowest place move up into room made after the last.
        qsizetype unmoved = lastFirst.size();
        lastFirst.resize(count);
        int *slots = lastFirst.data();
        qsizetype free = count;
        for (const qsizetype position : places) {
            const qsizetype place = placeOf(position);
            std::move_backward(slots + unmoved - (free - 1 - place), slots + unmoved, slots + free);
            unmoved -= free - 1 - place;
            free = place;
        }
        for (auto position = places.crbegin(); position != places.crend(); ++position)
            putInPlaces.push_back(std::size_t(placeOf(*position)));
    }
    for (const std::size_t place : putInPlaces) {
        const qsizetype position = count - 1 - qsizetype(place);
        const int index = m_indexOfOid.indexOf(oids.at(position));
        lastFirst[qsizetype(place)] = index;
        if (sums && index >= 0)
            sums->addEntry(index, place, figuresAt(std::size_t(index)));
    }
    if (!sums)
        return;
    // The entries the table does not hold move up by the entries put in below them, and those put
    // in that it does not hold join them.
    for (std::size_t &unheld : sums->unheld) {
        std::size_t below = 0;
        for (const std::size_t place : putInPlaces) {
            if (place > unheld + below)
                break;
            ++below;
        }
        unheld += below;
    }
    for (const std::size_t place : putInPlaces) {
        if (lastFirst.at(qsizetype(place)) < 0)
            sums->unheld.push_back(place);
    }
}

void VLItemStatisticsTable::keepIndexesOf(
    KeptIndexes &kept, const QStringList &oids, const VLList *list, ListSums *sums)
{
    if (oids.isSharedWith(kept.oids) && kept.lastFirst.size() == oids.size())
        return;
    const std::optional<VLList::Stamp> stamp
        = list && list->count() == oids.size() ? std::optional(list->stamp()) : std::nullopt;
    qsizetype added = stamp && kept.stamp
        ? VLList::addedInFrontSince(*kept.stamp, kept.lastFirst.size(), *stamp, oids.size())
        : -1;
    if (added < 0 && stamp && kept.stamp) {
        if (const auto places = list->insertedSince(*kept.stamp, kept.lastFirst.size())) {
            followPutIn(kept, oids, *places, sums);
            added = 0;
        }
    }
    if (added < 0 && !kept.oids.isEmpty() && oids.size() >= kept.oids.size()) {
        const qsizetype gained = oids.size() - kept.oids.size();
        if (std::equal(oids.cbegin() + gained, oids.cend(), kept.oids.cbegin(), kept.oids.cend(), sameOid))
            added = gained;
    }
    if (added < 0 && followInsertionsAndRemovals(kept, oids, sums))
        added = 0;
    // Built anew with room on either side, taken off the front once filled: the first copies put
    // in on either side of an entry then move the indexes without moving them all to a larger
    // block.
    qsizetype padding = 0;
    if (added < 0) {
        padding = oids.size() / 8;
        kept.lastFirst = QList<int>();
        kept.lastFirst.reserve(padding + oids.size() + padding);
        kept.lastFirst.resize(padding);
        if (sums)
            *sums = {};
        added = oids.size();
    }
    // The entries gained in front, the one nearest the entries kept first.
    for (qsizetype position = added - 1; position >= 0; --position) {
        const int index = m_indexOfOid.indexOf(oids.at(position));
        const auto place = std::size_t(kept.lastFirst.size() - padding);
        kept.lastFirst.push_back(index);
        if (sums)
            sums->addEntry(index, place, index >= 0 ? figuresAt(std::size_t(index)) : Figures {});
    }
    kept.lastFirst.remove(0, padding);
    // Often the last holder of the list's earlier oids.
    QStringList earlier = std::exchange(kept.oids, oids);
    VLSharedTexts::release(earlier);
    kept.stamp = stamp;
}
