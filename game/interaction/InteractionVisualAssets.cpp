/*
 * Fetches the shared asset set through the current engine's resources and keeps the first
 * successful result for later calls.
 */
#include "game/interaction/InteractionVisualAssets.h"

#include "engine/scene/Engine.h"

namespace game {

InteractionVisualAssets* InteractionVisualAssets::Load() {
  if (!cached) {
    wr::Engine* engine = wr::Engine::CurrentOrNull();
    if (engine) cached = engine->GetResources().Load<InteractionVisualAssets>(kPath);
  }
  return cached.get();
}

}  // namespace game
