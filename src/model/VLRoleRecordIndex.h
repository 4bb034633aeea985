#pragma once

#include <QHash>
#include <QList>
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
// whose name changed or that was deleted. So find() answers from the index alone, without reading
// the records again: reading them one by one, scattered as they are over a large library's memory,
// was the part of adding an item whose cost grew with the library.
class VLRoleRecordIndex
{
public:
    // Whether the record is registered under the index's entity; asked of a linked record only.
    using Registration = std::function<bool(const VLManagedObject *record)>;

    explicit VLRoleRecordIndex(Registration isRegistered = {});

    // The first record filed under the name and role, with its oid (what an item keeps of it, here
    // without reaching the record); nothing when none is.
    VLRoleRecord *find(const QString &name, const QString &role, QString *oid = nullptr) const;

    // Files the record anew from what it reads now, or takes it out.
    void update(VLRoleRecord *record);
    // The same for every record filed with the entity as its link.
    void updateRecordsOf(const VLNamedEntity *entity);

private:
    struct Key
    {
        QString name;
        QString role;
        // A null role is not the empty role: QString's == alone would take one for the other.
        bool hasRole = false;

        bool operator==(const Key &other) const
        {
            return hasRole == other.hasRole && name == other.name && role == other.role;
        }
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.name, key.role, key.hasRole);
        }
    };

    // Where a record is filed: with the entity it links to while it is registered and not deleted,
    // and under a key while that entity has a name and is not deleted either.
    struct Filing
    {
        const VLNamedEntity *entity = nullptr;
        bool keyed = false;
        Key key;
        QString oid;

        bool operator==(const Filing &other) const
        {
            return entity == other.entity && keyed == other.keyed && (!keyed || (key == other.key && oid == other.oid));
        }
    };

    struct Entry
    {
        VLRoleRecord *record = nullptr;
        QString oid;
    };

    // The records of one key in the order they were filed. Nearly every key has one, kept in the
    // table's own node so that finding it reads no list.
    using Records = QVarLengthArray<Entry, 1>;

    Filing filingOf(const VLRoleRecord *record) const;

    Registration m_isRegistered;
    QHash<Key, Records> m_recordsByKey;
    QHash<const VLNamedEntity *, QList<VLRoleRecord *>> m_recordsByEntity;
    QHash<const VLRoleRecord *, Filing> m_filings;
};
