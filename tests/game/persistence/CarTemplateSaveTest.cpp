// The car save on every real car template: what its saved-part list holds,
// and a new run's starter car laid out from it.
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "game/core/GameModeManager.h"
#include "game/persistence/PersistenceLibrary.h"
#include "game/persistence/SaveCarParam.h"
#include "game/persistence/SaveItemManager.h"
#include "game/world/SpawnItemsManager.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/content/ContentTestWorld.h"

namespace game {
namespace {

const char* const kCarIds[] = {"1_j_car", "2_k_car", "3_mc2_car 1", "4_HotRod", "5_mc_car",
                               "6_Pickup", "7_Gaz",   "Volga",       "Ikarus260"};

// Every removable body part (a point holding its own panel body), in the
// order a hierarchy view lists the car.
std::vector<InterectableObjects*> BodyPartsInHierarchyOrder(wr::GameObject& car) {
  std::vector<InterectableObjects*> out;
  std::function<void(wr::GameObject&)> visit = [&](wr::GameObject& o) {
    if (auto* io = o.GetComponent<InterectableObjects>(); io && io->interactCollider) out.push_back(io);
    for (const auto& c : o.Children()) visit(*c);
  };
  visit(car);
  return out;
}

class CarTemplateSave : public ::testing::TestWithParam<const char*> {};

TEST_P(CarTemplateSave, SavedPartsAreTheBodyPartsInHierarchyOrder) {
  content::test::ContentTestWorld w;
  wr::GameObject* car = w.Spawn(std::string("Cars/") + GetParam(), {0, 0.5f, 0});
  ASSERT_NE(car, nullptr);
  auto* save = car->GetComponent<SaveCarParam>();
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->CarNameInPrefs, GetParam());
  std::vector<InterectableObjects*> expected = BodyPartsInHierarchyOrder(*car);
  ASSERT_EQ(save->savedObjects.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k)
    EXPECT_EQ(save->savedObjects[k].Get(), expected[k]) << GetParam() << " part " << k;
  // The tutorial counts the first four as body parts 4 to 7 and the new
  // run lays out four around the car: every car has at least four.
  EXPECT_GE(expected.size(), 4u);
  // No mounting point for engines, wheels or fuel among them.
  for (InterectableObjects* io : expected) EXPECT_FALSE(io->modifacation) << io->gameObject().Name();
}

TEST_P(CarTemplateSave, ANewRunsStarterCarHasItsPartsOffAndLaidOut) {
  content::test::ContentTestWorld w;
  RegisterPersistenceLibrary();
  wr::GameObject* car = nullptr;
  SpawnItemsManager* spawner = nullptr;
  w.Load([&](wr::Scene& s) {
    s.CreateObject("SaveItemManager")->AddComponent<SaveItemManager>();
    spawner = s.CreateObject("SpawnItemsManager")->AddComponent<SpawnItemsManager>();
    wr::GameObject* tmpl = w.engine.GetResources().LoadTemplate(std::string("Cars/") + GetParam());
    car = w.engine.Instantiate(tmpl, {0, 0.5f, 0}, wr::QuatFromEuler({0, 90, 0}));
    spawner->CarsToSpawn.resize(1);
    spawner->CarsToSpawn[0].prefabNameResources = GetParam();
    spawner->CarsToSpawn[0].spawnedPrefab = car;
  }, "GameLong");
  auto* save = car->GetComponent<SaveCarParam>();
  std::vector<wr::Vec3> mounted;
  for (const auto& p : save->savedObjects) mounted.push_back(p->interactCollider->gameObject().transform().Position());
  w.Frames(2);

  auto* vc = car->GetComponent<wr::VehicleController>();
  EXPECT_NEAR(vc->fuelTank, 0.55f * vc->fuelCapacity, 1e-4f);
  const wr::Vec3 dirs[4] = {-car->transform().Right(), car->transform().Right(), car->transform().Forward(),
                            -car->transform().Forward()};
  for (size_t k = 0; k < save->savedObjects.size(); ++k) {
    InterectableObjects* point = save->savedObjects[k].Get();
    wr::GameObject& panel = point->interactCollider->gameObject();
    EXPECT_NE(panel.Parent(), &point->gameObject()) << GetParam() << " part " << k << " is off";
    EXPECT_TRUE(panel.ActiveSelf());
    // A paired panel (double doors, split hoods) leaves with its partner as
    // one piece, carried by the main panel.
    InterectableObjects* partner = point->link ? point->linkObject.Get() : nullptr;
    if (partner && panel.Parent() == &partner->interactCollider->gameObject()) continue;
    EXPECT_EQ(panel.Parent(), nullptr) << GetParam() << " part " << k;
    if (k < 4) {
      // Two metres out along the car's own axes (it may have started to fall).
      wr::Vec3 moved = panel.transform().Position() - mounted[k];
      EXPECT_NEAR(glm::dot(moved, dirs[k]), 2.0f, 0.05f) << GetParam() << " part " << k;
    } else if (!partner) {
      EXPECT_LT(glm::length(panel.transform().Position() - mounted[k]), 0.05f) << GetParam() << " part " << k;
    }
  }
  EXPECT_EQ(spawner->otherItems.size(), save->savedObjects.size());
}

INSTANTIATE_TEST_SUITE_P(AllCars, CarTemplateSave, ::testing::ValuesIn(kCarIds),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             if (c == ' ') c = '_';
                           return n;
                         });

}  // namespace
}  // namespace game
