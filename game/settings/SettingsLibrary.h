#pragma once

namespace game {
void RegisterSettingsLibrary();  // component types
// Start-up, before the first scene loads: resets the car pause guard, applies
// and pins the settings, and installs the overlay, the return-to-menu guard
// and the menu backdrop on the scenes they serve.
void InstallSettings();
}  // namespace game
