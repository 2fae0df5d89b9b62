#pragma once

namespace game {
// Registers the world save, the car save and their legacy companions.
void RegisterPersistenceLibrary();
}  // namespace game
