/*
 * Checks where rewards and rescued bodies end up in the world. The fixture sets up one pooled
 * apple and one loose car part, and SeatInCar switches the player from walking to driving. The
 * placement tests ask the manager for a position alone, while the spawning tests seed the
 * generator, hand out a reward and inspect the object that appears. The last test drops a crate
 * into an under-terrain trigger. Tests that loop over cases destroy their objects and step a
 * frame, so nothing carries over into the next pass.
 */
#include <string>
#include <vector>

#include "game/world/LootDrop.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/game/world/WorldFixture.h"

namespace game::test {
namespace {

using wr::Vec3;

// Compares each axis on its own, so a failure names the axis that is off.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class Rewards : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    Build([this](wr::Scene& s, SpawnItemsManager& m) {
      m.itemToSpawn = {Entry("apple", 100, 1)};
      part = OtherPart(s, "hood_panel");
      m.otherItems = {part};
    });
    Step();
  }
  // A 2.4 x 1.5 x 4.4 m car turned 90 degrees, the player seated in it at
  // seatLocal (inactive, a child of the car, as while driving).
  void SeatInCar(const Vec3& seatLocal) {
    wr::Scene& s = *world.engine.Scenes().ActiveScene();
    carObj = s.CreateObject("Car");
    carObj->transform().SetPositionAndRotation(Vec3(50, 1, 0), wr::QuatFromEuler(Vec3(0, 90, 0)));
    // Kinematic, so that gravity does not move the car off its pose during the Step below and the
    // expected positions can be worked out from (50, 1, 0).
    carObj->AddComponent<wr::Rigidbody>()->SetKinematic(true);
    carObj->AddComponent<wr::BoxCollider>()->SetSize(Vec3(2.4f, 1.5f, 4.4f));
    auto* car = carObj->AddComponent<wr::VehicleController>();
    player->SetActive(false);
    player->SetParent(carObj, false);
    // The local position is set after parenting, so seatLocal is measured in the car's axes and
    // turns with its 90 degrees.
    player->transform().SetLocalPosition(seatLocal);
    modes->myCar = car;
    Step();
  }
  wr::GameObject* part = nullptr;
  wr::GameObject* carObj = nullptr;
};

TEST_F(Rewards, OnFootItemsLineUpAcrossTheView) {
  struct Case {
    int count;
    std::vector<float> lateral;
  };
  // Neighbours stand 0.85 m apart and the row is centred on the player: item i of n is shifted by
  // (i - (n - 1) / 2) * 0.85. For n = 4 the first is at -1.5 * 0.85 = -1.275.
  const Case cases[] = {{1, {0}}, {2, {-0.425f, 0.425f}}, {4, {-1.275f, -0.425f, 0.425f, 1.275f}}};
  // The player at (0, 1, 0) facing +Z: right is +X.
  for (const Case& c : cases)
    for (int i = 0; i < c.count; ++i)
      ExpectNear(manager->RewardDropPosition(i, c.count), Vec3(c.lateral[i], 1 + 1.4f, 2));
}

TEST_F(Rewards, InCarItemLandsBesideTheRightFlankAtTheSeatClampedTo2Metres) {
  struct Case {
    float seatAlong;  // the player's fore-aft place along the car
    float expected;   // along-car shift of the item
  };
  // One seat inside the clamp and one past each end: 3.0 is cut to 2.0 and -5.0 to -2.0. The
  // seat's sideways offset of -0.4 must not show up in the result.
  for (const Case& c : {Case{0.5f, 0.5f}, Case{3.0f, 2.0f}, Case{-5.0f, -2.0f}}) {
    SeatInCar(Vec3(-0.4f, 0.3f, c.seatAlong));
    const Vec3 right = carObj->transform().Right();
    const Vec3 fwd = carObj->transform().Forward();
    // Half the car's width (1.2 m) plus 1.5 m out from its centre, on the
    // ground (top at 0) + 1.4 m.
    Vec3 want = Vec3(50, 0, 0) + 2.7f * right + c.expected * fwd;
    want.y = 1.4f;
    ExpectNear(manager->RewardDropPosition(0, 1), want, 2e-3f);
    wr::GameObject::Destroy(carObj);
    // The player is taken off the old car before the next frame, since the following pass seats
    // the same player in a new one.
    player->SetParent(nullptr, true);
    Step();
  }
}

TEST_F(Rewards, InCarDropIgnoresSurfacesSteeperThanTheLimit) {
  struct Case {
    float tilt;  // degrees from level; the limit is an upward normal of 0.3 (72.5 degrees)
    bool used;
  };
  // The upward part of the plate's normal is cos(70) = 0.34 in the first case, above the 0.3
  // limit, and cos(75) = 0.26 in the second, below it. The steep plate is skipped and the ground
  // under it counts instead.
  for (const Case& c : {Case{70, true}, Case{75, false}}) {
    SeatInCar(Vec3(0, 0.3f, 0));
    const Vec3 spot = Vec3(50, 0, 0) + 2.7f * carObj->transform().Right();
    wr::GameObject* plate = world.engine.Scenes().ActiveScene()->CreateObject("Bank");
    plate->transform().SetPositionAndRotation(Vec3(spot.x, 3, spot.z), wr::QuatFromEuler(Vec3(c.tilt, 0, 0)));
    plate->AddComponent<wr::BoxCollider>()->SetSize(Vec3(10, 0.1f, 10));
    Step();
    const float cosTilt = std::cos(glm::radians(c.tilt));
    // Half the 0.1 m thickness, measured vertically through a tilted plate, grows to 0.05 /
    // cos(tilt). At 70 degrees that is 0.146, so the item is expected at 3.146 + 1.4 = 4.546.
    const float top = 3 + 0.05f / cosTilt;  // the plate's upper face straight above its centre
    EXPECT_NEAR(manager->RewardDropPosition(0, 1).y, c.used ? top + 1.4f : 1.4f, 5e-3f) << c.tilt;
    wr::GameObject::Destroy(plate);
    wr::GameObject::Destroy(carObj);
    player->SetParent(nullptr, true);
    Step();
  }
}

