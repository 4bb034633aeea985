/*
 * Keeps the objects of a library in memory, one for each stored row, and carries their changes to
 * the store. Rows read become objects through materialize(), which finds an object already made in
 * m_saved. Changes wait in m_inserted, m_updated and m_deleted until save() writes them in one
 * transaction, and only after the commit does applySave() turn them into saved state. Fetches and
 * inverse look-ups join the store's rows with these lists, so they see unsaved changes. The empty
 * methods at the end are hooks called at fixed points of that path.
 */
#include "platform/store/VLObjectContext.h"

#include <algorithm>

VLObjectContext::VLObjectContext(const VLObjectModel &model)
    : m_model(model)
{
}

VLObjectContext::~VLObjectContext() = default;

bool VLObjectContext::openStore(const QString &path, QString *error)
{
    // When opening fails m_store is null: fetch() then answers from the new objects only, and
    // save() refuses.
    m_store = VLObjectStore::open(path, m_model, error);
    return m_store != nullptr;
}

void VLObjectContext::releaseSpareMemory()
{
    m_objects.shrink_to_fit();
    for (VLRowIndex &rows : m_saved)
        rows.shrinkToFit();
    if (m_store)
        m_store->releaseCachedPages();
}

// Takes ownership: the pending lists and m_saved hold bare pointers to what m_objects owns.
// Deleting an object and saving change its state but leave it owned here, so pointers to it held
// elsewhere do not dangle.
VLStoredObject *VLObjectContext::adopt(std::unique_ptr<VLStoredObject> object, const VLEntityDescription *entity)
{
    VLStoredObject *adopted = object.get();
    adopted->m_context = this;
    adopted->m_entity = entity;
    m_objects.push_back(std::move(object));
    return adopted;
}

VLStoredObject *VLObjectContext::insertNewObject(const QString &entityName)
{
    const VLEntityDescription *entity = m_model.entity(entityName);
    if (!entity || entity->isAbstract())
        return nullptr;
    VLStoredObject *object = adopt(entity->makeObject(), entity);
    // State and list are set before awakeFromInsert(), so the hook works on an object that is
    // already pending.
    object->m_state = VLStoredObject::State::Inserted;
    m_inserted << object;
    object->awakeFromInsert();
    return object;
}

void VLObjectContext::deleteObject(VLStoredObject *object)
{
    if (!object || object->m_context != this)
        return;
    // A new object has no row, so forgetting it is enough. A saved one moves from m_updated to
    // m_deleted, so that its row is removed without being updated first. One already deleted
    // returns early, and objectWasDeleted() runs once for each deletion.
    switch (object->m_state) {
    case VLStoredObject::State::Inserted:
        m_inserted.removeOne(object);
        object->m_state = VLStoredObject::State::Gone;
        break;
    case VLStoredObject::State::Saved:
        m_updated.removeOne(object);
        m_deleted << object;
        object->m_state = VLStoredObject::State::Deleted;
        break;
    default:
        return;
    }
    objectWasDeleted(object);
}

VLStoredObject *VLObjectContext::materialize(const VLEntityDescription &entity, VLObjectStore::Row &row)
{
    VLRowIndex &saved = m_saved[&entity];
    // The object in memory wins over the row just read, which is dropped: its values may hold
    // changes not saved yet, and a second object for the row would split them.
    if (VLStoredObject *known = saved.value(row.row))
        return known;
    VLStoredObject *object = adopt(entity.makeObject(), &entity);
    saved.insert(row.row, object);
    object->m_state = VLStoredObject::State::Saved;
    object->m_row = row.row;
    object->m_values = std::move(row.attributes);
    // Without references in the row no array is made. Otherwise it has a place for each
    // relationship of the entity, and only the target's row number is noted, so no target is read
    // here.
    if (!row.references.empty()) {
        const std::size_t count = std::size_t(entity.relationships().size());
        object->m_references = std::make_unique<VLStoredObject::Reference[]>(count);
        for (std::size_t index = 0; index < std::min(count, row.references.size()); ++index)
            object->m_references[index] = VLStoredObject::Reference::toRow(row.references[index]);
    }
    // Comes last, when the object is registered and filled: a look-up of the same row from within
    // the hook finds this object. The reference saved is not used afterwards, as the hook may
    // cause reads that add entities to m_saved.
    object->awakeFromFetch();
    return object;
}

