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

    // The authors' roles are shown by their display names.
    void handleItem(VLItem *item) override;

    // The two list tables.
    VLTableView *authorsTableView() const;
    VLTableView *subjectsTableView() const;
    // The role pop-up's entries: the plain author, then the display names of the role codes.
    static QStringList rolePopUpTitles();

    void addAuthor();
    void removeAuthor();
    void addSubject();
    void removeSubject();

protected:
    // The roles go back to their codes.
    void prepareToSave() override;

private:
    QStringList m_authorRoleCodes;
    QStringList m_authorRoleCodesLocalized;
    QHash<QString, QString> m_authorRoleToLocalized;
    QHash<QString, QString> m_authorRoleFromLocalized;
};
