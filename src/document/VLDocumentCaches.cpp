// The library document's value caches, statistics line, filter counts and smart-list membership:
// members of VLDocument, kept apart from its opening and saving.
#include <QSet>
#include <algorithm>
#include <span>
#include <typeinfo>

#include "document/VLDocument.h"
#include "document/VLDocumentFilters.h"
#include "document/VLDocumentValueCache.h"
#include "foundation/StringCategory.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "model/VLManagedObjectContext.h"
#include "model/VLSmartList.h"
#include "platform/VLLocalizedString.h"

// Keeps one value cache for the main list and one for the selected sub list, each created on first
// use, and answers dictionaries and filter counts from them. A shared generation counter,
// m_valueCachesGeneration, rises with every cache update here. The statistics table and the first
// window's read-ahead each remember the generation they were made at, and count as current only
// while it still matches. Smart-list membership is handled separately at the end and touches
// neither caches nor counter.
VLDocumentValueCache &VLDocument::valueCache(bool sub) const
{
    std::unique_ptr<VLDocumentValueCache> &cache = sub ? m_subCache : m_mainCache;
    if (!cache) {
        const VLDocumentFilters *filters = filterTables();
        cache = std::make_unique<VLDocumentValueCache>(
            filters ? filters->cacheableAttributes() : VLCacheableAttributes());
    }
    return *cache;
}

const VLDocumentValueCache &VLDocument::mainCache() const
{
    return valueCache(false);
}

const VLDocumentValueCache &VLDocument::subCache() const
{
    return valueCache(true);
}

const VLDocumentValueCache &VLDocument::cacheForRow(int selectedListRow) const
{
    // Row 0 and negative rows mean the main list. Row 1 is the first entry of m_itemLists, as in
    // updateSubCaches.
    return valueCache(selectedListRow >= 1);
}

