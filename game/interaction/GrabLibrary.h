#pragma once

namespace game {
// Registers the grab-and-drag and aim feedback component types.
void RegisterGrabLibrary();
}  // namespace game
