#pragma once

class VLSheetRegistry;

// The export wing's front door: registers the export sheet and its kinds, the music-player sheet
// and the library's bibliography writers, so that the library window's Export and Export to iPod
// commands are on.
namespace VLExportSheets {

void registerSheets(VLSheetRegistry &registry);

} // namespace VLExportSheets