QList<VLStoredObject *> VLObjectContext::fetch(const VLFetchRequest &request, QString *error)
{
    const VLEntityDescription *requested = m_model.entity(request.entityName);
    if (!requested) {
        if (error)
            *error = QStringLiteral("There is no entity named %1.").arg(request.entityName);
        return {};
    }

    QList<VLStoredObject *> found;
    if (m_store) {
        // A read stopped in one entity's table reads no other.
        bool stopped = false;
        VLObjectStore::BatchEnd goOn;
        // When betweenBatches() answers false, stopped becomes true and goOn answers false, so one
        // refusal ends both the read of this table and the loop over the remaining entities.
        // Without betweenBatches goOn stays empty.
        if (request.betweenBatches)
            goOn = [&] { return !(stopped = !request.betweenBatches()); };
        for (const VLEntityDescription *entity : m_model.concreteEntities(request.entityName)) {
            if (stopped)
                break;
            m_store->rows(
                *entity, [&](VLObjectStore::Row &row) { found << materialize(*entity, row); }, error, goOn);
        }
    }
    // New objects have no rows, so the store cannot have answered them and none is found twice.
    for (VLStoredObject *object : std::as_const(m_inserted)) {
        if (object->m_entity->isKindOf(request.entityName))
            found << object;
    }

    // Objects marked for deletion keep their rows until the save, so the store still answers them
    // and they are dropped here. The predicate is not asked about them.
    found.erase(std::remove_if(found.begin(), found.end(),
                    [&request](const VLStoredObject *object) {
                        return object->isDeleted() || (request.predicate && !request.predicate(*object));
                    }),
        found.end());
    if (!request.sortKeys.isEmpty()) {
        // The first key that differs decides. With year ascending and title descending, 1999 comes
        // before 2001 whatever the titles, and two objects of 1999 go by title backwards. Full
        // ties keep the order they were found in, hence the stable sort.
        std::stable_sort(found.begin(), found.end(), [&request](const VLStoredObject *a, const VLStoredObject *b) {
            for (const VLFetchRequest::SortKey &sortKey : request.sortKeys) {
                const int order = VLFetchRequest::compareValues(a->value(sortKey.key), b->value(sortKey.key));
                if (order != 0)
                    return sortKey.ascending ? order < 0 : order > 0;
            }
            return false;
        });
    }
    return found;
}

VLStoredObject *VLObjectContext::existingObject(const VLObjectId &id)
{
    if (id.isTemporary())
        return nullptr;
    const VLEntityDescription *entity = m_model.entity(id.entityName);
    if (!entity || entity->isAbstract())
        return nullptr;
    // An object in memory is answered without a read. This includes one marked for deletion, which
    // stays in m_saved until applySave() takes it out.
    if (const auto saved = m_saved.constFind(entity); saved != m_saved.cend()) {
        if (VLStoredObject *known = saved->value(id.row))
            return known;
    }
    if (!m_store)
        return nullptr;
    std::optional<VLObjectStore::Row> row = m_store->row(*entity, id.row);
    return row ? materialize(*entity, *row) : nullptr;
}

QList<VLStoredObject *> VLObjectContext::objectsLinkedTo(
    const VLStoredObject *destination, const VLInverseDescription &inverse)
{
    // What the store holds, then what changed in memory: an object whose link was set or moved
    // since the last save is pending, so only pending objects need looking at beyond the store.
    QList<VLStoredObject *> candidates;
    // A destination not saved yet has no row that a stored link could name, so only pending
    // objects can point to it.
    if (m_store && destination->hasPermanentId()) {
        for (const VLEntityDescription *entity : m_model.concreteEntities(inverse.source)) {
            for (VLObjectStore::Row &row : m_store->rowsLinkedTo(*entity, inverse.relationship, destination->m_row))
                candidates << materialize(*entity, row);
        }
    }
    for (const QList<VLStoredObject *> *pending : {&m_inserted, &m_updated}) {
        for (VLStoredObject *object : *pending) {
            if (object->m_entity->isKindOf(inverse.source) && !candidates.contains(object))
                candidates << object;
        }
    }
    QList<VLStoredObject *> linked;
    for (VLStoredObject *candidate : std::as_const(candidates)) {
        // The store knows the links as last saved, so each candidate is asked for its present one.
        // An object saved with a link to row 5 and since moved to row 7 is dropped for 5, and is
        // found for 7 through m_updated.
        if (!candidate->isDeleted() && candidate->object(inverse.relationship) == destination)
            linked << candidate;
    }
    return linked;
}

