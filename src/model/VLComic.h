#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"

// A comic: its numbers at the two comic databases, its UPC and ISBN, publisher, pages, issue number
// and issue count, the collector's grade, its stories, its artists with their credits ("Writer",
// "Inker"...) and its characters (with a note, or none).
//
// The library window sorts comics by the artists last name first, kept in memory and rebuilt by
// updateAttributes(); the setters of the lists do not rebuild it.
class VLComic : public VLItem
{
public:
    // --- Attribute dictionary -----------------------------------------------------------------------
    // A new comic in the context, with the insert defaults, that has taken the dictionary's values.
    static VLComic *itemFromAttributeDictionary(const QVariantMap &dictionary, VLObjectContext *context);
    // Merges one fetched result: the keys every item merges, then the comic's own (see VLItem).
    static void transferDataFromSourceDictionary(
        const QVariantMap &source, QVariantMap &destination, QVariantMap &orderDictionary, qint64 order);
    // The keys that merge takes.
    static const VLMergedKeys &mergedKeys();

    // --- Class values -------------------------------------------------------------------------------
    // The 25 grades of the collectors' scale, best ("GM") first, poorest ("PR") last.
    static const QStringList &grades();
    // The keys whose changes change the value of a key: the issue text follows the issue number
    // and the issue count.
    static QStringList keyPathsForValuesAffectingValueForKey(const QString &key);

    // --- Item overrides -----------------------------------------------------------------------------
    // The stories (a plain list), the artists and the characters (role lists without a role for a
    // missing one).
    const KindTable &kindTable() const override;
    const VLKeyTable &keyTable() const override;
    void updateAttributes() override;
    QString xmlData() const override;
    QVariantList urlDictionariesWithAssociateTag(const QString &associateTag) const override;
    QStringList indexKeysSingle() const override { return indexKeysSingleOfKind(); }
    QStringList indexKeysMultiple() const override { return indexKeysMultipleOfKind(); }

    // --- Stories ------------------------------------------------------------------------------------
    QStringList storyOids() const { return listOids(VLAttributeKey::stories); }
    // The titles in stored order, repeats kept.
    QStringList stories() const { return listNames(VLAttributeKey::stories); }
    // Blank titles are skipped; the others are kept as given, in order.
    void setStories(const QVariantList &titles) { setList(VLAttributeKey::stories, titles); }
    void updateStoryData() { updateListData(VLAttributeKey::stories); }

    // --- Artists and characters ---------------------------------------------------------------------
    QStringList artistRoleOids() const { return listOids(VLAttributeKey::artistRoleDicts); }
    QStringList characterRoleOids() const { return listOids(VLAttributeKey::characterRoleDicts); }
    // {"name", "role"} per artist or character, in order, repeats kept; "" for no role.
    QVariantList artistRoleDicts() const { return roleList(VLAttributeKey::artistRoleDicts); }
    QVariantList characterRoleDicts() const { return roleList(VLAttributeKey::characterRoleDicts); }
    // A missing or blank "role" means no role; blank names are skipped; names and roles are kept as
    // given.
    void setArtistRoleDicts(const QVariantList &roleDictionaries)
    {
        setList(VLAttributeKey::artistRoleDicts, roleDictionaries);
    }
    void setCharacterRoleDicts(const QVariantList &roleDictionaries)
    {
        setList(VLAttributeKey::characterRoleDicts, roleDictionaries);
    }
    // Plain names: records without a role.
    void setArtists(const QVariantList &names) { setListNames(VLAttributeKey::artistRoleDicts, names); }
    void setCharacters(const QVariantList &names) { setListNames(VLAttributeKey::characterRoleDicts, names); }
    // The distinct non-blank names, first occurrence first.
    QStringList artists() const { return listNames(VLAttributeKey::artistRoleDicts); }
    QStringList characters() const { return listNames(VLAttributeKey::characterRoleDicts); }
    // The oid of each role record's artist or character, in order.
    QStringList artistOids() const { return listNamedEntityOids(VLAttributeKey::artistRoleDicts); }
    QStringList characterOids() const { return listNamedEntityOids(VLAttributeKey::characterRoleDicts); }
    void updateArtistData() { updateListData(VLAttributeKey::artistRoleDicts); }
    void updateCharacterData() { updateListData(VLAttributeKey::characterRoleDicts); }

    // --- Derived values -----------------------------------------------------------------------------
    // One entry per artist record, last name first, without the credit.
    QStringList artistsByLastNameFirstName() const { return m_artistsByLastNameFirstName; }
    // Null texts when there is none.
    QString firstCharacter() const;
    QString firstArtistByLastNameFirstname() const;
    // "3 of 12", "3", "- of 12"; a null text without number and count.
    QString issueNumberCountString() const;
    void updateArtists();
    // The characters have no derived list; kept so that every role list has its update.
    void updateCharacters() { }

private:
    QStringList m_artistsByLastNameFirstName;
};
