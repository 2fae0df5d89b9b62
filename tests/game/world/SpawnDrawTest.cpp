/*
 * Checks how the spawn manager fills the world: what a drop position receives, which pooled object
 * is used, when cars are placed, and what happens to items as the player or the world moves. Most
 * tests build a small scene, seed the generator so the next draw falls in a wanted range, step the
 * engine and compare positions and active flags. The seed has to be set right before the draw it
 * is meant for, since any other draw in between would use it up. The fixtures keep pointers into
 * the scene built last, so a loop that builds again must refresh them.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/storage/PreferenceStore.h"
#include "game/core/GameEvents.h"
#include "tests/game/world/WorldFixture.h"

namespace game::test {
namespace {

using wr::Vec3;

// BuildTwoItems has to run before Pooled or DropOnce, because part and drop are null until then.
class SpawnDraw : public WorldFixture {
 protected:
  // apple 60 + bolt 40: S = 100, draws in [0, 140); one pooled object each
  // and one loose part far off.
  void BuildTwoItems() {
    Build([this](wr::Scene& s, SpawnItemsManager& m) {
      m.itemToSpawn = {Entry("apple", 60, 1), Entry("bolt", 40, 1)};
      part = OtherPart(s, "door_panel");
      m.otherItems = {part};
      drop = s.CreateObject("Drop");
      drop->transform().SetPosition(Vec3(10, 1, 3));
    });
    Step();
  }
  wr::GameObject* Pooled(int entry) { return manager->itemToSpawn[entry].poolPrefabs[0].Get(); }
  // What a drop position received: "apple", "bolt", "part" or "".
  std::string DropOnce(int r) {
    // Everything is put back first, so that calls do not affect one another: both pooled objects
    // are free again and the part is inactive and far away.
    for (int e = 0; e < 2; ++e) Pooled(e)->SetActive(false);
    part->SetActive(false);
    part->transform().SetPosition(Vec3(900, 1, 900));
    world.engine.Rng().Seed(SeedFor(140, [r](int v) { return v == r; }));
    manager->SpawnItems({drop});
    std::string got;
    // Names are appended rather than returned at the first hit, so a drop that received two things
    // reads "applebolt" and fails the comparison.
    for (int e = 0; e < 2; ++e)
      if (Pooled(e)->ActiveSelf()) got += Pooled(e)->Name();
    // Being active is not enough for the part; it must also have been moved to the drop.
    if (part->ActiveSelf() && glm::length(part->transform().Position() - drop->transform().Position()) < 1e-4f)
      got += "part";
    return got;
  }
  wr::GameObject* part = nullptr;
  wr::GameObject* drop = nullptr;
};

TEST_F(SpawnDraw, DrawDecidesBetweenTemplatesLoosePartAndNothing) {
  BuildTwoItems();
  struct Case {
    int r;
    const char* outcome;
  };
  // Boundaries of the walk (60 | 40), r == S empty, S+1 .. floor(1.15 S) a
  // loose part, above it nothing.
  const Case cases[] = {{0, "apple"},  {59, "apple"}, {60, "bolt"}, {99, "bolt"}, {100, ""},
                        {101, "part"}, {115, "part"}, {116, ""},    {139, ""}};
  // Draw 59 is still under apple's 60, while draw 60 leaves 0 for bolt's 40 and picks bolt. Draw
  // 100 equals the whole sum and falls between templates and parts, so it gives nothing.
  for (const Case& c : cases) EXPECT_EQ(DropOnce(c.r), c.outcome) << "draw " << c.r;
}

TEST_F(SpawnDraw, FoundItemIsMarkedWorldLootAndStandsAtTheDrop) {
  BuildTwoItems();
  // The two checks below look at the apple, so the test stops here if the draw gave anything else.
  ASSERT_EQ(DropOnce(10), "apple");
  EXPECT_TRUE(IsWorldLoot(Pooled(0)));
  EXPECT_LT(glm::length(Pooled(0)->transform().Position() - Vec3(10, 1, 3)), 1e-4f);
}

TEST_F(SpawnDraw, FoundFuelCanHoldsHalfToFullInTenths) {
  Build([this](wr::Scene& s, SpawnItemsManager& m) {
    m.itemToSpawn = {Entry("fuelcan", 100, 30)};
    drop = s.CreateObject("Drop");
    drop->transform().SetPosition(Vec3(5, 1, 0));
  });
  Step();
  world.engine.Rng().Seed(7);
  // The same drop is passed 30 times. Cans placed there lie near the player and are not taken
  // again, so each successful draw uses another of the 30 in the pool.
  std::vector<wr::Handle<wr::GameObject>> drops(30, drop);
  manager->SpawnItems(drops);
  int found = 0;
  for (auto& h : manager->itemToSpawn[0].poolPrefabs) {
    if (!h->ActiveSelf()) continue;
    ++found;
    float v = h->GetComponent<FuelTankItem>()->currentVolume;
    EXPECT_GE(v, 5.0f);
    EXPECT_LE(v, 10.0f);
    // Ten times the volume must be a whole number: 7.3 passes, 7.35 does not.
    EXPECT_NEAR(v * 10, std::round(v * 10), 1e-3f) << v;
  }
  // Guards against a loop that checked nothing. About 100 in 140 draws succeed, so some 21 cans
  // are expected.
  EXPECT_GT(found, 10);
}

// Which pooled object a drop takes, player at the origin, radius 50.
TEST_F(SpawnDraw, PoolGivesFreeObjectsFirstThenFarOnesNeverNearOrMounted) {
  struct Case {
    const char* name;
    // Per pooled object: x position, active, mounted under a car.
    std::vector<std::tuple<float, bool, bool>> objects;
    int taken;  // index of the object that moves to the drop, -1 none
  };
  // An object at exactly 50 counts as near and stays, while 51 is far enough to be taken. The
  // second case shows that a free object wins over a far one listed before it, and that the first
  // free one is used.
  const Case cases[] = {
      {"all active and near", {{10, true, false}, {49, true, false}, {50, true, false}}, -1},
      {"a free one before a far one", {{300, true, false}, {10, false, false}, {20, false, false}}, 1},
      {"the far one when none is free", {{10, true, false}, {51, true, false}, {300, true, false}}, 1},
      {"a mounted far one stays on its car", {{10, true, false}, {300, true, true}}, -1},
  };
  for (const Case& c : cases) {
    Build([&](wr::Scene& s, SpawnItemsManager& m) {
      m.itemToSpawn = {Entry("apple", 100, static_cast<int>(c.objects.size()))};
      drop = s.CreateObject("Drop");
      drop->transform().SetPosition(Vec3(0, 1, -20));
    });
    Step();
    auto& pool = manager->itemToSpawn[0].poolPrefabs;
    wr::GameObject* car = world.engine.Scenes().ActiveScene()->CreateObject("Car");
    for (size_t i = 0; i < c.objects.size(); ++i) {
      auto [x, active, mounted] = c.objects[i];
      pool[i]->transform().SetPosition(Vec3(x, 1, 0));
      pool[i]->SetActive(active);
      if (mounted) pool[i]->SetParent(car, true);
    }
    // A draw under 100 picks the apple entry, so a result of -1 comes from the pool having nothing
    // to give and not from an unlucky draw.
    world.engine.Rng().Seed(SeedFor(140, [](int v) { return v < 100; }));
    manager->SpawnItems({drop});
    int taken = -1;
    for (size_t i = 0; i < pool.size(); ++i)
      if (glm::length(pool[i]->transform().Position() - Vec3(0, 1, -20)) < 1e-4f) taken = static_cast<int>(i);
    EXPECT_EQ(taken, c.taken) << c.name;
  }
}

class CarRule : public WorldFixture {
 protected:
  void BuildWithCar(Vec3 carAt, bool carActive) {
    Build([&](wr::Scene& s, SpawnItemsManager& m) {
      m.itemToSpawn = {Entry("apple", 10, 1)};
      m.CarsToSpawn = {{"van", 100, {}}};
      wr::GameObject* tmpl = world.engine.GetResources().LoadTemplate("Cars/van");
      car = world.engine.Instantiate(tmpl, carAt, wr::Quat(1, 0, 0, 0));
      // Kinematic, so that the car does not fall during the steps and a changed position means the
      // manager moved it.
      car->GetComponent<wr::Rigidbody>()->SetKinematic(true);
      car->SetActive(carActive);
      // The entry is told that this car already exists, which makes the manager decide between
      // leaving it and bringing it over.
      m.CarsToSpawn[0].spawnedPrefab = car;
      spot = s.CreateObject("CarSpawnPoint");
      spot->transform().SetPosition(Vec3(20, 1, 30));
      m.spawnPoints = {{spot, false}};
    });
    // The manager's own first scan comes at the end of the first frame; its
    // car draw is fixed here.
    world.engine.Rng().Seed(SeedFor(200, [](int v) { return v < 100; }));
    Step(2);
  }
  bool AtSpot() const { return glm::length(car->transform().Position() - Vec3(20, 1, 30)) < 1e-3f; }
  wr::GameObject* car = nullptr;
  wr::GameObject* spot = nullptr;
};

TEST_F(CarRule, LiveCarWithin700MetresStaysAndFartherOrParkedAwayComesToTheSpawnPoint) {
  struct Case {
    const char* name;
    Vec3 carAt;
    bool active;
    bool moved;
  };
  // The distance limit is inclusive: 700 m stays and 701 m moves. An inactive car is brought over
  // however near it is.
  const Case cases[] = {{"active at 700 m", Vec3(700, 1, 0), true, false},
                        {"active at 701 m", Vec3(701, 1, 0), true, true},
                        {"inactive nearby", Vec3(60, 1, 0), false, true}};
  for (const Case& c : cases) {
    BuildWithCar(c.carAt, c.active);
    EXPECT_EQ(AtSpot(), c.moved) << c.name;
    EXPECT_TRUE(car->ActiveSelf()) << c.name;
    // The point is used up even when the car stayed where it was.
    EXPECT_TRUE(manager->spawnPoints[0].used) << c.name;
  }
}

TEST_F(CarRule, DrawPastEveryEntryLeavesThePointUsedAndEmpty) {
  Build([&](wr::Scene& s, SpawnItemsManager& m) {
    m.itemToSpawn = {Entry("apple", 10, 1)};
    m.CarsToSpawn = {{"van", 100, {}}};
    spot = s.CreateObject("CarSpawnPoint");
    spot->transform().SetPosition(Vec3(20, 1, 30));
    wr::GameObject* far = s.CreateObject("FarPoint");
    far->transform().SetPosition(Vec3(0, 1, 100));  // exactly 2 x radius: left for later
    m.spawnPoints = {{spot, false}, {far, false}};
  });
  // The van covers draws 0 to 99, so 100 is the first one past every entry. With the draw range at
  // 200, half of all draws leave the point without a car.
  world.engine.Rng().Seed(SeedFor(200, [](int v) { return v == 100; }));
  Step(2);
  EXPECT_FALSE(manager->CarsToSpawn[0].spawnedPrefab);
  EXPECT_TRUE(manager->spawnPoints[0].used);
  EXPECT_FALSE(manager->spawnPoints[1].used);
}

TEST_F(WorldFixture, StarterCarIsTheChosenTemplateWhenItLoadsElseTheConfiguredOne) {
  struct Case {
    const char* name;
    const char* storedStarter;  // "CurrentStarterCar" of a continued run, or null for a new run
    const char* firstNameCar;
    const char* entry0;         // entry 0's template afterwards
    bool placed;                // a starter car stands at spawnFirst
  };
  const Case cases[] = {{"new run, known name", nullptr, "truck", "truck", true},
                        {"new run, unknown name", nullptr, "nosuch", "van", true},
                        {"continued run, stored name", "truck", "van", "truck", false},
                        {"continued run, stored name gone", "nosuch", "truck", "van", false}};
  for (const Case& c : cases) {
    // Preferences outlive a rebuilt scene, so a starter car stored in one case would otherwise
    // turn up in the next.
    world.prefs->DeleteAll();
    if (c.storedStarter) {
      // A stored player position is what makes the run count as continued.
      world.prefs->SetString("PlayerPos", "0|1|0");
      world.prefs->SetString("CurrentStarterCar", c.storedStarter);
    }
    Build([&](wr::Scene& s, SpawnItemsManager& m) {
      m.itemToSpawn = {Entry("apple", 10, 1)};
      m.CarsToSpawn = {{"van", 100, {}}};
      m.firstNameCar = c.firstNameCar;
      wr::GameObject* first = s.CreateObject("spawnFirst");
      first->transform().SetPosition(Vec3(5, 2, 5));
      m.spawnFirst = first;
    });
    Step();
    // A name that loads replaces entry 0's template, and one that does not leaves the configured
    // van. A continued run swaps the template in the same way but places no car.
    EXPECT_EQ(manager->CarsToSpawn[0].prefabNameResources, c.entry0) << c.name;
    wr::GameObject* car = manager->CarsToSpawn[0].spawnedPrefab.Get();
    EXPECT_EQ(car != nullptr, c.placed) << c.name;
    if (car) {
      EXPECT_EQ(car->Name(), c.entry0) << c.name;
      EXPECT_EQ(world.prefs->GetString("CurrentStarterCar"), c.entry0) << c.name;
    }
  }
}

// Loot groups around the start: two groups 10 m and 120 m from the player,
// car places 30 m and 200 m away; radius 50.
class RunStart : public WorldFixture {
 protected:
  // Appends to groups, so a test that builds more than once has to clear the list first.
  void BuildRoad(bool continued) {
    if (continued) world.prefs->SetString("PlayerPos", "0|1|0");
    int layer = world.engine.GetLayers().Define("LootScan");
    Build([&](wr::Scene& s, SpawnItemsManager& m) {
      m.itemToSpawn = {Entry("apple", 100, 20)};
      // The scan mask holds only the layer the group volumes are put on, so it takes in these
      // volumes and not the drops or the ground.
      m.findItemLayer = 1u << layer;
      m.CarsToSpawn = {{"van", 100, {}}};
      for (float x : {10.0f, 120.0f}) {
        wr::GameObject* g = s.CreateObject("Group");
        g->transform().SetPosition(Vec3(x, 0.5f, 5));
        g->SetLayer(layer);
        auto* volume = g->AddComponent<wr::SphereCollider>();
        volume->SetRadius(3);
        volume->SetTrigger(true);
        auto* group = g->AddComponent<SpawnItemPoint>();
        // Eight drops 0.6 m apart reach 4.2 m along x from the group's centre, which is why
        // ActiveNear accepts items within 6 m.
        for (int i = 0; i < 8; ++i) {
          wr::GameObject* d = g->CreateChild("Drop");
          d->transform().SetLocalPosition(Vec3(static_cast<float>(i) * 0.6f, 0.5f, 0));
          d->AddComponent<RandomDrop>();
        }
        group->CallMyMethod();
        groups.push_back(group);
        m.spawnItemsPoint.push_back(group);
      }
      for (float z : {30.0f, 200.0f}) {
        wr::GameObject* p = s.CreateObject("CarSpawnPoint");
        p->transform().SetPosition(Vec3(0, 1, z));
        m.spawnPoints.push_back({p, false});
      }
    });
    world.engine.Rng().Seed(6);  // with this seed the start's car draw picks the van
    Step(3);
  }
  int ActiveNear(float x) const {
    int n = 0;
    for (const auto& h : manager->itemToSpawn[0].poolPrefabs)
      if (h->ActiveSelf() && std::abs(h->transform().Position().x - x) < 6) ++n;
    return n;
  }
  std::vector<SpawnItemPoint*> groups;
};

TEST_F(RunStart, ContinuedRunLeavesTheRestoredSurroundingsAloneButFillsGroupsReachedLater) {
  for (bool continued : {false, true}) {
    groups.clear();
    BuildRoad(continued);
    SCOPED_TRACE(continued ? "continued run" : "new run");
    // The near group is marked used in both kinds of run. In a continued run that mark is what
    // keeps it from being filled on top of the restored items.
    EXPECT_TRUE(groups[0]->usedSpawn);
    EXPECT_FALSE(groups[1]->usedSpawn);
    EXPECT_EQ(ActiveNear(10) > 0, !continued);
    EXPECT_TRUE(manager->spawnPoints[0].used);
    EXPECT_FALSE(manager->spawnPoints[1].used);
    // A new run puts a car at the near place (the seeded draws choose one);
    // a continued run's cars come from the save.
    EXPECT_EQ(static_cast<bool>(manager->CarsToSpawn[0].spawnedPrefab), !continued);
    // Walk to the far group, 5 m per step.
    for (int i = 0; i < 24; ++i) {
      player->transform().Translate(Vec3(5, 0, 0));
      Step();
    }
    Step(3);
    EXPECT_TRUE(groups[1]->usedSpawn);
    EXPECT_GT(ActiveNear(120), 0);
  }
}

TEST_F(RunStart, GroupWithoutDropPositionsIsUsedAndGivesNothing) {
  BuildRoad(false);
  wr::GameObject* g = world.engine.Scenes().ActiveScene()->CreateObject("EmptyGroup");
  auto* empty = g->AddComponent<SpawnItemPoint>();
  empty->CallMyMethod();
  // Counted after the start has filled the near group, so only the direct SpawnItems call could
  // change the number.
  int before = ActiveInPools();
  empty->SpawnItems();
  EXPECT_TRUE(empty->usedSpawn);
  EXPECT_EQ(ActiveInPools(), before);
}

// The world wrap: items near the player move with the world, far ones go back
// to the pool, mounted ones stay with their car; every place is free again.
TEST_F(RunStart, WorldShiftMovesNearItemsRetiresFarOnesAndFreesEveryPlace) {
  BuildRoad(false);
  auto& pool = manager->itemToSpawn[0].poolPrefabs;
  // The near group can use at most eight of the twenty pooled items, so these late entries are
  // free to be placed by hand.
  wr::GameObject* near = pool[15].Get();
  wr::GameObject* far = pool[16].Get();
  wr::GameObject* mounted = pool[17].Get();
  near->SetActive(true);
  near->transform().SetPosition(Vec3(100, 1, 0));
  far->SetActive(true);
  far->transform().SetPosition(Vec3(150, 1, 0));  // 3 x radius from the player
  wr::GameObject* carObj = manager->CarsToSpawn[0].spawnedPrefab.Get();
  ASSERT_NE(carObj, nullptr);
  mounted->SetActive(true);
  mounted->SetParent(carObj, true);
  const Vec3 carBefore = carObj->transform().Position();
  const Vec3 mountedLocal = mounted->transform().LocalPosition();

  // Set by hand so that the check after the event does not depend on what the start left behind.
  groups[0]->usedSpawn = true;
  manager->spawnPoints[0].used = true;
  // The flag says whether cars are shifted too. With false, loose items move or retire and the car
  // keeps its place.
  GameEvents::Get().worldShifted.Invoke(-3000, false);
  EXPECT_TRUE(!groups[0]->usedSpawn && !manager->spawnPoints[0].used);
  EXPECT_NEAR(near->transform().Position().x, 100 - 3000, 1e-2f);
  EXPECT_FALSE(far->ActiveSelf());
  EXPECT_LT(glm::length(carObj->transform().Position() - carBefore), 1e-3f);  // the driven car moves itself

  // Now the cars too; the item left 2900 m away by the first shift retires.
  GameEvents::Get().worldShifted.Invoke(-3000, true);
  // After the first shift this item lies at x = -2900 while the player is still near the origin,
  // so it now counts as far.
  EXPECT_FALSE(near->ActiveSelf());
  EXPECT_NEAR(carObj->transform().Position().x, carBefore.x - 3000, 1e-2f);
  // The mounted item travels 3000 m through its parent alone. A shift applied to it as well would
  // change its local position.
  EXPECT_EQ(mounted->Parent(), carObj);
  EXPECT_LT(glm::length(mounted->transform().LocalPosition() - mountedLocal), 1e-4f);
}

TEST_F(RunStart, FarItemSweepWaitsFor300MetresThenRetiresItemsBeyond250) {
  struct Case {
    float moved;
    bool sweeps;
  };
  for (const Case& c : {Case{299, false}, Case{301, true}}) {
    groups.clear();
    BuildRoad(false);
    auto& pool = manager->itemToSpawn[0].poolPrefabs;
    wr::GameObject* inside = pool[18].Get();
    wr::GameObject* beyond = pool[19].Get();
    inside->SetActive(true);
    // Both items are placed relative to where the player will stand, 249 m behind and 251 m ahead.
    // These distances are the same in both cases, so only the distance walked, 299 or 301 m,
    // decides whether the sweep runs.
    inside->transform().SetPosition(Vec3(c.moved - 249, 1, 0));
    beyond->SetActive(true);
    beyond->transform().SetPosition(Vec3(c.moved + 251, 1, 0));
    player->transform().SetPosition(Vec3(c.moved, 1, 0));
    Step();
    EXPECT_TRUE(inside->ActiveSelf()) << c.moved;
    // At 299 m the item beyond the limit is still active, because no sweep has run yet; at 301 m
    // it is retired within a single step.
    EXPECT_EQ(beyond->ActiveSelf(), !c.sweeps) << c.moved;
  }
}

}  // namespace
}  // namespace game::test
