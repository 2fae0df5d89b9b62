#pragma once
// A running engine with physics, input and the UI system; one fixed step per
// frame (frames of 0.02 s), touches fed before each frame like the platform.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/engine/ui/UiTestScene.h"

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/text/FontLibrary.h"
#include "packages/fpc/CrouchController.h"
#include "packages/fpc/FirstPersonController.h"
#include "packages/fpc/FpcPackage.h"

namespace wr::fpc_test {

// The fonts load once per test program, as in the UI tests.
using ui_test::SharedFonts;

class FpcScene : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  void SetUp() override {
    FirstPersonController::inRunField = false;
    InstallPhysics(engine);
    RegisterFpcPackage();
    input = engine.SetService(std::make_shared<Input>());
    InstallFpcBindings(*input);
    ui = engine.AddSystem(std::make_unique<UiSystem>(SharedFonts()));
    ui->SetScreenSize(1920, 1080);
  }
  void TearDown() override { FirstPersonController::inRunField = false; }

  void Load(std::function<void(Scene&)> builder) {
    engine.Scenes().RegisterScene("Test", std::move(builder));
    ASSERT_TRUE(engine.Scenes().LoadSceneImmediate("Test"));
    player = engine.FindObject("Player");
    ASSERT_NE(player, nullptr);
    fpc = player->GetComponent<FirstPersonController>();
    crouch = player->GetComponent<CrouchController>();
    Frame();
  }
  void Frame(const std::function<void()>& events = {}) {
    input->BeginFrame();
    if (events) events();
    engine.RunFrame(kStep);
  }
  void Frames(int n, const std::function<void()>& each = {}) {
    for (int i = 0; i < n; ++i) Frame(each);
  }
  // Frames until cond() holds; frames taken, or -1 past the budget.
  int FramesUntil(const std::function<bool()>& cond, int budget) {
    for (int i = 0; i < budget; ++i) {
      Frame();
      if (cond()) return i + 1;
    }
    return -1;
  }
  // Puts the player somewhere the way game code does: off, move, on.
  void Place(Vec3 feet, float yawDegrees) {
    fpc->SetEnabled(false);
    player->transform().SetPositionAndRotation(feet, QuatFromEuler(Vec3(0, yawDegrees, 0)));
    fpc->SetEnabled(true);
  }
  Vec3 Feet() const { return player->transform().Position(); }

  Engine engine;
  Input* input = nullptr;
  UiSystem* ui = nullptr;
  GameObject* player = nullptr;
  FirstPersonController* fpc = nullptr;
  CrouchController* crouch = nullptr;
};

}  // namespace wr::fpc_test
