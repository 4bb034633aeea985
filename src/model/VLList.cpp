#include "model/VLList.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <utility>

#include "foundation/VLSharedTexts.h"
#include "model/VLLibrarySnapshot.h"
#include "model/VLListDocument.h"
#include "model/VLListFilterIndex.h"
#include "model/VLManagedObjectContext.h"
#include "model/VLOid.h"
#include "model/VLOidArray.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLNotificationCenter.h"
#include "platform/store/VLObjectContext.h"

const QString VLList::entityName = QStringLiteral("VLList");
const QString VLList::nameKey = QStringLiteral("name");
const QString VLList::orderKey = QStringLiteral("order");
const QString VLList::libraryFlagKey = QStringLiteral("libraryFlag");
const QString VLList::toItemDataKey = QStringLiteral("toItemData");
const QString VLList::listUpdatedNotification = QStringLiteral("VLListUpdated");
const QString VLList::listWillAddItemsNotification = QStringLiteral("VLListWillAddItems");

VLList *VLList::createInManagedObjectContext(VLObjectContext &context, qint64 order)
{
    auto *list = context.insertNewObject<VLList>(entityName);
    if (list)
        list->setValue(orderKey, order);
    return list;
}

quint64 VLList::nextArrangement()
{
    // Lists are made on other threads too, for the phone's export.
    static std::atomic<quint64> arrangements {0};
    return ++arrangements;
}

qsizetype VLList::addedInFrontSince(const Stamp &then, qsizetype countThen, const Stamp &now, qsizetype countNow)
{
    const qsizetype added = now.addedInFront - then.addedInFront;
    return now.arrangement == then.arrangement && now.putIn == then.putIn && added >= 0 && countNow - countThen == added
        ? added
        : -1;
}

namespace {

// Oids put in under one arrangement that a holder follows by their places; beyond them the holder
// goes through the whole list, and the list starts a new arrangement rather than keep more.
constexpr qsizetype putInFollowed = 4096;

} // namespace

std::optional<std::vector<qsizetype>> VLList::insertedSince(const Stamp &then, qsizetype countThen) const
{
    const qsizetype putIn = m_stamp.putIn - then.putIn;
    if (then.arrangement != m_stamp.arrangement || then.addedInFront != m_stamp.addedInFront || putIn < 0
        || putIn > putInFollowed || count() - countThen != putIn || std::size_t(m_stamp.putIn) != m_putInAt.size())
        return std::nullopt;
    const auto since = m_putInAt.cbegin() + then.putIn;
    std::vector<qsizetype> places(since, m_putInAt.cend());
    // Each oid put in moves the earlier ones at or below its place one further down; in ascending
    // order, as one copy command leaves them, none moves.
    if (std::adjacent_find(places.cbegin(), places.cend(), std::greater_equal<>()) == places.cend())
        return places;
    std::vector<qsizetype> now;
    now.reserve(places.size());
    for (const qsizetype place : places) {
        const auto below = std::lower_bound(now.begin(), now.end(), place);
        std::for_each(below, now.end(), [](qsizetype &moved) { ++moved; });
        now.insert(below, place);
    }
    return now;
}

QString VLList::oid() const
{
    return m_oid;
}

QStringList VLList::itemOids() const
{
    return m_itemOids;
}

qsizetype VLList::count() const
{
    return m_itemOids.size();
}

void VLList::setOid(const QString &oid)
{
    m_oid = oid;
}

void VLList::setItemOids(const QStringList &itemOids)
{
    m_itemOids = itemOids;
    m_addedInFront = -1;
    m_orderSinceEncoded.clear();
    arrangeAfresh();
}

void VLList::arrangeAfresh()
{
    m_stamp = {nextArrangement(), 0, 0};
    m_putInAt.clear();
}

bool VLList::shareItemOidTexts(
    const VLManagedObjectContext &library, const QString &itemEntityName, const std::function<bool()> &goOn)
{
    return library.shareOidTexts(m_itemOids, itemEntityName, goOn);
}

void VLList::reorderItemOids(const QStringList &itemOids, const std::vector<int> &order)
{
    const qsizetype count = m_itemOids.size();
    bool reordered = (m_addedInFront == 0 || !m_orderSinceEncoded.empty()) && itemOids.size() == count
        && qsizetype(order.size()) == count;
    for (qsizetype index = 0; reordered && index < count; ++index) {
        const int place = order[std::size_t(index)];
        reordered = place >= 0 && place < count;
        if (reordered) {
            // A sort moves the oids themselves, so their texts are shared and compare at once.
            const QString &was = m_itemOids.at(place);
            const QString &is = itemOids.at(index);
            reordered = was.constData() == is.constData() ? was.size() == is.size() : was == is;
        }
    }
    if (!reordered) {
        setItemOids(itemOids);
        return;
    }
    QStringList earlier = std::exchange(m_itemOids, itemOids);
    VLSharedTexts::release(earlier);
    noteReordered(order);
}

void VLList::reorderItemOids(const std::vector<int> &order)
{
    const auto count = std::size_t(m_itemOids.size());
    if (order.size() != count)
        return;
    std::vector<bool> taken(count, false);
    for (const int place : order) {
        if (place < 0 || std::size_t(place) >= count || taken[std::size_t(place)])
            return;
        taken[std::size_t(place)] = true;
    }
    const bool movedSinceEncoded = m_addedInFront == 0 || !m_orderSinceEncoded.empty();
    VLSharedTexts::reorder(m_itemOids, order);
    if (movedSinceEncoded)
        noteReordered(order);
    else
        setItemOids(m_itemOids);
}

