#pragma once

class VLSheetRegistry;

// The quiz wing's front door: registers the quiz sheet, so that the library window's Play Game
// command is on.
namespace VLGameSheets {

void registerSheets(VLSheetRegistry &registry);

} // namespace VLGameSheets
