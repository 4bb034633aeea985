#include "editor/VLBookController.h"

#include "editor/VLCodeCheck.h"
#include "model/VLAttributeKeys.h"
#include "model/VLBook.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLValue.h"
#include "widgets/VLNamedImages.h"
#include "widgets/VLNamedSounds.h"
#include "widgets/VLPanelHeaderView.h"

namespace {

const QString editBookTable = QStringLiteral("EditBook");
const QString allKeysKey = QStringLiteral("allKeys");
const QString authorsOutlet = QStringLiteral("authorsTableView");
const QString subjectsOutlet = QStringLiteral("subjectsTableView");
const QString nameColumn = QStringLiteral("name");
const QString popUpColumn = QStringLiteral("popup");
constexpr int headerIconSize = 48;

// Maps each author's role through the table, leaving roles it does not name as they are.
QVariantList withRoles(QVariantList authors, const QHash<QString, QString> &roles)
{
    for (QVariant &author : authors) {
        QVariantMap row = author.toMap();
        const QString role = row.value(VLAttributeKey::role).toString();
        row.insert(VLAttributeKey::role, roles.value(role, role));
        author = row;
    }
    return authors;
}

} // namespace

VLBookController::VLBookController(VLDocument &document, QWidget *parent)
    : VLItemController(document, parent)
    , m_authorRoleCodes(
          {QStringLiteral("ed."), QStringLiteral("ill."), QStringLiteral("trans."), QStringLiteral("ent.")})
{
    workingCopy().insert(VLAttributeKey::authorRoleDicts, QVariantList());
    workingCopy().insert(VLAttributeKey::locSubjects, QStringList());
    for (const QString &code : std::as_const(m_authorRoleCodes)) {
        const QString shown = VLLocalizedString(code);
        m_authorRoleCodesLocalized.append(shown);
        m_authorRoleToLocalized.insert(code, shown);
        m_authorRoleFromLocalized.insert(shown, code);
    }
    build();
}

QString VLBookController::localizedStringsFileName() const
{
    return editBookTable;
}

QString VLBookController::primaryCodeKey() const
{
    return VLAttributeKey::isbn;
}

QStringList VLBookController::kindKeys() const
{
    namespace K = VLAttributeKey;
    return {K::placePublished, K::publisher, K::locClassification, K::volumeNumber, K::editionNumber,
        K::deweyClassNumber, K::pages, K::isbn, K::lccn};
}

QList<VLItemController::FormRow> VLBookController::kindFormRows() const
{
    namespace K = VLAttributeKey;
    using Kind = VLItemFormBinding::Kind;
    return {{K::isbn, Kind::Text}, {K::lccn, Kind::Text}, {K::publisher, Kind::Text}, {K::placePublished, Kind::Text},
        {K::editionNumber, Kind::Text}, {K::volumeNumber, Kind::Text}, {K::pages, Kind::Integer},
        {K::deweyClassNumber, Kind::Text}, {K::locClassification, Kind::Text}};
}

void VLBookController::clearFields()
{
    VLItemController::clearFields();
    workingCopy().insert(VLAttributeKey::isbn, QString(QLatin1String("")));
    workingCopy().insert(VLAttributeKey::lccn, QString(QLatin1String("")));
    workingCopy().insert(VLAttributeKey::authorRoleDicts, QVariantList());
    workingCopy().insert(VLAttributeKey::locSubjects, QStringList());
    setItem(nullptr);
    showWorkingCopy();
}

void VLBookController::handleItem(VLItem *item)
{
    setItem(item);
    if (auto *book = dynamic_cast<VLBook *>(item)) {
        QStringList allKeys;
        for (const QString &key : kindKeys()) {
            allKeys.append(key);
            const QVariant value = book->value(key);
            if (VLValue::isNothing(value))
                workingCopy().remove(key);
            else
                workingCopy().insert(key, value);
        }
        workingCopy().insert(allKeysKey, allKeys);
        workingCopy().insert(VLAttributeKey::locSubjects, book->locSubjects());
        workingCopy().insert(
            VLAttributeKey::authorRoleDicts, withRoles(book->authorRoleDicts(), m_authorRoleToLocalized));
    }
    VLItemController::handleItem(item);
}

