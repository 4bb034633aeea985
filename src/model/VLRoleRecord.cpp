#include "model/VLRoleRecord.h"

#include "model/VLLibraryModel.h"
#include "model/VLManagedObjectContext.h"
#include "model/VLNamedEntity.h"
#include "platform/store/VLObjectModel.h"

const QString VLRoleRecord::roleKey = QStringLiteral("role");

namespace {

// A role entity has exactly one to-one relationship: the link to its named entity.
const VLRelationshipDescription *linkOf(const QString &roleEntityName)
{
    const VLEntityDescription *entity = VLLibraryModel::objectModel().entity(roleEntityName);
    if (!entity || entity->relationships().size() != 1 || !entity->attribute(VLRoleRecord::roleKey))
        return nullptr;
    return &entity->relationships().first();
}

} // namespace

QString VLRoleRecord::role() const
{
    return storedValue(roleKey).toString();
}

VLNamedEntity *VLRoleRecord::namedEntity() const
{
    // The entity's one relationship (see linkOf); asked for every role of every item shown.
    if (!entity() || entity()->relationships().size() != 1)
        return nullptr;
    return dynamic_cast<VLNamedEntity *>(object(entity()->relationships().first().name));
}

QString VLRoleRecord::name() const
{
    const VLNamedEntity *entity = namedEntity();
    return entity ? entity->name() : QString();
}

bool VLRoleRecord::hasRole(const QString &role) const
{
    const QString own = this->role();
    if (role.isNull() || own.isNull())
        return role.isNull() && own.isNull();
    return own == role;
}

void VLRoleRecord::setRole(const QString &role)
{
    setStoredValue(roleKey, role.isNull() ? QVariant() : QVariant(role));
}

void VLRoleRecord::setNamedEntity(VLNamedEntity *entity)
{
    setObject(linkName(entityName()), entity);
}

QString VLRoleRecord::linkName(const QString &roleEntityName)
{
    const VLRelationshipDescription *link = linkOf(roleEntityName);
    return link ? link->name : QString();
}

QString VLRoleRecord::namedEntityName(const QString &roleEntityName)
{
    const VLRelationshipDescription *link = linkOf(roleEntityName);
    return link ? link->destination : QString();
}

const VLRoleRecord::Texts &VLRoleRecord::derivedTexts(TextsMaker make) const
{
    const VLManagedObjectContext *library = managedObjectContext();
    // Without a library nothing says when the texts go out of date; they are made each time.
    const quint64 generation = library ? library->namesGeneration() : 0;
    if (generation == 0 || generation != m_derivedGeneration || make != m_derivedMaker) {
        m_derivedTexts = make(*this);
        m_derivedMaker = make;
        m_derivedGeneration = generation;
    }
    return m_derivedTexts;
}
