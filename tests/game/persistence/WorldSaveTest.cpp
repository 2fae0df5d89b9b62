// The world save and the car save on a small headless play scene: a player,
// the odometer, the vitals, a spawn manager with hand-filled pools and a car
// shell with panels and part points.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/core/EatManager.h"
#include "game/core/GameModeManager.h"
#include "game/interaction/DraggableRigidbody.h"
#include "game/interaction/FuelTankItem.h"
#include "game/persistence/PersistenceLibrary.h"
#include "game/persistence/SaveCarParam.h"
#include "game/persistence/SaveItemManager.h"
#include "game/world/SpawnItemsManager.h"
#include "game/world/WorldLoot.h"
#include "packages/gauges/RollingCounter.h"
#include "tests/game/interaction_mount/MountFixture.h"

namespace game {
namespace {

using wr::Vec3;

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

std::shared_ptr<const wr::CollisionMesh> BoxMesh(Vec3 half) {
  auto mesh = std::make_shared<wr::CollisionMesh>();
  for (int i = 0; i < 8; ++i)
    mesh->vertices.push_back(Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z));
  return mesh;
}

class WorldSave : public test::MountFixture {
 protected:
  void SetUp() override {
    MountFixture::SetUp();
    RegisterPersistenceLibrary();
    Build();
  }

  // (Re)builds the scene as a fresh play scene would be: pools inactive at
  // the origin, the player at the scene's start.
  void Build() {
    world.Load([this](wr::Scene& s) {
      player = s.CreateObject("Player");
      player->transform().SetPosition(Vec3(0, 1, 0));
      counter = s.CreateObject("Odometer")->AddComponent<wr::RollingCounter>();
      modes = s.CreateObject("GameModeManager")->AddComponent<GameModeManager>();
      modes->player = player;
      modes->player_controller = player;
      modes->odometr = counter;
      vitals = s.CreateObject("EatManager")->AddComponent<EatManager>();
      vitals->dehydrationRate = 0;
      spawner = s.CreateObject("SpawnItemsManager")->AddComponent<SpawnItemsManager>();
      spawner->radius = 10;
      spawner->itemToSpawn.resize(3);
      for (int i = 0; i < 3; ++i) spawner->itemToSpawn[0].poolPrefabs.emplace_back(Pooled(s, "cookie"));
      // Entry 1 has no pool objects: later indices must not shift.
      for (int i = 0; i < 2; ++i) {
        wr::GameObject* can = Pooled(s, "fuel10");
        can->AddComponent<FuelTankItem>()->maxVolume = 10;
        spawner->itemToSpawn[2].poolPrefabs.emplace_back(can);
      }
      save = s.CreateObject("SaveItemManager")->AddComponent<SaveItemManager>();
    }, "Play" + std::to_string(++loads_));
    Step();
  }
  static wr::GameObject* Pooled(wr::Scene& s, const std::string& name) {
    wr::GameObject* o = s.CreateObject(name);
    o->SetActive(false);
    return o;
  }
  wr::GameObject* Item(size_t e, size_t p) { return spawner->itemToSpawn[e].poolPrefabs[p].Get(); }
  void Place(wr::GameObject* o, Vec3 at) {
    o->transform().SetPosition(at);
    o->SetActive(true);
  }

