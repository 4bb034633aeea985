/*
 * Keeps three tables in step: records by a hash of name and role, records by linked entity, and
 * the filing of each record, which remembers where the other two hold it. Changes pass through
 * file(), which compares the filing worked out from the record now with the remembered one and
 * moves the record if they differ. A lookup reads the first table, then compares the texts
 * themselves.
 */
#include "model/VLRoleRecordIndex.h"

#include "model/VLNamedEntity.h"
#include "model/VLRoleRecord.h"

VLRoleRecordIndex::VLRoleRecordIndex(Registration isRegistered)
    : m_isRegistered(std::move(isRegistered))
{
}

VLRoleRecordIndex::Key VLRoleRecordIndex::keyOf(const QString &name, const QString &role)
{
    // A null role is not the empty role, which QString's hash alone would take it for.
    return qHashMulti(0, name, role, !role.isNull());
}

VLRoleRecord *VLRoleRecordIndex::find(const QString &name, const QString &role) const
{
    const auto records = m_recordsByKey.constFind(keyOf(name, role));
    if (records == m_recordsByKey.cend())
        return nullptr;
    // Every record filed is registered and linked to a named entity; only the hash may be shared.
    for (VLRoleRecord *record : *records) {
        // The entity is used unchecked because a keyed filing requires a link; a record that lost
        // its link must therefore go through update() before the next find().
        if (record->hasRole(role) && record->namedEntity()->name() == name)
            return record;
    }
    return nullptr;
}

VLRoleRecordIndex::Filing VLRoleRecordIndex::filingOf(const VLRoleRecord *record, bool registered) const
{
    Filing filing;
    if (record->isDeleted())
        return filing;
    const VLNamedEntity *entity = record->namedEntity();
    if (!entity || !(registered || (m_isRegistered && m_isRegistered(record))))
        return filing;
    // Set before the entity's deletion and name are looked at, so that a record without a key
    // still stands in the entity's list and updateRecordsOf() reaches it once a name arrives.
    filing.entity = entity;
    if (entity->isDeleted())
        return filing;
    const QString name = entity->name();
    if (name.isNull())
        return filing;
    filing.keyed = true;
    filing.key = keyOf(name, record->role());
    return filing;
}

void VLRoleRecordIndex::update(VLRoleRecord *record)
{
    file(record, filingOf(record, false));
}

void VLRoleRecordIndex::updateRegistered(VLRoleRecord *record)
{
    file(record, filingOf(record, true));
}

void VLRoleRecordIndex::file(VLRoleRecord *record, Filing next)
{
    const auto current = m_filings.find(record);
    if (current == m_filings.end() && !next.entity)
        return;
    if (current != m_filings.end()) {
        // Stopping here also keeps the record's place among those of its key, where find() answers
        // the first match.
        if (*current == next)
            return;
        if (current->keyed) {
            // The remembered key is used, since the record may already read a new name or role.
            const auto records = m_recordsByKey.find(current->key);
            records->removeOne(record);
            if (records->isEmpty())
                m_recordsByKey.erase(records);
        }
        const auto linked = m_recordsByEntity.find(current->entity);
        linked->removeOne(record);
        if (linked->isEmpty())
            m_recordsByEntity.erase(linked);
        m_filings.erase(current);
    }
    if (!next.entity)
        return;
    m_recordsByEntity[next.entity].append(record);
    if (next.keyed)
        m_recordsByKey[next.key].append(record);
    m_filings.insert(record, next);
}

void VLRoleRecordIndex::updateRecordsOf(const VLNamedEntity *entity)
{
    // Updating a record can take it off the entity's list, so the list is copied first.
    const Records records = m_recordsByEntity.value(entity);
    for (VLRoleRecord *record : records)
        update(record);
}

void VLRoleRecordIndex::reserve(qsizetype records)
{
    m_recordsByKey.reserve(records);
    m_recordsByEntity.reserve(records);
    m_filings.reserve(records);
}
