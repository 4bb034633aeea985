#pragma once

// The application as a whole.
namespace VLCategory {

// Whether the application shows its light look: its palette's window colour is light, or there is no
// graphical application to ask.
bool isLightAppearance();

} // namespace VLCategory
