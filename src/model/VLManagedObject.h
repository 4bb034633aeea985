#pragma once

#include <QString>

#include "platform/store/VLStoredObject.h"

class VLManagedObjectContext;
class VLRoleRecord;

// A stored object with an oid: the items and the named entities and role records. The oid is given
// once, when the object is inserted, and never changes; other objects refer to it by that oid.
class VLManagedObject : public VLStoredObject
{
public:
    static const QString oidKey;

    QString oid() const;
    // The library's context this object lives in (its oid dictionary, its staging folder);
    // nothing when the object is in a plain store context.
    VLManagedObjectContext *managedObjectContext() const;

    void awakeFromInsert() override;

    // This object as a role record, or nothing: every item's lists are resolved to role records as
    // a library opens, and a dynamic cast cost more than the look-up of the record itself.
    virtual const VLRoleRecord *asRoleRecord() const { return nullptr; }
};
