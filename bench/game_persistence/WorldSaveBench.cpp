// A save point and a continue with a full road around the player: 500
// pooled items within the save radius and 10 cars with their panels. The
// save includes the flush to disk; it must stay well under a frame (4 ms).
// Each repetition is one save (or one restore); median and p99 are over
// the repetitions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/templates/Items.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/EatManager.h"
#include "game/core/GameModeManager.h"
#include "game/persistence/PersistenceLibrary.h"
#include "game/persistence/SaveCarParam.h"
#include "game/persistence/SaveItemManager.h"
#include "game/world/SpawnItemsManager.h"
#include "packages/gauges/RollingCounter.h"
#include "tests/content/ContentTestWorld.h"

namespace {

constexpr int kPooled = 500;
constexpr int kCars = 10;
const char* const kCarIds[] = {"1_j_car", "2_k_car", "3_mc2_car 1", "4_HotRod", "5_mc_car",
                               "6_Pickup", "7_Gaz",   "Volga",       "Ikarus260", "1_j_car"};

struct Road {
  Road() {
    wr::Log::SetConsoleEnabled(false);
    game::RegisterPersistenceLibrary();
    world.Load([this](wr::Scene& s) { Build(s); }, "GameLong");
    world.Frames(3);  // every start, every car's own restore
  }

  void Build(wr::Scene& s) {
    player = s.CreateObject("Player");
    player->transform().SetPosition({0, 1, 0});
    auto* counter = s.CreateObject("Odometer")->AddComponent<wr::RollingCounter>();
    modes = s.CreateObject("GameModeManager")->AddComponent<game::GameModeManager>();
    modes->player = player;
    modes->player_controller = player;
    modes->odometr = counter;
    s.CreateObject("EatManager")->AddComponent<game::EatManager>()->dehydrationRate = 0;
    save = s.CreateObject("SaveItemManager")->AddComponent<game::SaveItemManager>();
    spawner = s.CreateObject("SpawnItemsManager")->AddComponent<game::SpawnItemsManager>();
    spawner->radius = 150;
    // Pools filled by hand, laid out on a grid inside the save radius.
    std::vector<std::string> names = content::AllItemNames();
    spawner->itemToSpawn.resize(names.size());
    wr::Engine& engine = wr::Engine::Current();
    for (int i = 0; i < kPooled; ++i) {
      size_t e = static_cast<size_t>(i) % names.size();
      wr::GameObject* tmpl = engine.GetResources().LoadTemplate(content::ItemPath(names[e]));
      if (!tmpl) continue;
      wr::Vec3 at(static_cast<float>(i % 25) * 4 - 50, 0.5f, static_cast<float>(i / 25) * 4 - 40);
      wr::GameObject* obj = engine.Instantiate(tmpl, at, wr::QuatFromEuler({0, i * 7.0f, 0}));
      obj->SetName(tmpl->Name());
      if (auto* rb = obj->GetComponent<wr::Rigidbody>()) rb->SetKinematic(true);  // keep the layout still
      spawner->itemToSpawn[e].poolPrefabs.emplace_back(obj);
    }
    spawner->CarsToSpawn.resize(kCars);
    for (int n = 0; n < kCars; ++n) {
      wr::GameObject* tmpl = engine.GetResources().LoadTemplate(std::string("Cars/") + kCarIds[n]);
      wr::GameObject* car = engine.Instantiate(tmpl, {n * 9.0f - 45, 0.6f, 60}, wr::Quat(1, 0, 0, 0));
      if (auto* rb = car->GetComponent<wr::Rigidbody>()) rb->SetKinematic(true);
      spawner->CarsToSpawn[n].prefabNameResources = kCarIds[n];
      spawner->CarsToSpawn[n].spawnedPrefab = car;
    }
    world.prefs->SetString("PlayerPos", "0|1|0");  // a continued run: every car restores itself
  }

  size_t Keys() const { return world.prefs->Keys().size(); }

  content::test::ContentTestWorld world;
  wr::GameObject* player = nullptr;
  game::GameModeManager* modes = nullptr;
  game::SaveItemManager* save = nullptr;
  game::SpawnItemsManager* spawner = nullptr;
};

double P99(const std::vector<double>& v) {
  std::vector<double> s = v;
  std::sort(s.begin(), s.end());
  return s[std::min(s.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(s.size())))];
}

// One road for every benchmark: the game's singletons are per process.
Road& TheRoad() {
  static Road road;
  return road;
}

void BM_SaveItemsWithFlush(benchmark::State& state) {
  Road& road = TheRoad();
  static float step = 0;
  for (auto _ : state) {
    // A different player position each time, so every flush has work to do.
    road.player->transform().SetPosition({step += 0.01f, 1, 0});
    road.save->SaveItems(true);
  }
  state.counters["keys"] = static_cast<double>(road.Keys());
  state.counters["cars"] = static_cast<double>(road.save->CarsForSave.size());
}

// The same save split in two: writing the keys, and the store's flush alone.
void BM_SaveItemsWithoutFlush(benchmark::State& state) {
  Road& road = TheRoad();
  for (auto _ : state) road.save->SaveItems(false);
}

void BM_FlushOnly(benchmark::State& state) {
  Road& road = TheRoad();
  static float step = 0;
  int flushed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    road.world.prefs->SetFloat("odometr", step += 1);
    flushed += road.world.prefs->Dirty() ? 1 : 0;
    state.ResumeTiming();
    road.world.prefs->Flush();
  }
  state.counters["flushed"] = flushed;
}

void BM_FullRestore(benchmark::State& state) {
  Road& road = TheRoad();
  road.save->SaveItems(true);
  for (auto _ : state) {
    // The world restore, the end-of-frame car placement (inside one whole
    // engine frame of the scene), and each car's parts and fuel.
    road.save->GetSaveItems();
    road.world.Frame();
    for (const auto& c : road.save->CarsForSave)
      if (game::SaveCarParam* car = c.Get()) car->GetSaveItems();
  }
  state.counters["cars"] = static_cast<double>(road.save->CarsForSave.size());
}

void BM_OneFrameOfTheScene(benchmark::State& state) {
  Road& road = TheRoad();
  for (auto _ : state) road.world.Frame();
}

#define WR_TIMED(fn, reps) \
  BENCHMARK(fn)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(reps) \
      ->ReportAggregatesOnly(true)->ComputeStatistics("p99", P99)
WR_TIMED(BM_SaveItemsWithFlush, 300);
WR_TIMED(BM_SaveItemsWithoutFlush, 300);
WR_TIMED(BM_FlushOnly, 300);
WR_TIMED(BM_FullRestore, 100);
WR_TIMED(BM_OneFrameOfTheScene, 100);

}  // namespace

BENCHMARK_MAIN();
