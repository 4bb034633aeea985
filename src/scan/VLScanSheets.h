#pragma once

class VLSheetRegistry;

// The scan wing's front door: what it offers the library window (its scan services, its sheets) is
// made known here, and only here. main.cpp, the tests and the screenshot program call it once at
// start, as they call every wing's.
namespace VLScanSheets {

void registerSheets(VLSheetRegistry &registry);

} // namespace VLScanSheets
