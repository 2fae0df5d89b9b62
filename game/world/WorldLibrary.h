#pragma once

namespace game {

// Registers the road spawner's component types.
void RegisterWorldLibrary();

}  // namespace game
