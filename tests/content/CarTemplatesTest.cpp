/*
 * Checks the car templates by spawning real copies and inspecting them after their components have
 * started. The CarTemplates cases run once per id, each in a fresh world: one goes through
 * mounting points, wheels, panels, seats and saved parts, the other casts a ray into the engine
 * bay. The CarFleet tests loop over the same ids inside one world, to compare names across cars
 * and to take linked panels off and put them back. Point, ExpectPartPoint and FindPair do the
 * shared looking up and checking.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/core/MultiSeat.h"
#include "game/interaction/CarDetail.h"
#include "game/interaction/DraggableRigidbody.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/content/ContentTestWorld.h"

namespace content::test {
namespace {
using game::DetailType;
using game::DoorType;
using game::InterectableObjects;

// Each id serves both as the resource name under "Cars/" and as the CarNameInPrefs the template
// must carry, so spaces and capitals count.
const char* const kCarIds[] = {"1_j_car", "2_k_car", "3_mc2_car 1", "4_HotRod", "5_mc_car",
                               "6_Pickup", "7_Gaz",   "Volga",       "Ikarus260"};

// Walks the path one child at a time: "A/B" looks for A under the car, then for B under A. A
// missing step ends the walk with null, as does a last object without the component.
InterectableObjects* Point(wr::GameObject& car, const std::string& path) {
  wr::GameObject* o = &car;
  size_t start = 0;
  while (o && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    o = o->FindChild(part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return o ? o->GetComponent<InterectableObjects>() : nullptr;
}

// A failed ASSERT here leaves only this helper, not the test that called it, so callers that go on
// to use the pointer must test it again.
void ExpectPartPoint(InterectableObjects* io, DetailType kind, const std::string& where) {
  ASSERT_NE(io, nullptr) << where;
  EXPECT_TRUE(io->modifacation) << where;
  EXPECT_EQ(io->typeDetailMontage, static_cast<int32_t>(kind)) << where;
  auto* trigger = io->gameObject().GetComponent<wr::Collider>();
  ASSERT_NE(trigger, nullptr) << where;
  EXPECT_TRUE(trigger->IsTrigger()) << where;
  // Part points look up their car at start; parts are accepted only then.
  EXPECT_NE(io->car.Get(), nullptr) << where;
}

class CarTemplates : public ::testing::TestWithParam<const char*> {};

TEST_P(CarTemplates, ShellCarriesEveryMountingPointPanelAndSeat) {
  ContentTestWorld w;
  std::string id = GetParam();
  wr::GameObject* car = w.Spawn("Cars/" + id, {0, 0.2f, 0});
  ASSERT_NE(car, nullptr);
  w.Frames(2);  // start-up of every component

  auto* vc = car->GetComponent<wr::VehicleController>();
  ASSERT_NE(vc, nullptr);
  EXPECT_FALSE(vc->canControl);
  EXPECT_EQ(vc->maxEngineTorque, 0.0f) << "a shell has no engine until one is mounted";
  EXPECT_GT(vc->fuelCapacity, vc->fuelTank);

  ExpectPartPoint(Point(*car, car_parts::kEnginePoint), DetailType::Engine, id + " engine");
  ExpectPartPoint(Point(*car, car_parts::kFuelNeck), DetailType::Fuel, id + " fuel neck");

  wr::GameObject* wheels = car->FindChild(car_parts::kWheels);
  ASSERT_NE(wheels, nullptr);
  ASSERT_EQ(wheels->ChildCount(), 4);
  for (int i = 0; i < 4; ++i) {
    wr::GameObject* wheel = wheels->Child(i);
    InterectableObjects* io = Point(*wheel, car_parts::kWheelPoint);
    ExpectPartPoint(io, DetailType::Wheel, id + " " + wheel->Name());
    // Needed although the helper has checked it, because the lines below dereference io.
    ASSERT_NE(io, nullptr);
    ASSERT_NE(io->wheel.Get(), nullptr);
    EXPECT_EQ(io->wheel.Get(), wheel->GetComponent<wr::WheelCollider>());
    EXPECT_FLOAT_EQ(io->wheel->radius, 0.01f) << "an empty hub must not touch the ground";
  }

  // Panels: each is a mounting point holding its grabbable panel body.
  int sideDoors = 0, hoods = 0, trunks = 0;
  for (InterectableObjects* io : car->GetComponentsInChildren<InterectableObjects>(true)) {
    // Only panel points have an interactCollider; the engine, fuel and wheel points are passed
    // over here.
    if (!io->interactCollider) continue;
    std::string where = id + " " + io->gameObject().Name();
    auto* drag = dynamic_cast<game::DraggableRigidbody*>(io->dragObj.Get());
    ASSERT_NE(drag, nullptr) << where;
    EXPECT_EQ(drag->Owner(), io->interactCollider->Owner()) << where << ": only its own panel fits";
    EXPECT_EQ(drag->Owner()->Parent(), io->Owner()) << where << ": panel on";
    // A closed panel has its own collider off and its body kinematic, while the mounting point's
    // collider is solid and stands in for it.
    EXPECT_FALSE(io->interactCollider->Enabled()) << where;
    ASSERT_NE(io->interactRB.Get(), nullptr);
    EXPECT_TRUE(io->interactRB->IsKinematic()) << where;
    ASSERT_NE(io->thisCollider.Get(), nullptr);
    EXPECT_FALSE(io->thisCollider->IsTrigger()) << where;
    switch (io->doorType) {
      case DoorType::FL_Door: case DoorType::FR_Door: case DoorType::RL_Door: case DoorType::RR_Door:
        ++sideDoors;
        EXPECT_TRUE(io->IsVehicleDoor()) << where;
        break;
      case DoorType::Hood: ++hoods; EXPECT_FALSE(io->IsVehicleDoor()) << where; break;
      case DoorType::Trunk: ++trunks; EXPECT_FALSE(io->IsVehicleDoor()) << where; break;
      case DoorType::None: ADD_FAILURE() << where << " is untyped"; break;
    }
  }
  EXPECT_GE(sideDoors, 2) << id;
  EXPECT_GE(hoods, 1) << id;
  EXPECT_GE(trunks, 1) << id;

  auto* seats = car->GetComponent<game::MultiSeat>();
  ASSERT_NE(seats, nullptr);
  EXPECT_GE(seats->positionSeat.size(), 2u);
  for (const auto& s : seats->positionSeat) EXPECT_NE(s.Get(), nullptr);

  auto* save = car->GetComponent<SaveCarParam>();
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->CarNameInPrefs, id);
  // The counts come from the loop above, so a panel that is left out of the save list, or listed
  // in excess, shows up here.
  EXPECT_EQ(static_cast<int>(save->savedObjects.size()), sideDoors + hoods + trunks);
  // The saved parts are this copy's panels, not the template's.
  for (const auto& p : save->savedObjects) {
    ASSERT_NE(p.Get(), nullptr);
    EXPECT_TRUE(p->gameObject().ActiveInHierarchy());
  }
}

TEST_P(CarTemplates, TheShellLeavesTheEngineBayOpenToTheAim) {
  ContentTestWorld w;
  wr::GameObject* car = w.Spawn("Cars/" + std::string(GetParam()), {0, 0.2f, 0});
  ASSERT_NE(car, nullptr);
  w.Frames(2);
  wr::GameObject* slot = car->Find("EnginePoint");
  ASSERT_NE(slot, nullptr);
  // Looking into the bay through the engine cover (taken out of the way):
  // from above on a saloon, from behind on the rear-engined bus. The slot
  // must come before any box of the shell.
  wr::Vec3 slotPos = slot->transform().Position();
  wr::Vec3 fromCover(0, 1, 0);
  for (auto* io : car->GetComponentsInChildren<game::InterectableObjects>(true)) {
    if (io->doorType != game::DoorType::Hood) continue;
    // A cover lying flat opens upward; a standing one (the bus's rear lid)
    // opens to its end of the car. The car stands unturned, so world axes are its axes.
    if (auto* panel = io->gameObject().GetComponentInChildren<wr::Collider>(true)) {
      wr::Vec3 size = panel->WorldBounds().Size();
      // The sign sends the ray in from the lid's side of the slot: a standing lid at z = -5 with
      // the slot at z = -4 gives -1, so the eye is placed behind the car.
      if (size.z < size.y) fromCover = wr::Vec3(0, 0, io->transform().Position().z < slotPos.z ? -1.0f : 1.0f);
    }
    io->gameObject().SetActive(false);
    break;
  }
  // One frame lets the hidden cover take effect before the ray is cast.
  w.Frames(1);
  // The eye is 2.5 m out from the slot and the ray 5 m long, so it passes through the slot and as
  // far again beyond.
  wr::Vec3 eye = slotPos + fromCover * 2.5f;
  auto hits = wr::Physics::RaycastAll({eye, -fromCover}, 5.0f, ~0u);
  bool reachedSlot = false;
  // The loop depends on hits coming nearest first: it stops at the slot, so a BodyCollider fails
  // the test only when it lies in front. Other objects in the way are let through.
  for (const wr::RaycastHit& h : hits) {
    wr::GameObject* owner = &h.collider->gameObject();
    if (owner->IsChildOf(slot)) {
      reachedSlot = true;
      break;
    }
    EXPECT_NE(owner->Name(), "BodyCollider") << "the shell covers the engine slot at " << h.point.y;
  }
  EXPECT_TRUE(reachedSlot);
}

// Test names may hold only letters, digits and underscores, so "3_mc2_car 1" becomes
// "3_mc2_car_1". Two ids that differ only in such characters would clash.
INSTANTIATE_TEST_SUITE_P(AllCars, CarTemplates, ::testing::ValuesIn(kCarIds), [](const auto& info) {
  std::string n = info.param;
  for (char& c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

TEST(CarFleet, KeyPrefixesAreDistinctAndEveryTemplateIsRegistered) {
  ContentTestWorld w;
  std::set<std::string> prefixes;
  for (const char* id : kCarIds) {
    // Both spellings of the folder name the same template.
    ASSERT_TRUE(w.engine.GetResources().Exists(std::string("cars/") + id)) << id;
    wr::GameObject* car = w.Spawn(std::string("Cars/") + id, {0, -50, 0});
    ASSERT_NE(car, nullptr);
    prefixes.insert(car->GetComponent<SaveCarParam>()->CarNameInPrefs);
  }
  // A set drops duplicates, so two templates sharing one name would leave it smaller than the id
  // list.
  EXPECT_EQ(prefixes.size(), std::size(kCarIds));
}

// The fleet's linked panels, found by role.
struct Pair {
  InterectableObjects* main = nullptr;
  InterectableObjects* secondary = nullptr;
};

// Either side stays null if the car has no such panel; with several of one role the last one found
// wins.
Pair FindPair(wr::GameObject& car) {
  Pair p;
  for (InterectableObjects* io : car.GetComponentsInChildren<InterectableObjects>(true)) {
    if (!io->link) continue;
    (io->linkType == game::LinkType::Main ? p.main : p.secondary) = io;
  }
  return p;
}

TEST(CarFleet, LinkedPanelsComeOffAsOnePieceAndGoBackTogether) {
  ContentTestWorld w;
  int pairs = 0;
  for (const char* id : kCarIds) {
    wr::GameObject* car = w.Spawn(std::string("Cars/") + id, {0, 0.2f, 0});
    w.Frames(2);
    Pair p = FindPair(*car);
    // Only a car with neither half is skipped. One with a single half goes on and fails the
    // asserts below.
    if (!p.main && !p.secondary) {
      wr::GameObject::Destroy(car);
      w.Frames(1);
      continue;
    }
    ++pairs;
    ASSERT_NE(p.main, nullptr) << id;
    ASSERT_NE(p.secondary, nullptr) << id;
    EXPECT_EQ(p.main->linkObject.Get(), p.secondary) << id;
    EXPECT_EQ(p.secondary->linkObject.Get(), p.main) << id;

    wr::GameObject* mainPanel = p.main->interactCollider->Owner();
    wr::GameObject* secondaryPanel = p.secondary->interactCollider->Owner();
    // Taken while the panels are still mounted, as the closed shape to compare with after removal.
    wr::Vec3 secondaryBefore = secondaryPanel->transform().Position();
    // Taking the Secondary off brings the Main along; the Secondary rides on it.
    p.secondary->Demontage();
    EXPECT_EQ(mainPanel->Parent(), nullptr) << id;
    EXPECT_EQ(secondaryPanel->Parent(), mainPanel) << id;
    EXPECT_FALSE(p.main->interactRB->IsKinematic()) << id;
    EXPECT_TRUE(p.secondary->interactRB->IsKinematic()) << id;
    // Carried as one piece, the pair keeps its closed shape.
    EXPECT_NEAR(glm::distance(secondaryPanel->transform().Position(), secondaryBefore), 0.0f, 1e-3f) << id;

    // Mounting the Main alone has to bring the Secondary back to its own point too.
    p.main->Montage();
    EXPECT_EQ(mainPanel->Parent(), p.main->Owner()) << id;
    EXPECT_EQ(secondaryPanel->Parent(), p.secondary->Owner()) << id;
    EXPECT_FALSE(p.main->interactCollider->Enabled()) << id;
    EXPECT_FALSE(p.secondary->interactCollider->Enabled()) << id;
    // The next car spawns at the same spot, so this one is removed and a frame run first.
    wr::GameObject::Destroy(car);
    w.Frames(1);
  }
  // Guards against the loop passing without having tested a single pair.
  EXPECT_GE(pairs, 1) << "the fleet needs at least one Main/Secondary pair";
}

}  // namespace
}  // namespace content::test
