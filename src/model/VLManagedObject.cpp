#include "model/VLManagedObject.h"

#include "foundation/VLOidPool.h"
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
    // Pooled like the oids the lists read, so that the lists a new object joins copy it as cheaply.
    setStoredValue(oidKey, VLOidPool::text(VLOid::uuid()));
}
