#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace wr {
class MovementJoystick;
class Scene;
enum class LoadSceneMode;
}  // namespace wr

namespace game {

// Tells the host when the game's state changes: the menu or the play scene
// has loaded, the game is over, a pause screen opened, or the player has
// been actively playing for a while. Each scene that reports its loading
// holds its own notifier. Every notice goes through the pacing gate.
class OrinStateNotifier : public wr::Component {
  WR_COMPONENT(OrinStateNotifier)
 public:
  static constexpr float ActivePlayStateIntervalSeconds = 45;
  static constexpr float JoystickDeadZone = 0.05f;

  float activePlaySeconds = 0;  // unscaled seconds of active input since the last reset
  std::vector<wr::Handle<wr::MovementJoystick>> movementJoysticks;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnSceneLoaded(wr::Scene& scene, wr::LoadSceneMode mode);
  bool HasActiveInput() const;

  static void NotifyGameOver();
  // The in-game settings overlay or the return-to-menu confirmation opened.
  static void NotifyPaused();

  static void DescribeFields(wr::FieldList<OrinStateNotifier>& f);

 private:
  uint64_t sceneLoadedId_ = 0;
  bool subscribed_ = false;
};

}  // namespace game
