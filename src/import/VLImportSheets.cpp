/*
 * Ties the name of each import sheet to a factory for its controller, and shows the warning box
 * used over those sheets. Registering hands over only the factories; a controller is built when
 * its factory is called with a document and a parent, and the caller then owns it.
 */
#include "import/VLImportSheets.h"

#include <QMessageBox>

#include "import/VLImportBKController.h"
#include "import/VLImportConfigurationController.h"
#include "import/VLImportLMController.h"
#include "import/VLImportPDController.h"
#include "import/VLImportV1Controller.h"
#include "import/VLItemImportController.h"
#include "widgets/AlertCategory.h"
#include "window/VLSheetRegistry.h"

void VLImportSheets::registerSheets(VLSheetRegistry &registry)
{
    // The factories capture nothing, so they depend on no object that could go away before the
    // registry. Their return type is spelled out because make_unique gives a pointer to the
    // derived class, which is converted to VLSheet on return.
    registry.registerSheet(VLSheetRegistry::importConfigurationControllerName,
        [](VLDocument &document, QWidget *parent) -> std::unique_ptr<VLSheet> {
            return std::make_unique<VLImportConfigurationController>(document, parent);
        });
    registry.registerSheet(VLSheetRegistry::itemImportControllerName,
        [](VLDocument &document, QWidget *parent) -> std::unique_ptr<VLSheet> {
            return std::make_unique<VLItemImportController>(document, parent);
        });
    registry.registerSheet(
        VLSheetRegistry::importV1ControllerName, [](VLDocument &document, QWidget *parent) -> std::unique_ptr<VLSheet> {
            return std::make_unique<VLImportV1Controller>(document, parent);
        });
    registry.registerSheet(
        VLSheetRegistry::importPDControllerName, [](VLDocument &document, QWidget *parent) -> std::unique_ptr<VLSheet> {
            return std::make_unique<VLImportPDController>(document, parent);
        });
    registry.registerSheet(
        VLSheetRegistry::importBKControllerName, [](VLDocument &document, QWidget *parent) -> std::unique_ptr<VLSheet> {
            return std::make_unique<VLImportBKController>(document, parent);
        });
    registry.registerSheet(
        VLSheetRegistry::importLMControllerName, [](VLDocument &document, QWidget *parent) -> std::unique_ptr<VLSheet> {
            return std::make_unique<VLImportLMController>(document, parent);
        });
}

QMessageBox *VLImportSheets::showWarning(QWidget *sheet, const QString &title, const QString &message)
{
    QMessageBox *alert = VLCategory::warningAlertWithTitle(title, message, sheet);
    alert->setObjectName(QStringLiteral("importAlert"));
    // The box deletes itself once closed, so a caller must not use the returned pointer after
    // that. Since open() does not wait for the answer, the function returns while the box is still
    // up.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
    return alert;
}
