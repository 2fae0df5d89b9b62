/*
 * Applies the frame cap and scene persistence through the current engine at Start.
 */
#include "game/core/GameManager.h"

#include "engine/scene/Engine.h"

namespace game {

void GameManager::Start() {
  wr::Engine& engine = wr::Engine::Current();
  engine.Time().targetFrameRate = 60;
  engine.Scenes().DontDestroyOnLoad(&gameObject());
}

}  // namespace game
