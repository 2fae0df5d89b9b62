// Per-frame cost of the component update loop: 10 000 components with an
// Update callback, reported as nanoseconds per callback.
#include <benchmark/benchmark.h>

#include "engine/scene/Engine.h"

namespace {

// The callback does next to nothing, so the time measured is mostly the engine's loop around it. A
// 1/60 s frame adds 1.5 to the angle.
class Spinner : public wr::Component {
  WR_COMPONENT(Spinner)
 public:
  float angle = 0;
  void Update() override { angle += 90.0f * wr::Time::DeltaTime(); }
};

void BM_UpdateCallbacks(benchmark::State& state) {
  wr::TypeRegistry::Get().Register<Spinner, wr::Component>("Spinner");
  const int count = static_cast<int>(state.range(0));
  wr::Engine engine;
  engine.Scenes().RegisterScene("Bench", [count](wr::Scene& s) {
    for (int i = 0; i < count; ++i) s.CreateObject("o")->AddComponent<Spinner>();
  });
  engine.Scenes().LoadSceneImmediate("Bench");
  engine.RunFrame(1.0f / 60);  // starts
  for (auto _ : state) engine.RunFrame(1.0f / 60);
  // The rate flag gives count x iterations / time, and the invert flag turns that into seconds per
  // callback, printed with an SI prefix: 10000 callbacks in 200 us show as 20n.
  state.counters["ns_per_callback"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
      benchmark::Counter::kIs1000);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UpdateCallbacks)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_InstantiateTemplate(benchmark::State& state) {
  wr::Engine engine;
  engine.Scenes().RegisterScene("Bench", [](wr::Scene&) {});
  engine.Scenes().LoadSceneImmediate("Bench");
  engine.GetResources().RegisterTemplate("Items/crate", [](wr::GameObject& root) {
    for (int i = 0; i < 20; ++i) root.CreateChild("part")->AddComponent<Spinner>();
  });
  wr::GameObject* t = engine.GetResources().LoadTemplate("Items/crate");
  // The template is loaded once, outside the timing. Each iteration then pays for a copy of the
  // root and its 20 children, the Destroy call and a whole engine frame, so the result is not the
  // cost of Instantiate alone.
  for (auto _ : state) {
    wr::GameObject* g = engine.Instantiate(t, wr::Vec3(0), wr::Quat(1, 0, 0, 0));
    wr::GameObject::Destroy(g);
    engine.RunFrame(1.0f / 60);
  }
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