// What is listed here is written by its m_row, so it has to be an object that is already saved.
// Repeated changes list it once.
void VLObjectContext::objectDidChange(VLStoredObject *object)
{
    if (!m_updated.contains(object))
        m_updated << object;
}

bool VLObjectContext::hasChanges() const
{
    return !m_inserted.isEmpty() || !m_updated.isEmpty() || !m_deleted.isEmpty();
}

// States, rows and change marks stay untouched until the commit has succeeded. After a failure the
// pending lists are still there, so the save can be tried again; the new row numbers wait in
// newRows meanwhile.
bool VLObjectContext::save(QString *error)
{
    if (!m_store) {
        if (error)
            *error = QStringLiteral("The library has no store to save to.");
        return false;
    }
    // On copies: an object may change others as it gets ready.
    for (const QList<VLStoredObject *> &pending : {m_inserted, m_updated}) {
        for (VLStoredObject *object : pending)
            object->willSave();
    }
    if (!m_store->begin(error))
        return false;
    QHash<const VLStoredObject *, qint64> newRows;
    // prepareCommit() runs with all changes written but not committed, and can still call the save
    // off. commitFailed() is kept for a commit that itself fails, and runs after the rollback.
    if (!writeChanges(newRows, error) || !prepareCommit(error)) {
        m_store->rollback();
        return false;
    }
    if (!m_store->commit(error)) {
        m_store->rollback();
        commitFailed();
        return false;
    }
    applySave(newRows);
    commitSucceeded();
    return true;
}

// Has three answers: a row number, an invalid QVariant for no link, and std::nullopt for a target
// that has no row yet. Callers must tell the last two apart, since only the last calls for a later
// update.
std::optional<QVariant> VLObjectContext::referenceColumn(const VLStoredObject *object, qsizetype relationshipIndex,
    const QHash<const VLStoredObject *, qint64> &newRows) const
{
    if (relationshipIndex >= object->referenceCount())
        return QVariant();
    const VLStoredObject::Reference &reference = object->m_references[relationshipIndex];
    const VLStoredObject *target = reference.object();
    // A link not resolved to an object still knows its target's row, which is written as it
    // stands; row 0 means no link.
    if (!target)
        return reference.row() > 0 ? QVariant(reference.row()) : QVariant();
    if (target->isDeleted())
        return QVariant();
    if (target->m_row > 0)
        return QVariant(target->m_row);
    // New objects get their m_row only in applySave(), so during the save their rows are looked up
    // here.
    if (const auto row = newRows.constFind(target); row != newRows.cend())
        return QVariant(*row);
    return std::nullopt;
}

// Groups the new objects by entity and puts a group after those its relationships lead to, going
// by the entities and not by the links actually set. If books are inserted before authors and a
// book links to an author, the authors' group is taken first, then the books'.
QList<QList<const VLStoredObject *>> VLObjectContext::insertionOrder() const
{
    QList<QList<const VLStoredObject *>> groups;
    QHash<const VLEntityDescription *, qsizetype> groupOf;
    for (const VLStoredObject *object : std::as_const(m_inserted)) {
        const auto group = groupOf.constFind(object->m_entity);
        if (group != groupOf.cend()) {
            groups[*group] << object;
        } else {
            groupOf.insert(object->m_entity, groups.size());
            groups.append({object});
        }
    }
    const auto linksToAny
        = [](const QList<const VLStoredObject *> &group, const QList<QList<const VLStoredObject *>> &others) {
              for (const VLRelationshipDescription &relationship : group.first()->m_entity->relationships()) {
                  for (const QList<const VLStoredObject *> &other : others) {
                      // Both are references into the same list, so comparing addresses leaves out
                      // the group itself. An entity that links to itself would otherwise never
                      // count as free.
                      if (&other != &group && other.first()->m_entity->isKindOf(relationship.destination))
                          return true;
                  }
              }
              return false;
          };
    QList<QList<const VLStoredObject *>> ordered;
    while (!groups.isEmpty()) {
        // Entities that link to one another in a circle leave no free entity; the first is taken.
        qsizetype next = 0;
        for (qsizetype index = 0; index < groups.size(); ++index) {
            if (!linksToAny(groups.at(index), groups)) {
                next = index;
                break;
            }
        }
        ordered << groups.takeAt(next);
    }
    return ordered;
}

