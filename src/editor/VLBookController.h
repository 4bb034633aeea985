#pragma once

#include <QHash>
#include <QStringList>

#include "editor/VLItemController.h"

// The item editor of book libraries: the common sheet with the book's codes, publication fields
// and its authors and subjects. Author roles are shown by their display names and stored as the
// role codes.
class VLBookController : public VLItemController
{
    Q_OBJECT

public:
    VLBookController(VLDocument &document, QWidget *parent);

    // "ed.", "ill.", "trans.", "ent.": the roles besides a plain author's (the empty text).
    QStringList authorRoleCodes() const { return m_authorRoleCodes; }
    QStringList authorRoleCodesLocalized() const { return m_authorRoleCodesLocalized; }
    QHash<QString, QString> authorRoleToLocalizedDictionary() const { return m_authorRoleToLocalized; }
    QHash<QString, QString> authorRoleFromLocalizedDictionary() const { return m_authorRoleFromLocalized; }

    void clearFields() override;
    void handleItem(VLItem *item) override;
    // A dropped code is looked up at once, an ISBN filled in first; the sheet saves and closes
    // itself when the look-up ends.
    void handleDraggedInCode(const QString &type, const QString &code) override;
    // Checks the ISBN and LCCN (VLCodeCheck::book) before the look-up.
    void fetchItemInformation() override;
    QString localizedStringsFileName() const override;

    // The two list tables.
    VLTableView *authorsTableView() const;
    VLTableView *subjectsTableView() const;
    // The role pop-up's entries: the plain author, then the display names of the role codes.
    QStringList rolePopUpTitles() const;

    void addAuthor();
    void removeAuthor();
    void addSubject();
    void removeSubject();

protected:
    QList<FormRow> kindFormRows() const override;
    QStringList kindKeys() const override;
    QString primaryCodeKey() const override;
    void updatePanelHeaderForAdding(bool adding) override;
    void prepareToSave() override;
    QList<VLEditorTableDescription> tableViewDictionaries() const override;

private:
    QStringList m_authorRoleCodes;
    QStringList m_authorRoleCodesLocalized;
    QHash<QString, QString> m_authorRoleToLocalized;
    QHash<QString, QString> m_authorRoleFromLocalized;
};
