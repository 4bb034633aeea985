#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "platform/store/VLFetchRequest.h"
#include "platform/store/VLObjectId.h"
#include "platform/store/VLObjectModel.h"
#include "platform/store/VLObjectStore.h"
#include "platform/store/VLRowIndex.h"
#include "platform/store/VLStoredObject.h"

// A working set of stored objects over one store file. Objects are inserted, changed and deleted
// in memory; save() writes every pending change in one transaction, or none of them. Each object
// of the store exists at most once in a context, so fetching twice answers the same objects; a
// second context may open the same file and sees what the first has saved.
//
//     VLObjectContext context(model);
//     context.openStore(path, &error);
//     VLStoredObject *list = context.insertNewObject("VLList");
//     list->setValue("name", "Read next");
//     const auto mains = context.fetch({"VLList", VLFetchRequest::keyEquals("libraryFlag", 1)});
//     if (!context.save(&error)) ...   // every change is still pending
//
// Not thread-safe: one thread uses a context and its objects.
class VLObjectContext
{
public:
    explicit VLObjectContext(const VLObjectModel &model);
    virtual ~VLObjectContext();
    VLObjectContext(const VLObjectContext &) = delete;
    VLObjectContext &operator=(const VLObjectContext &) = delete;

    const VLObjectModel &model() const { return m_model; }

    // Opens (or makes) the store file that this context reads and saves; see VLObjectStore::open.
    // Without a store, fetches answer only new objects and every save fails.
    bool openStore(const QString &path, QString *error = nullptr);
    bool hasStore() const { return m_store != nullptr; }
    VLObjectStore *store() const { return m_store.get(); }
    // Lets go of the room kept for more objects and of the store's cached pages, after a read of
    // many objects, such as a library's, that is not soon followed by as many more.
    void releaseSpareMemory();

    // A new object of a concrete entity, made by the entity's class and given awakeFromInsert();
    // nothing for an unknown or abstract entity. It is written by the next save.
    VLStoredObject *insertNewObject(const QString &entityName);
    template <class Class> Class *insertNewObject(const QString &entityName)
    {
        return dynamic_cast<Class *>(insertNewObject(entityName));
    }

    // Marks an object for deletion by the next save; a new object that was never saved is simply
    // dropped. The object stays readable; links to it read as nothing once the deletion is saved.
    void deleteObject(VLStoredObject *object);

    // The objects the request asks for: saved ones read from the store (each given
    // awakeFromFetch() when first read) and new ones, without those pending deletion. A store
    // that cannot be read gives no saved objects and the reason in `error`.
    QList<VLStoredObject *> fetch(const VLFetchRequest &request, QString *error = nullptr);
    // The saved object of a permanent id, read from the store when needed; nothing when there is
    // none (any more).
    VLStoredObject *existingObject(const VLObjectId &id);

    QList<VLStoredObject *> insertedObjects() const { return m_inserted; }
    QList<VLStoredObject *> updatedObjects() const { return m_updated; }
    QList<VLStoredObject *> deletedObjects() const { return m_deleted; }
    bool hasChanges() const;

    // Writes every pending change in one transaction. On success the new objects have their
    // permanent ids and nothing is pending; on failure the store is as it was, every change stays
    // pending and `error` says why.
    virtual bool save(QString *error = nullptr);

protected:
    // Steps a subclass adds to a save, around the store's commit: prepareCommit() runs after the
    // changes are written and before the commit (a false answer rolls the save back, having undone
    // its own work); then either commitFailed() (undo what prepareCommit did) or
    // commitSucceeded(), with the objects already in their saved state.
    virtual bool prepareCommit(QString *error);
    virtual void commitFailed();
    virtual void commitSucceeded();
    // Runs after every change of an object's stored key (an attribute's value or a to-one link),
    // for the indexes a subclass keeps over its objects.
    virtual void objectDidChangeValue(VLStoredObject *object, const QString &key);
    // Runs when an object is marked for deletion (or dropped, when it was never saved).
    virtual void objectWasDeleted(VLStoredObject *object);

private:
    friend class VLStoredObject;

    VLStoredObject *adopt(std::unique_ptr<VLStoredObject> object, const VLEntityDescription *entity);
    // The object of a row, made from it (taking its contents) unless the context has it already.
    VLStoredObject *materialize(const VLEntityDescription &entity, VLObjectStore::Row &row);
    QList<VLStoredObject *> objectsLinkedTo(const VLStoredObject *destination, const VLInverseDescription &inverse);
    void objectDidChange(VLStoredObject *object);

    bool writeChanges(QHash<const VLStoredObject *, qint64> &newRows, QString *error);
    bool insertNewRows(QHash<const VLStoredObject *, qint64> &newRows, QString *error);
    // The new objects by entity, the entities that others link to first.
    QList<QList<const VLStoredObject *>> insertionOrder() const;
    // What a link of an object writes to the store: the destination's row, or nothing for no link
    // or a deleted destination; std::nullopt while the destination is new and has no row yet.
    std::optional<QVariant> referenceColumn(const VLStoredObject *object, qsizetype relationshipIndex,
        const QHash<const VLStoredObject *, qint64> &newRows) const;
    void applySave(const QHash<const VLStoredObject *, qint64> &newRows);

    const VLObjectModel &m_model;
    std::unique_ptr<VLObjectStore> m_store;
    // Every object this context has made, deleted ones too, so that no pointer handed out dangles.
    // Kept in blocks: the first object made after a large library's read would otherwise move the
    // pointers of every one before it.
    std::deque<std::unique_ptr<VLStoredObject>> m_objects;
    // Saved objects by entity and row: found for every row read and every link followed, so without
    // hashing the entity's name or the row.
    QHash<const VLEntityDescription *, VLRowIndex> m_saved;
    QList<VLStoredObject *> m_inserted;
    QList<VLStoredObject *> m_updated;
    QList<VLStoredObject *> m_deleted;
};
