#include "batch/VLBatchSheets.h"

#include "batch/VLMultipleItemAddController.h"
#include "window/VLSheetRegistry.h"

void VLBatchSheets::registerSheets(VLSheetRegistry &registry)
{
    registry.registerSheet(
        VLSheetRegistry::multipleItemAddControllerName, [](VLDocument &document, QWidget *parent) -> std::unique_ptr<VLSheet> {
            return std::make_unique<VLMultipleItemAddController>(document, parent);
        });
}
