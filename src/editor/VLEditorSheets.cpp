#include "editor/VLEditorSheets.h"

#include "editor/VLBookController.h"
#include "window/VLSheetRegistry.h"

void VLEditorSheets::registerSheets(VLSheetRegistry &registry)
{
    registry.registerSheet(VLSheetRegistry::itemControllerName(QStringLiteral("Book")),
        [](VLDocument &document, QWidget *parent) -> std::unique_ptr<VLSheet> {
            return std::make_unique<VLBookController>(document, parent);
        });
}
