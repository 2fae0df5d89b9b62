#pragma once
// A running engine with input and the UI system, one overlay canvas, and
// helpers that feed touches frame by frame.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiLibrary.h"
#include "engine/ui/UiSystem.h"

namespace wr::ui_test {

inline std::shared_ptr<FontLibrary> SharedFonts() {
  static std::shared_ptr<FontLibrary> fonts = [] {
    auto lib = std::make_shared<FontLibrary>();
    lib->LoadDefaults(WR_ASSET_DIR);
    return lib;
  }();
  return fonts;
}

class UiScene : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterUiLibrary();
    input = engine.SetService(std::make_shared<Input>());
    ui = engine.AddSystem(std::make_unique<UiSystem>(SharedFonts()));
    ui->SetScreenSize(1920, 1080);
    engine.Scenes().RegisterScene("Test", [this](Scene& s) {
      canvas = ui_build::CreateCanvas(s, "Canvas");
      if (build) build(canvas->gameObject());
    });
  }
  void Load() {
    ASSERT_TRUE(engine.Scenes().LoadSceneImmediate("Test"));
    Frame();
  }
  // One frame: the platform's events first, then the engine.
  void Frame(const std::function<void()>& events = {}) {
    input->BeginFrame();
    if (events) events();
    engine.RunFrame(1 / 60.0f);
  }
  // Canvas point (centre origin, y up, canvas units) to screen pixels at scale 1.
  static Vec2 Screen(Vec2 canvasPoint) { return Vec2(960 + canvasPoint.x, 540 - canvasPoint.y); }

  Engine engine;
  Input* input = nullptr;
  UiSystem* ui = nullptr;
  Canvas* canvas = nullptr;
  std::function<void(GameObject&)> build;
};

}  // namespace wr::ui_test