void VLList::noteReordered(const std::vector<int> &order)
{
    if (m_orderSinceEncoded.empty()) {
        m_orderSinceEncoded = order;
    } else {
        std::vector<int> combined(order.size());
        for (std::size_t index = 0; index < order.size(); ++index)
            combined[index] = m_orderSinceEncoded[std::size_t(order[index])];
        m_orderSinceEncoded = std::move(combined);
    }
    m_addedInFront = -1;
    arrangeAfresh();
}

void VLList::addItem(const VLStoredObject &item)
{
    addItems({&item});
}

void VLList::addItems(const QList<const VLStoredObject *> &items)
{
    if (items.isEmpty())
        return;
    VLNotificationCenter::defaultCenter().post(listWillAddItemsNotification, oid());
    // A holder that kept its copy of the oids: prepending to them as they are would copy every oid
    // one after another, and leave no room in front for the next item either.
    if (!m_itemOids.isDetached())
        m_itemOids = VLSharedTexts::copy(m_itemOids, items.size() + VLOidArray::roomInFront(m_itemOids.size()));
    for (const VLStoredObject *item : items) {
        m_itemOids.prepend(item->value(QStringLiteral("oid")).toString());
        if (m_addedInFront >= 0)
            ++m_addedInFront;
    }
    m_stamp.addedInFront += items.size();
    m_orderSinceEncoded.clear();
    m_itemDataStale = true;
    // Encoding the whole list for each added item made adding items quadratic, and so did telling
    // the window once per item: it compares the list it shows with the list's oids.
    markKeyChanged(toItemDataKey);
    VLNotificationCenter::defaultCenter().post(listUpdatedNotification, oid());
}

void VLList::insertItemOids(const QList<VLSharedTexts::Insertion> &insertions)
{
    if (insertions.isEmpty())
        return;
    VLNotificationCenter::defaultCenter().post(listWillAddItemsNotification, oid());
    const qsizetype count = m_itemOids.size();
    VLSharedTexts::insert(m_itemOids, insertions);
    if (std::size_t(m_stamp.putIn + insertions.size()) > std::size_t(putInFollowed))
        arrangeAfresh();
    // Where each oid went, in ascending order: those put in among the oids from the lowest place
    // up, each below the ones given after it, then those past the end in the order given.
    qsizetype pastEnd = 0;
    while (pastEnd < insertions.size() && insertions.at(pastEnd).after >= count)
        ++pastEnd;
    const qsizetype among = insertions.size() - pastEnd;
    for (qsizetype index = insertions.size() - 1; index >= pastEnd; --index)
        m_putInAt.push_back(std::max<qsizetype>(insertions.at(index).after + 1, 0) + insertions.size() - 1 - index);
    for (qsizetype index = 0; index < pastEnd; ++index)
        m_putInAt.push_back(count + among + index);
    m_stamp.putIn += insertions.size();
    m_addedInFront = -1;
    m_orderSinceEncoded.clear();
    m_itemDataStale = true;
    markKeyChanged(toItemDataKey);
    VLNotificationCenter::defaultCenter().post(listUpdatedNotification, oid());
}

void VLList::updateListData()
{
    // The oids are encoded before the next save, once however often they change until then, and
    // "toItemData" reads the working oids meanwhile: a change of one oid in a large library, a copy
    // made or an item removed, does not wait for the whole list's data.
    m_itemDataStale = true;
    markKeyChanged(toItemDataKey);
    VLNotificationCenter::defaultCenter().post(listUpdatedNotification, oid());
}

void VLList::storeItemOids()
{
    m_itemDataStale = false;
    if (m_orderSinceEncoded.empty())
        setStoredValue(toItemDataKey, m_itemDataEncoder.encode(m_itemOids, m_addedInFront));
    else
        setStoredValue(toItemDataKey, m_itemDataEncoder.encodeReordered(m_itemOids, m_orderSinceEncoded));
    m_orderSinceEncoded.clear();
    m_addedInFront = 0;
}

QVariant VLList::itemData() const
{
    if (m_itemDataStale)
        return VLOidArray::toData(m_itemOids);
    return storedValue(toItemDataKey);
}

void VLList::setItemData(const QVariant &data)
{
    m_itemDataStale = false;
    setStoredValue(toItemDataKey, data);
}

void VLList::willSave()
{
    VLStoredObject::willSave();
    if (m_itemDataStale)
        storeItemOids();
}

const VLKeyTable &VLList::keyTable() const
{
    static const VLKeyTable table(VLStoredObject::keyTable(),
        {
            VLKeyTable::readWrite(toItemDataKey, &VLList::itemData, &VLList::setItemData),
        });
    return table;
}

QString VLList::descriptorForDocument(const VLListDocument &document) const
{
    return document.itemDescriptionStringForCount(count());
}

bool VLList::allowsItemDrop() const
{
    return true;
}

QVariantMap VLList::filterDictionaryFromDocument(const VLListDocument &document) const
{
    return VLListFilterIndex::filterDictionary(m_itemOids, VLLibrarySnapshot(document, m_itemOids));
}

void VLList::awakeFromInsert()
{
    VLStoredObject::awakeFromInsert();
    setOid(VLOid::uuid());
    setValue(libraryFlagKey, false);
    setValue(nameKey, VLLocalizedString(QStringLiteral("untitled list")));
    setItemOids({});
}

void VLList::awakeFromFetch()
{
    VLStoredObject::awakeFromFetch();
    setOid(VLOid::uuid());
    // Stored data that is no oid array gives no oids: the list starts afresh rather than failing.
    setItemOids(VLOidArray::fromDataWithRoomInFront(value(toItemDataKey).toByteArray()));
    // The working oids are the stored ones, so a sort may move them (reorderItemOids()); the
    // encoder, holding no data of its own yet, encodes them whole when they are next stored.
    m_itemDataEncoder = VLTextArrayEncoder();
    m_addedInFront = 0;
}
