/*
 * Registers a factory under the registry's game controller name; each call of it builds a new quiz
 * controller for that document.
 */
#include "game/VLGameSheets.h"

#include "game/VLGameController.h"
#include "window/VLSheetRegistry.h"

void VLGameSheets::registerSheets(VLSheetRegistry &registry)
{
    registry.registerSheet(
        VLSheetRegistry::gameControllerName, [](VLDocument &document, QWidget *parent) -> std::unique_ptr<VLSheet> {
            return std::make_unique<VLGameController>(document, parent);
        });
}
