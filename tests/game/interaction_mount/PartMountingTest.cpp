/*
 * Checks how engines and wheels mount on a car's points and what the car gains or loses by it.
 * Parts get on in two ways: carried or thrown into the point's trigger, where the point decides
 * whether to take them, or directly through MontageModification when only the effect on the car
 * matters. DemontageModification takes them off, blocks the point for a second and leaves the part
 * remembered in detachedDetail until it has left the trigger. Points are stepped once before use.
 */
#include <functional>
#include <string>

#include "tests/game/interaction_mount/MountFixture.h"

namespace game {
namespace {

using wr::Vec3;

class PartMounting : public test::MountFixture {};

TEST_F(PartMounting, EngineCarriedIntoItsPointGivesTheCarItsTorqueAndConsumption) {
  wr::VehicleController* car = Car("Car");
  // A value unlike the engine's 7.5, so the check below proves it was overwritten.
  car->fuelConsumption = 99;
  InterectableObjects* slot = PartPoint(car, "EngineSlot", DetailType::Engine, Vec3(0, 0.5f, 1.5f));
  CarDetail* engine = Part("engine_3", DetailType::Engine);
  engine->torque = 320;
  engine->FuelRashod = 7.5f;
  Step();

  CarryInto(engine, slot);
  EXPECT_TRUE(IsMountedOn(engine, slot));
  EXPECT_EQ(engine->transform().LocalRotation(), wr::Quat(1, 0, 0, 0));
  EXPECT_FLOAT_EQ(car->maxEngineTorque, 320);
  EXPECT_FLOAT_EQ(car->fuelConsumption, 7.5f);

  // The mounted engine rides with the car.
  car->transform().SetPosition(Vec3(3, 1, 0));
  // The engine's body is kinematic and a child of the slot, so after a physics step it must be at
  // the slot's new place and not at its old pose.
  Step();
  EXPECT_NEAR(glm::distance(engine->transform().Position(), slot->transform().Position()), 0, 1e-4f);
}

TEST_F(PartMounting, RemovingTheEngineOfARunningCarStopsIt) {
  wr::VehicleController* car = Car("Car");
  InterectableObjects* slot = PartPoint(car, "EngineSlot", DetailType::Engine);
  CarDetail* engine = Part("engine_1", DetailType::Engine);
  engine->torque = 150;
  Step();
  slot->MontageModification(engine);
  car->StartEngine();
  ASSERT_TRUE(car->engineRunning);
  // Counted rather than flagged, so a stop reported twice would fail as well.
  int stops = 0;
  car->engineStopped.Add([&] { ++stops; });

  slot->DemontageModification();
  EXPECT_FALSE(car->engineRunning);
  EXPECT_EQ(stops, 1);
  EXPECT_FLOAT_EQ(car->maxEngineTorque, 0);
  EXPECT_FALSE(slot->nowDetail);
  EXPECT_EQ(slot->detachedDetail.Get(), engine);
  EXPECT_TRUE(IsLoose(engine));
  EXPECT_EQ(engine->detailRB->Interpolation(), wr::RigidbodyInterpolation::Interpolate);
  // Without torque the key cannot start it again.
  car->StartEngine();
  EXPECT_FALSE(car->engineRunning);
}

// Each case spoils one condition of automatic mounting; the part must stay loose.
TEST_F(PartMounting, PointRefusesWhatDoesNotFit) {
  struct Case {
    const char* name;
    DetailType partKind;
    std::function<void(wr::VehicleController&, InterectableObjects&)> spoil;
  };
  // The first case spoils the part's kind and leaves car and point alone; the others keep a
  // fitting engine and change one field.
  const Case cases[] = {
      {"wrong kind", DetailType::Wheel, [](auto&, auto&) {}},
      {"car being driven", DetailType::Engine, [](wr::VehicleController& c, auto&) { c.canControl = true; }},
      {"point without a car", DetailType::Engine, [](auto&, InterectableObjects& p) { p.car.Reset(); }},
      {"point blocked", DetailType::Engine, [](auto&, InterectableObjects& p) { p.noInteracteble = true; }},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vec3 where(0, 1, 10.0f * ++index);
    wr::VehicleController* car = Car(std::string("Car ") + c.name, where);
    InterectableObjects* slot = PartPoint(car, "EngineSlot", DetailType::Engine);
    CarDetail* part = Part("part", c.partKind);
    // Gives even the wheel a torque, so a part mounted by mistake would show up as 100 on the car
    // instead of 0.
    part->torque = 100;
    Step();
    // Done after the first step because the point gets its car without the fixture setting it;
    // clearing the link earlier could be undone.
    c.spoil(*car, *slot);
    CarryInto(part, slot);
    EXPECT_FALSE(slot->nowDetail);
    EXPECT_TRUE(IsLoose(part));
    EXPECT_FLOAT_EQ(car->maxEngineTorque, 0);
  }
}

TEST_F(PartMounting, OccupiedPointKeepsItsFirstPart) {
  wr::VehicleController* car = Car("Car");
  InterectableObjects* slot = PartPoint(car, "EngineSlot", DetailType::Engine);
  CarDetail* first = Part("engine_1", DetailType::Engine);
  // Starts on the opposite side because the first engine already occupies the default spot at x =
  // 20.
  CarDetail* second = Part("engine_4", DetailType::Engine, Vec3(-20, 1, 0));
  first->torque = 100;
  second->torque = 400;
  Step();
  CarryInto(first, slot);
  CarryInto(second, slot);
  EXPECT_TRUE(IsMountedOn(first, slot));
  EXPECT_TRUE(IsLoose(second));
  EXPECT_FLOAT_EQ(car->maxEngineTorque, 100);
}

// The collider radius is the wheel's radius divided by the car's Y scale: 2 / 0.5 = 4 and 2 / 2 =
// 1. With a scale of 0 there is nothing to divide by, so the empty value of 0.01 stays.
TEST_F(PartMounting, WheelRadiusIsGivenInWorldMetresWhateverTheCarScale) {
  struct Case {
    float carScaleY;
    float expectedRadius;
  };
  // A car squashed to nothing keeps the radius the wheel had.
  const Case cases[] = {{1.0f, 2.0f}, {0.5f, 4.0f}, {2.0f, 1.0f}, {0.0f, 0.01f}};
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.carScaleY);
    wr::VehicleController* car = Car("Car", Vec3(0, 1, 10.0f * ++index), Vec3(1, c.carScaleY, 1));
    InterectableObjects* point = WheelPoint(car, "WheelFL", Vec3(0.8f, 0, 1.2f));
    CarDetail* wheel = Part("2_disk", DetailType::Wheel);
    wheel->wheelRadius = 2;
    Step();
    // An empty wheel position starts without a tyre.
    ASSERT_FLOAT_EQ(point->wheel->radius, 0.01f);
    point->MontageModification(wheel);
    EXPECT_FLOAT_EQ(point->wheel->radius, c.expectedRadius);
    point->DemontageModification();
    EXPECT_FLOAT_EQ(point->wheel->radius, 0.01f);
  }
}

