#include "model/VLRoleRecordIndex.h"

#include "model/VLNamedEntity.h"
#include "model/VLRoleRecord.h"

VLRoleRecordIndex::VLRoleRecordIndex(Registration isRegistered)
    : m_isRegistered(std::move(isRegistered))
{
}

VLRoleRecord *VLRoleRecordIndex::find(const QString &name, const QString &role, QString *oid) const
{
    const auto records = m_recordsByKey.constFind(Key {name, role, !role.isNull()});
    if (records == m_recordsByKey.cend())
        return nullptr;
    if (oid)
        *oid = records->first().oid;
    return records->first().record;
}

VLRoleRecordIndex::Filing VLRoleRecordIndex::filingOf(const VLRoleRecord *record) const
{
    Filing filing;
    if (record->isDeleted())
        return filing;
    const VLNamedEntity *entity = record->namedEntity();
    if (!entity || !(m_isRegistered && m_isRegistered(record)))
        return filing;
    filing.entity = entity;
    if (entity->isDeleted())
        return filing;
    const QString name = entity->name();
    if (name.isNull())
        return filing;
    const QString role = record->role();
    filing.keyed = true;
    filing.key = Key {name, role, !role.isNull()};
    filing.oid = record->oid();
    return filing;
}

void VLRoleRecordIndex::update(VLRoleRecord *record)
{
    Filing next = filingOf(record);
    const auto current = m_filings.find(record);
    if (current == m_filings.end() && !next.entity)
        return;
    if (current != m_filings.end()) {
        if (*current == next)
            return;
        if (current->keyed) {
            const auto records = m_recordsByKey.find(current->key);
            records->removeIf([record](const Entry &entry) { return entry.record == record; });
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
    m_recordsByEntity[next.entity] << record;
    if (next.keyed)
        m_recordsByKey[next.key].append({record, next.oid});
    m_filings.insert(record, std::move(next));
}

void VLRoleRecordIndex::updateRecordsOf(const VLNamedEntity *entity)
{
    // Updating a record can take it off the entity's list, so the list is copied first.
    const QList<VLRoleRecord *> records = m_recordsByEntity.value(entity);
    for (VLRoleRecord *record : records)
        update(record);
}
