#pragma once

#include <QString>
#include <array>

#include "model/VLManagedObject.h"

class VLNamedEntity;

// A named entity in a role, shared by every item that names that pair: an author as editor, an
// actor in a part, an artist as inker, a character as a guest. The record links to its entity
// through its entity's one to-one relationship ("toAuthor", "toActor", "toArtist",
// "toCharacter"); the entity answers the inverse ("toAuthorRoles"...).
class VLRoleRecord : public VLManagedObject
{
public:
    static const QString roleKey;

    const VLRoleRecord *asRoleRecord() const override { return this; }

    // The role; a null text for a record without a role, which is another record than one whose
    // role is the empty text.
    QString role() const;
    VLNamedEntity *namedEntity() const;
    // The linked entity's name; a null text without one.
    QString name() const;

    // Whether the record stands for the role: a null role only matches a record without one
    // (QString's == alone would take the empty role for no role).
    bool hasRole(const QString &role) const;

    void setRole(const QString &role);
    void setNamedEntity(VLNamedEntity *entity);

    // The name of the role entity's link to its named entity, and the named entity's entity name
    // ("VLAuthorRole" -> "toAuthor", "VLAuthor"); empty for an entity that is no role entity.
    static QString linkName(const QString &roleEntityName);
    static QString namedEntityName(const QString &roleEntityName);

    // Texts made from the record's name and role alone: `make` runs once and its texts are kept
    // while no name, role or link of the library changes (VLManagedObjectContext::namesGeneration()),
    // for one record serves every item that names the pair. One maker at a time is kept. The texts
    // live in the record itself: an item reading a library's records reaches them without going
    // through a list of their own.
    using Texts = std::array<QString, 3>;
    using TextsMaker = Texts (*)(const VLRoleRecord &record);
    const Texts &derivedTexts(TextsMaker make) const;

private:
    mutable Texts m_derivedTexts;
    mutable TextsMaker m_derivedMaker = nullptr;
    mutable quint64 m_derivedGeneration = 0;
};
