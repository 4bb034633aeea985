#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

#include "foundation/VLSharedTexts.h"
#include "platform/VLTextArrayEncoder.h"
#include "platform/store/VLStoredObject.h"

class VLListDocument;
class VLManagedObjectContext;
class VLObjectContext;

// A named, ordered selection of the items of one library (entity "VLList"). The list keeps its
// items' oids in memory, in list order and with repeats, and stores them as a binary property list
// in "toItemData" before the next save after updateListData() or addItem(). Its own
// oid is made afresh whenever the list is inserted or read, so it names the list only while the
// library is open.
//
// Like every stored object, a list is used on the main thread only; work on another thread gets
// the item oids as a copy, with a VLLibrarySnapshot of the items.
class VLList : public VLStoredObject
{
public:
    static const QString entityName;
    static const QString nameKey;
    static const QString orderKey;
    static const QString libraryFlagKey;
    static const QString toItemDataKey;
    // Posted by updateListData() with the list's oid as its object.
    static const QString listUpdatedNotification;
    // Posted by addItem(), addItems() and insertItemOids() with the list's oid as its object before
    // the oids change; listUpdatedNotification follows. A holder of a copy of itemOids() lets go of
    // it here, so that the oids are added in place instead of copied whole, and takes itemOids()
    // again after.
    static const QString listWillAddItemsNotification;

    // Where the working oids stand. A holder that kept a stamp and the number of oids it saw then
    // learns from addedInFrontSince() whether the list has only gained oids in front since, and
    // how many, and from insertedSince() where it has only gained oids put in among the others,
    // without keeping the oids to compare.
    struct Stamp
    {
        // Made afresh, unique among all lists, by every change but adding in front and putting in.
        quint64 arrangement = 0;
        // Oids put in front under this arrangement.
        qsizetype addedInFront = 0;
        // Oids put in by insertItemOids() under this arrangement.
        qsizetype putIn = 0;
    };
    Stamp stamp() const { return m_stamp; }
    // The number of oids put in front of the `countThen` oids held at `then`, when that is all
    // that changed to give the `countNow` oids held at `now`; -1 otherwise (another list's stamp,
    // or any other change).
    static qsizetype addedInFrontSince(const Stamp &then, qsizetype countThen, const Stamp &now, qsizetype countNow);
    // The places, in ascending order, that the oids put in by insertItemOids() since `then` hold
    // now among the working oids, when that is all that changed since the `countThen` oids held
    // then; nothing otherwise (another list's stamp, any other change, or so many oids put in
    // that going through the whole list is as cheap).
    std::optional<std::vector<qsizetype>> insertedSince(const Stamp &then, qsizetype countThen) const;

    // A new list in the context: a fresh oid, the name "untitled list", library flag NO, no item
    // oids, and the order given.
    static VLList *createInManagedObjectContext(VLObjectContext &context, qint64 order);

    QString oid() const;
    // A copy of the working item oids, in list order.
    QStringList itemOids() const;
    qsizetype count() const;

    void setOid(const QString &oid);
    // Replaces the working item oids; call updateListData() to store them.
    void setItemOids(const QStringList &itemOids);
    // Replaces the working item oids with the same oids in other places, as a sort leaves them:
    // oid i of `itemOids` is oid order[i] of the working oids. Storing them then copies the
    // stored bytes of each oid rather than encoding it. Anything else is taken as setItemOids().
    void reorderItemOids(const QStringList &itemOids, const std::vector<int> &order);
    // The same for the working oids put in that order here: oid i afterwards is oid order[i]
    // before. Oids the list alone holds are moved to their places rather than copied. An order
    // that is no arrangement of the working oids changes nothing.
    void reorderItemOids(const std::vector<int> &order);

    // Holds each working oid that names an item of the library as the item's own text (see
    // VLManagedObjectContext::shareOidTexts()). The oids, their order, the data and the stamp stay
    // as they are. `goOn` may stop it part way, as there.
    bool shareItemOidTexts(
        const VLManagedObjectContext &library, const QString &itemEntityName, const std::function<bool()> &goOn = {});

    // Puts the item's oid at the front, whether or not the list already holds it, and announces
    // the change. The list's data is encoded once, before the next save, however many items are
    // added; "toItemData" reads the working oids meanwhile.
    void addItem(const VLStoredObject &item);
    // addItem() for each item in turn (so the last ends up first), announced once.
    void addItems(const QList<const VLStoredObject *> &items);
    // Puts each insertion's oid after the working oid at its place (see VLSharedTexts::insert(),
    // the highest place first), as copies of items stand below their sources, and announces the
    // change. The oids grow in place, and are encoded before the next save as added ones are.
    void insertItemOids(const QList<VLSharedTexts::Insertion> &insertions);
    // Takes the working item oids as the list's stored ones and announces the change. They are
    // encoded into "toItemData" before the next save, as added ones are; the key reads the working
    // oids meanwhile.
    void updateListData();

    // The library's text for the number of items on the list ("3 books").
    virtual QString descriptorForDocument(const VLListDocument &document) const;
    virtual bool allowsItemDrop() const;
    // The list's filter index, built at once from a snapshot of the document; see
    // VLListFilterIndex.
    QVariantMap filterDictionaryFromDocument(const VLListDocument &document) const;

    const VLKeyTable &keyTable() const override;
    void awakeFromInsert() override;
    void awakeFromFetch() override;
    void willSave() override;

private:
    static quint64 nextArrangement();
    // A stamp no earlier one follows.
    void arrangeAfresh();
    // The working oids were put in the order given since they were last encoded.
    void noteReordered(const std::vector<int> &order);
    QVariant itemData() const;
    void setItemData(const QVariant &data);
    void storeItemOids();
    QString m_oid;
    QStringList m_itemOids;
    // Items were added since "toItemData" was last written.
    bool m_itemDataStale = false;
    // Items put in front since the oids were last encoded; -1 after other changes.
    qsizetype m_addedInFront = -1;
    VLTextArrayEncoder m_itemDataEncoder;
    // Where the working oids were when they were last encoded, while only reordered since.
    std::vector<int> m_orderSinceEncoded;
    Stamp m_stamp {nextArrangement(), 0, 0};
    // Where each oid put in under the stamp's arrangement went, as the oids stood then: the places
    // of one insertItemOids() in ascending order.
    std::vector<qsizetype> m_putInAt;
};
