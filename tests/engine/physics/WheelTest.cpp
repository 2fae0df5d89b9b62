/*
 * Runs a four-wheeled car through the physics steps and checks its suspension, drive and ground
 * contact. Each test calls Build, which loads a scene with ground, a single body with a box shell
 * and four wheel colliders, then steps the simulation and reads the car's height or the wheels'
 * state. The radius given to Build decides the starting point: at 0.01 m the shell lies on the
 * ground, at 0.35 m the wheels carry it.
 */
#include <cmath>

#include "PhysicsFixture.h"

namespace wr::test {
namespace {

class CarTest : public PhysicsScene {
 protected:
  // A 1200 kg shell 0.6 m tall with four wheel mounts at its mid-height.
  // With 0.2 m of travel a 0.01 m wheel cannot reach the ground.
  void Build(float wheelRadius) {
    Load([&](Scene& s) {
      Ground(s);
      car = s.CreateObject("Car");
      // Half the shell's 0.6 m height, so its underside starts level with the ground at y = 0.
      car->transform().SetPosition({0, 0.3f, 0});
      car->AddComponent<Rigidbody>()->SetMass(1200);
      GameObject* shell = car->CreateChild("Shell");
      shell->AddComponent<BoxCollider>()->SetSize({1.6f, 0.6f, 4.0f});
      int i = 0;
      for (float x : {-0.9f, 0.9f})
        for (float z : {-1.4f, 1.4f}) {
          GameObject* w = car->CreateChild("Wheel" + std::to_string(i++));
          w->transform().SetLocalPosition({x, 0, z});
          auto* wc = w->AddComponent<WheelCollider>();
          wc->radius = wheelRadius;
          wc->suspensionDistance = 0.2f;
          wheels.push_back(wc);
        }
    });
  }
  float Height() const { return car->transform().Position().y; }
  bool AnyGrounded() const {
    for (auto* w : wheels)
      if (w->IsGrounded()) return true;
    return false;
  }
  GameObject* car = nullptr;
  std::vector<WheelCollider*> wheels;
};

TEST_F(CarTest, TinyWheelsLeaveTheCarOnItsShell) {
  Build(0.01f);
  Steps(100);
  EXPECT_NEAR(Height(), 0.3f, 0.03f);
  EXPECT_FALSE(AnyGrounded());
  // The wheels sit on child objects, so they must find the body on the parent.
  EXPECT_EQ(wheels[0]->AttachedRigidbody(), car->GetComponent<Rigidbody>());
}

TEST_F(CarTest, FittingRealWheelsLiftsTheChassisWithoutAJump) {
  Build(0.01f);
  Steps(50);
  // The mounts rest at 0.3 m, so a 0.35 m wheel starts 0.05 m into the ground, and the suspension
  // has to work that out gradually.
  for (auto* w : wheels) w->radius = 0.35f;
  float peak = 0;
  std::vector<float> heights;
  // Settled: the height moved less than a millimetre over the last ten steps.
  int steps = StepUntil(
      [&] {
        peak = std::max(peak, Height());
        heights.push_back(Height());
        size_t n = heights.size();
        // The 0.35 m minimum rules out a car still lying on its shell at 0.3 m, which is just as
        // motionless.
        return n > 10 && std::fabs(heights[n - 1] - heights[n - 11]) < 1e-3f && Height() > 0.35f;
      },
      250);
  ASSERT_GT(steps, 0) << "never settled; height " << Height();
  Steps(50);
  float ride = Height();
  EXPECT_GT(ride, 0.38f) << "the chassis rides on its wheels";
  EXPECT_LT(ride, 0.3f + 0.2f + 0.35f) << "no higher than full travel allows";
  EXPECT_LT(peak, ride + 0.1f) << "rose smoothly, no launch";
  for (auto* w : wheels) {
    EXPECT_TRUE(w->IsGrounded());
    EXPECT_NEAR(w->ContactPoint().y, 0.0f, 0.02f);
    Vec3 p;
    Quat q;
    w->GetWorldPose(p, q);
    EXPECT_NEAR(p.y, 0.35f, 0.03f) << "the visual sits on the ground";
  }
}

TEST_F(CarTest, MotorTorqueDrivesForwardAndNoTorqueStaysPut) {
  struct Case {
    float torque;
    float minTravel, maxTravel;
  };
  for (Case c : {Case{0, -0.05f, 0.05f}, Case{300, 2.0f, 100.0f}}) {
    SCOPED_TRACE(c.torque);
    // Build only appends, so without this the second case would still drive and read the first
    // car's wheels.
    wheels.clear();
    Build(0.35f);
    Steps(100);  // settle on the suspension
    Vec3 start = car->transform().Position();
    for (auto* w : wheels) w->motorTorque = c.torque;
    Steps(150);
    Vec3 travel = car->transform().Position() - start;
    EXPECT_GT(travel.z, c.minTravel);
    EXPECT_LT(travel.z, c.maxTravel);
    EXPECT_NEAR(travel.x, 0.0f, 0.1f) << "drives straight";
    float rpm = wheels[0]->Rpm();
    if (c.torque > 0) EXPECT_GT(rpm, 10.0f);
    else EXPECT_NEAR(rpm, 0.0f, 1.0f);
  }
}

TEST_F(CarTest, WheelRaysIgnoreTriggersAndThePlayer) {
  Build(0.35f);
  // A trigger slab and the player standing just under the car: neither holds it up.
  GameObject* slab = Box(*engine.Scenes().ActiveScene(), "Slab", {0, 0.05f, 0}, {10, 0.1f, 10}, 0);
  slab->GetComponent<Collider>()->SetTrigger(true);
  // Spans y 0 to 0.2 right below the mount at x 0.9, z 1.4. A ray stopped by it would report 0.2,
  // and one stopped by the slab 0.1, both outside the 0.02 tolerance.
  GameObject* player = Box(*engine.Scenes().ActiveScene(), "Player", {0.9f, 0.1f, 1.4f}, {0.1f, 0.2f, 0.1f}, 0);
  player->SetTag("Player");
  Steps(150);
  for (auto* w : wheels) EXPECT_NEAR(w->ContactPoint().y, 0.0f, 0.02f) << w->Owner()->Name();
}

}  // namespace
}  // namespace wr::test
