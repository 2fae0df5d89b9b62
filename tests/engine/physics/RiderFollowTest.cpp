#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/detail/Bullet.h"

// Things riding on a car in physics (a mounted part with its own kinematic
// body, a trigger on the car, a solid bracket) must be where the car carries
// them in the very step after anything about that changes: the car moved by
// physics alone, something between them moved by game code while the car
// sleeps, or another body became their carrier.

namespace wr::test {
namespace {

// The zones a rider's trigger entered, in order.
class EntryLog : public Component {
 public:
  std::vector<std::string> names;
  void OnTriggerEnter(Collider& other) override { names.push_back(other.Owner()->Name()); }
  int Count(const std::string& name) const {
    int n = 0;
    for (const std::string& s : names) n += s == name;
    return n;
  }
};

enum class RiderKind { KinematicPart, TriggerOnly, SolidBracket };

const char* Name(RiderKind k) {
  switch (k) {
    case RiderKind::KinematicPart: return "kinematic part with a trigger";
    case RiderKind::TriggerOnly: return "trigger on the car";
    case RiderKind::SolidBracket: return "solid bracket";
  }
  return "?";
}

// Two floating cars side by side; on car A a mount, and on the mount the rider.
class Rig {
 public:
  static constexpr float kStep = 0.02f;
  const Vec3 kMountLocal{0.5f, 0.6f, 1.0f};
  const Quat kMountRot = AngleAxis(30, {0, 1, 0});
  const Vec3 kRiderLocal{0.0f, 0.1f, 0.2f};

  Rig(RiderKind kind, bool carAKinematic = false) : kind(kind) {
    InstallPhysics(engine);
    engine.Scenes().RegisterScene("Riders", [&](Scene& s) {
      carA = Car(s, "CarA", {0, 2, 0});
      carB = Car(s, "CarB", {20, 2, 0});
      carA->GetComponent<Rigidbody>()->SetKinematic(carAKinematic);
      mount = carA->CreateChild("Mount");
      mount->transform().SetLocalPositionAndRotation(kMountLocal, kMountRot);
      rider = mount->CreateChild("Rider");
      rider->transform().SetLocalPosition(kRiderLocal);
      if (kind == RiderKind::SolidBracket) {
        rider->AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
      } else {
        if (kind == RiderKind::KinematicPart) rider->AddComponent<Rigidbody>()->SetKinematic(true);
        auto* sensor = rider->AddComponent<SphereCollider>();
        sensor->SetRadius(0.2f);
        sensor->SetTrigger(true);
      }
      log = rider->AddComponent<EntryLog>();
    });
    engine.Scenes().LoadSceneImmediate("Riders");
    scene = engine.Scenes().ActiveScene();
  }

  static GameObject* Car(Scene& s, const char* name, Vec3 at) {
    GameObject* car = s.CreateObject(name);
    car->transform().SetPosition(at);
    car->AddComponent<BoxCollider>()->SetSize({2, 0.5f, 4});
    auto* body = car->AddComponent<Rigidbody>();
    body->SetMass(800);
    body->SetUseGravity(false);  // floats where it is put, and sleeps there
    return car;
  }

  // A small static trigger where the rider should turn up.
  void Zone(const std::string& name, Vec3 at) {
    GameObject* z = scene->CreateObject(name);
    z->transform().SetPosition(at);
    auto* box = z->AddComponent<BoxCollider>();
    box->SetSize({0.6f, 0.6f, 0.6f});
    box->SetTrigger(true);
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kStep);
  }

  bool SleepCar(Rigidbody* body) {
    for (int i = 0; i < 400 && !body->IsSleeping(); ++i) Steps(1);
    return body->IsSleeping();
  }

  // After one step: the rider is at `expected` in physics, and was there
  // during the step (its trigger entered the zone there at once).
  void ExpectInPhysicsAt(const Vec3& expected, const std::string& zone) {
    if (kind == RiderKind::SolidBracket) {
      // The bracket is part of the car's shape: a ray straight down meets it there.
      RaycastHit hit;
      bool found = Physics::Raycast(Ray{expected + Vec3(0, 2, 0), Vec3(0, -1, 0)}, 3, hit,
                                   Layers::kDefaultRaycastMask, QueryTriggers::Ignore);
      ASSERT_TRUE(found) << "nothing under the bracket's place";
      EXPECT_EQ(hit.collider, rider->GetComponent<Collider>()) << "hit " << hit.collider->Owner()->Name();
      EXPECT_NEAR(hit.point.y, expected.y + 0.15f, 0.01f);
      return;
    }
    EXPECT_EQ(log->Count(zone), 1) << "the rider's trigger did not meet the zone in the step after the change";
    if (kind == RiderKind::KinematicPart) {
      EXPECT_LT(glm::distance(rider->GetComponent<Rigidbody>()->Position(), expected), 1e-3f);
    }
  }

