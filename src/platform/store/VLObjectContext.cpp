#include "VLObjectContext.h"

#include <algorithm>

VLObjectContext::VLObjectContext(const VLObjectModel &model)
    : m_model(model)
{
}

VLObjectContext::~VLObjectContext() = default;

bool VLObjectContext::openStore(const QString &path, QString *error)
{
    m_store = VLObjectStore::open(path, m_model, error);
    return m_store != nullptr;
}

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
    object->m_state = VLStoredObject::State::Inserted;
    m_inserted << object;
    object->awakeFromInsert();
    return object;
}

void VLObjectContext::deleteObject(VLStoredObject *object)
{
    if (!object || object->m_context != this)
        return;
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
        break;
    }
}

VLStoredObject *VLObjectContext::materialize(const VLEntityDescription &entity, const VLObjectStore::Row &row)
{
    const VLObjectId id {entity.name(), row.row};
    if (VLStoredObject *known = m_saved.value(id))
        return known;
    VLStoredObject *object = adopt(entity.makeObject(), &entity);
    object->m_state = VLStoredObject::State::Saved;
    object->m_row = row.row;
    object->m_values = row.attributes;
    for (auto reference = row.references.cbegin(); reference != row.references.cend(); ++reference)
        object->m_references.insert(reference.key(), {nullptr, reference.value()});
    m_saved.insert(id, object);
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
        for (const VLEntityDescription *entity : m_model.concreteEntities(request.entityName)) {
            const std::optional<QList<VLObjectStore::Row>> rows = m_store->rows(*entity, error);
            if (!rows)
                continue;
            for (const VLObjectStore::Row &row : *rows)
                found << materialize(*entity, row);
        }
    }
    for (VLStoredObject *object : std::as_const(m_inserted)) {
        if (object->m_entity->isKindOf(request.entityName))
            found << object;
    }

    found.erase(std::remove_if(found.begin(), found.end(),
                    [&request](const VLStoredObject *object) {
                        return object->isDeleted() || (request.predicate && !request.predicate(*object));
                    }),
        found.end());
    if (!request.sortKeys.isEmpty()) {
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
    if (VLStoredObject *known = m_saved.value(id))
        return known;
    const VLEntityDescription *entity = m_model.entity(id.entityName);
    if (!entity || entity->isAbstract() || !m_store)
        return nullptr;
    const std::optional<VLObjectStore::Row> row = m_store->row(*entity, id.row);
    return row ? materialize(*entity, *row) : nullptr;
}

QList<VLStoredObject *> VLObjectContext::objectsLinkedTo(
    const VLStoredObject *destination, const VLInverseDescription &inverse)
{
    // What the store holds, then what changed in memory: an object whose link was set or moved
    // since the last save is pending, so only pending objects need looking at beyond the store.
    QList<VLStoredObject *> candidates;
    if (m_store && destination->hasPermanentId()) {
        for (const VLEntityDescription *entity : m_model.concreteEntities(inverse.source)) {
            for (const VLObjectStore::Row &row :
                m_store->rowsLinkedTo(*entity, inverse.relationship, destination->m_row))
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
        if (!candidate->isDeleted() && candidate->object(inverse.relationship) == destination)
            linked << candidate;
    }
    return linked;
}

void VLObjectContext::objectDidChange(VLStoredObject *object)
{
    if (!m_updated.contains(object))
        m_updated << object;
}

bool VLObjectContext::hasChanges() const
{
    return !m_inserted.isEmpty() || !m_updated.isEmpty() || !m_deleted.isEmpty();
}

bool VLObjectContext::save(QString *error)
{
    if (!m_store) {
        if (error)
            *error = QStringLiteral("The library has no store to save to.");
        return false;
    }
    if (!m_store->begin(error))
        return false;
    QHash<const VLStoredObject *, qint64> newRows;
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

QVariant VLObjectContext::referenceColumn(const VLStoredObject *object, const QString &relationship,
    const QHash<const VLStoredObject *, qint64> &newRows) const
{
    const auto reference = object->m_references.constFind(relationship);
    if (reference == object->m_references.cend())
        return {};
    if (!reference->object)
        return reference->row;
    const VLStoredObject *target = reference->object;
    if (target->isDeleted())
        return {};
    const qint64 row = target->m_row > 0 ? target->m_row : newRows.value(target);
    return row > 0 ? QVariant(row) : QVariant();
}

bool VLObjectContext::writeChanges(QHash<const VLStoredObject *, qint64> &newRows, QString *error)
{
    // New rows first, without their links, so that links between new objects can name rows.
    for (const VLStoredObject *object : std::as_const(m_inserted)) {
        VLObjectStore::Values values;
        for (const VLAttributeDescription &attribute : object->m_entity->attributes()) {
            const QVariant value = object->m_values.value(attribute.name);
            if (value.isValid())
                values << std::pair(attribute.name, value);
        }
        const std::optional<qint64> row = m_store->insertRow(*object->m_entity, values, error);
        if (!row)
            return false;
        newRows.insert(object, *row);
    }
    for (const VLStoredObject *object : std::as_const(m_inserted)) {
        VLObjectStore::Values links;
        for (const VLRelationshipDescription &relationship : object->m_entity->relationships()) {
            const QVariant row = referenceColumn(object, relationship.name, newRows);
            if (row.isValid())
                links << std::pair(relationship.name, row);
        }
        if (!m_store->updateRow(*object->m_entity, newRows.value(object), links, error))
            return false;
    }
    for (const VLStoredObject *object : std::as_const(m_updated)) {
        VLObjectStore::Values values;
        for (const QString &key : object->m_changedKeys) {
            if (object->m_entity->attribute(key))
                values << std::pair(key, object->m_values.value(key));
            else
                values << std::pair(key, referenceColumn(object, key, newRows));
        }
        if (!m_store->updateRow(*object->m_entity, object->m_row, values, error))
            return false;
    }
    // Deletions last, so that unlinking the deleted rows wins over anything written above.
    for (const VLStoredObject *object : std::as_const(m_deleted)) {
        if (!m_store->deleteRow(*object->m_entity, object->m_row, error))
            return false;
    }
    return true;
}

void VLObjectContext::applySave(const QHash<const VLStoredObject *, qint64> &newRows)
{
    for (VLStoredObject *object : std::as_const(m_inserted)) {
        object->m_row = newRows.value(object);
        object->m_state = VLStoredObject::State::Saved;
        object->m_changedKeys.clear();
        m_saved.insert(object->objectId(), object);
    }
    for (VLStoredObject *object : std::as_const(m_updated))
        object->m_changedKeys.clear();
    for (VLStoredObject *object : std::as_const(m_deleted)) {
        object->m_state = VLStoredObject::State::Gone;
        object->m_changedKeys.clear();
        m_saved.remove(object->objectId());
    }
    m_inserted.clear();
    m_updated.clear();
    m_deleted.clear();
}

bool VLObjectContext::prepareCommit(QString *)
{
    return true;
}

void VLObjectContext::commitFailed() { }

void VLObjectContext::commitSucceeded() { }
