#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/store/VLEntityDescription.h"

// The entities of a store, made from a table of VLEntityDefinition rows. The model is the one
// place that says which entities exist, which attributes and to-one relationships each has, which
// to-many inverses the store answers, and which C++ class stands for each entity.
//
// Giving an entity a class of its own: derive the class from VLStoredObject (or from a class that
// does) with a public default constructor, and name it in the entity's row of the model table:
//     {.name = "VLBook", .parent = "VLItem", .attributes = {...},
//      .factory = &VLStoredObject::make<VLBook>}
// Child entities without a factory of their own use their parent's class.
//
// The model's version is written into every store made from it; raise it whenever an entity,
// attribute or relationship is added, so that older stores are brought up to date when opened.
class VLObjectModel
{
public:
    VLObjectModel(int version, const QList<VLEntityDefinition> &definitions);
    VLObjectModel(const VLObjectModel &) = delete;
    VLObjectModel &operator=(const VLObjectModel &) = delete;

    int version() const { return m_version; }

    // The entity of that name, or nothing.
    const VLEntityDescription *entity(const QString &name) const;
    // Every entity in the order of the table.
    QList<const VLEntityDescription *> entities() const;
    QStringList entityNames() const;
    // The entities with objects (not abstract) that are the named entity or descend from it: the
    // tables that a fetch of the entity reads.
    QList<const VLEntityDescription *> concreteEntities(const QString &name) const;

    // What is wrong with the table (unknown parents or destinations, names used twice, an inverse
    // on an entity that has children...); empty for a sound model. A store refuses an unsound one.
    QStringList problems() const { return m_problems; }
    bool isValid() const { return m_problems.isEmpty(); }

    // The name of the integer primary-key column of every table (the permanent id) and of the
    // table that holds the store's version; no entity or property may take them.
    static QString primaryKeyColumn();
    static QString metadataTable();

private:
    const VLEntityDescription *resolve(
        const QString &name, const QHash<QString, VLEntityDefinition> &definitions, QStringList &resolving);
    void addInverses(const QHash<QString, VLEntityDefinition> &definitions);

    int m_version = 0;
    std::vector<std::unique_ptr<VLEntityDescription>> m_entities;
    QHash<QString, VLEntityDescription *> m_byName;
    QStringList m_problems;
};
