#include "scan/VLScanSheets.h"

#include "window/VLSheetRegistry.h"

void VLScanSheets::registerSheets(VLSheetRegistry &registry)
{
    // The camera panel is all the wing has so far, and the library window does not open it as a
    // sheet: the scan window installs its services here (registry.setScanServices()) once it is
    // built, and until then the scan commands stay off.
    Q_UNUSED(registry);
}