bool VLObjectContext::insertNewRows(QHash<const VLStoredObject *, qint64> &newRows, QString *error)
{
    // Each new row goes in with its links in one statement; only a link to a row that does not
    // exist yet (entities that link in a circle) is written by an update afterwards. Rows of one
    // entity keep the order their objects were inserted in.
    QList<const VLStoredObject *> linkedLater;
    for (const QList<const VLStoredObject *> &group : insertionOrder()) {
        for (const VLStoredObject *object : group) {
            std::vector<qint64> links(std::size_t(object->referenceCount()));
            bool complete = true;
            for (qsizetype index = 0; index < qsizetype(links.size()); ++index) {
                const std::optional<QVariant> row = referenceColumn(object, index, newRows);
                // The link stays 0 both for no link and for a row still to come; only the second
                // marks the object for the update below.
                if (!row)
                    complete = false;
                else if (row->isValid())
                    links[size_t(index)] = row->toLongLong();
            }
            const std::optional<qint64> row = m_store->insertRow(*object->m_entity, object->m_values, links, error);
            if (!row)
                return false;
            newRows.insert(object, *row);
            if (!complete)
                linkedLater << object;
        }
    }
    if (!m_store->finishInsertions(error))
        return false;
    for (const VLStoredObject *object : std::as_const(linkedLater)) {
        VLObjectStore::Values links;
        for (qsizetype index = 0; index < object->referenceCount(); ++index) {
            // Every new object has its row by now, so the links left open above can be filled in.
            // Links already written are written again with the same row.
            const QVariant row = referenceColumn(object, index, newRows).value_or(QVariant());
            if (row.isValid())
                links << std::pair(object->m_entity->relationships().at(index).name, row);
        }
        if (!m_store->updateRow(*object->m_entity, newRows.value(object), links, error))
            return false;
    }
    return true;
}

bool VLObjectContext::writeChanges(QHash<const VLStoredObject *, qint64> &newRows, QString *error)
{
    // Insertions go first, so that an updated object linking to a new one finds its row in
    // newRows.
    if (!insertNewRows(newRows, error))
        return false;
    for (const VLStoredObject *object : std::as_const(m_updated)) {
        const VLEntityDescription &entity = *object->m_entity;
        const qsizetype attributes = entity.attributes().size();
        const qsizetype keys = attributes + entity.relationships().size();
        VLObjectStore::Values values;
        // Keys count through the attributes and then the relationships: with 10 attributes and 3
        // relationships, key 11 is the relationship at position 1.
        for (qsizetype key = 0; key < keys; ++key) {
            if (!object->isChanged(key))
                continue;
            if (key < attributes) {
                values << std::pair(object->keyName(key), object->attributeValue(key));
            } else {
                values << std::pair(
                    object->keyName(key), referenceColumn(object, key - attributes, newRows).value_or(QVariant()));
            }
        }
        if (!m_store->updateRow(entity, object->m_row, values, error))
            return false;
    }
    // Deletions last, so that unlinking the deleted rows wins over anything written above.
    for (const VLStoredObject *object : std::as_const(m_deleted)) {
        if (!m_store->deleteRow(*object->m_entity, object->m_row, error))
            return false;
    }
    return true;
}

// Brings the objects in line with what was committed. New ones enter m_saved under their rows, so
// later reads find them instead of making second objects; deleted ones leave it.
void VLObjectContext::applySave(const QHash<const VLStoredObject *, qint64> &newRows)
{
    for (VLStoredObject *object : std::as_const(m_inserted)) {
        object->m_row = newRows.value(object);
        object->m_state = VLStoredObject::State::Saved;
        object->clearChanges();
        m_saved[object->m_entity].insert(object->m_row, object);
    }
    for (VLStoredObject *object : std::as_const(m_updated))
        object->clearChanges();
    for (VLStoredObject *object : std::as_const(m_deleted)) {
        object->m_state = VLStoredObject::State::Gone;
        object->clearChanges();
        if (const auto saved = m_saved.find(object->m_entity); saved != m_saved.end())
            saved->remove(object->m_row);
    }
    m_inserted.clear();
    m_updated.clear();
    m_deleted.clear();
}

// Lets the commit go ahead. An override that answers false has the whole save rolled back.
bool VLObjectContext::prepareCommit(QString *)
{
    return true;
}

void VLObjectContext::commitFailed() { }

// Called after applySave(), when new objects have their rows and the pending lists are empty.
void VLObjectContext::commitSucceeded() { }

void VLObjectContext::objectDidChangeValue(VLStoredObject *, const QString &) { }

// Called for new and saved objects alike, once the state and the lists are changed.
void VLObjectContext::objectWasDeleted(VLStoredObject *) { }
