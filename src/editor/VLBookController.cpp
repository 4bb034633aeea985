/*
 * Describes the book editor as data for the common item controller and converts author roles on
 * their way in and out. Loading an item replaces the role codes in the working copy with display
 * names, and preparing to save replaces them with codes again. Both directions use a pair of
 * hashes filled in the constructor, so these two steps have to stay mirror images. Table rows are
 * added and removed by the base class, on the table found by its outlet name.
 */
#include "editor/VLBookController.h"

#include "editor/VLEditorListTables.h"
#include "model/VLAttributeKeys.h"
#include "platform/VLLocalizedString.h"

namespace {

const QString authorsOutlet = QStringLiteral("authorsTableView");
const QString subjectsOutlet = QStringLiteral("subjectsTableView");
const QString nameColumn = QStringLiteral("name");
const QString popUpColumn = QStringLiteral("popup");

// Maps each author's role through the table, leaving roles it does not name as they are.
QVariantList withRoles(QVariantList authors, const QHash<QString, QString> &roles)
{
    // The list is the function's own copy, so the caller's rows stay untouched. toMap() gives a
    // detached row, which is why it has to be assigned back. A row without a role comes out with
    // an empty one.
    for (QVariant &author : authors) {
        QVariantMap row = author.toMap();
        const QString role = row.value(VLAttributeKey::role).toString();
        row.insert(VLAttributeKey::role, roles.value(role, role));
        author = row;
    }
    return authors;
}

// "ed.", "ill.", "trans.", "ent.": the roles besides a plain author's (the empty text).
QStringList roleCodes()
{
    return {QStringLiteral("ed."), QStringLiteral("ill."), QStringLiteral("trans."), QStringLiteral("ent.")};
}

// Runs as an argument to the base constructor, before the controller's own members exist. It can
// therefore use only static functions and file constants, not the role lists held in the
// controller.
VLEditorKind bookKind()
{
    namespace K = VLAttributeKey;
    using Column = VLEditorTableColumn;
    using Kind = VLItemFormBinding::Kind;
    return {.itemType = QStringLiteral("Book"),
        .formRows = {{K::isbn, Kind::Text}, {K::lccn, Kind::Text}, {K::publisher, Kind::Text},
            {K::placePublished, Kind::Text}, {K::editionNumber, Kind::Text}, {K::volumeNumber, Kind::Text},
            {K::pages, Kind::Integer}, {K::deweyClassNumber, Kind::Text}, {K::locClassification, Kind::Text}},
        .kindKeys = {K::placePublished, K::publisher, K::locClassification, K::volumeNumber, K::editionNumber,
            K::deweyClassNumber, K::pages, K::isbn, K::lccn},
        .codeKeys = {K::isbn, K::lccn},
        .checkCodes = &VLCodeCheck::book,
        .tables = {
            {authorsOutlet, K::authorRoleDicts,
                {QStringLiteral("VL_DRAG_AUTHOR_TYPE"), QStringLiteral("VL_ROOT_AUTHOR_KEY"),
                    QStringLiteral("VL_DRAG_AUTHOR_KEY")},
                {Column {nameColumn, Column::Kind::Text, K::name, QStringLiteral("<author>")},
                    Column {popUpColumn, Column::Kind::PopUp, K::role, {}, VLBookController::rolePopUpTitles()}}},
            {subjectsOutlet, K::locSubjects,
                {QStringLiteral("VL_DRAG_SUBJECT_TYPE"), QStringLiteral("VL_ROOT_SUBJECT_KEY"),
                    QStringLiteral("VL_DRAG_SUBJECT_KEY")},
                {Column {nameColumn, Column::Kind::Text, {}, QStringLiteral("<subject>")}}},
        },
        // Only an ISBN is filled in from a dropped code.
        .droppedCodeTypes = {K::isbn}};
}

} // namespace

VLBookController::VLBookController(VLDocument &document, QWidget *parent)
    : VLItemController(document, parent, bookKind())
    , m_authorRoleCodes(roleCodes())
{
    // The display names must differ from one another: insert() replaces, so two codes sharing a
    // name would both be saved as the later code.
    for (const QString &code : std::as_const(m_authorRoleCodes)) {
        const QString shown = VLLocalizedString(code);
        m_authorRoleCodesLocalized.append(shown);
        m_authorRoleToLocalized.insert(code, shown);
        m_authorRoleFromLocalized.insert(shown, code);
    }
}

void VLBookController::handleItem(VLItem *item)
{
    VLItemController::handleItem(item);
    if (!item)
        return;
    // Only the working copy gets display names; the item is not written to. A role outside the
    // table, such as "narrator", passes unchanged.
    workingCopy().insert(VLAttributeKey::authorRoleDicts,
        withRoles(workingCopy().value(VLAttributeKey::authorRoleDicts).toList(), m_authorRoleToLocalized));
    // The rows were changed in the working copy behind the tables, so they have to read them
    // again.
    listTables()->reloadData();
}

QStringList VLBookController::rolePopUpTitles()
{
    // The plain author takes index 0 and the codes follow in the order of roleCodes(), so "ed." is
    // 1 and "ent." is 4.
    QStringList titles {VLLocalizedString(QStringLiteral("Author"))};
    for (const QString &code : roleCodes())
        titles.append(VLLocalizedString(code));
    return titles;
}

VLTableView *VLBookController::authorsTableView() const
{
    return tableView(authorsOutlet);
}

VLTableView *VLBookController::subjectsTableView() const
{
    return tableView(subjectsOutlet);
}

void VLBookController::addAuthor()
{
    addRow(authorsTableView());
}

void VLBookController::removeAuthor()
{
    removeObject(authorsTableView());
}

void VLBookController::addSubject()
{
    addRow(subjectsTableView());
}

void VLBookController::removeSubject()
{
    removeObject(subjectsTableView());
}

void VLBookController::prepareToSave()
{
    // Undoes the mapping of handleItem: if "ed." is shown as "Editor", "Editor" becomes "ed."
    // again. A text that is not a display name is kept as it is.
    workingCopy().insert(VLAttributeKey::authorRoleDicts,
        withRoles(workingCopy().value(VLAttributeKey::authorRoleDicts).toList(), m_authorRoleFromLocalized));
}
