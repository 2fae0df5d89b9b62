#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/detail/Bullet.h"

namespace wr::test {
namespace {

// The highway runs hundreds of metres from the origin before the world wraps.
// There a world position holds only about 0.06 mm of float precision, and a
// car whose parts were compared in world space looked reshaped every step.
class FarCarTest : public PhysicsScene {
 protected:
  void Build(Vec3 at) {
    Load([&](Scene& s) {
      Box(s, "Road", at + Vec3(0, -0.5f, 150), {40, 1, 400}, 0);
      car = s.CreateObject("Car");
      car->transform().SetPosition(at + Vec3(0, 0.3f, 0));
      car->AddComponent<Rigidbody>()->SetMass(1200);
      // Off-centre so the body needs a compound shape, as the game's shells do.
      GameObject* shell = car->CreateChild("Shell");
      shell->transform().SetLocalPosition({0, 0.1f, 0.2f});
      shell->AddComponent<BoxCollider>()->SetSize({1.6f, 0.6f, 4.0f});
      GameObject* bumper = car->CreateChild("Bumper");
      bumper->transform().SetLocalPosition({0, -0.1f, 2.1f});
      bumper->transform().SetLocalEulerAngles({0, 0, 7});
      bumper->AddComponent<BoxCollider>()->SetSize({1.6f, 0.2f, 0.2f});
      for (float x : {-0.9f, 0.9f})
        for (float z : {-1.4f, 1.4f}) {
          GameObject* w = car->CreateChild("Wheel");
          w->transform().SetLocalPosition({x, 0, z});
          auto* wc = w->AddComponent<WheelCollider>();
          wc->radius = 0.35f;
          wc->suspensionDistance = 0.2f;
          wheels.push_back(wc);
        }
      // A crate riding on the roof: its contact with the car must persist.
      cargo = Box(s, "Crate", at + Vec3(0, 1.5f, 0.2f), {0.5f, 0.5f, 0.5f}, 20);
    });
  }

  PhysicsWorld::Impl& World() { return engine.Scenes().ActiveScene()->Extension<PhysicsWorld>()->GetImpl(); }

  btRigidBody* BodyOf(GameObject* o) {
    for (physics_detail::BodyRecord* b : World().bodies)
      if (b->owner == o->GetComponent<Rigidbody>()) return b->rb.get();
    return nullptr;
  }

  // The manifold between the car and the crate, if they touch.
  btPersistentManifold* CargoManifold() {
    auto& dispatcher = World().dispatcher;
    btRigidBody* a = BodyOf(car);
    btRigidBody* b = BodyOf(cargo);
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      bool ours = (m->getBody0() == a && m->getBody1() == b) || (m->getBody0() == b && m->getBody1() == a);
      if (ours && m->getNumContacts() > 0) return m;
    }
    return nullptr;
  }

  size_t Rebuilds() { return World().bodyRebuilds; }

  GameObject* car = nullptr;
  GameObject* cargo = nullptr;
  std::vector<WheelCollider*> wheels;
};

TEST_F(FarCarTest, DrivingFarOutKeepsTheBodyAndItsContacts) {
  // Near the origin as a reference, and out where the highway is.
  for (Vec3 at : {Vec3(0, 0, 0), Vec3(3.7f, 0, 600), Vec3(-250, 0, 610)}) {
    SCOPED_TRACE(at.z);
    wheels.clear();
    Build(at);
    Steps(100);  // settle on the suspension, crate on the roof
    ASSERT_NE(CargoManifold(), nullptr) << "the crate should rest on the roof";
    size_t rebuiltBefore = Rebuilds();
    Vec3 start = car->transform().Position();
    for (auto* w : wheels) w->motorTorque = 250;

    btPersistentManifold* first = CargoManifold();
    int stepsTouching = 0;
    int longestLife = 0;
    for (int i = 0; i < 500; ++i) {
      Steps(1);
      btPersistentManifold* m = CargoManifold();
      if (!m) continue;
      ++stepsTouching;
      for (int p = 0; p < m->getNumContacts(); ++p) longestLife = std::max(longestLife, m->getContactPoint(p).getLifeTime());
    }
    EXPECT_EQ(Rebuilds(), rebuiltBefore) << "the car's body was taken out of the world while driving";
    EXPECT_GT(car->transform().Position().z - start.z, 20.0f) << "the car drove";
    // Far out the crate may lift off for a step when the car bumps; it rides on.
    EXPECT_GE(stepsTouching, 490) << "the crate fell off the roof";
    EXPECT_EQ(CargoManifold(), first);
    // Contact points survive from step to step instead of starting over (a
    // body taken out and put back every step leaves them one step old).
    EXPECT_GT(longestLife, 150);
  }
}

}  // namespace
}  // namespace wr::test
