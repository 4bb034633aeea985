/*
 * Makes the shared scan window on first use and ties it to the open libraries and the registry.
 */
#include "scan/VLScanSheets.h"

#include "scan/VLScanWindowController.h"
#include "window/VLSheetRegistry.h"

void VLScanSheets::registerSheets(VLSheetRegistry &registry, VLDocumentController &documents)
{
    VLScanWindowController &window = VLScanWindowController::sharedInstance();
    window.setDocumentController(&documents);
    registry.setScanServices(&window);
}
