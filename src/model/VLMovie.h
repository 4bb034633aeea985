#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"

// A movie: its UPC and ASIN, studio, audience rating, aspect ratio, region code, running time and
// number of discs, its directors and its cast (each actor with the part played, or no part).
//
// The library window sorts and filters movies by the directors, actors and roles last name first;
// updateAttributes() rebuilds those lists, the setters of the lists do not.
class VLMovie : public VLItem
{
public:
    // --- Attribute dictionary -----------------------------------------------------------------------
    // A new movie in the context, with the insert defaults, that has taken the dictionary's values.
    static VLMovie *itemFromAttributeDictionary(const QVariantMap &dictionary, VLObjectContext *context);
    // Merges one fetched result: the keys every item merges, then the movie's own (see VLItem).
    static void transferDataFromSourceDictionary(
        const QVariantMap &source, QVariantMap &destination, QVariantMap &orderDictionary, qint64 order);
    // The keys that merge takes.
    static const VLMergedKeys &mergedKeys();

    // --- Item overrides -----------------------------------------------------------------------------
    // The directors (a plain list) and the cast (a role list without a role for a missing one;
    // cleared by the name "actorRoles").
    const KindTable &kindTable() const override;
    const VLKeyTable &keyTable() const override;
    void updateAttributes() override;
    QString xmlData() const override;
    QVariantList urlDictionariesWithAssociateTag(const QString &associateTag) const override;
    QStringList indexKeysSingle() const override { return indexKeysSingleOfKind(); }
    QStringList indexKeysMultiple() const override { return indexKeysMultipleOfKind(); }

    // --- Directors ----------------------------------------------------------------------------------
    QStringList directorOids() const { return listOids(VLAttributeKey::directors); }
    // The names in stored order, repeats kept.
    QStringList directors() const { return listNames(VLAttributeKey::directors); }
    // Blank names are skipped; the others are kept as given, in order.
    void setDirectors(const QVariantList &names) { setList(VLAttributeKey::directors, names); }
    void updateDirectorData() { updateListData(VLAttributeKey::directors); }

    // --- Cast ---------------------------------------------------------------------------------------
    QStringList actorRoleOids() const { return listOids(VLAttributeKey::actorRoleDicts); }
    // {"name", "role"} per cast member, in order, repeats kept; "" for no role.
    QVariantList actorRoleDicts() const { return roleList(VLAttributeKey::actorRoleDicts); }
    // A missing or blank "role" means no role; blank names are skipped; names and roles are kept as
    // given.
    void setActorRoleDicts(const QVariantList &roleDictionaries)
    {
        setList(VLAttributeKey::actorRoleDicts, roleDictionaries);
    }
    // The cast under the name the movie sites deliver it by ("actorRoles": {"name", "role"}
    // dictionaries, the role where the site gives one). It is the same cast: what is set here is
    // stored, so that a fetched cast is not lost.
    QVariantList actorRoles() const { return actorRoleDicts(); }
    void setActorRoles(const QVariantList &roleDictionaries) { setActorRoleDicts(roleDictionaries); }
    // The distinct non-blank actor names and roles, first occurrence first; the two lists are not
    // aligned.
    QStringList actors() const { return listNames(VLAttributeKey::actorRoleDicts); }
    QStringList roles() const;
    // The oid of each cast member's actor, in order.
    QStringList actorOids() const { return listNamedEntityOids(VLAttributeKey::actorRoleDicts); }
    void updateActorRoleData() { updateListData(VLAttributeKey::actorRoleDicts); }

    // --- Derived values -----------------------------------------------------------------------------
    QStringList directorsByLastNameFirstName() const { return m_directorsByLastNameFirstName; }
    QStringList actorsByLastNameFirstName() const { return m_actorsByLastNameFirstName; }
    // Roles are names of characters, inverted like people's names ("Watson, Dr.").
    QStringList rolesByLastNameFirstName() const { return m_rolesByLastNameFirstName; }
    // Null texts when there is none.
    QString firstDirector() const;
    QString firstDirectorByLastNameFirstname() const;
    QString firstActor() const;
    QString firstActorByLastNameFirstname() const;
    QString firstRole() const;
    QString firstRoleByLastNameFirstname() const;
    void updateDirectorArrays();
    void updateActorRoleArrays();

private:
    QStringList m_directorsByLastNameFirstName;
    QStringList m_actorsByLastNameFirstName;
    QStringList m_rolesByLastNameFirstName;
};
