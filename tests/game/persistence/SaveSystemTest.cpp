// The legacy registry with its knock-off flag, and the active-state mirror.
#include "game/persistence/SaveSystem.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/interaction/InterectableObjects.h"
#include "game/persistence/PersistenceLibrary.h"
#include "tests/game/GameTestWorld.h"

namespace game {
namespace {

// The switch is made on the GameObject itself, so the test covers how SynchStatus passes on an
// activation change to members that share both master and index.
TEST(SynchStatusTest, SwitchingOneMemberSwitchesItsIndexSiblingsOnly) {
  test::GameTestWorld world;
  RegisterPersistenceLibrary();
  SynchStatus *a = nullptr, *b = nullptr, *c = nullptr;
  world.Load([&](wr::Scene& s) {
    wr::GameObject* root = s.CreateObject("Lamps");
    root->AddComponent<SynchStatus>()->isMaster = true;
    auto member = [&](const char* name, int index) {
      auto* m = root->CreateChild(name)->AddComponent<SynchStatus>();
      m->index = index;
      return m;
    };
    a = member("A", 1);
    b = member("B", 1);
    c = member("C", 2);
  });
  world.Frame();
  // Two null masters would also compare equal, so the next check for null is what proves the link.
  ASSERT_EQ(a->masterParent.Get(), b->masterParent.Get());
  ASSERT_NE(a->masterParent.Get(), nullptr);
  EXPECT_TRUE(a->status && b->status && c->status);

  // A and B share index 1, so B goes off with A; C has index 2 under the same master and stays on.
  a->gameObject().SetActive(false);
  EXPECT_FALSE(b->gameObject().ActiveSelf());
  EXPECT_TRUE(c->gameObject().ActiveSelf());
  // B is inactive at this point, so the mirror must reach members that are switched off
  // themselves.
  a->gameObject().SetActive(true);
  EXPECT_TRUE(b->gameObject().ActiveSelf());
}

TEST(SynchStatusTest, AMemberWithoutMasterSaysSoAndStaysOut) {
  test::GameTestWorld world;
  RegisterPersistenceLibrary();
  // The capture has to exist before the load: no frame runs afterwards, so the message is expected
  // during loading.
  wr::LogCapture log;
  SynchStatus* lone = nullptr;
  world.Load([&](wr::Scene& s) { lone = s.CreateObject("Lone")->AddComponent<SynchStatus>(); });
  EXPECT_FALSE(lone->isActive);
  EXPECT_TRUE(log.Contains("Lone"));
}

TEST(SaveSystemItemTest, RegistersAndKnocksItsPartOffWhenAsked) {
  test::GameTestWorld world;
  RegisterPersistenceLibrary();
  SaveSystemManager* manager = nullptr;
  SaveSystemItem* item = nullptr;
  InterectableObjects* point = nullptr;
  world.Load([&](wr::Scene& s) {
    manager = s.CreateObject("SaveSystem")->AddComponent<SaveSystemManager>();
    wr::GameObject* car = s.CreateObject("Car");
    point = car->CreateChild("Hood")->AddComponent<InterectableObjects>();
    wr::GameObject* panel = point->gameObject().CreateChild("Hood_Panel");
    panel->transform().SetPosition({1, 2, 3});
    item = panel->AddComponent<SaveSystemItem>();
    item->demontage = true;
    // No flag and no interaction point here: registration alone must bring the manager's count to
    // 2.
    s.CreateObject("Other")->AddComponent<SaveSystemItem>();
  });
  world.Frame();
  EXPECT_EQ(manager->itemsSystem.size(), 2u);
  EXPECT_EQ(point->noInteracteble, true);  // taken off: its point is blocked for a second
  // The panel started at (1, 2, 3), so being knocked off lifts it 5 units in y and leaves x and z
  // alone.
  EXPECT_EQ(item->transform().Position(), wr::Vec3(1, 7, 3));
}

}  // namespace
}  // namespace game
