#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "VLItem.h"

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

    // --- Class values -------------------------------------------------------------------------------
    // The 25 grades of the collectors' scale, best ("GM") first, poorest ("PR") last.
    static const QStringList &grades();
    // The keys whose changes change the value of a key: the issue text follows the issue number
    // and the issue count.
    static QStringList keyPathsForValuesAffectingValueForKey(const QString &key);

    // --- Item overrides -----------------------------------------------------------------------------
    const VLKeyTable &keyTable() const override;
    void awakeFromInsert() override;
    void awakeFromFetch() override;
    void updateAttributes() override;
    QStringList itemCodeTypes() const override;
    QString xmlTagNameSingular() const override;
    QString xmlData() const override;
    QString exportToIPodStringForKey(const QString &key) const override;
    bool containsString(const QString &text) const override;
    QStringList indexKeysSingle() const override;
    QStringList indexKeysMultiple() const override;
    QVariantList urlDictionariesWithAssociateTag(const QString &associateTag) const override;
    QVariantMap dictionary() const override;
    void handleDictionary(const QVariantMap &dictionary) override;
    QVariantMap dictionaryFromDisplayDictionary(const QVariantMap &displayDictionary) const override;
    void clearAttributes(const QStringList &names) override;

    // --- Stories ------------------------------------------------------------------------------------
    QStringList storyOids() const { return m_storyOids; }
    // The titles in stored order, repeats kept.
    QStringList stories() const;
    // Blank titles are skipped; the others are kept as given, in order.
    void setStories(const QVariantList &titles);
    void updateStoryData();

    // --- Artists and characters ---------------------------------------------------------------------
    QStringList artistRoleOids() const { return m_artistRoleOids; }
    QStringList characterRoleOids() const { return m_characterRoleOids; }
    // {"name", "role"} per artist or character, in order, repeats kept; "" for no role.
    QVariantList artistRoleDicts() const;
    QVariantList characterRoleDicts() const;
    // A missing or blank "role" means no role; blank names are skipped; names and roles are kept as
    // given.
    void setArtistRoleDicts(const QVariantList &roleDictionaries);
    void setCharacterRoleDicts(const QVariantList &roleDictionaries);
    // Plain names: records without a role.
    void setArtists(const QVariantList &names);
    void setCharacters(const QVariantList &names);
    // The distinct non-blank names, first occurrence first.
    QStringList artists() const;
    QStringList characters() const;
    // The oid of each role record's artist or character, in order.
    QStringList artistOids() const;
    QStringList characterOids() const;
    void updateArtistData();
    void updateCharacterData();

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
    void setStoriesValue(const QVariant &titles);
    void setArtistRoleDictsValue(const QVariant &roleDictionaries);
    void setCharacterRoleDictsValue(const QVariant &roleDictionaries);
    void setArtistsValue(const QVariant &names);
    void setCharactersValue(const QVariant &names);
    // The role dictionaries when the dictionary has them, else its plain names, else no one.
    void takeRoleList(const QVariantMap &dictionary, const QString &roleDictsKey, const QString &namesKey,
        void (VLComic::*setRoleDicts)(const QVariantList &), void (VLComic::*setNames)(const QVariantList &));

    QStringList m_storyOids;
    QStringList m_artistRoleOids;
    QStringList m_characterRoleOids;
    QStringList m_artistsByLastNameFirstName;
};
