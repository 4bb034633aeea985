#include "print/VLPrintSheets.h"

#include "print/VLLabelItemPrintView.h"
#include "print/VLPrintConfigurationController.h"
#include "window/VLSheetRegistry.h"

void VLPrintSheets::registerSheets(VLSheetRegistry &registry)
{
    registry.registerSheet(VLSheetRegistry::printConfigurationControllerName,
        [](VLDocument &document, QWidget *parent) -> std::unique_ptr<VLSheet> {
            return std::make_unique<VLPrintConfigurationController>(document, parent);
        });
    registry.registerPrintView(
        VLSheetRegistry::labelItemPrintViewName, [](const VLPrintViewRequest &request) -> std::unique_ptr<VLPrintView> {
            return std::make_unique<VLLabelItemPrintView>(request.items, request.attributeKey, request.labelDictionary);
        });
}