  wr::GameObject* player = nullptr;
  wr::RollingCounter* counter = nullptr;
  GameModeManager* modes = nullptr;
  EatManager* vitals = nullptr;
  SpawnItemsManager* spawner = nullptr;
  SaveItemManager* save = nullptr;
  int loads_ = 0;
};

TEST_F(WorldSave, WritesWhatIsNearAndForgetsWhatIsNot) {
  auto& prefs = *world.prefs;
  player->transform().SetPosition(Vec3(0, 1, 0));
  counter->SetRaw(123.4f);
  vitals->currentHealth = 55;
  vitals->currentDehydration = 42.5f;
  Place(Item(0, 0), Vec3(3, 1, 0));
  SetWorldLoot(Item(0, 0), true);
  Place(Item(0, 1), Vec3(10, 1, 0));  // exactly at the radius: too far
  // Item (0, 2) stays in its pool.
  Place(Item(2, 0), Vec3(0, 1, 5));
  Item(2, 0)->GetComponent<FuelTankItem>()->SetCurrentVolume(7.25f);
  Place(Item(2, 1), Vec3(0, 1, 50));
  // What an earlier save left for the slots now out of range.
  prefs.SetString("itemID_0_index_1", "1|1|1#0|0|0");
  prefs.SetInt("itemID_0_index_1_journeyLoot", 1);
  prefs.SetFloat("fuel_itemID_2_index_1", 3.5f);

  save->SaveItems(true);

  EXPECT_EQ(prefs.GetString("PlayerPos"), "0|1|0");
  EXPECT_FLOAT_EQ(prefs.GetFloat("odometr"), 123.4f);
  EXPECT_FLOAT_EQ(prefs.GetFloat("currentHealth"), 55);
  EXPECT_FLOAT_EQ(prefs.GetFloat("currentDehydration"), 42.5f);
  EXPECT_EQ(prefs.GetString("itemID_0_index_0"), "3|1|0#0|0|0");
  EXPECT_EQ(prefs.GetInt("itemID_0_index_0_journeyLoot"), 1);
  EXPECT_FALSE(prefs.HasKey("itemID_0_index_1"));
  EXPECT_FALSE(prefs.HasKey("itemID_0_index_1_journeyLoot"));
  EXPECT_FALSE(prefs.HasKey("itemID_0_index_2"));
  EXPECT_EQ(prefs.GetString("itemID_2_index_0"), "0|1|5#0|0|0");
  EXPECT_EQ(prefs.GetFloat("fuel_itemID_2_index_0"), 7.2f);
  EXPECT_FALSE(prefs.HasKey("itemID_2_index_1"));
  EXPECT_EQ(prefs.GetFloat("fuel_itemID_2_index_1"), 3.5f);  // left alone
  EXPECT_FALSE(prefs.Dirty());
}

TEST_F(WorldSave, ContinueRestoresPlayerVitalsAndItemsAndSkipsDamagedRecords) {
  auto& prefs = *world.prefs;
  player->transform().SetPosition(Vec3(2, 1, -4));
  counter->SetRaw(80);
  vitals->currentHealth = 30;
  Place(Item(0, 0), Vec3(3, 1, 0));
  Item(0, 0)->transform().SetEulerAngles(Vec3(0, 90, 0));
  Place(Item(0, 1), Vec3(-3, 1, 0));
  SetWorldLoot(Item(0, 1), true);
  Place(Item(2, 0), Vec3(0, 1, 5));
  Item(2, 0)->GetComponent<FuelTankItem>()->SetCurrentVolume(6.36f);
  save->SaveItems(true);
  prefs.DeleteKey("currentDehydration");
  // A record damaged on disk (say, by a locale's decimal comma).
  prefs.SetString("itemID_0_index_1", "-3|1|0#0|0,5|0");

  // A new play scene on the same store: its spawn manager finds the saved
  // run and the world save restores it once the pools exist.
  wr::LogCapture log;
  Build();
  EXPECT_TRUE(save->Restored());

  ExpectNear(player->transform().Position(), Vec3(3.5f, 1, -2.5f));
  EXPECT_FLOAT_EQ(counter->Raw(), 80);
  EXPECT_FLOAT_EQ(vitals->currentHealth, 30);
  EXPECT_FLOAT_EQ(vitals->currentDehydration, vitals->maxDehydration);
  EXPECT_TRUE(Item(0, 0)->ActiveSelf());
  ExpectNear(Item(0, 0)->transform().Position(), Vec3(3, 1, 0));
  ExpectNear(Item(0, 0)->transform().EulerAngles(), Vec3(0, 90, 0), 0.01f);
  EXPECT_FALSE(IsWorldLoot(Item(0, 0)));
  EXPECT_FALSE(Item(0, 1)->ActiveSelf());  // damaged: stays in the pool
  EXPECT_FALSE(Item(0, 2)->ActiveSelf());  // never saved
  EXPECT_TRUE(Item(2, 0)->ActiveSelf());
  EXPECT_FLOAT_EQ(Item(2, 0)->GetComponent<FuelTankItem>()->currentVolume, 6.4f);
  EXPECT_TRUE(log.Contains("itemID_0_index_1"));
  // The move to the saved place is no distance driven.
  Step(3);
  EXPECT_FLOAT_EQ(counter->Raw(), 80);
}

TEST_F(WorldSave, SceneItemsJoinTheFrontOfTheirPoolInNameOrder) {
  wr::Scene& s = Scene();
  wr::GameObject* tmpl = s.CreateObject("0_disk_template");
  tmpl->SetName("0_disk");
  tmpl->SetActive(false);
  spawner->itemToSpawn[1].prefab = tmpl;
  spawner->itemToSpawn[1].poolPrefabs.emplace_back(Pooled(s, "0_disk"));
  wr::GameObject* b = s.CreateObject("0_disk (1)");
  wr::GameObject* a = s.CreateObject("0_disk");
  s.CreateObject("0_disk_x");  // another thing altogether
  Place(a, Vec3(1, 1, 0));
  Place(b, Vec3(2, 1, 0));

  save->SaveItems(false);
  auto& pool = spawner->itemToSpawn[1].poolPrefabs;
  ASSERT_EQ(pool.size(), 3u);
  EXPECT_EQ(pool[0].Get(), a);
  EXPECT_EQ(pool[1].Get(), b);
  EXPECT_EQ(world.prefs->GetString("itemID_1_index_1"), "2|1|0#0|0|0");
  save->SaveItems(false);  // once only
  EXPECT_EQ(pool.size(), 3u);
}

TEST_F(WorldSave, MissingCollaboratorsWriteNothing) {
  modes->odometr = {};
  save->SaveItems(true);
  EXPECT_FALSE(world.prefs->HasKey("PlayerPos"));
}

// A car with two detachable panels and an engine point, saved by its car save.
class CarSave : public WorldSave {
 protected:
  struct Panel {
    InterectableObjects* point;
    wr::GameObject* panel;
    bool mounted() const { return panel->Parent() == &point->gameObject(); }
  };

