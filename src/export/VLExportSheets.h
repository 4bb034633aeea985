#pragma once

class VLSheetRegistry;

// The export wing's front door: registers the export sheet and its kinds, so that the library
// window's Export command is on.
namespace VLExportSheets {

void registerSheets(VLSheetRegistry &registry);

} // namespace VLExportSheets
