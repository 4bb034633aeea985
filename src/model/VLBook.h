#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

#include "model/VLAttributeKeys.h"
#include "model/VLCitation.h"
#include "model/VLItem.h"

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
    // The keys that merge takes.
    static const VLMergedKeys &mergedKeys();

    // --- Class values -------------------------------------------------------------------------------
    // Six digits at least, zero-padded: the number part of the volume sort key.
    static const VLNumberFormatter &volumeFormatter();
    // "I", "V", "X", "L", "C", "D", "M".
    static const QStringList &romanNumeralArray();
    // Dewey class number -> caption, from the resource "DDS.plist"; empty when it cannot be read.
    static const QVariantMap &ddsDictionary();

    // --- Item overrides -----------------------------------------------------------------------------
    // The authors (a role list whose missing role is the empty role) and the subject headings.
    const KindTable &kindTable() const override;
    const VLKeyTable &keyTable() const override;
    void updateAttributes() override;
    QString xmlData() const override;
    QString exportToIPodStringForKey(const QString &key) const override;
    QVariantList urlDictionariesWithAssociateTag(const QString &associateTag) const override;
    QStringList indexKeysSingle() const override { return indexKeysSingleOfKind(); }
    QStringList indexKeysMultiple() const override { return indexKeysMultipleOfKind(); }
    void clearAttributes(const QStringList &names) override;

    // --- Authors ------------------------------------------------------------------------------------
    QStringList authorRoleOids() const { return listOids(VLAttributeKey::authorRoleDicts); }
    // {"name", "role"} per author role record, in order, repeats kept; "" for a missing part.
    QVariantList authorRoleDicts() const { return roleList(VLAttributeKey::authorRoleDicts); }
    // A missing "role" is the empty role; blank names are skipped; names and roles are kept as given.
    void setAuthorRoleDicts(const QVariantList &roleDictionaries)
    {
        setList(VLAttributeKey::authorRoleDicts, roleDictionaries);
    }
    // The distinct non-blank author names, first occurrence first.
    QStringList authors() const { return listNames(VLAttributeKey::authorRoleDicts); }
    // Authors without any role (another record than the same name with the empty role).
    void setAuthors(const QVariantList &names) { setListNames(VLAttributeKey::authorRoleDicts, names); }
    // The oid of each author role record's author, in order.
    QStringList authorOids() const { return listNamedEntityOids(VLAttributeKey::authorRoleDicts); }
    void updateAuthorData() { updateListData(VLAttributeKey::authorRoleDicts); }

    // --- Citations ----------------------------------------------------------------------------------
    // The book as a bibliography entry, built from its attributes each time (see VLCitation).
    QList<VLCitation::Run> formatMLA() const;
    QString formatBibtex() const;
    QString bibTexCode() const;
    static QString bibTexFormattedString(const QString &text);

    // --- Subjects -----------------------------------------------------------------------------------
    QStringList subjectOids() const { return listOids(VLAttributeKey::locSubjects); }
    QStringList locSubjects() const { return listNames(VLAttributeKey::locSubjects); }
    void setLocSubjects(const QVariantList &names) { setList(VLAttributeKey::locSubjects, names); }
    void updateSubjectData() { updateListData(VLAttributeKey::locSubjects); }

    // --- Derived values -----------------------------------------------------------------------------
    // One text per author: the name and its role in brackets ("Mary Ann Evans (ed.)"); a corporate
    // author ("ent.") by its name alone.
    QStringList authorsWithTypes() const { return m_authorTexts.first(authorCount()); }
    // The same, last name first ("Evans, Mary Ann (ed.)").
    QStringList authorsWithTypesByLastNameFirstName() const { return m_authorTexts.last(authorCount()); }
    // Null texts when there is none.
    QString firstAuthor() const;
    QString firstAuthorByLastNameFirstname() const;
    QString firstLocSubject() const;
    // The first three characters of the Dewey number, or the digits of a shorter one.
    QString deweyClassNumberPrefix() const;
    // The prefix and its caption ("820 English literature"), the prefix alone without a caption,
    // nothing for a blank prefix.
    QString deweyClassNumberDisplayString() const;
    QString volumeNumberSortable() const { return m_sortableCodes ? m_sortableCodes->volumeNumber : QString(); }
    QString locClassificationSortable() const
    {
        return m_sortableCodes ? m_sortableCodes->locClassification : QString();
    }

    void updateVolumeNumber();
    void updateLocClassificationSortable();
    void updateAuthors();

    // The sort keys of a volume designation and of a Library of Congress classification.
    static QString sortableVolumeNumber(const QString &volumeNumber);
    static QString sortableLocClassification(const QString &classification);

private:
    VLCitation citation() const;
    // Keeps the sort keys, and room for them only while one of them is not empty.
    void setSortableCodes(QString volumeNumber, QString locClassification);

    struct SortableCodes
    {
        QString volumeNumber;
        QString locClassification;
    };

    qsizetype authorCount() const { return m_authorTexts.size() / 2; }

    // authorsWithTypes(), then authorsWithTypesByLastNameFirstName(): one list rather than two, as a
    // large library keeps them for every book.
    QStringList m_authorTexts;
    // Most books have neither a volume nor a classification: a large library keeps room for them
    // only in the books that do.
    std::unique_ptr<SortableCodes> m_sortableCodes;
};