  void SetUp() override {
    WorldSave::SetUp();
    vehicleLayer_ = world.engine.GetLayers().Define("Vehicle");
  }

  SaveCarParam* MakeCar(Vec3 at, float yaw = 0) {
    car = Car("1_j_car", at);
    car->transform().SetRotation(wr::QuatFromEuler(Vec3(0, yaw, 0)));
    car->fuelCapacity = 40;
    car->fuelTank = 13.37f;
    panels.clear();
    for (const char* name : {"Hood", "Door_FL", "Door_FR", "Trunk", "Door_RL"})
      panels.push_back(MakePanel(name, Vec3(panels.size() * 0.7f - 1.4f, 1, 0)));
    auto* carSave = car->gameObject().AddComponent<SaveCarParam>();
    // Tests drive the restore by hand unless they ask for the car's own start.
    carSave->SetEnabled(ownStart);
    carSave->CarNameInPrefs = "1_j_car";
    for (const Panel& p : panels) carSave->savedObjects.emplace_back(p.point);
    return carSave;
  }
  Panel MakePanel(const std::string& name, Vec3 local) {
    wr::GameObject* obj = car->gameObject().CreateChild(name);
    obj->transform().SetLocalPosition(local);
    obj->AddComponent<wr::BoxCollider>()->SetSize(Vec3(0.1f, 0.5f, 0.5f));
    auto* io = obj->AddComponent<InterectableObjects>();
    io->doorType = DoorType::None;
    wr::GameObject* panel = obj->CreateChild(name + "_panel");
    auto* mesh = panel->AddComponent<wr::MeshCollider>();
    mesh->SetMesh(BoxMesh(Vec3(0.05f, 0.2f, 0.2f)));
    mesh->SetConvex(true);
    mesh->SetEnabled(false);
    auto* rb = panel->AddComponent<wr::Rigidbody>();
    rb->SetKinematic(true);
    io->interactCollider = mesh;
    io->interactRB = rb;
    io->dragObj = panel->AddComponent<DraggableRigidbody>();
    return {io, panel};
  }

