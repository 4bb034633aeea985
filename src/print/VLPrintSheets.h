#pragma once

class VLSheetRegistry;

// The printing wing's front door: registers the print sheet and the label print view, so that the
// library window's Print command is on and labels print.
namespace VLPrintSheets {

void registerSheets(VLSheetRegistry &registry);

} // namespace VLPrintSheets
