/*
 * Connects sheet names with factory functions in the registry. No sheet is built during
 * registration: a factory, when called, makes a new one for the document and parent it is given
 * and passes ownership on as a pointer to VLSheet.
 */
#include "batch/VLBatchSheets.h"

#include "batch/VLBackfillController.h"
#include "batch/VLClearAttributesController.h"
#include "batch/VLMultipleItemAddController.h"
#include "batch/VLMultipleItemEditController.h"
#include "window/VLSheetRegistry.h"

void VLBatchSheets::registerSheets(VLSheetRegistry &registry)
{
    registry.registerSheet(
        VLSheetRegistry::multipleItemAddControllerName, [](VLDocument &document, QWidget *parent) -> std::unique_ptr<VLSheet> {
            return std::make_unique<VLMultipleItemAddController>(document, parent);
        });
    registry.registerSheet(
        VLSheetRegistry::backfillControllerName, [](VLDocument &document, QWidget *parent) -> std::unique_ptr<VLSheet> {
            return std::make_unique<VLBackfillController>(document, parent);
        });
    registry.registerSheet(VLSheetRegistry::clearAttributesControllerName,
        [](VLDocument &document, QWidget *parent) -> std::unique_ptr<VLSheet> {
            return std::make_unique<VLClearAttributesController>(document, parent);
        });
    // The edit controller registers its own sheets, so changes to those belong there.
    VLMultipleItemEditController::registerSheets(registry);
}
