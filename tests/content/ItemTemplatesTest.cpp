/*
 * Spawns items by template name into a fresh ContentTestWorld and checks the components, values
 * and labels they come with, then runs frames to see them land on a floor and mount in a car.
 * SpawnItem is given no scene, yet the spawned items turn up among the roots of w.scene, so the
 * world has to be constructed before the first spawn. The tests share no state: each builds its
 * own world, and the mounting test builds one per case.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/scenes/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ui/WorldText.h"
#include "game/core/EatItem.h"
#include "game/interaction/CarDetail.h"
#include "game/interaction/DraggableRigidbody.h"
#include "game/interaction/FuelTankItem.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/content/ContentTestWorld.h"

namespace content::test {
namespace {
using game::CarDetail;
using game::DetailType;

// Looks at root objects only and returns the first with that name, or null when there is none, so
// an item that has been parented to something is not found. The scene keeps ownership of the
// returned object.
wr::GameObject* FindRoot(wr::Scene& scene, const std::string& name) {
  for (const auto& root : scene.Roots())
    if (root->Name() == name) return root.get();
  return nullptr;
}

TEST(ItemTemplates, EveryItemIsAGrabbableBodyWithASolidCollider) {
  ContentTestWorld w;
  float x = 0;
  for (const std::string& name : AllItemNames()) {
    // x grows before it is used, so the items stand at x = 2, 4, 6 and so on, apart from each
    // other when they fall.
    wr::GameObject* item = SpawnItem(name, {x += 2, 1, 0});
    ASSERT_NE(item, nullptr) << name;
    EXPECT_EQ(item->Name(), name);
    EXPECT_NE(item->GetComponent<game::DraggableRigidbody>(), nullptr) << name;
    auto* body = item->GetComponent<wr::Rigidbody>();
    ASSERT_NE(body, nullptr) << name;
    EXPECT_FALSE(body->IsKinematic()) << name;
    auto* collider = item->GetComponent<wr::Collider>();
    ASSERT_NE(collider, nullptr) << name;
    EXPECT_TRUE(collider->Enabled()) << name;
    EXPECT_FALSE(collider->IsTrigger()) << name;
    bool edible = item->GetComponent<game::EatItem>() != nullptr;
    EXPECT_EQ(item->Tag() == "Eat", edible) << name << ": edible items and only they carry the tag";
    // Being a car part is optional. Where the component exists, its stored references must point
    // at this item's own collider and body, not at those of another object.
    if (auto* part = item->GetComponent<CarDetail>()) {
      EXPECT_EQ(part->detailCollider.Get(), collider) << name;
      EXPECT_EQ(part->detailRB.Get(), body) << name;
    }
  }
  // Loose items fall and come to rest on the ground, not through it.
  wr::GameObject* ground = w.scene->CreateObject("Ground");
  // A box 1 high centred at y = -0.5 has its top face at y = 0, the level the height checks below
  // count from. It reaches x = 50, which leaves room for 24 items at 2 apart. It is added after
  // the items but before any frame runs, so nothing has fallen yet.
  auto* floor = ground->AddComponent<wr::BoxCollider>();
  floor->SetSize({100, 1, 10});
  floor->SetCenter({0, -0.5f, 0});
  w.Frames(120);
  for (const std::string& name : AllItemNames()) {
    wr::GameObject* item = FindRoot(*w.scene, name);
    ASSERT_NE(item, nullptr) << name;
    // The lower bound allows a slight sink into the floor. The upper one lies below the spawn
    // height of 1, so an item that never fell fails as well.
    EXPECT_GT(item->transform().Position().y, -0.05f) << name;
    EXPECT_LT(item->transform().Position().y, 0.6f) << name;
  }
}

TEST(ItemTemplates, PartValuesRiseWithTheLevelInTheName) {
  ContentTestWorld w;
  // Starting from zero makes the first level prove that its values are positive. After that each
  // level must beat the one before, and equal values fail.
  int lastTorque = 0;
  float lastConsumption = 0;
  for (int level = 1; level <= 4; ++level) {
    std::string name = "engine_" + std::to_string(level);
    // Levels 1 to 4 go to y = -20 to -80, well clear of each other. No frame runs in this test, so
    // they stay there.
    wr::GameObject* e = SpawnItem(name, {0, -20.0f * level, 0});
    ASSERT_NE(e, nullptr) << name;
    auto* part = e->GetComponent<CarDetail>();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->detailType, DetailType::Engine);
    EXPECT_GT(part->torque, lastTorque) << name;
    EXPECT_GT(part->FuelRashod, lastConsumption) << name;
    lastTorque = part->torque;
    lastConsumption = part->FuelRashod;
  }
  float lastRadius = 0, lastGrip = 0;
  // Disks count from 0 and carry the level in front of the name, while engines count from 1 and
  // carry it at the end. The level + 1 below gives the disks the same heights as the engines, 5 to
  // the side.
  for (int level = 0; level <= 3; ++level) {
    std::string name = std::to_string(level) + "_disk";
    wr::GameObject* wheel = SpawnItem(name, {5, -20.0f * (level + 1), 0});
    ASSERT_NE(wheel, nullptr) << name;
    auto* part = wheel->GetComponent<CarDetail>();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->detailType, DetailType::Wheel);
    EXPECT_GT(part->wheelRadius, lastRadius) << name;
    EXPECT_GT(part->wheelGrip, lastGrip) << name;
    lastRadius = part->wheelRadius;
    lastGrip = part->wheelGrip;
  }
}

TEST(ItemTemplates, FuelCansHoldTheirVolumeAndLabelBothFlanks) {
  ContentTestWorld w;
  struct Case {
    const char* name;
    float litres;
    const char* label;
  } cases[] = {{"fuel5", 5, "5/5L"}, {"fuel10", 10, "10/10L"}};
  for (const Case& c : cases) {
    wr::GameObject* can = SpawnItem(c.name, {0, 1, 0});
    ASSERT_NE(can, nullptr) << c.name;
    // The labels are read after a frame has run, so text that a component fills in on its first
    // frame counts.
    w.Frames(1);
    auto* tank = can->GetComponent<game::FuelTankItem>();
    ASSERT_NE(tank, nullptr) << c.name;
    EXPECT_EQ(can->GetComponent<CarDetail>()->detailType, DetailType::Fuel);
    EXPECT_FLOAT_EQ(tank->maxVolume, c.litres);
    EXPECT_FLOAT_EQ(tank->currentVolume, c.litres);
    ASSERT_NE(tank->currentVolumeText.Get(), nullptr) << c.name;
    ASSERT_NE(tank->reverseVolumeText.Get(), nullptr) << c.name;
    EXPECT_EQ(tank->currentVolumeText->text, c.label);
    EXPECT_EQ(tank->reverseVolumeText->text, c.label);
    // The two labels face away from each other across the can.
    wr::Vec3 front = tank->currentVolumeText->transform().Position() - can->transform().Position();
    wr::Vec3 back = tank->reverseVolumeText->transform().Position() - can->transform().Position();
    // Both offsets are measured from the can's present position, so it does not matter that the
    // can has moved since it spawned. A negative dot product means that they point more than 90
    // degrees apart.
    EXPECT_LT(glm::dot(front, back), 0.0f) << c.name;
  }
}

TEST(ItemTemplates, FoodAndWaterRestoreWhatTheirKindSuggests) {
  ContentTestWorld w;
  for (const FoodItemDesc& f : FoodItems()) {
    wr::GameObject* item = SpawnItem(f.name, {0, 1, 0});
    ASSERT_NE(item, nullptr) << f.name;
    auto* eat = item->GetComponent<game::EatItem>();
    ASSERT_NE(eat, nullptr) << f.name;
    EXPECT_GT(eat->Eat + eat->Water, 0.0f) << f.name;
    // Water must give exactly no food. Everything else must feed, and may restore water as well.
    if (f.name == "EatWater") {
      EXPECT_EQ(eat->Eat, 0.0f);
      EXPECT_GT(eat->Water, 0.0f);
    } else {
      EXPECT_GT(eat->Eat, 0.0f) << f.name;
    }
  }
}

// A held part (collider a trigger, no gravity) brought into a car's slot
// mounts through the slot's trigger volume.
TEST(ItemTemplates, HeldPartsMountInTheMatchingSlotOfEveryKind) {
  struct Case {
    const char* item;
    const char* slot;  // path under the car
  } cases[] = {{"engine_2", "EnginePoint"}, {"0_disk", "Wheels/Wheel_FL/Mount"}, {"fuel5", "FuelNeck"},
               {"3_disk", "Wheels/Wheel_RR/Mount"}};
  for (const Case& c : cases) {
    // A new world per case gives every part a car whose slots no earlier case has filled.
    ContentTestWorld w;
    wr::GameObject* ground = w.scene->CreateObject("Ground");
    auto* floor = ground->AddComponent<wr::BoxCollider>();
    floor->SetSize({40, 1, 40});
    floor->SetCenter({0, -0.5f, 0});
    wr::GameObject* car = w.Spawn("Cars/1_j_car", {0, 0.05f, 0});
    // The car starts slightly above the floor and gets 30 frames to settle, because the slot's
    // position is read once below and the item is placed by it.
    w.Frames(30);
    wr::GameObject* slotObj = car;
    std::string path = c.slot;
    // Walks the path one child at a time. For "Wheels/Wheel_FL/Mount" start goes 0, 7, 16. At the
    // last name slash is npos, and substr cuts the huge count down to the rest of the string,
    // "Mount". A missing child leaves slotObj null, which ends the loop and fails the assertion
    // after it.
    for (size_t start = 0; slotObj;) {
      size_t slash = path.find('/', start);
      slotObj = slotObj->FindChild(path.substr(start, slash - start));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    ASSERT_NE(slotObj, nullptr) << c.slot;
    auto* slot = slotObj->GetComponent<game::InterectableObjects>();

    wr::GameObject* item = SpawnItem(c.item, slotObj->transform().Position() + wr::Vec3(0, 0, 0.02f));
    auto* drag = item->GetComponent<game::DraggableRigidbody>();
    w.Frames(1);
    drag->SetCollidersTrigger(true);
    item->GetComponent<wr::Rigidbody>()->SetUseGravity(false);
    // Several frames give the physics time to report the overlap and the slot time to take the
    // part.
    w.Frames(10);

    auto* part = item->GetComponent<CarDetail>();
    EXPECT_EQ(slot->nowDetail.Get(), part) << c.item << " into " << c.slot;
    EXPECT_EQ(item->Parent(), slotObj) << c.item;
    auto* vc = car->GetComponent<wr::VehicleController>();
    // Mounting has a different effect for each kind: an engine passes its torque to the vehicle
    // controller, a disk passes radius and grip to the slot's wheel, and a can starts fueling.
    if (part->detailType == DetailType::Engine) {
      EXPECT_EQ(vc->maxEngineTorque, static_cast<float>(part->torque));
    } else if (part->detailType == DetailType::Wheel) {
      EXPECT_FLOAT_EQ(slot->wheel->radius, part->wheelRadius);
      EXPECT_FLOAT_EQ(slot->wheel->friction, part->wheelGrip * vc->tyreGrip) << "the disk brings its grip, on this car's tyres";
    } else if (part->detailType == DetailType::Fuel) {
      EXPECT_TRUE(item->GetComponent<game::FuelTankItem>()->isFueling);
    }
  }
}

TEST(Garage, NewRunLaysOutTheStarterCarsPartsByName) {
  ContentTestWorld w;
  world::PlaceGarageParts();
  // The numbered suffixes keep the four disks apart. FindRoot returns the first match, so with
  // equal names one disk would satisfy all four lookups.
  const char* names[] = {"engine_1", "0_disk", "0_disk (1)", "0_disk (2)", "0_disk (3)", "fuel10", "EatWater"};
  for (const char* n : names) {
    wr::GameObject* o = FindRoot(*w.scene, n);
    ASSERT_NE(o, nullptr) << n;
    EXPECT_NE(o->GetComponent<game::DraggableRigidbody>(), nullptr) << n;
  }
  int food = 0;
  for (const auto& root : w.scene->Roots()) food += root->Tag() == "Eat" ? 1 : 0;
  // EatWater, required above, is edible and so accounts for one of the two. The other has to be
  // something else.
  EXPECT_GE(food, 2) << "water and some food";
}

}  // namespace
}  // namespace content::test
