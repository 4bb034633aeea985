/*
 * Registers a factory for each of four item kinds, so that a sheet can be made by name without its
 * caller knowing the controller's class.
 */
#include "editor/VLEditorSheets.h"

#include "editor/VLAlbumController.h"
#include "editor/VLBookController.h"
#include "editor/VLComicController.h"
#include "editor/VLMovieController.h"
#include "window/VLSheetRegistry.h"

namespace {

template <typename Controller> void registerKind(VLSheetRegistry &registry, const QString &itemType)
{
    // The name is built by the same function with which the controller names its window, so both
    // agree. No sheet is made until the registry calls the factory.
    registry.registerSheet(VLSheetRegistry::itemControllerName(itemType),
        [](VLDocument &document, QWidget *parent) -> std::unique_ptr<VLSheet> {
            return std::make_unique<Controller>(document, parent);
        });
}

} // namespace

void VLEditorSheets::registerSheets(VLSheetRegistry &registry)
{
    registerKind<VLBookController>(registry, QStringLiteral("Book"));
    registerKind<VLAlbumController>(registry, QStringLiteral("Album"));
    registerKind<VLMovieController>(registry, QStringLiteral("Movie"));
    registerKind<VLComicController>(registry, QStringLiteral("Comic"));
}
