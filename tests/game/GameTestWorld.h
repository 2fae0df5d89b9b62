#pragma once
// A headless engine with a preference store in a temp folder and an input
// service, and one scene "Test" built by the test.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/PreferenceStore.h"
#include "game/GameLibrary.h"
#include "game/core/GameActions.h"

namespace game::test {

class GameTestWorld {
 public:
  GameTestWorld() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wr-game-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    RegisterGameLibrary();
    prefs = engine.SetService(std::make_shared<wr::PreferenceStore>(folder_));
    input = engine.SetService(std::make_shared<wr::Input>());
    InstallGameBindings(*input);
  }
  ~GameTestWorld() {
    engine.Scenes().UnloadAll();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // Registers `name` with the builder and makes it the active scene.
  wr::Scene& Load(const std::function<void(wr::Scene&)>& build, const std::string& name = "Test") {
    engine.Scenes().RegisterScene(name, build);
    engine.Scenes().LoadSceneImmediate(name);
    return *engine.Scenes().ActiveScene();
  }
  void Frame(float dt = 1.0f / 60.0f) {
    input->BeginFrame();
    engine.RunFrame(dt);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // One frame in which the virtual key goes down.
  void Press(const std::string& key) {
    input->BeginFrame();
    input->PressVirtualKeyOnce(key);
    engine.RunFrame(1.0f / 60.0f);
  }

  wr::Engine engine;
  wr::PreferenceStore* prefs = nullptr;
  wr::Input* input = nullptr;

 private:
  std::filesystem::path folder_;
};

}  // namespace game::test
