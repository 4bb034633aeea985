/*
 * Describes the movie editor as data and leaves the work to the common item controller.
 * movieKind() builds one description of form rows, code keys and two tables, which the constructor
 * passes to the base class. The remaining methods are thin: they find a table by its outlet name
 * and hand it to the base's row methods. Only clearing differs from the common behaviour, as the
 * region has to go as well.
 */
#include "editor/VLMovieController.h"

#include "model/VLAttributeKeys.h"
#include "platform/VLLocalizedString.h"

namespace {

namespace K = VLAttributeKey;
using Kind = VLItemFormBinding::Kind;

// These names tie the descriptions in movieKind() to the accessors below: a table is declared
// under its name and found again by the same one, so both sides must use these constants.
const QString directorsOutlet = QStringLiteral("directorsTableView");
const QString actorRolesOutlet = QStringLiteral("actorRolesTableView");

// The column titles are small print, and so are the actors' cells; the directors' cells keep the
// tables' usual size.
constexpr qreal smallFontSize = 9;
// The actors' titles stand in a lower header than the directors'.
constexpr int actorsHeaderHeight = 17;

// Builds the whole description afresh for each controller. A new movie field needs its form row
// here, and the same key appears again among the kind's keys; the UPC and ASIN are also listed as
// code keys.
VLEditorKind movieKind()
{
    // Designated initializers must follow the order in which the structs declare their members, so
    // a new entry cannot be put just anywhere. Members left out keep their defaults. The region
    // row is written with names because it also sets its choices. Each table has drag strings of
    // its own, which keeps a dragged director distinct from a dragged actor.
    return {.itemType = QStringLiteral("Movie"),
        .formRows = {{K::upc, Kind::Text}, {K::asin, Kind::Text}, {K::studio, Kind::Text},
            {K::audienceRating, Kind::Text}, {K::aspectRatio, Kind::Text},
            {.key = K::regionCode, .kind = Kind::Code, .choices = VLMovieController::regionCodes()},
            {K::duration, Kind::Integer}, {K::numberOfMedia, Kind::Integer}},
        .kindKeys = {K::studio, K::audienceRating, K::aspectRatio, K::regionCode, K::duration, K::numberOfMedia,
            K::upc, K::asin},
        .codeKeys = {K::upc, K::asin},
        .checkCodes = &VLCodeCheck::upcAndAsin,
        .tables = {
            {.tableView = directorsOutlet,
                .attribute = K::directors,
                .drag = {QStringLiteral("VL_DRAG_DIRECTOR_TYPE"), QStringLiteral("VL_ROOT_DIRECTOR_KEY"),
                    QStringLiteral("VL_DRAG_DIRECTOR_KEY")},
                .columns = {{.identifier = K::name,
                    .placeholder = QStringLiteral("<director>"),
                    .title = VLLocalizedString(QStringLiteral("Director"))}},
                .headerFontSize = smallFontSize},
            {.tableView = actorRolesOutlet,
                .attribute = K::actorRoleDicts,
                .drag = {QStringLiteral("VL_DRAG_ACTORROLE_TYPE"), QStringLiteral("VL_ROOT_ACTORROLE_KEY"),
                    QStringLiteral("VL_DRAG_ACTORROLE_KEY")},
                .columns = {{.identifier = K::name,
                                .entryKey = K::name,
                                .placeholder = QStringLiteral("<actor>"),
                                .title = VLLocalizedString(QStringLiteral("Actor"))},
                    {.identifier = K::role,
                        .entryKey = K::role,
                        .placeholder = QStringLiteral("<role>"),
                        .title = VLLocalizedString(QStringLiteral("Role"))}},
                .fontSize = smallFontSize,
                .headerFontSize = smallFontSize,
                .headerHeight = actorsHeaderHeight,
                // The movie sites bring the cast as "actorRoles".
                .fetchedKey = K::actorRoles},
        }};
}

} // namespace

const QStringList &VLMovieController::regionCodes()
{
    // Built on the first call and then shared, so the returned reference stays good for the life
    // of the program.
    static const QStringList codes = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "A", "B", "C", "ALL"};
    return codes;
}

VLMovieController::VLMovieController(VLDocument &document, QWidget *parent)
    : VLItemController(document, parent, movieKind())
{
}

void VLMovieController::clearFields()
{
    // The region is removed first, so the base class already finds the working copy without it
    // when it clears. Removing a key that is not there does nothing.
    workingCopy().remove(K::regionCode);
    VLItemController::clearFields();
}

VLTableView *VLMovieController::directorsTableView() const
{
    // Looked up by name on each call; no table pointer is kept in this class.
    return tableView(directorsOutlet);
}

VLTableView *VLMovieController::actorRolesTableView() const
{
    return tableView(actorRolesOutlet);
}

void VLMovieController::addDirector()
{
    // Adding and removing both act on the table passed along, so the directors and the actors
    // share the base's code and differ only in this argument.
    addRow(directorsTableView());
}

void VLMovieController::removeDirector()
{
    removeObject(directorsTableView());
}

void VLMovieController::addActorRole()
{
    addRow(actorRolesTableView());
}

void VLMovieController::removeActorRole()
{
    removeObject(actorRolesTableView());
}
