#pragma once

class VLSheetRegistry;

// The batch wing's front door: registers its sheets, so that the library window's commands that
// open them are on.
namespace VLBatchSheets {

void registerSheets(VLSheetRegistry &registry);

} // namespace VLBatchSheets