  wr::VehicleController* car = nullptr;
  std::vector<Panel> panels;
  bool ownStart = false;
  int vehicleLayer_ = 0;
};

TEST_F(CarSave, APartWithinToleranceOfItsPlaceStaysMounted) {
  struct Case {
    float offset;  // metres from the mounted place
    bool comesOff;
  };
  const Case cases[] = {{0.0f, false}, {0.29f, false}, {0.3f, false}, {0.31f, true}, {2.0f, true}};
  for (const Case& c : cases) {
    SaveCarParam* carSave = MakeCar(Vec3(0, 1, 0));
    Step();
    Panel hood = panels[0];
    Vec3 place = hood.panel->transform().Position();
    // Measured along a diagonal so the distance is the length, not one axis.
    Vec3 stored = place + c.offset * glm::normalize(Vec3(1, 1, 1));
    EXPECT_EQ(carSave->SetTransform(hood.point, stored, Vec3(0, 45, 0)), c.comesOff) << c.offset;
    EXPECT_EQ(hood.mounted(), !c.comesOff) << c.offset;
    if (c.comesOff) ExpectNear(hood.panel->transform().Position(), stored);
    else ExpectNear(hood.panel->transform().Position(), place);
    car->gameObject().SetActive(false);
  }
}

TEST_F(CarSave, ThePlaceIsJudgedAtTheCarsSavedPose) {
  // Saved standing at x = 40 turned 90 degrees; the car was created at the
  // origin and has not been moved yet when its parts are placed.
  SaveCarParam* carSave = MakeCar(Vec3(0, 1, 0));
  Step();
  const wr::Quat savedRot = wr::QuatFromEuler(Vec3(0, 90, 0));
  const Vec3 savedPos(40, 1, 0);
  Panel door = panels[1];
  Vec3 local = car->transform().InverseTransformPoint(door.panel->transform().Position());
  Vec3 mountedThere = savedPos + savedRot * local;
  carSave->SetSavedVehiclePose(savedPos, savedRot);
  EXPECT_FALSE(carSave->SetTransform(door.point, mountedThere + Vec3(0, 0.25f, 0), Vec3(0)));
  EXPECT_TRUE(door.mounted());
  // Without the correction the same record would knock it off.
  carSave->hasSavedVehiclePose = false;
  EXPECT_TRUE(carSave->SetTransform(door.point, mountedThere, Vec3(0)));
}

TEST_F(CarSave, SavedPartsComeBackAndTheRestIsTakenOffAndHidden) {
  auto& prefs = *world.prefs;
  SaveCarParam* carSave = MakeCar(Vec3(0, 1, 0));
  spawner->CarsToSpawn.resize(1);
  spawner->CarsToSpawn[0].prefabNameResources = "1_j_car";
  spawner->CarsToSpawn[0].spawnedPrefab = &car->gameObject();
  save->RegisterCar(carSave);
  Step();

  // Take the trunk off and leave it on the ground nearby; hide a door; take
  // the last door 20 m away (beyond the 10 m radius).
  panels[3].point->Demontage();
  panels[3].panel->transform().SetPosition(Vec3(4, 0.2f, 3));
  panels[2].point->Demontage();
  panels[2].panel->SetActive(false);
  panels[4].point->Demontage();
  panels[4].panel->transform().SetPosition(Vec3(20, 0.2f, 0));
  car->fuelTank = 13.37f;
  save->SaveItems(true);
  EXPECT_TRUE(prefs.HasKey("Car0"));
  EXPECT_TRUE(prefs.HasKey("1_j_car0"));
  EXPECT_TRUE(prefs.HasKey("1_j_car3"));
  EXPECT_FALSE(prefs.HasKey("1_j_car2"));
  EXPECT_FALSE(prefs.HasKey("1_j_car4"));
  EXPECT_EQ(prefs.GetFloat("1_j_car_fuel"), 13.37f);  // unrounded
  // Damage the first door's record.
  prefs.SetString("1_j_car1", "garbage");

  // A fresh car of the same template reads the same keys.
  car->gameObject().SetActive(false);
  SaveCarParam* again = MakeCar(Vec3(0, 1, 0));
  again->GetSaveItems();
  EXPECT_TRUE(panels[0].mounted());
  EXPECT_FALSE(panels[1].point->gameObject().ActiveSelf());  // damaged: hidden
  EXPECT_FALSE(panels[3].mounted());
  ExpectNear(panels[3].panel->transform().Position(), Vec3(4, 0.2f, 3));
  EXPECT_TRUE(panels[3].panel->ActiveSelf());
  for (int k : {2, 4}) {
    EXPECT_FALSE(panels[k].mounted()) << k;
    EXPECT_FALSE(panels[k].panel->ActiveSelf()) << k;
  }
  EXPECT_EQ(car->fuelTank, 13.37f);
}

TEST_F(CarSave, ANewRunsFirstCarLaysOutItsPartsWithFuelAt55Percent) {
  ownStart = true;
  SaveCarParam* carSave = MakeCar(Vec3(0, 1, 0), 90);
  std::vector<Vec3> before;
  for (const Panel& p : panels) before.push_back(p.panel->transform().Position());
  spawner->CarsToSpawn.resize(1);
  spawner->CarsToSpawn[0].spawnedPrefab = &car->gameObject();
  ASSERT_FALSE(world.prefs->HasKey("PlayerPos"));
  Step(2);  // start, then the end of that frame
  EXPECT_FLOAT_EQ(car->fuelTank, 22);
  // Local offsets on a car turned 90 degrees: left is world +Z, forward world +X.
  const Vec3 moved[4] = {Vec3(0, 0, 2), Vec3(0, 0, -2), Vec3(2, 0, 0), Vec3(-2, 0, 0)};
  for (size_t i = 0; i < panels.size(); ++i) {
    EXPECT_FALSE(panels[i].mounted()) << i;
    EXPECT_TRUE(panels[i].panel->ActiveSelf()) << i;
    if (i < 4) ExpectNear(panels[i].panel->transform().Position(), before[i] + moved[i], 0.05f);
  }
  // Every part is loose loot for the road, too.
  EXPECT_EQ(spawner->otherItems.size(), panels.size());
  EXPECT_EQ(save->CarsForSave.size(), 1u);
  EXPECT_EQ(carSave->hasSavedVehiclePose, false);
}

}  // namespace
}  // namespace game
