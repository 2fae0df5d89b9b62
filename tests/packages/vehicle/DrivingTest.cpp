#include <cmath>
#include <functional>

#include "VehicleFixture.h"
#include "packages/vehicle/WheelVisual.h"
#include "engine/scene/TypeInfo.h"

namespace wr::test {
namespace {

using Driving = VehicleScene;

TEST_F(Driving, AcceleratesPastThirtyWithinTenSecondsThenBrakesToAStop) {
  Load();
  Drive();
  Pedal(1);
  int steps = StepUntil([&] { return vc->speed > 30; }, 500);
  ASSERT_GT(steps, 0) << "only " << vc->speed << " km/h after 10 s";
  EXPECT_GT(Pos().z, 5.0f) << "drove forward";
  EXPECT_NEAR(Pos().x, 0.0f, 1.0f) << "straight";
  EXPECT_GT(vc->engineRpm, vc->drivetrain.idleRpm);
  EXPECT_GE(vc->Gear(), 1);

  Pedal(-1);
  int stop = StepUntil([&] { return std::fabs(Forward()) < 0.3f; }, 250);
  ASSERT_GT(stop, 0) << "still " << vc->speed << " km/h after 5 s of braking";
  EXPECT_GE(vc->Gear(), 1) << "braking from speed does not throw it into reverse";
}

TEST_F(Driving, NoDriveWithoutTorqueEngineDriverOrWheelRadius) {
  struct Case {
    const char* name;
    float torque;
    bool start;
    bool control;
    float wheelRadius;
    GameObject* car = nullptr;
  };
  Case cases[] = {
      {"no engine fitted", 0, true, true, 0.36f},
      {"engine off", 220, false, true, 0.36f},
      {"nobody at the wheel", 220, true, false, 0.36f},
      {"wheels without radius", 220, true, true, 0.01f},
  };
  // Side by side on one track, all fed the same full throttle.
  Load([&](Scene& s) {
    float x = 10;
    for (Case& c : cases) {
      c.car = BuildDemoCar(s, c.name, {x, 0.6f, 0});
      x += 10;
      auto* v = c.car->GetComponent<VehicleController>();
      v->maxEngineTorque = c.torque;
      for (WheelCollider* w : v->Wheels()) w->radius = c.wheelRadius;
    }
  });
  Steps(50);
  std::vector<Vec3> starts;
  for (Case& c : cases) {
    auto* v = c.car->GetComponent<VehicleController>();
    v->canControl = c.control;
    if (c.start) v->StartEngine();
    EXPECT_EQ(v->engineRunning, c.start && c.torque > 0) << c.name;
    starts.push_back(c.car->transform().Position());
  }
  Pedal(1);
  Steps(250);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    Vec3 p = c.car->transform().Position();
    EXPECT_LT(glm::length(p - starts[i]), 0.15f);
    if (c.wheelRadius < 0.05f) {
      // Resting on the shell: its bottom, 0.11 m above the origin, is on the ground.
      EXPECT_NEAR(p.y, -0.11f, 0.03f);
      for (WheelCollider* w : c.car->GetComponent<VehicleController>()->Wheels()) EXPECT_FALSE(w->IsGrounded());
    }
  }
  // The same throttle does move a complete car.
  Drive();
  Steps(100);
  EXPECT_GT(Pos().z, 2.0f);
}

TEST_F(Driving, HoldingBrakeAtAStandstillReversesAndGasReturnsToFirst) {
  Load();
  Drive();
  Pedal(-1);
  Steps(200);
  EXPECT_EQ(vc->Gear(), -1);
  EXPECT_LT(Pos().z, -1.0f) << "rolled backwards";
  EXPECT_LT(Forward(), -0.5f);

  // Gas while rolling back brakes first, then drives forward in first gear.
  Pedal(1);
  int turned = StepUntil([&] { return Forward() > 0.5f; }, 300);
  ASSERT_GT(turned, 0);
  EXPECT_EQ(vc->Gear(), 1);
}

TEST_F(Driving, ReverseIsCappedAtItsTuningSpeed) {
  struct Case {
    const char* name;
    float cap;  // km/h, written through the field table like a car template does
  };
  const Case cases[] = {{"default", -1}, {"tuned down", 12}};
  const TypeInfo* type = TypeRegistry::Get().Find("VehicleController");
  ASSERT_NE(type, nullptr);
  const FieldInfo* field = type->FindField("maxReverseSpeed");
  ASSERT_NE(field, nullptr);
  Load();
  Drive();
  for (const Case& c : cases) {
    if (c.cap > 0) {
      ASSERT_TRUE(field->set(type->cast(vc), c.cap)) << c.name;
    }
    const float cap = vc->maxReverseSpeed;
    Pedal(-1);
    float fastest = 0;
    for (int i = 0; i < 500; ++i) {  // 10 s of brake held: reverse engages and runs on
      Steps(1);
      fastest = std::max(fastest, -Forward() * 3.6f);
    }
    EXPECT_EQ(vc->Gear(), -1) << c.name;
    EXPECT_LE(fastest, cap + 0.1f) << c.name;
    EXPECT_GT(fastest, cap - 3.0f) << c.name << ": reverse still pulls up to its cap";
    // Back to a standstill before the next case.
    Pedal(0);
    vc->canControl = false;
    ASSERT_GT(StepUntil([&] { return std::fabs(Forward()) < 0.05f; }, 500), 0) << c.name;
    vc->canControl = true;
  }
  EXPECT_FLOAT_EQ(vc->maxReverseSpeed, 12.0f);
}

TEST_F(Driving, FuelBurnsWithThrottleAndAnEmptyTankStopsTheEngine) {
  Load();
  int stops = 0;
  vc->engineStopped.Add([&] { ++stops; });
  vc->fuelConsumption = 360;  // 0.1 L/s at full throttle, so the test runs in seconds
  vc->fuelTank = 10;
  Drive();
  Steps(100);
  float idleBurn = 10 - vc->fuelTank;
  EXPECT_GT(idleBurn, 0.0f) << "idle burns a little";
  float before = vc->fuelTank;
  Pedal(1);
  Steps(100);
  float fullBurn = before - vc->fuelTank;
  EXPECT_GT(fullBurn, 3 * idleBurn) << "throttle burns more than idling";
  EXPECT_NEAR(fullBurn, 0.2f, 0.03f) << "consumption is litres per hour at full throttle";

  vc->fuelTank = 0.05f;
  int died = StepUntil([&] { return !vc->engineRunning; }, 200);
  ASSERT_GT(died, 0);
  EXPECT_EQ(vc->fuelTank, 0.0f);
  EXPECT_EQ(stops, 1);
  vc->StartEngine();
  EXPECT_FALSE(vc->engineRunning) << "no start on an empty tank";
  Steps(100);
  EXPECT_LT(vc->engineRpm, 50.0f) << "the engine winds down";
}

// Single steps burn far less fuel than a float tank level resolves when the
// tank is full; the burn per hour must not depend on how full it is.
TEST_F(Driving, FuelBurnedDoesNotDependOnTheTankLevel) {
  const float tanks[] = {48, 16, 3};
  std::vector<VehicleController*> cars;
  Load([&](Scene& s) {
    float x = 10;
    for (float litres : tanks) {
      auto* v = BuildDemoCar(s, "Tank" + std::to_string(static_cast<int>(litres)), {x, 0.6f, 0})
                    ->GetComponent<VehicleController>();
      v->fuelCapacity = 50;
      v->fuelTank = litres;
      v->fuelConsumption = 12;  // idling burns 12 % of it: 1.44 L/h, 8 mL per step
      cars.push_back(v);
      x += 10;
    }
  });
  for (VehicleController* v : cars) v->StartEngine();
  Steps(25000);  // 500 s of idling
  // Burned fuel leaves the tank in millilitre portions: up to one may still be owed.
  const float expected = 12 * 0.12f * 500 / 3600;
  for (size_t i = 0; i < cars.size(); ++i)
    EXPECT_NEAR(tanks[i] - cars[i]->fuelTank, expected - 0.0005f, 0.0015f) << tanks[i] << " L in the tank";
}

// Seated with the engine running and no pedal, a car stands on a 20 % grade;
// without the hold the same car rolls back down.
TEST_F(Driving, HillHoldKeepsASeatedCarOnASlope) {
  const float grade = std::atan(0.2f) * 57.2958f;
  struct Case {
    const char* name;
    float holdTorque;
    bool holds;
  } cases[] = {{"hill hold", 2500, true}, {"no hold: only the coasting drag", 0, false}};
  for (const Case& c : cases) {
    GameObject* onRamp = nullptr;
    engine.Scenes().UnloadAll();
    Load([&](Scene& s) {
      GameObject* ramp = s.CreateObject("Ramp");
      ramp->transform().SetPositionAndRotation({40, -0.5f / std::cos(grade / 57.2958f), 0},
                                               AngleAxis(-grade, Vec3(1, 0, 0)));
      ramp->AddComponent<BoxCollider>()->SetSize({20, 1, 80});
      onRamp = BuildDemoCar(s, "OnRamp", {40, 0.7f, 0});
      onRamp->transform().SetRotation(AngleAxis(-grade, Vec3(1, 0, 0)));
    });
    auto* v = onRamp->GetComponent<VehicleController>();
    v->hillHoldTorque = c.holdTorque;
    Steps(100);
    v->canControl = true;
    v->StartEngine();
    Pedal(0);
    Vec3 start = onRamp->transform().Position();
    Steps(250);
    float moved = glm::length(onRamp->transform().Position() - start);
    if (c.holds) EXPECT_LT(moved, 0.05f) << c.name;
    else EXPECT_GT(moved, 0.5f) << c.name;
    // Gas still pulls away up the slope.
    Pedal(1);
    Steps(150);
    EXPECT_GT(v->ForwardSpeed(), 1.0f) << c.name;
    Pedal(0);
  }
}

// A car laid out for one wheel size pulls alike on a bigger disk (the
// gearbox sees road speed, drive torque follows the radius) and stops a
// little shorter: a bigger rim carries a bigger brake.
TEST_F(Driving, ABiggerDiskPullsAlikeAndBrakesALittleHarder) {
  struct Run {
    float radius;
    float sixty = 0;   // s to 60 km/h
    float braking = 0; // m from 60 km/h
  } runs[] = {{0.36f}, {0.42f}};
  for (Run& r : runs) {
    engine.Scenes().UnloadAll();
    Load();
    vc->designWheelRadius = 0.36f;
    for (WheelCollider* w : vc->Wheels()) w->radius = r.radius;
    Steps(60);
    Drive();
    Pedal(1);
    int steps = StepUntil([&] { return vc->ForwardSpeed() * 3.6f >= 60; }, 1500);
    ASSERT_GT(steps, 0) << r.radius;
    r.sixty = steps * kStep;
    Vec3 from = Pos();
    Pedal(-1);
    ASSERT_GT(StepUntil([&] { return Forward() < 0.3f; }, 1000), 0);
    r.braking = glm::length(Pos() - from);
    Pedal(0);
  }
  EXPECT_NEAR(runs[1].sixty, runs[0].sixty, runs[0].sixty * 0.06f);
  // Brake force in proportion to the radius: 0.36 / 0.42 of the distance.
  EXPECT_NEAR(runs[1].braking, runs[0].braking * 0.36f / 0.42f, runs[0].braking * 0.05f);
}

// The car's tyres scale the grip each disk brings, and a new disk's grip is
// picked up without compounding the scale.
TEST_F(Driving, TyreGripScalesTheDisksGripOnce) {
  Load();
  vc->tyreGrip = 0.5f;
  WheelCollider* fl = car->Find("WheelFL")->GetComponent<WheelCollider>();
  Steps(30);  // past a wheel rescan
  EXPECT_FLOAT_EQ(fl->friction, 2.2f * 0.5f);
  fl->friction = 3.0f;  // another disk mounted
  Steps(30);
  EXPECT_FLOAT_EQ(fl->friction, 1.5f);
  car->GetComponent<VehicleController>()->SetEnabled(false);
  EXPECT_FLOAT_EQ(fl->friction, 3.0f) << "without the car's tyres the disk keeps its own grip";
}

// A parked car falls asleep and its controller then has nothing to do; what
// changes on it while it sleeps is still taken up at once.
TEST_F(Driving, ACarAsleepInTheGarageTakesUpWhatChangesOnIt) {
  struct Case {
    const char* name;
    std::function<void(VehicleController&, WheelCollider&)> change;
    std::function<void(VehicleController&, WheelCollider&)> check;
  };
  const Case cases[] = {
      {"another disk fitted",
       [](VehicleController&, WheelCollider& fl) { fl.friction = 3.0f; },
       [](VehicleController&, WheelCollider& fl) { EXPECT_FLOAT_EQ(fl.friction, 1.5f); }},
      {"brakes let off by a tool",
       [](VehicleController&, WheelCollider& fl) { fl.brakeTorque = 0; },
       [](VehicleController&, WheelCollider& fl) { EXPECT_GT(fl.brakeTorque, 0.0f); }},
      {"someone gets in and steers",
       [this](VehicleController& v, WheelCollider&) {
         v.canControl = true;
         Steer(1);
       },
       [](VehicleController&, WheelCollider& fl) { EXPECT_GT(fl.steerAngle, 0.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.Scenes().UnloadAll();
    Steer(0);
    Load();
    vc->tyreGrip = 0.5f;
    WheelCollider* fl = car->Find("WheelFL")->GetComponent<WheelCollider>();
    ASSERT_GT(StepUntil([&] { return body->IsSleeping(); }, 1500), 0) << "a parked car goes to sleep";
    Steps(3);  // asleep for a few updates
    ASSERT_TRUE(body->IsSleeping());
    c.change(*vc, *fl);
    Steps(1);  // well inside one wheel rescan
    c.check(*vc, *fl);
  }
}

// A car asleep on its wheels still shows each wheel as Bullet has it: a
// stopped wheel's spin runs down for a while after the body sleeps.
TEST_F(Driving, ASleepingCarsWheelsFollowTheirLastSpin) {
  Load();
  ASSERT_GT(StepUntil([&] { return body->IsSleeping(); }, 1500), 0);
  WheelCollider* fl = car->Find("WheelFL")->GetComponent<WheelCollider>();
  Vec3 p0, p1;
  Quat q0, q1;
  fl->GetWorldPose(p0, q0);
  Steps(40);
  ASSERT_TRUE(body->IsSleeping());
  fl->GetWorldPose(p1, q1);
  EXPECT_EQ(p1, p0) << "asleep: the wheel stays where it hangs";
  EXPECT_NE(q1, q0) << "the wheel's own spin still runs down";
  EXPECT_NEAR(glm::dot(q0, q1), 1.0f, 1e-6f);
}

// A wheel mesh standing where its wheel is is not written again (what hangs
// under it, such as a wheel's mounting point, then counts as still), and one
// knocked out of place is put back on its wheel.
TEST_F(Driving, AStillWheelsMeshIsLeftAloneAndGoesBackWhenMoved) {
  Transform* mesh = nullptr;
  Load([&](Scene& s) {
    // A wheel on a body held in place: its pose hangs at full travel below the mount.
    GameObject* trailer = s.CreateObject("Trailer");
    trailer->transform().SetPosition({5, 1, 0});
    trailer->AddComponent<Rigidbody>()->SetKinematic(true);
    GameObject* mount = trailer->CreateChild("Wheel");
    auto* wheel = mount->AddComponent<WheelCollider>();
    wheel->suspensionDistance = 0.2f;
    GameObject* visual = trailer->CreateChild("WheelMesh");
    visual->AddComponent<VehicleWheelVisual>()->SetWheel(wheel);
    mesh = &visual->transform();
  });
  ASSERT_NE(mesh, nullptr);
  const Vec3 onWheel = mesh->Position();
  EXPECT_NEAR(onWheel.y, 0.8f, 1e-4f);
  const uint64_t version = mesh->Version();
  Steps(5);
  EXPECT_EQ(mesh->Version(), version) << "a still wheel is not written again";
  mesh->SetLocalPosition(mesh->LocalPosition() + Vec3(0, 0.3f, 0));
  Steps(1);
  EXPECT_LT(glm::length(mesh->Position() - onWheel), 1e-4f) << "back on its wheel";
}

TEST_F(Driving, SteeringTurnsTheCarAndTheLockShrinksWithSpeed) {
  Load();
  Drive();
  Pedal(1);
  Steer(1);
  Steps(50);
  WheelCollider* front = car->Find("WheelFL")->GetComponent<WheelCollider>();
  float slowLock = front->steerAngle;
  EXPECT_GT(slowLock, 20.0f);
  // Positive steering turns right (+X); at full lock the car circles, so look early.
  int turned = StepUntil([&] { return car->transform().Forward().x > 0.5f; }, 100);
  ASSERT_GT(turned, 0);
  EXPECT_GT(Pos().x, 0.5f);

  // Straighten up, build speed, then check the lock and that a hard turn does not roll the car.
  Steer(0);
  StepUntil([&] { return vc->speed > 70; }, 1000);
  ASSERT_GT(vc->speed, 70.0f);
  Steer(1);
  Steps(10);
  EXPECT_LT(front->steerAngle, slowLock * 0.6f);
  float lowestUp = 1;
  for (int i = 0; i < 200; ++i) {
    Steps(1);
    lowestUp = std::min(lowestUp, car->transform().Up().y);
  }
  EXPECT_GT(lowestUp, 0.8f) << "stays on its wheels through a full-lock turn at speed";
}

TEST_F(Driving, WheelsAreFoundWhenAddedOrRemovedAndOnlyDrivenAxlesPull) {
  Load();
  ASSERT_EQ(vc->Wheels().size(), 4u);
  GameObject::Destroy(car->Find("WheelRL"));
  Steps(1);
  EXPECT_EQ(vc->Wheels().size(), 3u);

  GameObject* spare = car->CreateChild("Spare");
  spare->transform().SetLocalPosition({-0.82f, 0.05f, -1.3f});
  spare->AddComponent<WheelCollider>()->radius = 0.36f;
  // A wheel on a separate body below the car (a towed trailer) is not ours.
  GameObject* trailer = car->CreateChild("Trailer");
  trailer->AddComponent<Rigidbody>();
  trailer->CreateChild("TrailerWheel")->AddComponent<WheelCollider>();
  EXPECT_EQ(vc->Wheels().size(), 4u);
  GameObject::Destroy(trailer);
  Steps(60);

  Drive();
  Pedal(1);
  Steps(100);
  for (WheelCollider* w : vc->Wheels()) {
    bool rear = w->Owner()->transform().LocalPosition().z < 0;
    if (rear) EXPECT_GT(w->motorTorque, 0.0f) << w->Owner()->Name();
    else EXPECT_EQ(w->motorTorque, 0.0f) << w->Owner()->Name();
  }
  vc->driveFront = true;
  vc->driveRear = false;
  Steps(2);
  EXPECT_GT(car->Find("WheelFL")->GetComponent<WheelCollider>()->motorTorque, 0.0f);
  EXPECT_EQ(car->Find("WheelRR")->GetComponent<WheelCollider>()->motorTorque, 0.0f);
}

TEST_F(Driving, UnflipPutsACarOnItsRoofBackOnItsWheels) {
  Load();
  body->SetPose({0, 1.5f, 0}, AngleAxis(180, Vec3(0, 0, 1)) * AngleAxis(30, Vec3(0, 1, 0)));
  Steps(100);
  ASSERT_TRUE(vc->IsFlipped());
  Vec3 heading = car->transform().Forward();
  vc->Unflip();
  Steps(100);
  EXPECT_FALSE(vc->IsFlipped());
  EXPECT_GT(car->transform().Up().y, 0.98f);
  Vec3 after = car->transform().Forward();
  EXPECT_GT(heading.x * after.x + heading.z * after.z, 0.9f) << "keeps its heading";
  for (WheelCollider* w : vc->Wheels()) EXPECT_TRUE(w->IsGrounded());

  // Driven and stuck on the roof: it rights itself after a while.
  body->SetPose({0, 1.5f, 0}, AngleAxis(180, Vec3(0, 0, 1)));
  vc->canControl = true;
  vc->autoUnflipSeconds = 2;
  int righted = StepUntil([&] { return !vc->IsFlipped(); }, 200);
  EXPECT_GT(righted, 90) << "not before the delay";
}

TEST_F(Driving, FieldTableReachesTheController) {
  Load();
  const TypeInfo* type = TypeRegistry::Get().Find("VehicleController");
  ASSERT_NE(type, nullptr);
  struct Write {
    const char* field;
    Json value;
  };
  const Write writes[] = {{"canControl", true}, {"fuelTank", 12.5}, {"fuelCapacity", 60.0},
                          {"maxEngineTorque", 300.0}, {"fuelConsumption", 20.0}};
  void* raw = type->cast(vc);
  for (const Write& w : writes) {
    const FieldInfo* f = type->FindField(w.field);
    ASSERT_NE(f, nullptr) << w.field;
    ASSERT_TRUE(f->set(raw, w.value)) << w.field;
    EXPECT_EQ(f->get(raw), w.value) << w.field;
  }
  EXPECT_TRUE(vc->canControl);
  EXPECT_EQ(vc->maxEngineTorque, 300.0f);
  vc->StartEngine();
  Pedal(1);
  Steps(100);
  for (const char* name : {"engineRunning", "engineRpm", "speed"}) ASSERT_NE(type->FindField(name), nullptr) << name;
  EXPECT_EQ(type->FindField("engineRunning")->get(raw), Json(true));
  EXPECT_GT(type->FindField("speed")->get(raw).get<float>(), 5.0f);
  EXPECT_GT(type->FindField("engineRpm")->get(raw).get<float>(), 1000.0f);

  // Writing the running flag directly (as a save game does) is reported like the key.
  int stopped = 0;
  vc->engineStopped.Add([&] { ++stopped; });
  ASSERT_TRUE(type->FindField("engineRunning")->set(raw, false));
  Steps(1);
  EXPECT_EQ(stopped, 1);
}

}  // namespace
}  // namespace wr::test
