#pragma once
// A headless flat plain with physics, a player under a mode controller and
// a spawn manager over a few small item templates. One Step() is one
// physics step (0.02 s).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/core/GameModeManager.h"
#include "game/interaction/FuelTankItem.h"
#include "game/world/SpawnItemPoint.h"
#include "game/world/SpawnItemsManager.h"
#include "game/world/WorldLoot.h"
#include "tests/game/GameTestWorld.h"

namespace game::test {

class WorldFixture : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  void SetUp() override {
    wr::InstallPhysics(world.engine);
    wr::Resources& res = world.engine.GetResources();
    for (const char* name : {"Items/apple", "Items/bolt"})
      res.RegisterTemplate(name, [](wr::GameObject& r) { Loose(r); });
    res.RegisterTemplate("Items/fuelcan", [](wr::GameObject& r) {
      Loose(r);
      r.AddComponent<FuelTankItem>()->maxVolume = 10;
    });
    res.RegisterTemplate("Cars/truck", [](wr::GameObject& r) {
      r.AddComponent<wr::Rigidbody>()->SetMass(3000);
      r.AddComponent<wr::BoxCollider>()->SetSize(wr::Vec3(2.4f, 2.5f, 6));
    });
    res.RegisterTemplate("Cars/van", [](wr::GameObject& r) {
      r.AddComponent<wr::Rigidbody>()->SetMass(800);
      r.AddComponent<wr::BoxCollider>()->SetSize(wr::Vec3(2, 1.5f, 4));
    });
  }

  static void Loose(wr::GameObject& r) {
    r.AddComponent<wr::Rigidbody>()->SetMass(1);
    r.AddComponent<wr::BoxCollider>()->SetSize(wr::Vec3(0.3f));
  }

  // Builds the scene; configure(manager) fills the lists before the manager starts.
  void Build(const std::function<void(wr::Scene&, SpawnItemsManager&)>& configure, wr::Vec3 playerAt = wr::Vec3(0, 1, 0)) {
    world.Load([&](wr::Scene& s) {
      // Two triangles 6 km across, top at y = 0 (a triangle mesh: ray hits
      // on a huge box are centimetres off).
      wr::GameObject* ground = s.CreateObject("Ground");
      auto mesh = std::make_shared<wr::CollisionMesh>();
      mesh->vertices = {{-3000, 0, -3000}, {3000, 0, -3000}, {-3000, 0, 3000}, {3000, 0, 3000}};
      mesh->indices = {0, 2, 1, 1, 2, 3};
      ground->AddComponent<wr::MeshCollider>()->SetMesh(mesh);
      player = s.CreateObject("Player");
      player->transform().SetPosition(playerAt);
      modes = s.CreateObject("GameModeManager")->AddComponent<GameModeManager>();
      modes->player = player;
      modes->player_controller = player;
      modes->quickEnterButton = s.CreateObject("QuickEnterCar");
      manager = s.CreateObject("SpawnItemsManager")->AddComponent<SpawnItemsManager>();
      manager->radius = 50;
      configure(s, *manager);
    });
  }

  SpawnItemsPrefab Entry(const std::string& name, int chanse, int pool) {
    SpawnItemsPrefab e;
    e.prefab = world.engine.GetResources().LoadTemplate("Items/" + name);
    e.chanse = static_cast<uint8_t>(chanse);
    e.pool = static_cast<uint8_t>(pool);
    return e;
  }

  // A loose car part somewhere far off, inactive: extra loot.
  wr::GameObject* OtherPart(wr::Scene& s, const std::string& name, wr::Vec3 at = wr::Vec3(900, 1, 900)) {
    wr::GameObject* o = s.CreateObject(name);
    Loose(*o);
    o->transform().SetPosition(at);
    o->SetActive(false);
    return o;
  }

  // A seed for which the first draw of Range(0, n) satisfies want: the test
  // decides the draw by choosing the generator's state, not by hooking it.
  static uint64_t SeedFor(int n, const std::function<bool(int)>& want) {
    for (uint64_t seed = 1; seed < 1000000; ++seed) {
      wr::Random probe(seed);
      if (want(probe.Range(0, n))) return seed;
    }
    ADD_FAILURE() << "no seed gives the wanted draw";
    return 1;
  }

  int ActiveInPools() const {
    int n = 0;
    for (const SpawnItemsPrefab& e : manager->itemToSpawn)
      for (const auto& h : e.poolPrefabs)
        if (h && h->ActiveSelf()) ++n;
    return n;
  }

  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) world.Frame(kStep);
  }

  GameTestWorld world;
  wr::GameObject* player = nullptr;
  GameModeManager* modes = nullptr;
  SpawnItemsManager* manager = nullptr;
};

}  // namespace game::test
