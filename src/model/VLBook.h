#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "VLCitation.h"
#include "VLItem.h"

class VLNumberFormatter;

// A book: its ISBN and Library of Congress control number, publication details, the Library of
// Congress and Dewey classifications, its authors (each with a role such as "ed." or "trans.") and
// its Library of Congress subject headings.
//
// The library window sorts books by keys kept in memory: the volume with its number first (so
// "Vol. 9" comes before "Vol. 10"), the classification with its class number padded, and the
// authors last name first. updateAttributes() rebuilds them; the setters of the lists and of the
// stored attributes do not.
class VLBook : public VLItem
{
public:
    // --- Attribute dictionary -----------------------------------------------------------------------
    // A new book in the context, with the insert defaults, that has taken the dictionary's values.
    static VLBook *itemFromAttributeDictionary(const QVariantMap &dictionary, VLObjectContext *context);
    // Merges one fetched result: the keys every item merges, then the book's own (see VLItem).
    static void transferDataFromSourceDictionary(
        const QVariantMap &source, QVariantMap &destination, QVariantMap &orderDictionary, qint64 order);

    // --- Class values -------------------------------------------------------------------------------
    // Six digits at least, zero-padded: the number part of the volume sort key.
    static const VLNumberFormatter &volumeFormatter();
    // "I", "V", "X", "L", "C", "D", "M".
    static const QStringList &romanNumeralArray();
    // Dewey class number -> caption, from the resource "DDS.plist"; empty when it cannot be read.
    static const QVariantMap &ddsDictionary();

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

    // --- Authors ------------------------------------------------------------------------------------
    QStringList authorRoleOids() const { return m_authorRoleOids; }
    // {"name", "role"} per author role record, in order, repeats kept; "" for a missing part.
    QVariantList authorRoleDicts() const;
    // A missing "role" is the empty role; blank names are skipped; names and roles are kept as given.
    void setAuthorRoleDicts(const QVariantList &roleDictionaries);
    // The distinct non-blank author names, first occurrence first.
    QStringList authors() const;
    // Authors without any role (another record than the same name with the empty role).
    void setAuthors(const QVariantList &names);
    // The oid of each author role record's author, in order.
    QStringList authorOids() const;
    void updateAuthorData();

    // --- Citations ----------------------------------------------------------------------------------
    // The book as a bibliography entry, built from its attributes each time (see VLCitation).
    QList<VLCitation::Run> formatMLA() const;
    QString formatBibtex() const;
    QString bibTexCode() const;
    static QString bibTexFormattedString(const QString &text);

    // --- Subjects -----------------------------------------------------------------------------------
    QStringList subjectOids() const { return m_subjectOids; }
    QStringList locSubjects() const;
    void setLocSubjects(const QVariantList &names);
    void updateSubjectData();

    // --- Derived values -----------------------------------------------------------------------------
    // One text per author: the name and its role in brackets ("Mary Ann Evans (ed.)"); a corporate
    // author ("ent.") by its name alone.
    QStringList authorsWithTypes() const { return m_authorsWithTypes; }
    // The same, last name first ("Evans, Mary Ann (ed.)").
    QStringList authorsWithTypesByLastNameFirstName() const { return m_authorsWithTypesByLastNameFirstName; }
    // Null texts when there is none.
    QString firstAuthor() const;
    QString firstAuthorByLastNameFirstname() const;
    QString firstLocSubject() const;
    // The first three characters of the Dewey number, or the digits of a shorter one.
    QString deweyClassNumberPrefix() const;
    // The prefix and its caption ("820 English literature"), the prefix alone without a caption,
    // nothing for a blank prefix.
    QString deweyClassNumberDisplayString() const;
    QString volumeNumberSortable() const { return m_volumeNumberSortable; }
    QString locClassificationSortable() const { return m_locClassificationSortable; }

    void updateVolumeNumber();
    void updateLocClassificationSortable();
    void updateAuthors();

    // The sort keys of a volume designation and of a Library of Congress classification.
    static QString sortableVolumeNumber(const QString &volumeNumber);
    static QString sortableLocClassification(const QString &classification);

private:
    VLCitation citation() const;
    void setAuthorRoleDictsValue(const QVariant &roleDictionaries);
    void setAuthorsValue(const QVariant &names);
    void setLocSubjectsValue(const QVariant &names);

    QStringList m_authorRoleOids;
    QStringList m_subjectOids;
    QStringList m_authorsWithTypes;
    QStringList m_authorsWithTypesByLastNameFirstName;
    QString m_volumeNumberSortable;
    QString m_locClassificationSortable;
};