  RiderKind kind;
  Engine engine;
  Scene* scene = nullptr;
  GameObject *carA = nullptr, *carB = nullptr, *mount = nullptr, *rider = nullptr;
  EntryLog* log = nullptr;
};

TEST(RiderFollow, CarMovedAnyWayCarriesItsRidersInTheSameStep) {
  enum class Move { MovePosition, SetPose, TransformSet };
  struct Case {
    const char* name;
    Move move;
    bool asleep;  // the car sleeps when it is moved
  };
  const Case cases[] = {
      {"moved by physics (MovePosition)", Move::MovePosition, false},
      {"moved by physics while asleep", Move::MovePosition, true},
      {"teleported by SetPose", Move::SetPose, false},
      {"teleported by SetPose while asleep", Move::SetPose, true},
      {"transform set by game code while asleep", Move::TransformSet, true},
  };
  const Vec3 to{-30, 5, 40};
  const Quat turned = AngleAxis(90, {0, 1, 0});
  for (const Case& c : cases)
    for (RiderKind kind : {RiderKind::KinematicPart, RiderKind::TriggerOnly}) {
      SCOPED_TRACE(std::string(c.name) + ", " + Name(kind));
      Rig rig(kind);
      auto* car = rig.carA->GetComponent<Rigidbody>();
      rig.Steps(3);
      if (c.asleep) {
        ASSERT_TRUE(rig.SleepCar(car));
      }
      const Vec3 expected = to + turned * (rig.kMountLocal + rig.kMountRot * rig.kRiderLocal);
      rig.Zone("Arrival", expected);
      rig.Steps(1);
      ASSERT_EQ(rig.log->names.size(), 0u);
      switch (c.move) {
        case Move::MovePosition:
          car->MovePosition(to);
          car->MoveRotation(turned);
          break;
        case Move::SetPose: car->SetPose(to, turned); break;
        case Move::TransformSet: rig.carA->transform().SetPositionAndRotation(to, turned); break;
      }
      rig.Steps(1);
      rig.ExpectInPhysicsAt(expected, "Arrival");
    }
}

// The car sleeps, so nothing moves it in the scene or in physics; only game
// code moves something at or below the mount.
TEST(RiderFollow, GameCodeMovingTheRiderOrItsMountOnASleepingCarMovesItInPhysics) {
  struct Case {
    const char* name;
    bool moveMount;  // else the rider itself
  };
  const Case cases[] = {{"the rider moved", false}, {"its mount moved and turned", true}};
  for (const Case& c : cases)
    for (RiderKind kind : {RiderKind::KinematicPart, RiderKind::TriggerOnly, RiderKind::SolidBracket}) {
      SCOPED_TRACE(std::string(c.name) + ", " + Name(kind));
      Rig rig(kind);
      auto* car = rig.carA->GetComponent<Rigidbody>();
      ASSERT_TRUE(rig.SleepCar(car));
      const Vec3 carPos = rig.carA->transform().Position();
      Vec3 expected;
      if (c.moveMount) {
        const Vec3 mountAt{-0.6f, 0.4f, -1.2f};
        const Quat mountRot = AngleAxis(-60, {0, 1, 0});
        expected = carPos + mountAt + mountRot * rig.kRiderLocal;
        rig.Zone("Spot", expected);
        rig.Steps(1);
        rig.mount->transform().SetLocalPositionAndRotation(mountAt, mountRot);
      } else {
        const Vec3 riderAt{0.3f, 0.1f, -1.9f};
        expected = carPos + rig.kMountLocal + rig.kMountRot * riderAt;
        rig.Zone("Spot", expected);
        rig.Steps(1);
        rig.rider->transform().SetLocalPosition(riderAt);
      }
      ASSERT_TRUE(car->IsSleeping()) << "the car must still sleep for this to test anything";
      rig.Steps(1);
      rig.ExpectInPhysicsAt(expected, "Spot");
    }
}

// After a body takes over carrying the rider, moving that body in physics
// alone moves the rider with it.
TEST(RiderFollow, ANewCarrierIsFollowed) {
  enum class Change { ReparentedToOtherCar, BodyAddedOnMount, CarTurnedDynamic };
  struct Case {
    const char* name;
    Change change;
  };
  const Case cases[] = {
      {"mount moved over to the other car", Change::ReparentedToOtherCar},
      {"a loose body put on the mount", Change::BodyAddedOnMount},
      {"the kinematic car let go (turned dynamic)", Change::CarTurnedDynamic},
  };
  const Vec3 to{-30, 5, 40};
  const Quat turned = AngleAxis(-90, {0, 1, 0});
  for (const Case& c : cases)
    for (RiderKind kind : {RiderKind::KinematicPart, RiderKind::TriggerOnly}) {
      SCOPED_TRACE(std::string(c.name) + ", " + Name(kind));
      Rig rig(kind, c.change == Change::CarTurnedDynamic);
      rig.Steps(3);
      Rigidbody* carrier = nullptr;
      switch (c.change) {
        case Change::ReparentedToOtherCar:
          rig.mount->SetParent(rig.carB, false);
          carrier = rig.carB->GetComponent<Rigidbody>();
          break;
        case Change::BodyAddedOnMount:
          carrier = rig.mount->AddComponent<Rigidbody>();
          carrier->SetMass(20);
          carrier->SetUseGravity(false);
          break;
        case Change::CarTurnedDynamic:
          carrier = rig.carA->GetComponent<Rigidbody>();
          carrier->SetKinematic(false);
          break;
      }
      rig.Steps(3);
      const Transform& ct = carrier->Owner()->transform();
      const Vec3 offset = glm::inverse(ct.Rotation()) * (rig.rider->transform().Position() - ct.Position());
      const Vec3 expected = to + turned * offset;
      rig.Zone("Arrival", expected);
      rig.Steps(1);
      ASSERT_EQ(rig.log->Count("Arrival"), 0);
      carrier->MovePosition(to);
      carrier->MoveRotation(turned);
      rig.Steps(1);
      rig.ExpectInPhysicsAt(expected, "Arrival");
    }
}

// A driving car's riders move every step. Each is met exactly where it is
// then, and not where it was a few steps before, also after its mount is
// moved on the car, while Bullet's tree takes its leaf in again only now and
// then rather than every step.
TEST(RiderFollow, ARiderOfADrivingCarIsMetWhereItIsWithoutRefilingItsLeafEveryStep) {
  for (RiderKind kind : {RiderKind::KinematicPart, RiderKind::TriggerOnly}) {
    SCOPED_TRACE(Name(kind));
    Rig rig(kind);
    auto* car = rig.carA->GetComponent<Rigidbody>();
    const Vec3 velocity{3, 0, 20};  // 0.4 m a step along the road
    car->SetVelocity(velocity);
    rig.Steps(2);
    Collider* sensor = rig.rider->GetComponent<Collider>();
    auto finds = [&](const Vec3& at) {
      for (Collider* c : Physics::OverlapSphere(at, 0.05f, ~0u, OverlapOnly::Triggers))
        if (c == sensor) return true;
      return false;
    };
    // The sensor's own collision object and its leaf in Bullet's tree.
    const btCollisionObject* object = nullptr;
    const btCollisionObjectArray& objects = rig.scene->Extension<PhysicsWorld>()->GetImpl().world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
      auto* tag = static_cast<const physics_detail::ObjectTag*>(objects[i]->getUserPointer());
      if (tag && tag->kind == physics_detail::ObjectTag::Kind::Collider && tag->collider == sensor) object = objects[i];
    }
    ASSERT_NE(object, nullptr);
    auto leaf = [&] { return static_cast<const btDbvtProxy*>(object->getBroadphaseHandle())->leaf->volume; };
    constexpr int kSteps = 40;
    int refiled = 0;
    for (int i = 0; i < kSteps; ++i) {
      // Halfway the mount is moved on the driving car: the rider goes with it.
      if (i == kSteps / 2) rig.mount->transform().SetLocalPosition(rig.kMountLocal + Vec3(0.5f, 0, -0.4f));
      const btDbvtVolume before = leaf();
      rig.Steps(1);
      const btDbvtVolume after = leaf();
      refiled += !(before.Mins() == after.Mins() && before.Maxs() == after.Maxs());
      const Vec3 at = rig.rider->transform().Position();
      ASSERT_TRUE(finds(at)) << "step " << i << ": the rider is not where the car carried it";
      ASSERT_FALSE(finds(at - velocity * (3 * Rig::kStep))) << "step " << i << ": the rider is still met 3 steps back";
    }
    EXPECT_GT(rig.carA->transform().Position().z, 15.0f) << "the car did not drive";
    EXPECT_LE(refiled, kSteps / 2) << "the rider's leaf was filed again in " << refiled << " of " << kSteps << " steps";
  }
}

}  // namespace
}  // namespace wr::test
