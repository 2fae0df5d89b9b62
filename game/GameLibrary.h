#pragma once

namespace game {
// Registers every game component type with the engine's type registry.
void RegisterGameLibrary();
}  // namespace game
