/*
 * Keeps an object's oid as a stored value, written on insertion and read afresh on each call.
 */
#include "model/VLManagedObject.h"

#include "model/VLManagedObjectContext.h"
#include "model/VLOid.h"

const QString VLManagedObject::oidKey = QStringLiteral("oid");

QString VLManagedObject::oid() const
{
    return storedValue(oidKey).toString();
}

VLManagedObjectContext *VLManagedObject::managedObjectContext() const
{
    return dynamic_cast<VLManagedObjectContext *>(context());
}

void VLManagedObject::awakeFromInsert()
{
    VLStoredObject::awakeFromInsert();
    // Only insertion assigns an oid here.
    setStoredValue(oidKey, VLOid::uuid());
}