QVariantMap VLDocument::cacheDictionary() const
{
    QVariantMap cache = mainCache().cacheDictionary();
    QStringList people = peopleFromAddressBook();
    people.removeDuplicates();
    // Names that compare equal without regard to case, such as "Anna" and "anna", fall back to the
    // plain comparison, which puts "Anna" first. Without it their order would be unspecified, as
    // std::sort is not stable.
    std::sort(people.begin(), people.end(), [](const QString &a, const QString &b) {
        const int order = VLCategory::localizedCaseInsensitiveCompare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    // Goes into the local copy, replacing whatever that copy held under the key; the cache itself
    // stays as it was.
    cache.insert(VLDocumentValueCache::personNameKey, people);
    cache.insert(VLDocumentValueCache::allLanguagesKey, mainCache().allLanguages());
    return cache;
}

QVariantMap VLDocument::tagDictionary() const
{
    return mainCache().tagDictionary();
}

QVariantMap VLDocument::subCacheDictionary() const
{
    return subCache().cacheDictionary();
}

QVariantMap VLDocument::subTagDictionary() const
{
    return subCache().tagDictionary();
}

void VLDocument::updateMainCaches()
{
    // The statistics generation is deliberately not moved along here, so the next
    // prepareItemStatistics reads every item again.
    ++m_valueCachesGeneration;
    const QStringList oids = m_mainList ? m_mainList->itemOids() : QStringList();
    valueCache(false).rebuild(
        oids, [this](const QString &oid) { return itemForOid(oid); },
        [this] { return m_mainList ? m_mainList->itemOids() : QStringList(); });
}

void VLDocument::updateMainCachesWithItems(const QStringList &oids)
{
    changeMainCaches([this, &oids](VLDocumentValueCache &cache) {
        for (const QString &oid : oids) {
            cache.updateItem(oid, itemForOid(oid));
            // Each changed oid has to be reported here too, because changeMainCaches goes on to
            // mark the statistics as current.
            m_statisticsTable.itemChanged(oid);
        }
    });
}

void VLDocument::updateMainCachesWithNewItems(const QList<VLItem *> &items)
{
    // The items must not be null, since each is dereferenced.
    changeMainCaches([this, &items](VLDocumentValueCache &cache) {
        cache.reserveNewItems(items.size());
        for (const VLItem *item : items) {
            cache.addNewItem(item->oid(), item);
            m_statisticsTable.itemChanged(item->oid());
        }
    });
}

void VLDocument::changeMainCaches(const std::function<void(VLDocumentValueCache &)> &change)
{
    // The statistics figures follow the items named here as the value caches do, rather than
    // being read again from every item when the line is next shown.
    const bool statisticsCurrent = m_statisticsGeneration == m_valueCachesGeneration;
    // The comparison above has to come before this step. With both generations at 7, both end at 8
    // and the table stays usable; with the statistics at 5 they stay at 5, and the next
    // prepareItemStatistics rebuilds the table in full.
    ++m_valueCachesGeneration;
    change(valueCache(false));
    if (statisticsCurrent)
        m_statisticsGeneration = m_valueCachesGeneration;
}

void VLDocument::updateSubCaches(int selectedListRow)
{
    // The counter is shared with the main cache, so changing the sub list also outdates the
    // statistics and any read-ahead.
    ++m_valueCachesGeneration;
    VLDocumentValueCache &cache = valueCache(true);
    // With three lists, row 3 reads index 2, while rows 0 and 4 leave the sub cache without
    // values.
    if (selectedListRow < 1 || selectedListRow > m_itemLists.size()) {
        cache.clearValues();
        return;
    }
    cache.rebuild(
        m_itemLists.at(selectedListRow - 1)->itemOids(), [this](const QString &oid) { return itemForOid(oid); });
}

QVariantMap VLDocument::filterCountDictionary(const QString &filterTitle, int selectedListRow) const
{
    const VLDocumentFilters *filters = filterTables();
    const VLFilterEntry *entry = filters ? filters->entry(filterTitle) : nullptr;
    if (!entry)
        return {};
    const QList<qint64> rows = cacheForRow(selectedListRow).filterRowCounts(*entry);
    QVariantList array;
    // Starting at 0 gives a maximum of 0 when there are no rows; counts of 4, 9 and 2 give 9.
    qint64 max = 0;
    for (qint64 count : rows) {
        array.append(count);
        max = std::max(max, count);
    }
    return {{QStringLiteral("array"), array}, {QStringLiteral("max"), max},
        {QStringLiteral("type"), VLValueTypeWord::word(entry->type)}};
}

QString VLDocument::displayTextForInt(qint64 count, const QString &singular, const QString &plural)
{
    return VLItemStatistics::displayTextForInt(count, singular, plural);
}

QString VLDocument::itemDescriptionStringForCount(qint64 count) const
{
    return displayTextForInt(count, itemNameSingular(), itemNamePlural());
}

// Without positions the totals cover all of oids, otherwise only the entries at those positions.
// The main list is recognised by isSharedWith, which compares storage rather than contents, so an
// equal list built separately does not pass for it.
QList<VLItemStatistics::Run> VLDocument::itemStatisticsRuns(const QStringList &oids, const std::vector<int> *positions)
{
    // Only the main list's own array: a search or a list that happens to hold every item is not
    // the library's count.
    const bool mainListOids = m_mainList && oids.isSharedWith(m_mainList->itemOids());
    if (!positions && mainListOids)
        m_totalItemCount = oids.size();
    const VLItemStatistics::Words words
        = {itemNameSingular(), itemNamePlural(), intCountKeyPath(), intCountSingularString(), intCountPluralString(),
            VLLocalizedString(QStringLiteral("total value")), VLLocalizedString(QStringLiteral("amount paid"))};
    const auto lookup = [this](const QString &oid) -> const VLStoredObject * { return itemForOid(oid); };
    // Must run before the totals are taken, as they are read from the table it brings up to date.
    prepareItemStatistics();
    const VLList *list = mainListOids ? m_mainList : nullptr;
    return VLItemStatistics::runs(positions ? m_statisticsTable.totalsAt(oids, *positions, lookup, list)
                                            : m_statisticsTable.totals(oids, lookup, list),
        VLItemStatistics::Switches::fromDictionary(m_settings.statisticsDisplayDictionary), words);
}

bool VLDocument::readAheadForFirstWindow(const std::function<bool()> &goOn)
{
    // Cleared first, so that a run stopped by goOn leaves no mark behind. The value caches have
    // been rebuilt by then all the same.
    m_readAheadGeneration.reset();
    updateMainCaches();
    if (!prepareItemStatistics(goOn))
        return false;
    m_readAheadGeneration = m_valueCachesGeneration;
    return true;
}

void VLDocument::updateMainCachesForNewWindow()
{
    // An empty mark equals no generation. A mark of 12 spares the rebuild while the counter is
    // still 12; one update in between makes it 13 and forces it.
    const bool readAhead = m_readAheadGeneration == m_valueCachesGeneration;
    // A read-ahead serves one window only; the next call rebuilds.
    m_readAheadGeneration.reset();
    if (!readAhead)
        updateMainCaches();
}

// Returns true once the table is current, and false if the rebuild did not finish; the remembered
// generation then stays unchanged, so a later call does not take the table for current.
bool VLDocument::prepareItemStatistics(const std::function<bool()> &goOn)
{
    // Every keystroke of the quick search shows a new line: the figures are read once per change
    // of the items rather than per hit.
    const QString subItemKeyPath = intCountKeyPath();
    if (m_statisticsTable.isBuilt() && m_statisticsGeneration == m_valueCachesGeneration
        && m_statisticsTable.subItemKeyPath() == subItemKeyPath)
        return true;
    const auto lookup = [this](const QString &oid) -> const VLStoredObject * { return itemForOid(oid); };
    if (!m_statisticsTable.rebuild(m_mainList ? m_mainList->itemOids() : QStringList(), lookup, subItemKeyPath, goOn))
        return false;
    m_statisticsGeneration = m_valueCachesGeneration;
    return true;
}

namespace {

// Takes the items into the smart lists among the lists, or out of them.
void updateSmartLists(const QList<VLList *> &lists, std::span<const VLItem *const> items)
{
    // Each list is read and written once for all the items, as taking them in one after another
    // would leave it: those that join go to the front, the last first; those that leave go. One
    // by one, every item would search and write the whole list again.
    for (VLList *list : lists) {
        // Matches the exact class only, so a class derived from VLSmartList is passed over. The
        // null test must come first, because typeid on a dereferenced null pointer throws.
        if (!list || typeid(*list) != typeid(VLSmartList))
            continue;
        auto *smartList = static_cast<VLSmartList *>(list);
        const QStringList members = smartList->itemOids();
        // Updated along with the joining and leaving oids, so an item given twice is not added
        // twice.
        QSet<QString> isMember(members.cbegin(), members.cend());
        QStringList joining;
        QSet<QString> leaving;
        for (const VLItem *item : items) {
            if (!item)
                continue;
            const QString oid = item->oid();
            const bool belongs = smartList->itemBelongsOnList(*item);
            if (belongs == isMember.contains(oid))
                continue;
            if (belongs) {
                joining.prepend(oid);
                isMember.insert(oid);
            } else {
                leaving.insert(oid);
                isMember.remove(oid);
            }
        }
        if (joining.isEmpty() && leaving.isEmpty())
            continue;
        // With members A, B, C, where X then Y join and B leaves, the result is Y, X, A, C: those
        // that stay keep their order.
        QStringList updated = joining;
        updated.reserve(joining.size() + members.size());
        for (const QString &oid : members) {
            if (!leaving.contains(oid))
                updated << oid;
        }
        smartList->setItemOids(updated);
        smartList->updateListData();
    }
}

} // namespace

void VLDocument::updateSmartListsWithItem(const VLItem *item)
{
    // The span points at the parameter itself, which outlives the call. A null item is skipped in
    // the loop.
    updateSmartLists(m_itemLists, std::span(&item, 1));
}

void VLDocument::updateSmartListsWithItems(const QList<VLItem *> &items)
{
    updateSmartLists(m_itemLists, std::span(items.cbegin(), items.cend()));
}
