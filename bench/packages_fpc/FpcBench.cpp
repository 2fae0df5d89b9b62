/*
 * Times a frame of the walking player by building an engine with physics and a small obstacle
 * scene, then running frames in the benchmark loop. Input is set once, after the scene loads and
 * before timing starts: W stays held and the turn axis keeps its value, so the loop itself only
 * runs frames.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "packages/fpc/FirstPersonController.h"
#include "packages/fpc/FpcPackage.h"

namespace {

// The player walking in circles over ground scattered with crates: one
// iteration is one frame of exactly one fixed step (movement, queries, physics).
void BM_PlayerWalkingFixedStep(benchmark::State& state) {
  wr::Engine engine;
  wr::InstallPhysics(engine);
  wr::RegisterFpcPackage();
  auto* input = engine.SetService(std::make_shared<wr::Input>());
  engine.Scenes().RegisterScene("Bench", [](wr::Scene& s) {
    wr::GameObject* g = s.CreateObject("Ground");
    g->transform().SetPosition({0, -0.5f, 0});
    g->AddComponent<wr::BoxCollider>()->SetSize({400, 1, 400});
    // Crates form a 10 x 10 grid 6 m apart, resting on the ground's top face at y = 0. Crate 57,
    // for example, sits at x = 7 * 6 - 30 = 12, z = 5 * 6 - 30 = 0.
    for (int i = 0; i < 100; ++i) {
      wr::GameObject* b = s.CreateObject("Crate");
      b->transform().SetPosition({static_cast<float>(i % 10) * 6 - 30, 0.5f, static_cast<float>(i / 10) * 6 - 30});
      b->AddComponent<wr::BoxCollider>()->SetSize({1, 1, 1});
    }
    wr::BuildPlayer(s, wr::Vec3(1.5f, 0, 1.5f));
  });
  engine.Scenes().LoadSceneImmediate("Bench");
  input->OnKey(wr::Key::W, true);
  input->SetVirtualAxis("MX", 0.3f, 1);  // keeps turning
  for (auto _ : state) engine.RunFrame(0.02f);
  state.SetLabel("ms per fixed step = time per iteration");
}
BENCHMARK(BM_PlayerWalkingFixedStep)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
