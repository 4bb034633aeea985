#pragma once

class VLSheetRegistry;

// The item editor wing's front door: each kind's editor it builds is registered here under the
// class name the library window asks for, and only here. main.cpp, the tests and the screenshot
// program call it once at start, as they call every wing's.
namespace VLEditorSheets {

void registerSheets(VLSheetRegistry &registry);

} // namespace VLEditorSheets
