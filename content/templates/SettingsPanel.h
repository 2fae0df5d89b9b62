#pragma once

namespace wr {
class Engine;
}

namespace content {
// "MenuSettingsPanel": the settings panel the menu shows in its "Settings"
// screen and the play scene clones into its pause overlay.
void RegisterSettingsPanelTemplate(wr::Engine& engine);
}  // namespace content
