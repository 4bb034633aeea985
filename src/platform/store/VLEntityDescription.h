#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/store/VLAttributeType.h"
#include "platform/store/VLAttributeValues.h"
#include "platform/store/VLNameTable.h"

class VLStoredObject;

struct VLAttributeDescription
{
    QString name;
    VLAttributeType type = VLAttributeType::Text;

    // A value in the attribute's in-memory type: nothing (also a null QString or QByteArray) stays
    // nothing; numbers, booleans and texts
    // that read as numbers become whole numbers (the fraction dropped), decimals or booleans; whole
    // numbers become texts; a QDate becomes the start of that day; dates are kept in local time, or in
    // UTC when given so (read back in local time either way, see VLStoredObject::storedValue).
    // No value (std::nullopt) when it has no such form, like a picture for a text.
    std::optional<QVariant> converted(const QVariant &value) const;
};

// A to-one relationship to an object of the destination entity. When `inverse` names a to-many
// relationship, the destination answers it with every object whose relationship points to it;
// the store works that out, nothing keeps it.
struct VLRelationshipDescription
{
    QString name = {};
    QString destination = {};
    QString inverse = {};
};

// A to-many relationship seen from the destination of a to-one relationship: the objects of
// `source` whose `relationship` points here.
struct VLInverseDescription
{
    QString name;
    QString source;
    QString relationship;
};

// Makes an empty object of the C++ class that stands for an entity (see VLObjectModel).
using VLObjectFactory = std::unique_ptr<VLStoredObject> (*)();

// One row of a model's table: an entity with its own attributes and to-one relationships. A child
// entity (`parent` set) has every attribute and relationship of its parent as well; an abstract
// entity has no objects of its own and no table in the store.
struct VLEntityDefinition
{
    QString name = {};
    QString parent = {};
    bool isAbstract = false;
    QList<VLAttributeDescription> attributes = {};
    QList<VLRelationshipDescription> relationships = {};
    // The class of the entity's objects; none: the parent's, and a plain VLStoredObject at the top.
    VLObjectFactory factory = nullptr;
};

// An entity of a model as the store and the objects use it, with everything it inherits resolved.
class VLEntityDescription
{
public:
    QString name() const { return m_name; }
    QString parentName() const { return m_parentName; }
    bool isAbstract() const { return m_isAbstract; }
    // Whether the entity is the named one or descends from it.
    bool isKindOf(const QString &entityName) const;

    // Every attribute, inherited ones first.
    const QList<VLAttributeDescription> &attributes() const { return m_attributes; }
    const VLAttributeDescription *attribute(const QString &name) const;
    // The position of an attribute in attributes(), or -1.
    qsizetype attributeIndex(const QString &name) const;
    // How many attributes an object holds as numbers (see VLAttributeValues::isNumberType).
    qsizetype numberAttributeCount() const { return m_numberAttributeCount; }
    // Every to-one relationship, inherited ones first.
    const QList<VLRelationshipDescription> &relationships() const { return m_relationships; }
    const VLRelationshipDescription *relationship(const QString &name) const;
    // The position of a relationship in relationships(), or -1.
    qsizetype relationshipIndex(const QString &name) const;
    // The to-many relationships answered from other entities' to-one relationships.
    const QList<VLInverseDescription> &inverses() const { return m_inverses; }
    const VLInverseDescription *inverse(const QString &name) const;

    // A new, empty object of the entity's class.
    std::unique_ptr<VLStoredObject> makeObject() const;

private:
    friend class VLObjectModel;

    QString m_name;
    QString m_parentName;
    QStringList m_lineage;
    bool m_isAbstract = false;
    QList<VLAttributeDescription> m_attributes;
    QList<VLRelationshipDescription> m_relationships;
    QList<VLInverseDescription> m_inverses;
    VLNameTable m_attributeIndex;
    VLNameTable m_relationshipIndex;
    VLNameTable m_inverseIndex;
    qsizetype m_numberAttributeCount = 0;
    VLObjectFactory m_factory = nullptr;
};
