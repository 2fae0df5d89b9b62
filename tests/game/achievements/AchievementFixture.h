#pragma once
// A headless engine with the lifetime tracker installed as the game installs
// it (the seven starter cars), and stand-in car templates for the ids a test
// wants to exist as assets.
#include <initializer_list>
#include <string>

#include "game/achievements/AchievementSystem.h"
#include "game/core/EatItem.h"
#include "game/core/GameEvents.h"
#include "game/core/GameModeManager.h"
#include "packages/gauges/RollingCounter.h"
#include "tests/game/GameTestWorld.h"

namespace game::test {

inline const char* const kCars[7] = {"1_j_car",  "2_k_car",  "3_mc2_car 1", "4_HotRod",
                                     "5_mc_car", "6_Pickup", "7_Gaz"};

inline void InstallTracker() {
  AchievementSystem::Install([](AchievementSystem& tracker) {
    for (const char* id : kCars) tracker.Achievemnts.push_back({id, nullptr, false});
  });
}

inline void AddCarTemplates(wr::Engine& engine, std::initializer_list<const char*> ids) {
  for (const char* id : ids)
    engine.GetResources().RegisterTemplate(std::string("Cars/") + id, [](wr::GameObject&) {});
}

inline AchievementSystem& Tracker() {
  return *AchievementSystem::instance.Get();
}

// A play scene with the player mode controller and its odometer gauge, which
// reads the stored odometer when it wakes.
struct PlayScene {
  GameModeManager* modes = nullptr;
  wr::RollingCounter* odometer = nullptr;
  void Build(wr::Scene& s) {
    odometer = s.CreateObject("Odometer")->AddComponent<wr::RollingCounter>();
    modes = s.CreateObject("Modes")->AddComponent<GameModeManager>();
    modes->odometr = odometer;
  }
};

// One meal through the gameplay hub, as the survival code reports it.
inline void Eat(wr::Scene& scene, float food, float water) {
  wr::GameObject* item = scene.CreateObject("Meal");
  auto* eat = item->AddComponent<EatItem>();
  eat->Eat = food;
  eat->Water = water;
  GameEvents::Get().consumed.Invoke(eat, 10.0f, 10.0f + water);
}

}  // namespace game::test