TEST_F(Rewards, EmptyPoolMakesAnItemThatStaysOutOfThePool) {
  wr::GameObject* pooled = manager->itemToSpawn[0].poolPrefabs[0].Get();
  // The only pooled apple is put to use near the player, so the pool has nothing to give and the
  // reward has to be a new object.
  pooled->SetActive(true);
  pooled->transform().SetPosition(Vec3(5, 1, 5));
  SetWorldLoot(pooled, true);
  // ceil(1.3 * 100) = 130 draws; below 100 a template is chosen.
  world.engine.Rng().Seed(SeedFor(130, [](int v) { return v < 100; }));
  manager->SpawnForReward();
  // The pool sizes must stay at one, and the apple already lying in the world must not be pulled
  // over to the player.
  ASSERT_EQ(manager->itemToSpawn[0].poolPrefabs.size(), 1u);
  EXPECT_EQ(manager->allPrefabs.size(), 1u);
  ExpectNear(pooled->transform().Position(), Vec3(5, 1, 5));
  wr::GameObject* made = nullptr;
  for (wr::GameObject* o : world.engine.AllObjects(false))
    if (o->Name() == "apple" && o != pooled) made = o;
  ASSERT_NE(made, nullptr);
  ExpectNear(made->transform().Position(), Vec3(0, 2.4f, 2));
  EXPECT_FALSE(IsWorldLoot(made));
  EXPECT_FALSE(made->GetComponent<wr::Rigidbody>()->IsKinematic());
}

TEST_F(Rewards, HighDrawHandsOutALooseCarPartAsAFallingBody) {
  // The part starts with its collider off and its body kinematic, so the checks below can pass
  // only if handing it out reverses both.
  part->AddComponent<wr::BoxCollider>()->SetEnabled(false);
  part->GetComponent<wr::Rigidbody>()->SetKinematic(true);
  world.engine.Rng().Seed(SeedFor(130, [](int v) { return v >= 100; }));
  // Index 1 of 2 is the right-hand place of a pair, hence x = 0.425 in the expected position.
  manager->SpawnForReward(1, 2);
  EXPECT_TRUE(part->ActiveSelf());
  ExpectNear(part->transform().Position(), Vec3(0.425f, 2.4f, 2));
  EXPECT_FALSE(part->GetComponent<wr::Rigidbody>()->IsKinematic());
  EXPECT_TRUE(part->GetComponent<wr::BoxCollider>()->Enabled());
  EXPECT_FALSE(manager->itemToSpawn[0].poolPrefabs[0]->ActiveSelf());
}

// Under the ground: a trigger volume from 8 m to 2 m below the surface.
TEST_F(Rewards, BodyFallingThroughTheGroundReappearsAMetreAboveItAtRest) {
  struct Case {
    float x;  // the ground ends at x = 3000
    bool rescued;
  };
  for (const Case& c : {Case{7, true}, Case{3200, false}}) {
    wr::Scene& s = *world.engine.Scenes().ActiveScene();
    wr::GameObject* volume = s.CreateObject("UnderTerrainTrigger");
    volume->transform().SetPosition(Vec3(c.x, -5, 3));
    auto* box = volume->AddComponent<wr::BoxCollider>();
    box->SetSize(Vec3(100, 6, 100));
    box->SetTrigger(true);
    volume->AddComponent<UnderTerrainTrigger>();
    wr::GameObject* crate = s.CreateObject("Crate");
    Loose(*crate);
    // The crate starts at -1.5, just above the trigger's top at -2, and is then sent down at 6 m/s
    // so that it enters the volume from outside.
    crate->transform().SetPosition(Vec3(c.x, -1.5f, 3));
    Step();
    crate->GetComponent<wr::Rigidbody>()->SetVelocity(Vec3(0, -6, 0));
    bool up = false;
    // The crate starts below zero and moves down, so a positive height means it was put back. The
    // loop stops at the first such step, before gravity can spoil the checks for height 1 and zero
    // speed. Past the end of the ground it has to stay down for all 60 steps.
    for (int i = 0; i < 60 && !up; ++i) {
      Step();
      up = crate->transform().Position().y > 0;
    }
    EXPECT_EQ(up, c.rescued) << c.x;
    if (c.rescued) {
      ExpectNear(crate->transform().Position(), Vec3(c.x, 1, 3), 1e-3f);
      EXPECT_LT(glm::length(crate->GetComponent<wr::Rigidbody>()->Velocity()), 1e-3f);
    }
    wr::GameObject::Destroy(volume);
    wr::GameObject::Destroy(crate);
    Step();
  }
}

}  // namespace
}  // namespace game::test
