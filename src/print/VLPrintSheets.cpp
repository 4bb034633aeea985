/*
 * Fills the registry it is given with factories for the print sheet and three print views, each
 * under a name that VLSheetRegistry defines. Nothing is built during registration: a factory makes
 * its object when it is called and passes ownership out in a unique_ptr. The print view factories
 * capture nothing and take their input from the VLPrintViewRequest.
 */
#include "print/VLPrintSheets.h"

#include "print/VLLabelItemPrintView.h"
#include "print/VLMultipleItemPrintView.h"
#include "print/VLPrintConfigurationController.h"
#include "print/VLSingleItemPrintController.h"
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
    registry.registerPrintView(VLSheetRegistry::multipleItemPrintViewName,
        [](const VLPrintViewRequest &request) -> std::unique_ptr<VLPrintView> {
            return std::make_unique<VLMultipleItemPrintView>(request.items, request.columnArray, request.listName,
                request.headerString, request.shouldPrintDate, request.printInfo, request.document);
        });
    registry.registerPrintView(VLSheetRegistry::singleItemPrintControllerName,
        [](const VLPrintViewRequest &request) -> std::unique_ptr<VLPrintView> {
            // The constructor takes no items, so they must be handed over before the controller is
            // returned; until then pageCount() answers 0.
            auto controller = std::make_unique<VLSingleItemPrintController>(request.itemType, request.printInfo);
            controller->handleItems(request.items);
            return controller;
        });
}
