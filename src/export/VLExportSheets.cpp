#include "export/VLExportSheets.h"

#include "export/VLExportConfigurationController.h"
#include "export/VLExportController.h"
#include "export/VLExportCoverImagesController.h"
#include "export/VLExportToBibtexController.h"
#include "export/VLExportToHTMLController.h"
#include "export/VLExportToHTMLiPhoneController.h"
#include "export/VLExportToMLAController.h"
#include "export/VLExportToXMLController.h"
#include "export/VLIPodExportController.h"
#include "window/VLSheetRegistry.h"

namespace {

template <typename Kind> void registerKind(const char *className)
{
    VLExportFormatController::registerKind(
        QString::fromLatin1(className), [](VLDocument &document) -> std::unique_ptr<VLExportFormatController> {
            return std::make_unique<Kind>(document);
        });
}

} // namespace

void VLExportSheets::registerSheets(VLSheetRegistry &registry)
{
    registerKind<VLExportController>("VLExportController");
    registerKind<VLExportCoverImagesController>("VLExportCoverImagesController");
    registerKind<VLExportToHTMLController>("VLExportToHTMLController");
    registerKind<VLExportToHTMLiPhoneController>("VLExportToHTMLiPhoneController");
    registerKind<VLExportToXMLController>("VLExportToXMLController");
    registerKind<VLExportToBibtexController>("VLExportToBibtexController");
    registerKind<VLExportToMLAController>("VLExportToMLAController");
    registry.registerSheet(VLSheetRegistry::exportConfigurationControllerName,
        [](VLDocument &document, QWidget *parent) -> std::unique_ptr<VLSheet> {
            return std::make_unique<VLExportConfigurationController>(document, parent);
        });
    registry.registerSheet(VLSheetRegistry::iPodExportControllerName,
        [](VLDocument &document, QWidget *parent) -> std::unique_ptr<VLSheet> {
            return std::make_unique<VLIPodExportController>(document, parent);
        });
}
