/*
 * Turns scene loads, active play, game over and pausing into numbered state calls to
 * CustomAdBridge. While enabled, the component listens for scene loads: its own scene's load
 * resets the play timer and, in the play scene, collects the movement sticks that HasActiveInput
 * later reads from Update. The game-over and pause notices are static and need no instance.
 */
#include "game/host/OrinStateNotifier.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/SceneNames.h"
#include "game/host/CustomAdBridge.h"
#include "packages/fpc/TouchControls.h"

namespace game {

void OrinStateNotifier::OnEnable() {
  if (subscribed_) return;
  // The callback holds a handle rather than a raw pointer, so a call that comes after the
  // component is gone does nothing.
  wr::Handle<OrinStateNotifier> self = this;
  sceneLoadedId_ =
      wr::Engine::Current().Scenes().sceneLoaded.Add([self](wr::Scene& scene, wr::LoadSceneMode mode) {
        if (OrinStateNotifier* n = self.Get()) n->OnSceneLoaded(scene, mode);
      });
  subscribed_ = true;
}

void OrinStateNotifier::OnDisable() {
  if (!subscribed_) return;
  wr::Engine::Current().Scenes().sceneLoaded.Remove(sceneLoadedId_);
  subscribed_ = false;
}

void OrinStateNotifier::OnSceneLoaded(wr::Scene& scene, wr::LoadSceneMode /*mode*/) {
  // The event fires for other scenes too; only the load of this object's own scene, once it is the
  // active one, is reported.
  if (gameObject().GetScene() != &scene || wr::Engine::Current().Scenes().ActiveScene() != &scene) return;
  activePlaySeconds = 0;
  if (scene.Name() == scenes::kMenu) {
    CustomAdBridge::ChangeState(1, "menu_loaded");
  } else if (scene.Name() == scenes::kPlay) {
    movementJoysticks.clear();
    for (wr::MovementJoystick* stick : wr::MovementJoystick::All(true)) movementJoysticks.emplace_back(stick);
    CustomAdBridge::ChangeState(2, "gamelong_loaded");
  }
}

void OrinStateNotifier::Update() {
  wr::Engine& engine = wr::Engine::Current();
  wr::Scene* own = gameObject().GetScene();
  if (!own || engine.Scenes().ActiveScene() != own || own->Name() != scenes::kPlay) return;
  // A stopped game clears the count instead of holding it: a pause after 40 seconds of play means
  // a full 45 are needed again.
  if (engine.Time().timeScale <= 0) {
    activePlaySeconds = 0;
    return;
  }
  // Idle frames leave the count as it is, so 30 active seconds, a rest and 15 more active seconds
  // reach the interval of 45.
  if (!HasActiveInput()) return;
  activePlaySeconds += engine.Time().unscaledDeltaTime;
  if (activePlaySeconds >= ActivePlayStateIntervalSeconds) {
    // Restarts whether or not the gate lets this one through.
    activePlaySeconds = 0;
    CustomAdBridge::ChangeState(3, "active_play_timer");
  }
}

bool OrinStateNotifier::HasActiveInput() const {
  for (const auto& handle : movementJoysticks) {
    wr::MovementJoystick* stick = handle.Get();
    // The list is filled only at scene load, so a stick may since have been destroyed, disabled or
    // moved to another scene.
    if (!stick || stick->gameObject().GetScene() != gameObject().GetScene() || !stick->IsActiveAndEnabled())
      continue;
    if (std::abs(stick->Horizontal()) > JoystickDeadZone || std::abs(stick->Vertical()) > JoystickDeadZone)
      return true;
  }
  wr::Input* input = wr::Engine::Current().Service<wr::Input>();
  if (!input) return false;
  for (const wr::Touch& t : input->Touches())
    if (t.phase != wr::TouchPhase::Ended && t.phase != wr::TouchPhase::Canceled) return true;
  return input->GetMouseButton(0);
}

void OrinStateNotifier::NotifyGameOver() {
  CustomAdBridge::ChangeState(3, "game_over");
}

void OrinStateNotifier::NotifyPaused() {
  CustomAdBridge::ChangeState(4, "pause_open");
}

void OrinStateNotifier::DescribeFields(wr::FieldList<OrinStateNotifier>& f) {
  f.Add("activePlaySeconds", &OrinStateNotifier::activePlaySeconds);
}

}  // namespace game
