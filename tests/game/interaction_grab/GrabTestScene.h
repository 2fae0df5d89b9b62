#pragma once
// A small headless room for the grab controller: a camera at eye height
// looking along +Z with the hand body under it, the HUD registry's three
// buttons, and helpers to drop grabbable boxes in front of the view.
#include <string>
#include <vector>

#include "engine/physics/Rigidbody.h"
#include "engine/render/components/Camera.h"
#include "game/interaction/DraggableRigidbody.h"
#include "game/interaction/DraggableRigidbodyController.h"
#include "tests/game/GameTestWorld.h"

namespace game::test {

class GrabTestScene : public GameTestWorld {
 public:
  GrabTestScene();
  ~GrabTestScene();

  // Builds the room in scene `sceneName`; `extra` adds test objects before the first frame.
  void Build(const std::function<void(wr::Scene&)>& extra = {}, const std::string& sceneName = "Test");
  // A loose 0.4 m box with a body (no gravity, so it stays where it is put).
  static wr::GameObject* AddBox(wr::Scene& scene, const std::string& name, wr::Vec3 position, int layer = 0);

  wr::GameObject* camera = nullptr;
  wr::Rigidbody* hand = nullptr;
  DraggableRigidbodyController* controller = nullptr;
  wr::GameObject* getItem = nullptr;
  wr::GameObject* interact = nullptr;
  wr::GameObject* eat = nullptr;
  std::vector<bool> holds;  // every OnHold notification, in order
};

}  // namespace game::test
