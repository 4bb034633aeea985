/*
 * Builds the entity descriptions once, in the constructor, from the table of definitions. Rows
 * with usable names are gathered first, then each entity is resolved after its parent so that it
 * can copy what it inherits, and the inverses are added last. Faults are collected in m_problems
 * while the build goes on, so one construction can report several. m_entities owns the
 * descriptions and m_byName points into them; the lookups just read both.
 */
#include "platform/store/VLObjectModel.h"

#include <algorithm>

#include "platform/store/VLAttributeValues.h"

namespace {

bool isReservedEntityName(const QString &name)
{
    // SQLite keeps names that begin with "sqlite_", in any case, for its own tables.
    return name == VLObjectModel::metadataTable() || name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// Maps each name to its position in the list. The index is rebuilt whole, so it must be made again
// whenever the list changes.
template <class Description> void indexByName(const QList<Description> &list, VLNameTable &index)
{
    index.clear();
    for (qsizetype i = 0; i < list.size(); ++i)
        index.insert(list.at(i).name, i);
}

} // namespace

QString VLObjectModel::primaryKeyColumn()
{
    return QStringLiteral("_pk");
}

QString VLObjectModel::metadataTable()
{
    return QStringLiteral("StoreMetadata");
}

VLObjectModel::VLObjectModel(int version, const QList<VLEntityDefinition> &definitions)
    : m_version(version)
{
    if (version < 1)
        m_problems << QStringLiteral("the model's version must be 1 or more");

    // The hash has no order of its own, so the table's order is kept beside it. Of two rows with
    // one name the first stays.
    QHash<QString, VLEntityDefinition> byName;
    QStringList order;
    for (const VLEntityDefinition &definition : definitions) {
        if (definition.name.isEmpty() || isReservedEntityName(definition.name)) {
            m_problems << QStringLiteral("the entity name \"%1\" cannot be used").arg(definition.name);
            continue;
        }
        if (byName.contains(definition.name)) {
            m_problems << QStringLiteral("the entity %1 is defined twice").arg(definition.name);
            continue;
        }
        byName.insert(definition.name, definition);
        order << definition.name;
    }

    for (const QString &name : std::as_const(order)) {
        QStringList resolving;
        resolve(name, byName, resolving);
    }
    // Keep the table's order, whatever order the parents were resolved in.
    std::stable_sort(m_entities.begin(), m_entities.end(),
        [&order](const auto &a, const auto &b) { return order.indexOf(a->name()) < order.indexOf(b->name()); });
    // Needs every entity in place, since a relationship may lead to one that stands later in the
    // table.
    addInverses(byName);
}

// Gives the finished entity of a name, making its ancestors first, so a child may stand before its
// parent in the table. `resolving` holds the names under way, from the first one asked for down to
// the present one.
const VLEntityDescription *VLObjectModel::resolve(
    const QString &name, const QHash<QString, VLEntityDefinition> &definitions, QStringList &resolving)
{
    if (VLEntityDescription *done = m_byName.value(name))
        return done;
    // Ends a cycle. If A's parent is B and B's is A, resolving A reaches B, which asks for A again
    // and gets nothing; B is then made without a parent, and A inherits from B. The problems noted
    // leave the model invalid.
    if (resolving.contains(name)) {
        m_problems << QStringLiteral("the entity %1 descends from itself").arg(name);
        return nullptr;
    }
    const auto definition = definitions.constFind(name);
    // No message here: the call that wanted this name as a parent reports it.
    if (definition == definitions.constEnd())
        return nullptr;
    resolving << name;

    auto entity = std::make_unique<VLEntityDescription>();
    entity->m_name = name;
    entity->m_parentName = definition->parent;
    entity->m_isAbstract = definition->isAbstract;
    entity->m_lineage << name;
    entity->m_factory = definition->factory;
    if (!definition->parent.isEmpty()) {
        const VLEntityDescription *parent = resolve(definition->parent, definitions, resolving);
        if (!parent) {
            m_problems << QStringLiteral("the parent %1 of %2 is not a sound entity").arg(definition->parent, name);
        } else {
            // The lineage runs from the entity up to its root. The parent's properties come before
            // the entity's own, so an inherited one keeps its position: after a parent with 3
            // attributes, the child's first own attribute is at 3.
            entity->m_lineage << parent->m_lineage;
            entity->m_attributes = parent->m_attributes;
            entity->m_relationships = parent->m_relationships;
            if (!entity->m_factory)
                entity->m_factory = parent->m_factory;
        }
    }
    entity->m_attributes << definition->attributes;
    entity->m_relationships << definition->relationships;

    // Attributes and relationships are checked together because both become columns of one table.
    // Inherited ones are included, so a child that declares a parent's property again is reported.
    QStringList propertyNames;
    for (const VLAttributeDescription &attribute : std::as_const(entity->m_attributes))
        propertyNames << attribute.name;
    for (const VLRelationshipDescription &relationship : std::as_const(entity->m_relationships))
        propertyNames << relationship.name;
    QStringList seen;
    for (const QString &property : std::as_const(propertyNames)) {
        if (property.isEmpty() || property == primaryKeyColumn())
            m_problems << QStringLiteral("%1 has a property named \"%2\"").arg(name, property);
        else if (seen.contains(property))
            m_problems << QStringLiteral("%1 has the property %2 twice").arg(name, property);
        seen << property;
    }
    indexByName(entity->m_attributes, entity->m_attributeIndex);
    // Only the first 64 attributes are held as numbers.
    for (qsizetype index = 0; index < std::min<qsizetype>(entity->m_attributes.size(), 64); ++index) {
        if (VLAttributeValues::isNumberType(entity->m_attributes.at(index).type))
            ++entity->m_numberAttributeCount;
    }
    indexByName(entity->m_relationships, entity->m_relationshipIndex);

    resolving.removeLast();
    VLEntityDescription *made = entity.get();
    // Entered once complete, so the lookup at the top never answers a half-made entity. Moving the
    // unique_ptr leaves the description where it is, and the pointer stays good.
    m_byName.insert(name, made);
    m_entities.push_back(std::move(entity));
    return made;
}

void VLObjectModel::addInverses(const QHash<QString, VLEntityDefinition> &definitions)
{
    for (const auto &entity : m_entities) {
        // Only the entity that declares a relationship adds its inverse, not every child that
        // inherits it.
        const auto definition = definitions.constFind(entity->name());
        if (definition == definitions.constEnd())
            continue;
        for (const VLRelationshipDescription &relationship : definition->relationships) {
            VLEntityDescription *destination = m_byName.value(relationship.destination);
            if (!destination) {
                m_problems << QStringLiteral("%1.%2 leads to the unknown entity %3")
                                  .arg(entity->name(), relationship.name, relationship.destination);
                continue;
            }
            // A stored reference is a row number of one table: the destination must be one.
            if (concreteEntities(destination->name()) != QList<const VLEntityDescription *> {destination}) {
                m_problems << QStringLiteral("%1.%2 leads to %3, which is abstract or has children")
                                  .arg(entity->name(), relationship.name, relationship.destination);
                continue;
            }
            if (relationship.inverse.isEmpty())
                continue;
            // An inverse is asked for by name like the destination's other properties, so it may
            // share a name with none of them.
            if (destination->attribute(relationship.inverse) || destination->relationship(relationship.inverse)
                || destination->inverse(relationship.inverse) || relationship.inverse == primaryKeyColumn()) {
                m_problems << QStringLiteral("the inverse %1 clashes with a property of %2")
                                  .arg(relationship.inverse, destination->name());
                continue;
            }
            // A relationship "list" of VLBook to VLList with the inverse "books" gives VLList the
            // entry {"books", "VLBook", "list"}. Nothing is copied to descendants, as a
            // destination that gets this far has no concrete ones.
            destination->m_inverses << VLInverseDescription {relationship.inverse, entity->name(), relationship.name};
            // Indexed again at each addition, so that the index covers the inverses added so far
            // while the loop still runs.
            indexByName(destination->m_inverses, destination->m_inverseIndex);
        }
    }
}

const VLEntityDescription *VLObjectModel::entity(const QString &name) const
{
    // An unknown name gives the hash's default value, a null pointer.
    return m_byName.value(name);
}

// The pointers belong to the model and must not be used after it is gone.
QList<const VLEntityDescription *> VLObjectModel::entities() const
{
    QList<const VLEntityDescription *> list;
    for (const auto &entity : m_entities)
        list << entity.get();
    return list;
}

QStringList VLObjectModel::entityNames() const
{
    QStringList names;
    for (const auto &entity : m_entities)
        names << entity->name();
    return names;
}

// Goes through m_entities, so the answer is in the table's order once the constructor has sorted
// them. An abstract entity is left out itself, but its concrete descendants are still listed.
QList<const VLEntityDescription *> VLObjectModel::concreteEntities(const QString &name) const
{
    QList<const VLEntityDescription *> list;
    for (const auto &entity : m_entities) {
        if (!entity->isAbstract() && entity->isKindOf(name))
            list << entity.get();
    }
    return list;
}
