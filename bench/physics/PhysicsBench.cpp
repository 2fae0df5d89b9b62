// Steps one world (500 falling boxes, 10 driving four-wheel cars) through our
// physics module and through bare Bullet, alternating rounds, and reports the
// cost ratio of ours to bare from the fastest round of each. Both worlds
// stand on a static rigid body, as ours does: Bullet's default wheel ray
// caster only hits rigid bodies, so a plain collision object would leave the
// bare cars hanging in the air and make bare Bullet look cheaper than it is.
#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Engine.h"

namespace {

using Clock = std::chrono::steady_clock;
// 400 steps of 0.02 s simulate 8 seconds per run.
constexpr int kSteps = 400;
constexpr float kDt = 0.02f;
constexpr int kBoxes = 500;
constexpr int kCars = 10;
// Both worlds read these same values, so a change here keeps the comparison even.
constexpr float kCarMass = 1200, kSpring = 35000, kDamper = 4500, kTravel = 0.2f, kRadius = 0.35f, kTorque = 300;

// Five layers of 10 x 10, relying on integer division. Box 234 is in layer 2, row 3, column 4: x =
// 4 * 1.2 - 6 = -1.2, y = 1 + 2 * 1.2 = 3.4, z = 3 * 1.2 - 6 = -2.4.
wr::Vec3 BoxPosition(int i) { return {(i % 10) * 1.2f - 6.0f, 1.0f + (i / 100) * 1.2f, ((i / 10) % 10) * 1.2f - 6.0f}; }
// The cars line up at z = 20, clear of the box pile, whose centres end at z = 4.8.
wr::Vec3 CarPosition(int i) { return {-40.0f + i * 8.0f, 0.6f, 20.0f}; }
const wr::Vec3 kWheelMounts[4] = {{-0.9f, 0, -1.4f}, {-0.9f, 0, 1.4f}, {0.9f, 0, -1.4f}, {0.9f, 0, 1.4f}};

struct Run {
  double seconds = 0;
  double carSpeed = 0;  // mean speed of the cars at the end, km/h: both sides must really drive
};

Run RunOurs() {
  wr::Engine engine;
  wr::InstallPhysics(engine);
  engine.Scenes().RegisterScene("Bench", [](wr::Scene& s) {
    wr::GameObject* ground = s.CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<wr::BoxCollider>()->SetSize({400, 1, 400});
    for (int i = 0; i < kBoxes; ++i) {
      wr::GameObject* o = s.CreateObject("Box");
      o->transform().SetPosition(BoxPosition(i));
      o->AddComponent<wr::BoxCollider>();
      o->AddComponent<wr::Rigidbody>()->SetMass(1);
    }
    for (int c = 0; c < kCars; ++c) {
      wr::GameObject* car = s.CreateObject("Car");
      car->transform().SetPosition(CarPosition(c));
      car->AddComponent<wr::Rigidbody>()->SetMass(kCarMass);
      car->CreateChild("Shell")->AddComponent<wr::BoxCollider>()->SetSize({1.6f, 0.6f, 4.0f});
      for (const wr::Vec3& m : kWheelMounts) {
        wr::GameObject* w = car->CreateChild("Wheel");
        w->transform().SetLocalPosition(m);
        auto* wc = w->AddComponent<wr::WheelCollider>();
        wc->radius = kRadius;
        wc->suspensionDistance = kTravel;
        wc->spring = kSpring;
        wc->damper = kDamper;
        wc->motorTorque = kTorque;
      }
    }
  });
  engine.Scenes().LoadSceneImmediate("Bench");
  // The clock starts after the scene is loaded, so building it is not counted; the bare run leaves
  // out its setup in the same way.
  auto start = Clock::now();
  for (int i = 0; i < kSteps; ++i) engine.RunFrame(kDt);
  Run run;
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // Mass tells cars from boxes, which weigh 1. Dividing each car's share by kCars makes the sum a
  // mean, and 3.6 turns m/s into km/h.
  for (wr::Rigidbody* rb : engine.FindObjectsOfType<wr::Rigidbody>())
    if (rb->Mass() >= kCarMass) run.carSpeed += glm::length(rb->Velocity()) * 3.6 / kCars;
  return run;
}

Run RunBare() {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -9.81f, 0));

  // Bullet takes half extents, so this matches the 400 x 1 x 400 ground of the other world.
  btBoxShape groundShape(btVector3(200, 0.5f, 200));
  // Zero mass makes the body static.
  btRigidBody ground(0, nullptr, &groundShape);
  ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
  world.addRigidBody(&ground);

  btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
  btVector3 boxInertia;
  // Without a computed inertia Bullet would treat the box as unable to rotate, and the pile would
  // tumble differently.
  boxShape.calculateLocalInertia(1, boxInertia);
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  for (int i = 0; i < kBoxes; ++i) {
    wr::Vec3 p = BoxPosition(i);
    auto rb = std::make_unique<btRigidBody>(1, nullptr, &boxShape, boxInertia);
    rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    world.addRigidBody(rb.get());
    bodies.push_back(std::move(rb));
  }

  btBoxShape shellShape(btVector3(0.8f, 0.3f, 2.0f));
  btVector3 carInertia;
  shellShape.calculateLocalInertia(kCarMass, carInertia);
  btDefaultVehicleRaycaster raycaster(&world);
  btRaycastVehicle::btVehicleTuning tuning;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
  for (int c = 0; c < kCars; ++c) {
    wr::Vec3 p = CarPosition(c);
    auto rb = std::make_unique<btRigidBody>(kCarMass, nullptr, &shellShape, carInertia);
    rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    // A chassis that Bullet put to sleep would stop driving, lowering both the measured time and
    // the speed.
    rb->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(rb.get());
    auto v = std::make_unique<btRaycastVehicle>(tuning, rb.get(), &raycaster);
    // Axis indices for right, up and forward: x, y and z.
    v->setCoordinateSystem(0, 1, 2);
    for (const wr::Vec3& m : kWheelMounts) {
      btWheelInfo& w = v->addWheel(btVector3(m.x, m.y, m.z), btVector3(0, -1, 0), btVector3(-1, 0, 0), kTravel,
                                   kRadius, tuning, m.z > 0);
      // Bullet multiplies the suspension force by the chassis mass, so spring and damper are
      // divided by it here: 35000 / 1200 is about 29.2, and 4500 / 1200 = 3.75.
      w.m_suspensionStiffness = kSpring / kCarMass;
      w.m_wheelsDampingCompression = w.m_wheelsDampingRelaxation = kDamper / kCarMass;
      // This field is in centimetres: 0.2 m becomes 20.
      w.m_maxSuspensionTravelCm = kTravel * 100;
      // The cap is twice the spring force at full travel: 2 * 35000 * 0.2 = 14000 N.
      w.m_maxSuspensionForce = 2 * kSpring * kTravel;
      w.m_frictionSlip = 2;
      // Bullet wants a force at the contact, not a torque: 300 / 0.35 is about 857 N per wheel.
      w.m_engineForce = kTorque / kRadius;
    }
    world.addVehicle(v.get());
    vehicles.push_back(std::move(v));
    bodies.push_back(std::move(rb));
  }

  // What a game does with a bare world: step, then read every moving pose back.
  std::vector<btTransform> poses(bodies.size());
  auto start = Clock::now();
  for (int i = 0; i < kSteps; ++i) {
    // Zero substeps makes Bullet advance once by exactly kDt, with no leftover time carried over
    // or interpolated.
    world.stepSimulation(kDt, 0, kDt);
    // Sleeping bodies have not moved, so their last stored pose still holds.
    for (size_t b = 0; b < bodies.size(); ++b)
      if (bodies[b]->isActive()) poses[b] = bodies[b]->getWorldTransform();
  }
  Run run;
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (auto& v : vehicles) run.carSpeed += std::fabs(v->getCurrentSpeedKmHour()) / kCars;
  // The world keeps raw pointers and is destroyed after these vectors, because it was declared
  // before them. Everything must be taken out first, or its destructor would touch freed bodies.
  for (auto& v : vehicles) world.removeVehicle(v.get());
  for (auto& rb : bodies) world.removeRigidBody(rb.get());
  world.removeRigidBody(&ground);
  return run;
}

}  // namespace

int main() {
  // Start values far above a real round, so the first round always replaces them.
  double ours = 1e9, bare = 1e9;
  for (int round = 0; round < 5; ++round) {
    Run b = RunBare();
    Run o = RunOurs();
    bare = std::min(bare, b.seconds);
    ours = std::min(ours, o.seconds);
    std::printf("round %d: bare %.1f ms (cars %.1f km/h), ours %.1f ms (cars %.1f km/h) (%d steps)\n", round,
                b.seconds * 1e3, b.carSpeed, o.seconds * 1e3, o.carSpeed, kSteps);
  }
  // Above 1 means our module is slower: 120 ms against 100 ms prints 1.20. The two minimums may
  // come from different rounds.
  std::printf("physics ratio ours/bare: %.2f\n", ours / bare);
  return 0;
}
