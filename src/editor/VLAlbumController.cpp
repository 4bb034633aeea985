/*
 * Describes the album editor as data and passes that description to the common item controller,
 * which builds and runs the sheet. The outlet names tie the pieces together: a table is described
 * under one, and its accessor looks it up by the same one. Adding or removing a row goes through
 * the accessor to the base class, so no row data is kept here.
 */
#include "editor/VLAlbumController.h"

#include "model/VLAttributeKeys.h"

namespace {

namespace K = VLAttributeKey;
using Column = VLEditorTableColumn;
using Kind = VLItemFormBinding::Kind;

const QString artistsOutlet = QStringLiteral("artistsTableView");
const QString tracksOutlet = QStringLiteral("tracksTableView");

VLEditorKind albumKind()
{
    // The same four keys stand in the form rows and in the kind keys, since the first makes the
    // control and the second has the value copied from the item. A new field belongs in both. UPC
    // leads the code keys because the first one is the field selected on opening.
    return {.itemType = QStringLiteral("Album"),
        .formRows = {{K::upc, Kind::Text}, {K::asin, Kind::Text}, {K::label, Kind::Text},
            {K::numberOfMedia, Kind::Integer}},
        .kindKeys = {K::label, K::numberOfMedia, K::upc, K::asin},
        .codeKeys = {K::upc, K::asin},
        .checkCodes = &VLCodeCheck::upcAndAsin,
        .tables = {
            {.tableView = artistsOutlet,
                .attribute = K::artists,
                .drag = {QStringLiteral("VL_DRAG_ARTIST_TYPE"), QStringLiteral("VL_ROOT_ARTIST_KEY"),
                    QStringLiteral("VL_DRAG_ARTIST_KEY")},
                .columns = {{.identifier = K::name, .placeholder = QStringLiteral("<artist>")}}},
            {.tableView = tracksOutlet,
                .attribute = K::tracks,
                .drag = {QStringLiteral("VL_DRAG_TRACK_TYPE"), QStringLiteral("VL_ROOT_TRACK_KEY"),
                    QStringLiteral("VL_DRAG_TRACK_KEY")},
                .columns = {{.identifier = QStringLiteral("number"), .kind = Column::Kind::RowNumber},
                    {.identifier = K::title, .placeholder = QStringLiteral("<track>")}},
                // A new track is typed in its title.
                .firstEditableColumn = 1},
        }};
}

} // namespace

VLAlbumController::VLAlbumController(VLDocument &document, QWidget *parent)
    : VLItemController(document, parent, albumKind())
{
}

VLTableView *VLAlbumController::artistsTableView() const
{
    return tableView(artistsOutlet);
}

VLTableView *VLAlbumController::tracksTableView() const
{
    return tableView(tracksOutlet);
}

void VLAlbumController::addArtist()
{
    addRow(artistsTableView());
}

void VLAlbumController::removeArtist()
{
    removeObject(artistsTableView());
}

void VLAlbumController::addTrack()
{
    addRow(tracksTableView());
}

void VLAlbumController::removeTrack()
{
    removeObject(tracksTableView());
}
