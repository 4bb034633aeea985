#pragma once

#include <QHash>
#include <QString>
#include <QVarLengthArray>
#include <functional>

class VLManagedObject;
class VLNamedEntity;
class VLRoleRecord;

// The role records of one role entity by the name of their entity and their role, so that an item
// naming an author as editor finds the one record of that pair without visiting the others.
//
// A record is filed while it is registered, not deleted and linked to an entity that is not deleted
// and has a name; it is filed under that name and its role, a null role apart from the empty one.
// The index is kept exact by being told of every change that can move a record: update() for a
// record whose role, link, oid, registration or deletion changed, updateRecordsOf() for an entity
// whose name changed or that was deleted. So find() answers from the index and the few records
// filed under the name's key, without reading the others: reading them one by one, scattered as
// they are over a large library's memory, was the part of adding an item whose cost grew with the
// library.
//
// Records are filed under a hash of their name and role rather than under copies of the texts: a
// large library has a record for nearly every name, and the index is made for all of them at
// once. The few records of a key are told apart by reading them.
class VLRoleRecordIndex
{
public:
    // Whether the record is registered under the index's entity; asked of a linked record only.
    using Registration = std::function<bool(const VLManagedObject *record)>;

    explicit VLRoleRecordIndex(Registration isRegistered = {});

    // The first record filed under the name and role; nothing when none is.
    VLRoleRecord *find(const QString &name, const QString &role) const;

    // Files the record anew from what it reads now, or takes it out.
    void update(VLRoleRecord *record);
    // The same for a record the caller knows to be registered, without asking.
    void updateRegistered(VLRoleRecord *record);
    // The same for every record filed with the entity as its link.
    void updateRecordsOf(const VLNamedEntity *entity);
    // Room for this many records, made at once rather than by growing.
    void reserve(qsizetype records);

private:
    using Key = size_t;
    static Key keyOf(const QString &name, const QString &role);

    // Where a record is filed: with the entity it links to while it is registered and not deleted,
    // and under a key while that entity has a name and is not deleted either.
    struct Filing
    {
        const VLNamedEntity *entity = nullptr;
        bool keyed = false;
        Key key = 0;

        bool operator==(const Filing &other) const
        {
            return entity == other.entity && keyed == other.keyed && (!keyed || key == other.key);
        }
    };

    // The records of one key or one entity in the order they were filed. Nearly every key and
    // entity has one, kept in the table's own node so that finding it reads no list.
    using Records = QVarLengthArray<VLRoleRecord *, 1>;

    Filing filingOf(const VLRoleRecord *record, bool registered) const;
    void file(VLRoleRecord *record, Filing next);

    Registration m_isRegistered;
    QHash<Key, Records> m_recordsByKey;
    QHash<const VLNamedEntity *, Records> m_recordsByEntity;
    QHash<const VLRoleRecord *, Filing> m_filings;
};
