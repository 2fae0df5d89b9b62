/*
 * Finds or creates the event hub held as a service on an engine: Get goes through Of, which
 * creates the hub on first use, while Find just looks.
 */
#include "game/core/GameEvents.h"

#include <memory>

#include "engine/scene/Engine.h"

namespace game {

GameEvents& GameEvents::Of(wr::Engine& engine) {
  if (GameEvents* hub = engine.Service<GameEvents>()) return *hub;
  return *engine.SetService(std::make_shared<GameEvents>());
}

GameEvents& GameEvents::Get() { return Of(wr::Engine::Current()); }

GameEvents* GameEvents::Find() {
  // The result is null both without a current engine and when that engine has no hub yet.
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  return engine ? engine->Service<GameEvents>() : nullptr;
}

void GameEvents::Clear() {
  // Each event is emptied by its own line, so a new event needs one too.
  grabbed.RemoveAll();
  partMounting.RemoveAll();
  seatRequested.RemoveAll();
  eatRequested.RemoveAll();
  partMounted.RemoveAll();
  partRemoved.RemoveAll();
  fuelPoured.RemoveAll();
  refuelled.RemoveAll();
  consumed.RemoveAll();
  odometerAdvanced.RemoveAll();
  carEntered.RemoveAll();
  carLeft.RemoveAll();
  worldShifted.RemoveAll();
  saveRequested.RemoveAll();
  gameOver.RemoveAll();
  poolsBuilt.RemoveAll();
  savedCarRestored.RemoveAll();
  pauseOpened.RemoveAll();
  runWiping.RemoveAll();
  newRunStarted.RemoveAll();
}

}  // namespace game
