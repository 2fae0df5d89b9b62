#pragma once
// Small helpers shared by the scene tests: a component that writes every
// callback it receives into a journal, and an engine with one test scene.
#include <string>
#include <vector>

#include "engine/scene/Engine.h"

namespace wr::test {

using Journal = std::vector<std::string>;

class Tracker : public Component {
  WR_COMPONENT(Tracker)
 public:
  Journal* journal = nullptr;
  std::string tag;
  bool logFrames = true;  // Update/LateUpdate/FixedUpdate lines

  void Awake() override { Note("awake"); }
  void OnEnable() override { Note("enable"); }
  void Start() override { Note("start"); }
  void Update() override {
    if (logFrames) Note("update");
  }
  void LateUpdate() override {
    if (logFrames) Note("late");
  }
  void FixedUpdate() override {
    if (logFrames) Note("fixed");
  }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
  void Note(const std::string& what) {
    if (journal) journal->push_back(tag.empty() ? what : tag + ":" + what);
  }
};

inline void RegisterTestTypes() { TypeRegistry::Get().Register<Tracker, Component>("Tracker"); }

// An engine whose scene "Test" is built by the given function.
struct EngineWithScene {
  Engine engine;
  explicit EngineWithScene(std::function<void(Scene&)> build = [](Scene&) {}) {
    RegisterTestTypes();
    engine.Scenes().RegisterScene("Test", std::move(build));
  }
  void Load() { engine.Scenes().LoadSceneImmediate("Test"); }
  Scene& scene() { return *engine.Scenes().ActiveScene(); }
  void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) engine.RunFrame(dt);
  }
};

}  // namespace wr::test
