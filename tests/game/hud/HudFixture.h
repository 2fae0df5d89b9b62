#pragma once
// A headless engine with the UI system, the screen service and the game's
// components, for the HUD's layout and text passes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiLibrary.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/text/FontLibrary.h"
#include "game/GameLibrary.h"

namespace game::test {

inline std::shared_ptr<wr::FontLibrary> HudFonts() {
  static std::shared_ptr<wr::FontLibrary> fonts = [] {
    auto lib = std::make_shared<wr::FontLibrary>();
    lib->LoadDefaults(WR_ASSET_DIR);
    return lib;
  }();
  return fonts;
}

class HudFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    wr::RegisterUiLibrary();
    RegisterGameLibrary();
    input = engine.SetService(std::make_shared<wr::Input>());
    screen = engine.SetService(std::make_shared<wr::Screen>());
    ui = engine.AddSystem(std::make_unique<wr::UiSystem>(HudFonts()));
    SetScreen(1920, 1080);
  }
  // The whole screen is safe unless a safe area is given (x, y, w, h; bottom-left origin).
  void SetScreen(int w, int h, wr::Vec4 safe = wr::Vec4(-1)) {
    screen->width = w;
    screen->height = h;
    screen->safeArea = safe.z < 0 ? wr::Vec4(0, 0, w, h) : safe;
    ui->SetScreenSize(w, h);
  }
  void Frame(float dt = 1 / 60.0f) {
    input->BeginFrame();
    engine.RunFrame(dt);
  }
  // One frame with the platform's events (touches) delivered first.
  void Frame(const std::function<void()>& events) {
    input->BeginFrame();
    events();
    engine.RunFrame(1 / 60.0f);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  wr::Engine engine;
  wr::Input* input = nullptr;
  wr::Screen* screen = nullptr;
  wr::UiSystem* ui = nullptr;
};

}  // namespace game::test