// Two separate guards are tested here: the timed block in noInteracteble, and detachedDetail,
// which lasts as long as the wheel remains inside the point.
TEST_F(PartMounting, RemovedWheelIsRefusedForASecondAndUntilItHasLeftThePoint) {
  wr::VehicleController* car = Car("Car");
  InterectableObjects* point = WheelPoint(car, "WheelFL", Vec3(0.8f, 0, 1.2f));
  CarDetail* wheel = Part("1_disk", DetailType::Wheel);
  wheel->wheelRadius = 0.4f;
  Step();
  CarryInto(wheel, point);
  ASSERT_TRUE(IsMountedOn(wheel, point));

  // Off, and held right where it was: it never left the point.
  point->DemontageModification();
  EXPECT_TRUE(point->noInteracteble);
  wheel->detailCollider->SetTrigger(true);
  // Longer than the block, so from here on only detachedDetail can keep the wheel off.
  Seconds(1.5f);
  EXPECT_FALSE(point->noInteracteble);
  EXPECT_EQ(point->detachedDetail.Get(), wheel);
  // A fresh trigger entry from inside the point (the collider comes back
  // between two steps): still the wheel that was just taken off, refused.
  wheel->detailCollider->SetEnabled(false);
  wheel->detailCollider->SetEnabled(true);
  Step(2);
  EXPECT_FALSE(point->nowDetail);
  EXPECT_TRUE(IsLoose(wheel));

  // Leaving the trigger clears detachedDetail, which is what allows the same wheel to mount again.
  CarryAway(wheel);
  EXPECT_FALSE(point->detachedDetail);
  CarryInto(wheel, point);
  EXPECT_TRUE(IsMountedOn(wheel, point));
  EXPECT_FLOAT_EQ(point->wheel->radius, 0.4f);
}

// The spare was never on this point, so only the timed block can refuse it. It first arrives about
// 0.54 s after the removal and is refused, then again at about 1.18 s and is mounted.
TEST_F(PartMounting, PointStaysBlockedForOneSecondAfterARemovalEvenForAnotherPart) {
  wr::VehicleController* car = Car("Car");
  InterectableObjects* point = WheelPoint(car, "WheelFL", Vec3(0.8f, 0, 1.2f));
  CarDetail* oldWheel = Part("0_disk", DetailType::Wheel);
  CarDetail* spare = Part("3_disk", DetailType::Wheel, Vec3(-20, 1, 0));
  Step();
  point->MontageModification(oldWheel);
  point->DemontageModification();
  CarryAway(oldWheel);

  Seconds(0.5f);
  CarryInto(spare, point);
  EXPECT_FALSE(point->nowDetail) << "half a second after a removal";
  // Moves the spare out so that its second arrival is a new trigger entry.
  CarryAway(spare);

  Seconds(0.6f);
  CarryInto(spare, point);
  EXPECT_TRUE(IsMountedOn(spare, point));
}

TEST_F(PartMounting, ThrownPartMountsLikeACarriedOne) {
  wr::VehicleController* car = Car("Car");
  InterectableObjects* slot = PartPoint(car, "EngineSlot", DetailType::Engine);
  CarDetail* engine = Part("engine_2", DetailType::Engine, Vec3(0, 1, -3));
  engine->torque = 200;
  engine->detailCollider->SetTrigger(false);  // a loose part flying free is solid
  Step();
  // At 10 m/s the engine covers 0.2 m per step, less than the 0.6 m trigger, so it cannot skip
  // over it. Starting 3 m away, it touches the trigger after 2.55 m, about 0.26 s, well within the
  // half second allowed.
  engine->detailRB->SetVelocity(Vec3(0, 0, 10));
  Seconds(0.5f);
  EXPECT_TRUE(IsMountedOn(engine, slot));
  EXPECT_FLOAT_EQ(car->maxEngineTorque, 200);
}

}  // namespace
}  // namespace game
