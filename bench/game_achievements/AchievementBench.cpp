// The progress refresh runs after every physics step in which the player
// moved (up to eight times a frame while driving), so it must cost well under
// a microsecond when no rule newly holds. Measured against the real store and
// the seven starter cars, locked (nothing to complete) and with every car
// already unlocked (every rule holds and finds its completed car).
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "game/achievements/AchievementSystem.h"
#include "game/core/GameModeManager.h"
#include "packages/gauges/RollingCounter.h"
#include "tests/game/GameTestWorld.h"

namespace {

const char* const kCars[] = {"1_j_car", "2_k_car", "3_mc2_car 1", "4_HotRod", "5_mc_car", "6_Pickup", "7_Gaz"};

void RefreshProgress(benchmark::State& state) {
  wr::Log::SetConsoleEnabled(false);
  game::test::GameTestWorld world;
  bool unlocked = state.range(0) != 0;
  world.prefs->SetInt("VehicleFoodCount", unlocked ? 25 : 7);
  world.prefs->SetInt("VehicleFuelCount", unlocked ? 20 : 3);
  world.prefs->SetFloat("VehiclePlaySeconds", unlocked ? 9000.0f : 100.0f);
  world.prefs->SetFloat("odometr", unlocked ? 1500.0f : 42.0f);
  game::AchievementSystem::Install([](game::AchievementSystem& t) {
    for (const char* id : kCars) t.Achievemnts.push_back({id, nullptr, false});
  });
  world.Load(
      [](wr::Scene& s) {
        auto* counter = s.CreateObject("Odometer")->AddComponent<wr::RollingCounter>();
        s.CreateObject("Modes")->AddComponent<game::GameModeManager>()->odometr = counter;
      },
      "GameLong");
  world.Frame(0.0f);
  game::AchievementSystem* tracker = game::AchievementSystem::instance.Get();
  for (auto _ : state) tracker->RefreshProgress();
  state.SetLabel(unlocked ? "all unlocked" : "all locked");
}
BENCHMARK(RefreshProgress)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
