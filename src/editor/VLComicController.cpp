/*
 * Describes the comic editor as data for the common item controller: its form rows, its code check
 * and three list tables. The artists' and characters' tables share one pair of columns, while the
 * stories have a row number and a title. The description is made anew for each controller and
 * handed to the base constructor. Later calls reach a table by its outlet name and leave the row
 * work to the base class.
 */
#include "editor/VLComicController.h"

#include "model/VLAttributeKeys.h"
#include "model/VLComic.h"
#include "platform/VLLocalizedString.h"

namespace {

namespace K = VLAttributeKey;

// Each name is used both in a table's description and in its accessor. Sharing the constant keeps
// the two equal; a differing name would leave the accessor asking for a table that was not
// described.
const QString storiesOutlet = QStringLiteral("storiesTableView");
const QString artistsOutlet = QStringLiteral("artistsTableView");
const QString charactersOutlet = QStringLiteral("charactersTableView");

// The comic's tables are small print: their cells and their column titles.
constexpr qreal comicFontSize = 9;
// The artists' and characters' titles stand in a lower header than the stories'.
constexpr int roleHeaderHeight = 17;

// A name column and a role column, both taking what is typed as it is.
QList<VLEditorTableColumn> nameAndRole(const QString &title, const QString &placeholder)
{
    // The title arrives as a strings-table key and is localized here, so callers pass plain
    // "Artist" or "Character". The placeholders are used as given. Both columns accept blank text,
    // so a name can stand without a role and a role can be emptied.
    return {{.identifier = K::name,
                .entryKey = K::name,
                .placeholder = placeholder,
                .title = VLLocalizedString(title),
                .takesBlankText = true},
        {.identifier = K::role,
            .entryKey = K::role,
            .placeholder = QStringLiteral("<role>"),
            .title = VLLocalizedString(QStringLiteral("Role")),
            .takesBlankText = true}};
}

VLEditorKind comicKind()
{
    using Column = VLEditorTableColumn;
    using Kind = VLItemFormBinding::Kind;
    // The grade row needs its own choices, because a code pop-up with an empty list offers the
    // countries. The ISBN is listed among the codes but cannot carry a look-up alone: with UPC,
    // GCD and CBDB numbers blank, the check refuses even a valid ISBN. The tables are found by
    // name, so their order here does not matter to the accessors.
    return {.itemType = QStringLiteral("Comic"),
        .formRows = {{K::upc, Kind::Text}, {K::gcdn, Kind::Text}, {K::cbdbn, Kind::Text}, {K::isbn, Kind::Text},
            {K::publisher, Kind::Text}, {K::issueNumber, Kind::Integer}, {K::issueCount, Kind::Integer},
            {K::pages, Kind::Integer}, {.key = K::grade, .kind = Kind::Code, .choices = VLComicController::grades()}},
        .kindKeys = {K::gcdn, K::cbdbn, K::upc, K::isbn, K::publisher, K::pages, K::issueNumber, K::issueCount,
            K::grade},
        .codeKeys = {K::upc, K::gcdn, K::cbdbn, K::isbn},
        .checkCodes = &VLCodeCheck::comic,
        .tables = {
            {.tableView = artistsOutlet,
                .attribute = K::artistRoleDicts,
                .drag = {QStringLiteral("VL_DRAG_ARTIST_TYPE"), QStringLiteral("VL_ROOT_ARTIST_KEY"),
                    QStringLiteral("VL_DRAG_ARTIST_KEY")},
                .columns = nameAndRole(QStringLiteral("Artist"), QStringLiteral("<artist>")),
                .fontSize = comicFontSize,
                .headerFontSize = comicFontSize,
                .headerHeight = roleHeaderHeight,
                .fetchedKey = K::artistRoles},
            {.tableView = charactersOutlet,
                .attribute = K::characterRoleDicts,
                .drag = {QStringLiteral("VL_DRAG_CHARACTER_TYPE"), QStringLiteral("VL_ROOT_CHARACTER_KEY"),
                    QStringLiteral("VL_DRAG_CHARACTER_KEY")},
                .columns = nameAndRole(QStringLiteral("Character"), QStringLiteral("<character>")),
                .fontSize = comicFontSize,
                .headerFontSize = comicFontSize,
                .headerHeight = roleHeaderHeight,
                .fetchedKey = K::characterRoles},
            {.tableView = storiesOutlet,
                .attribute = K::stories,
                .drag = {QStringLiteral("VL_DRAG_STORY_TYPE"), QStringLiteral("VL_ROOT_STORY_KEY"),
                    QStringLiteral("VL_DRAG_STORY_KEY")},
                .columns = {{.identifier = QStringLiteral("number"),
                                .kind = Column::Kind::RowNumber,
                                .title = QStringLiteral("#")},
                    {.identifier = K::title,
                        .placeholder = QStringLiteral("<story>"),
                        .title = VLLocalizedString(QStringLiteral("Story"))}},
                // A new story is typed in its title.
                .firstEditableColumn = 1,
                .fontSize = comicFontSize,
                .headerFontSize = comicFontSize},
        }};
}

} // namespace

const QStringList &VLComicController::grades()
{
    // Static because comicKind() asks for the grades while the base constructor's argument is
    // being built, before there is a controller. The reference is to the list VLComic holds, so
    // the pop-up and the model work from the same grades.
    return VLComic::grades();
}

VLComicController::VLComicController(VLDocument &document, QWidget *parent)
    : VLItemController(document, parent, comicKind())
{
}

VLTableView *VLComicController::storiesTableView() const
{
    return tableView(storiesOutlet);
}

VLTableView *VLComicController::artistsTableView() const
{
    return tableView(artistsOutlet);
}

VLTableView *VLComicController::charactersTableView() const
{
    return tableView(charactersOutlet);
}

void VLComicController::addArtist()
{
    // The accessor picks the table and the base class does the rest, so what a new row looks like
    // follows from the table's description, not from this method.
    addRow(artistsTableView());
}

void VLComicController::removeArtist()
{
    removeObject(artistsTableView());
}

void VLComicController::addCharacter()
{
    addRow(charactersTableView());
}

void VLComicController::removeCharacter()
{
    removeObject(charactersTableView());
}

void VLComicController::addStory()
{
    addRow(storiesTableView());
}

void VLComicController::removeStory()
{
    // Stories carry no number of their own in the description; the "#" column is of the row-number
    // kind, so it goes by position.
    removeObject(storiesTableView());
}
