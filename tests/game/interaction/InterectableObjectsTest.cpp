/*
 * Checks how an interactable object swings, follows a linked partner, is classed as a vehicle
 * door, drives an animator and shrinks the wheel of an empty mount. A test adds objects to a
 * freshly loaded world, sets their public fields, and only then steps 0.02 s frames, because the
 * component takes its rest angle and runs its set-up by the end of the first frame. After a press
 * the tests step until openTime reaches its end value, since a press during a motion does nothing.
 * The curve test at the end needs no world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/WheelCollider.h"
#include "engine/render/components/MeshRenderer.h"
#include "game/interaction/InterectableObjects.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/game/GameTestWorld.h"

namespace game {
namespace {

using wr::Vec3;

class DoorFixture : public ::testing::Test {
 protected:
  // The yaw is set before the component is added, so the closed pose is already in place whenever
  // the component samples it. Without a parent the object goes straight into the active scene.
  InterectableObjects* AddDoor(const std::string& name, float closedYaw, wr::GameObject* parent = nullptr) {
    wr::GameObject* obj = parent ? parent->CreateChild(name) : world.engine.Scenes().ActiveScene()->CreateObject(name);
    obj->transform().SetLocalEulerAngles(Vec3(0, closedYaw, 0));
    auto* door = obj->AddComponent<InterectableObjects>();
    door->axisRotation = AnimationAxisDoor::y;
    return door;
  }
  float Yaw(InterectableObjects* d) const { return d->transform().LocalEulerAngles().y; }
  // Runs physics steps until the swing is at rest; false if it never ends.
  bool SettleSwing(InterectableObjects* d, int maxSteps = 500) {
    // 500 frames of 0.02 s allow 10 simulated seconds. A door whose openTime is already 1 returns
    // at once without stepping a frame.
    for (int i = 0; i < maxSteps && d->openTime < 1; ++i) world.Frame(0.02f);
    return d->openTime >= 1;
  }

  void SetUp() override {
    world.Load([](wr::Scene&) {});
  }
  test::GameTestWorld world;
};

TEST_F(DoorFixture, SwingFrom350TakesTheShortWayThrough360To80) {
  InterectableObjects* door = AddDoor("GarageDoor", 350);
  world.Frame(0.02f);
  EXPECT_NEAR(door->defaultRotationAngle, 350, 1e-3f);

  door->OpenAnimation();
  EXPECT_TRUE(door->open);
  int steps = 0;
  float previousTravel = 0;
  while (door->openTime < 1 && steps < 500) {
    world.Frame(0.02f);
    ++steps;
    // Distance travelled from 350 going forward; never backwards through 270.
    float travel = std::fmod(Yaw(door) - 350 + 720, 360.0f);
    // Worked values: yaw 350 gives 0, yaw 10 gives fmod(380, 360) = 20 and yaw 80 gives 90. The
    // long way round would pass yaw 270, which reads 280 and fails here.
    EXPECT_LE(travel, 90.01f);
    EXPECT_GE(travel + 1e-3f, previousTravel);
    previousTravel = travel;
  }
  // Tells a finished swing from a loop that merely ran out of its 500 steps.
  ASSERT_GE(door->openTime, 1.0f);
  EXPECT_NEAR(Yaw(door), 80, 0.01f);
  // With the default curve and speed a swing lasts a little over one second.
  EXPECT_GT(steps * 0.02f, 1.0f);
  // Together the two bounds accept more than 50 and fewer than 75 steps.
  EXPECT_LT(steps * 0.02f, 1.5f);

  // Closing goes back the same short way, 80 -> 360 -> 350.
  door->OpenAnimation();
  // The press must have put openTime back below 1. Otherwise the loop body would not run and the
  // angle check after it would still see 80.
  for (int i = 0; i < 500 && door->openTime < 1; ++i) {
    world.Frame(0.02f);
    float travel = std::fmod(Yaw(door) - 350 + 720, 360.0f);
    EXPECT_LE(travel, 90.01f) << "at step " << i;
  }
  EXPECT_FALSE(door->open);
  EXPECT_NEAR(wr::DeltaAngle(Yaw(door), 350), 0, 0.01f);
}

TEST_F(DoorFixture, PressDuringASwingIsIgnored) {
  InterectableObjects* door = AddDoor("GarageDoor", 0);
  world.Frame(0.02f);
  door->Interact();
  // Ten frames are 0.2 s of a swing that takes over a second, so openTime is strictly between 0
  // and 1 when the second press comes.
  world.Frames(10);
  float midway = door->openTime;
  ASSERT_GT(midway, 0);
  ASSERT_LT(midway, 1);
  door->Interact();
  EXPECT_TRUE(door->open);
  EXPECT_FLOAT_EQ(door->openTime, midway);
  ASSERT_TRUE(SettleSwing(door));
  EXPECT_TRUE(door->open);
  EXPECT_NEAR(Yaw(door), 90, 0.01f);
}

TEST_F(DoorFixture, PairedDoorsSwingTogetherFromEitherSide) {
  InterectableObjects* left = AddDoor("polySurface36", 0);
  InterectableObjects* right = AddDoor("polySurface37", 180);
  // The right door rests at 180 and turns by -90, the left rests at 0 and turns by +90, so both
  // end at yaw 90 when open.
  right->doorOpenAngle = -90;
  left->link = right->link = true;
  left->linkObject = right;
  right->linkObject = left;
  world.Frame(0.02f);

  // The right door is pressed twice in a row, so the state must toggle correctly both when the
  // pressed side changes and when it stays the same.
  for (InterectableObjects* pressed : {left, right, right}) {
    bool wasOpen = pressed->open;
    pressed->Interact();
    EXPECT_EQ(left->open, !wasOpen);
    EXPECT_EQ(right->open, !wasOpen);
    EXPECT_FALSE(left->completed);
    EXPECT_FALSE(right->completed);
    // Both doors have to be at rest before the next press, or that press would be ignored and the
    // open states would no longer alternate.
    ASSERT_TRUE(SettleSwing(left));
    ASSERT_TRUE(SettleSwing(right));
  }
  // Three presses: open, closed, open.
  EXPECT_TRUE(left->open);
  EXPECT_NEAR(Yaw(left), 90, 0.01f);
  EXPECT_NEAR(Yaw(right), 90, 0.01f);
}

TEST_F(DoorFixture, VehicleDoorClassification) {
  wr::GameObject* carObj = world.engine.Scenes().ActiveScene()->CreateObject("Car");
  carObj->AddComponent<wr::VehicleController>();
  wr::GameObject* body = carObj->CreateChild("Body");
  struct Case {
    std::string name;
    DoorType type;
    bool onCar;
    bool vehicleDoor;
  };
  // With DoorType::None the name decides, and a hood, trunk or engine word outweighs "door". With
  // a set type the type decides: "Panel" counts as RR_Door, while "door" is refused as Hood. The
  // last row has a door type but no vehicle above it, so it is refused too.
  const Case cases[] = {
      {"FL_dver", DoorType::None, true, true},
      {"Door_Left", DoorType::None, true, true},
      {"door_hood", DoorType::None, true, false},
      {"TrunkDoor", DoorType::None, true, false},
      {"Bagage_door", DoorType::None, true, false},
      {"engine_door", DoorType::None, true, false},
      {"bort_dver", DoorType::None, true, false},
      {"Panel", DoorType::None, true, false},
      {"Panel", DoorType::RR_Door, true, true},
      {"door", DoorType::Hood, true, false},
      {"door", DoorType::Trunk, true, false},
      {"door", DoorType::FL_Door, false, false},
  };
  for (const Case& c : cases) {
    auto* obj = c.onCar ? body->CreateChild(c.name) : world.engine.Scenes().ActiveScene()->CreateObject(c.name);
    auto* io = obj->AddComponent<InterectableObjects>();
    io->doorType = c.type;
    EXPECT_EQ(io->IsVehicleDoor(), c.vehicleDoor) << c.name << " type " << static_cast<int>(c.type);
  }
  // Ancestors are searched even when inactive.
  carObj->SetActive(false);
  EXPECT_TRUE(body->FindChild("FL_dver")->GetComponent<InterectableObjects>()->IsVehicleDoor());
}

TEST_F(DoorFixture, CloseVehicleDoorUsesOnlyTheDoorNameRule) {
  wr::GameObject* carObj = world.engine.Scenes().ActiveScene()->CreateObject("Car");
  carObj->AddComponent<wr::VehicleController>();
  struct Case {
    std::string name;
    DoorType type;
    bool closes;
  };
  // A row closes when its name contains "door" in either case or its type is a side door. That is
  // why "HoodDoor" closes despite its Hood type, and "FL_dver" stays open.
  const Case cases[] = {
      {"door_hood", DoorType::None, true},  // not a vehicle door, still closed on seating
      {"FL_dver", DoorType::None, false},   // a vehicle door, but not closed
      {"Cover", DoorType::FR_Door, true},
      {"HoodDoor", DoorType::Hood, true},
      {"Hood", DoorType::Hood, false},
  };
  std::vector<InterectableObjects*> doors;
  for (const Case& c : cases) {
    InterectableObjects* d = AddDoor(c.name, 0, carObj);
    d->doorType = c.type;
    doors.push_back(d);
  }
  world.Frame(0.02f);
  for (InterectableObjects* d : doors) {
    d->OpenAnimation();
    ASSERT_TRUE(SettleSwing(d));
  }
  for (InterectableObjects* d : doors) d->CloseVehicleDoor();
  // Doors that ignored the call still have openTime at 1, so settling them costs no frames and the
  // result is not asserted.
  for (InterectableObjects* d : doors) SettleSwing(d);
  world.Frames(3);
  for (size_t i = 0; i < doors.size(); ++i) EXPECT_EQ(doors[i]->open, !cases[i].closes) << cases[i].name;
}

TEST_F(DoorFixture, AnimatorDrivesStateFromOneToZeroWhenOpening) {
  wr::GameObject* obj = world.engine.Scenes().ActiveScene()->CreateObject("Hatch");
  auto* anim = obj->AddComponent<wr::PoseAnimator>();
  auto* io = obj->AddComponent<InterectableObjects>();
  io->thisInteractibe = TypeInteract::animator;
  io->animator = anim;
  world.Frame(0.02f);

  io->Interact();
  EXPECT_TRUE(io->open);
  // An animator runs openTime down from 1 to 0 while opening, the reverse of a swing. SettleSwing
  // would take the starting value for the end, so the loops here are written out.
  for (int i = 0; i < 500 && io->openTime > 0; ++i) world.Frame(0.02f);
  EXPECT_LE(io->openTime, 0);
  EXPECT_FLOAT_EQ(anim->GetFloat("State"), io->openTime);
  world.Frames(5);
  io->Interact();
  EXPECT_FALSE(io->open);
  // One frame puts the closing motion under way, so the next press arrives while it is running.
  world.Frame(0.02f);
  io->Interact();  // running: ignored
  EXPECT_FALSE(io->open);
  for (int i = 0; i < 500 && io->openTime < 1; ++i) world.Frame(0.02f);
  EXPECT_GE(anim->GetFloat("State"), 1.0f);
}

TEST_F(DoorFixture, InitLinksCarAndCollapsesEmptyWheelMount) {
  wr::GameObject* carObj = world.engine.Scenes().ActiveScene()->CreateObject("Car");
  auto* car = carObj->AddComponent<wr::VehicleController>();
  auto* wheel = carObj->CreateChild("WheelFL")->AddComponent<wr::WheelCollider>();
  wr::GameObject* emptyMount = carObj->CreateChild("WheelMountFL");
  auto* mount = emptyMount->AddComponent<InterectableObjects>();
  mount->thisInteractibe = TypeInteract::onlyAction;
  mount->modifacation = true;
  mount->wheel = wheel;
  auto* fullMountObj = carObj->CreateChild("WheelMountFR");
  // This child is the only difference in set-up that matters between the two mounts: a mount with
  // a child keeps its wheel radius, one without gets 0.01.
  fullMountObj->CreateChild("Wheel");
  auto* otherWheel = carObj->CreateChild("WheelFR")->AddComponent<wr::WheelCollider>();
  auto* fullMount = fullMountObj->AddComponent<InterectableObjects>();
  fullMount->thisInteractibe = TypeInteract::onlyAction;
  fullMount->modifacation = true;
  fullMount->wheel = otherWheel;
  // Read before the first frame, because that frame runs Init, which may change a radius.
  float authored = otherWheel->radius;
  world.Frame(0.02f);

  EXPECT_EQ(mount->car.Get(), car);
  EXPECT_FLOAT_EQ(wheel->radius, 0.01f);
  EXPECT_FLOAT_EQ(otherWheel->radius, authored);
  EXPECT_TRUE(mount->init);
  // Init runs once: a later call does not collapse a wheel fitted since.
  wheel->radius = 0.35f;
  mount->Init();
  EXPECT_FLOAT_EQ(wheel->radius, 0.35f);
}

TEST(FloatCurveTest, DefaultSpeedCurvePassesThroughItsKeys) {
  FloatCurve c = InterectableObjects::DefaultOpenSpeedCurve();
  EXPECT_FLOAT_EQ(c.Evaluate(0), 0.4f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.55f);
  EXPECT_FLOAT_EQ(c.Evaluate(1), 0.4f);
  // Beyond the last key the curve holds its end value instead of extrapolating.
  EXPECT_FLOAT_EQ(c.Evaluate(2), 0.4f);
  float q = c.Evaluate(0.25f);
  EXPECT_GT(q, 0.4f);
  EXPECT_LT(q, 0.55f);
  EXPECT_NEAR(q, 0.475f, 1e-4f);  // flat tangents: symmetric halfway value
}

}  // namespace
}  // namespace game
