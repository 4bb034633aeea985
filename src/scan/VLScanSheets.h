#pragma once

class VLDocumentController;
class VLSheetRegistry;

// The scan wing's front door: what it offers the library window (its scan services, its sheets) is
// made known here, and only here. main.cpp, the tests and the screenshot program call it once at
// start, as they call every wing's.
namespace VLScanSheets {

// Makes the program's scan window (once), lets it follow the controller's open libraries and
// installs it as the registry's scan services.
void registerSheets(VLSheetRegistry &registry, VLDocumentController &documents);

} // namespace VLScanSheets
