#pragma once

namespace content::art {

// Registers the interaction HUD's shared asset set (drop and enter icons,
// reward icons, tutorial sprites, outline and marker shaders), painted
// procedurally on first load, under "references/InteractionVisualAssets".
void RegisterInteractionVisualAssets();

}  // namespace content::art