void VLBookController::handleDraggedInCode(const QString &type, const QString &code)
{
    setShouldSaveAfterFetchingIsDone(true);
    if (type == VLAttributeKey::isbn) {
        draggedCodes().clear();
        draggedCodes().insert(VLAttributeKey::isbn, code);
        workingCopy().insert(VLAttributeKey::isbn, code);
        showWorkingCopy();
    }
    fetchItemInformation();
}

void VLBookController::fetchItemInformation()
{
    if (isFetching())
        return;
    const VLCodeCheck check = VLCodeCheck::book(workingCopy());
    for (const QString &key : {VLAttributeKey::isbn, VLAttributeKey::lccn}) {
        if (check.codes.contains(key))
            workingCopy().insert(key, check.codes.value(key));
    }
    showWorkingCopyKeys({VLAttributeKey::isbn, VLAttributeKey::lccn});
    if (check.recognisedScan)
        VLNamedSounds::play(VLNamedSounds::scanBeep);
    if (check.warning)
        refuseLookup(check.warning->title, check.warning->message);
    else
        startLookup(check.codeDictionary);
}

void VLBookController::updatePanelHeaderForAdding(bool adding)
{
    VLPanelHeaderView *header = panelHeaderView();
    if (!header)
        return;
    const QSize iconSize(headerIconSize, headerIconSize);
    header->setIcon(VLNamedImages::image(adding ? QStringLiteral("Add-Book") : QStringLiteral("Edit-Book"), iconSize));
    header->setTitle(VLLocalizedString(adding ? QStringLiteral("Add Book") : QStringLiteral("Edit Book")));
    header->setDescriptor(
        VLLocalizedString(adding ? QStringLiteral("Fill in the fields that apply below and click "
                                                  "the save button to add a new item to your library.")
                                 : QStringLiteral("Fill in the fields that apply below and click "
                                                  "the save button to save your changes.")));
    header->update();
}

QStringList VLBookController::rolePopUpTitles() const
{
    return QStringList {VLLocalizedString(QStringLiteral("Author"))} + m_authorRoleCodesLocalized;
}

QList<VLEditorTableDescription> VLBookController::tableViewDictionaries() const
{
    using Column = VLEditorTableColumn;
    namespace K = VLAttributeKey;
    return VLItemController::tableViewDictionaries()
        + QList<VLEditorTableDescription> {
            {authorsOutlet, K::authorRoleDicts,
                {QStringLiteral("VL_DRAG_AUTHOR_TYPE"), QStringLiteral("VL_ROOT_AUTHOR_KEY"),
                    QStringLiteral("VL_DRAG_AUTHOR_KEY")},
                {Column {nameColumn, Column::Kind::Text, K::name, QStringLiteral("<author>")},
                    Column {popUpColumn, Column::Kind::PopUp, K::role, {}, rolePopUpTitles()}}},
            {subjectsOutlet, K::locSubjects,
                {QStringLiteral("VL_DRAG_SUBJECT_TYPE"), QStringLiteral("VL_ROOT_SUBJECT_KEY"),
                    QStringLiteral("VL_DRAG_SUBJECT_KEY")},
                {Column {nameColumn, Column::Kind::Text, {}, QStringLiteral("<subject>")}}},
        };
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
    addObject(QVariantMap {{VLAttributeKey::name, QString(QLatin1String(""))},
                  {VLAttributeKey::role, QString(QLatin1String(""))}},
        authorsTableView());
}

void VLBookController::removeAuthor()
{
    removeObject(authorsTableView());
}

void VLBookController::addSubject()
{
    addObject(QString(QLatin1String("")), subjectsTableView());
}

void VLBookController::removeSubject()
{
    removeObject(subjectsTableView());
}

void VLBookController::prepareToSave()
{
    workingCopy().insert(VLAttributeKey::authorRoleDicts,
        withRoles(workingCopy().value(VLAttributeKey::authorRoleDicts).toList(), m_authorRoleFromLocalized));
}
