#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/detail/Bullet.h"

namespace wr::test {
namespace {

class SleepScene : public PhysicsScene {
 protected:
  static Rigidbody* Body(GameObject* o) { return o->GetComponent<Rigidbody>(); }
  // The simulation's record of a body.
  physics_detail::BodyRecord* RecordOf(const Rigidbody& b) {
    for (physics_detail::BodyRecord* rec : b.World()->GetImpl().bodies)
      if (rec->owner == &b) return rec;
    return nullptr;
  }

  // Steps until every body in `objects` sleeps; the steps taken, or -1 past the budget.
  int SleepAll(const std::vector<GameObject*>& objects, int budget) {
    return StepUntil(
        [&] {
          for (GameObject* o : objects)
            if (!Body(o)->IsSleeping()) return false;
          return true;
        },
        budget);
  }

  // Flat ground of triangles at `height`, in square cells of `cell` metres
  // around (0, 625) like the game's terrain tiles.
  static GameObject* MeshGround(Scene& s, float height, float cell) {
    auto mesh = std::make_shared<CollisionMesh>();
    const int n = 4;
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) mesh->vertices.emplace_back((i - n / 2) * cell, height, 625 + (j - n / 2) * cell);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        uint32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
        for (uint32_t idx : {a, c, b, b, c, d}) mesh->indices.push_back(idx);
      }
    GameObject* g = s.CreateObject("Terrain");
    g->AddComponent<MeshCollider>()->SetMesh(mesh);
    return g;
  }
};

// ---- piles -------------------------------------------------------------------

TEST_F(SleepScene, APileOfItemsSettlesAndSleepsWhereItLies) {
  std::vector<GameObject*> items;
  Load([&](Scene& s) {
    Ground(s);
    // Three layers dropped onto each other: boxes, flat packs and balls.
    for (int layer = 0; layer < 3; ++layer)
      for (int i = 0; i < 9; ++i) {
        Vec3 at(static_cast<float>(i % 3) * 0.35f, 0.3f + layer * 0.4f, static_cast<float>(i / 3) * 0.35f);
        GameObject* o = nullptr;
        switch ((i + layer) % 3) {
          case 0: o = Box(s, "Crate", at, {0.3f, 0.3f, 0.3f}, 2); break;
          case 1: o = Box(s, "Pack", at, {0.2f, 0.05f, 0.12f}, 0.2f); break;
          default:
            o = s.CreateObject("Ball");
            o->transform().SetPosition(at);
            o->AddComponent<SphereCollider>()->SetRadius(0.06f);
            o->AddComponent<Rigidbody>()->SetMass(0.3f);
        }
        o->transform().SetEulerAngles({layer * 20.0f + i * 7.0f, i * 31.0f, 0});
        items.push_back(o);
      }
  });
  const int steps = SleepAll(items, 600);
  ASSERT_GT(steps, 0) << "the pile is still moving after 12 s";
  // Asleep means at rest on something: nothing hangs in the air or lies in
  // the ground, the balls did not roll away, and it all stays put.
  std::vector<Vec3> rest;
  for (GameObject* o : items) {
    Vec3 p = o->transform().Position();
    EXPECT_GT(p.y, 0.02f) << o->Name() << " sank into the ground";
    EXPECT_LT(p.y, 1.2f) << o->Name();
    EXPECT_LT(glm::length(Vec3(p.x - 0.35f, 0, p.z - 0.35f)), 3.0f) << o->Name() << " rolled away";
    rest.push_back(p);
  }
  Steps(100);
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_TRUE(Body(items[i])->IsSleeping()) << items[i]->Name() << " woke by itself";
    EXPECT_LT(glm::distance(items[i]->transform().Position(), rest[i]), 1e-4f) << items[i]->Name();
  }
}

// The write-back looks only at bodies Bullet reports awake after a step and
// at those not yet at rest: a sleeping pile woken by a ball (Bullet wakes it,
// not game code) must show every moving item where physics has it, every
// step, until all sleep again, also when Bullet steps the world on its own
// between two of the game's steps (the benchmark's bare steps).
TEST_F(SleepScene, EveryBodyBulletMovesIsShownWhereItIs) {
  std::vector<GameObject*> items;
  GameObject* ball = nullptr;
  Load([&](Scene& s) {
    Ground(s);
    for (int i = 0; i < 12; ++i)
      items.push_back(Box(s, "Crate", {static_cast<float>(i % 4) * 0.32f, 0.15f + (i / 4) * 0.31f, 0}, {0.3f, 0.3f, 0.3f}, 2));
  });
  ASSERT_GT(SleepAll(items, 600), 0);
  ball = engine.Scenes().ActiveScene()->CreateObject("Ball");
  ball->transform().SetPosition({0.5f, 2.5f, 0});
  ball->AddComponent<SphereCollider>()->SetRadius(0.2f);
  ball->AddComponent<Rigidbody>()->SetMass(20);
  items.push_back(ball);
  auto& bullet = engine.Scenes().ActiveScene()->Extension<PhysicsWorld>()->GetImpl().world;
  int woke = 0;
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE(step);
    if (step % 7 == 3) bullet.stepSimulation(0.02f, 0, 0.02f);  // Bullet alone, between two steps
    Steps(1);
    for (GameObject* o : items) {
      Rigidbody* body = Body(o);
      ASSERT_LT(glm::distance(o->transform().Position(), body->Position()), 1e-4f)
          << o->Name() << " is shown away from where physics has it";
      woke += o != ball && !body->IsSleeping();
    }
  }
  EXPECT_GT(woke, 0) << "the ball woke nothing: the test shows nothing";
  for (GameObject* o : items) EXPECT_TRUE(Body(o)->IsSleeping()) << o->Name() << " still moves after 8 s";
}

// A body at rest put somewhere new by game code (SetPose) starts its next
// step there: a wall between where it rested and where it was put must not
// stop it on the way (the fast-body sweep starts from the step's start).
TEST_F(SleepScene, ABodyPutSomewhereNewFromRestStartsItsStepThere) {
  GameObject* crate = nullptr;
  Load([&](Scene& s) {
    Ground(s);
    Box(s, "Wall", {2, 1, 0}, {0.2f, 2, 3}, 0);
    crate = Box(s, "Crate", {0, 0.15f, 0}, {0.3f, 0.3f, 0.3f}, 2);
  });
  ASSERT_GT(SleepAll({crate}, 600), 0);
  Body(crate)->SetPose({4, 0.15f, 0}, Quat(1, 0, 0, 0));
  Steps(1);
  EXPECT_NEAR(crate->transform().Position().x, 4.0f, 0.05f) << "the crate was stopped at the wall on its way";
  Steps(20);
  EXPECT_NEAR(crate->transform().Position().x, 4.0f, 0.05f);
}

TEST_F(SleepScene, TinyPerStepTrimsLetABodySleepAndDoNotWakeIt) {
  GameObject* box = nullptr;
  Load([&](Scene& s) {
    Ground(s);
    box = Box(s, "Crate", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f}, 10);
  });
  Rigidbody* rb = Body(box);
  // What a parked car's stability aids do every step: a few millimetres per
  // second taken off, a small holding force.
  auto trim = [&] {
    rb->SetVelocity(rb->Velocity() * 0.99f);
    rb->SetAngularVelocity(rb->AngularVelocity() * 0.99f + Vec3(0, 0.001f, 0));
    rb->AddForce({0.5f, 0, 0});
  };
  int steps = StepUntil(
      [&] {
        trim();
        return rb->IsSleeping();
      },
      300);
  ASSERT_GT(steps, 0) << "the trims kept the crate awake";
  for (int i = 0; i < 50; ++i) {
    trim();
    Steps(1);
  }
  EXPECT_TRUE(rb->IsSleeping());
  // A real push still wakes it and moves it.
  rb->AddImpulse({20, 0, 0});
  Steps(10);
  EXPECT_GT(box->transform().Position().x, 0.05f);
}

// ---- what wakes a sleeping item ---------------------------------------------

struct WakeCase {
  const char* name;
  // Builds the scene around the item (a 0.3 m crate resting at `item`).
  std::function<void(Scene&, GameObject*& item, GameObject*& other)> build;
  // Acts on the sleeping item once per step.
  std::function<void(GameObject* item, GameObject* other, int step)> act;
  // Whether the item ended up where the action should have put it.
  std::function<bool(const Vec3& start, const Vec3& now)> moved;
  const char* expected;
};

class SleepWake : public SleepScene, public ::testing::WithParamInterface<WakeCase> {};

// The fixture's box and floor, for the case tables.
GameObject* MakeBox(Scene& s, const std::string& name, Vec3 pos, Vec3 size, float mass) {
  GameObject* o = s.CreateObject(name);
  o->transform().SetPosition(pos);
  o->AddComponent<BoxCollider>()->SetSize(size);
  if (mass > 0) o->AddComponent<Rigidbody>()->SetMass(mass);
  return o;
}
GameObject* MakeFloor(Scene& s) { return MakeBox(s, "Ground", {0, -0.5f, 0}, {200, 1, 200}, 0); }
GameObject* Crate(Scene& s, Vec3 at) { return MakeBox(s, "Item", at, {0.3f, 0.3f, 0.3f}, 2); }

GameObject* WheeledCar(Scene& s, Vec3 at) {
  GameObject* car = s.CreateObject("Car");
  car->transform().SetPosition(at);
  car->AddComponent<Rigidbody>()->SetMass(1200);
  car->CreateChild("Shell")->AddComponent<BoxCollider>()->SetSize({1.6f, 0.6f, 4.0f});
  int i = 0;
  for (float x : {-0.9f, 0.9f})
    for (float z : {-1.4f, 1.4f}) {
      GameObject* w = car->CreateChild("Wheel" + std::to_string(i++));
      w->transform().SetLocalPosition({x, 0, z});
      auto* wc = w->AddComponent<WheelCollider>();
      wc->radius = 0.35f;
      wc->suspensionDistance = 0.2f;
    }
  return car;
}

const WakeCase kWakeCases[] = {
    {"CarDrivesIntoIt",
     [](Scene& s, GameObject*& item, GameObject*& other) {
       MakeFloor(s);
       item = Crate(s, {0, 0.15f, 4});
       other = WheeledCar(s, {0, 0.6f, -1});
     },
     [](GameObject*, GameObject* car, int) {
       for (WheelCollider* w : car->GetComponentsInChildren<WheelCollider>(false)) w->motorTorque = 600;
     },
     [](const Vec3& a, const Vec3& b) { return b.z - a.z > 0.5f; }, "pushed ahead of the car"},
    {"PlayerGrabsIt",
     [](Scene& s, GameObject*& item, GameObject*& hand) {
       MakeFloor(s);
       item = Crate(s, {0, 0.15f, 2});
       hand = s.CreateObject("Hand");
       hand->transform().SetPosition({0, 1.5f, 0});
       hand->AddComponent<Rigidbody>()->SetKinematic(true);
     },
     [](GameObject* item, GameObject* hand, int step) {
       if (step != 0) return;
       auto* joint = hand->AddComponent<ConfigurableJoint>();
       joint->SetAutoConfigureConnectedAnchor(false);
       joint->SetAnchor({0, 0, 2});
       joint->SetConnectedBody(item->GetComponent<Rigidbody>());
       joint->xMotion = joint->yMotion = joint->zMotion = JointMotion::Limited;
       joint->linearLimit = 0.15f;
       for (JointDrive* d : {&joint->xDrive, &joint->yDrive, &joint->zDrive}) {
         d->positionSpring = 80;
         d->positionDamper = 32;
       }
     },
     [](const Vec3& a, const Vec3& b) { return b.y - a.y > 0.8f; }, "lifted to the hand"},
    {"HeldItemFollowsTheHandAfterBothSlept",
     [](Scene& s, GameObject*& item, GameObject*& hand) {
       MakeFloor(s);
       hand = s.CreateObject("Hand");
       hand->transform().SetPosition({0, 1.5f, 0});
       hand->AddComponent<Rigidbody>()->SetKinematic(true);
       item = Crate(s, {0, 1.5f, 2});
       item->GetComponent<Rigidbody>()->SetUseGravity(false);
       auto* joint = hand->AddComponent<ConfigurableJoint>();
       joint->SetAnchor({0, 0, 2});
       joint->SetConnectedBody(item->GetComponent<Rigidbody>());
       joint->xMotion = joint->yMotion = joint->zMotion = JointMotion::Locked;
     },
     [](GameObject*, GameObject* hand, int step) {
       hand->transform().SetPosition({step * 0.02f, 1.5f, 0});  // the player walks off with it
     },
     [](const Vec3& a, const Vec3& b) { return b.x - a.x > 1.0f; }, "carried along"},
    {"GroundUnderItGoesAway",
     [](Scene& s, GameObject*& item, GameObject*& shelf) {
       MakeFloor(s);
       shelf = MakeBox(s, "Shelf", {0, 1.0f, 0}, {1, 0.1f, 1}, 0);
       item = Crate(s, {0, 1.2f, 0});
     },
     [](GameObject*, GameObject* shelf, int step) {
       if (step == 0) shelf->GetComponent<Collider>()->SetEnabled(false);
     },
     [](const Vec3& a, const Vec3& b) { return a.y - b.y > 0.8f; }, "fallen to the floor"},
    {"GroundUnderItIsMovedAway",
     [](Scene& s, GameObject*& item, GameObject*& shelf) {
       MakeFloor(s);
       shelf = MakeBox(s, "Shelf", {0, 1.0f, 0}, {1, 0.1f, 1}, 0);
       item = Crate(s, {0, 1.2f, 0});
     },
     [](GameObject*, GameObject* shelf, int step) {
       if (step == 0) shelf->transform().SetPosition({5, 1.0f, 0});
     },
     [](const Vec3& a, const Vec3& b) { return a.y - b.y > 0.8f; }, "fallen to the floor"},
    {"GroundUnderItIsLowered",
     [](Scene& s, GameObject*& item, GameObject*& shelf) {
       MakeFloor(s);
       shelf = MakeBox(s, "Shelf", {0, 1.0f, 0}, {1, 0.1f, 1}, 0);
       item = Crate(s, {0, 1.2f, 0});
     },
     [](GameObject*, GameObject* shelf, int step) {
       if (step == 0) shelf->transform().SetPosition({0, 0.5f, 0});
     },
     [](const Vec3& a, const Vec3& b) { return a.y - b.y > 0.4f && b.y > 0.6f; }, "down on the lowered shelf"},
    {"ItemUnderItIsTakenAway",
     [](Scene& s, GameObject*& item, GameObject*& below) {
       MakeFloor(s);
       below = MakeBox(s, "Below", {0, 0.5f, 0}, {1, 1, 1}, 20);
       item = Crate(s, {0, 1.15f, 0});
     },
     [](GameObject*, GameObject* below, int step) {
       if (step == 0) below->SetActive(false);  // picked up into the bag
     },
     [](const Vec3& a, const Vec3& b) { return a.y - b.y > 0.8f; }, "fallen to the floor"},
    {"ItemUnderItIsPutElsewhere",
     [](Scene& s, GameObject*& item, GameObject*& below) {
       MakeFloor(s);
       below = MakeBox(s, "Below", {0, 0.5f, 0}, {1, 1, 1}, 20);
       item = Crate(s, {0, 1.15f, 0});
     },
     [](GameObject*, GameObject* below, int step) {
       if (step == 0) below->GetComponent<Rigidbody>()->SetPose({6, 0.5f, 0}, Quat(1, 0, 0, 0));
     },
     [](const Vec3& a, const Vec3& b) { return a.y - b.y > 0.8f; }, "fallen to the floor"},
};

TEST_P(SleepWake, TheSleepingItemWakesAndMoves) {
  const WakeCase& c = GetParam();
  GameObject* item = nullptr;
  GameObject* other = nullptr;
  Load([&](Scene& s) { c.build(s, item, other); });
  std::vector<GameObject*> sleepers = {item};
  if (other && Body(other) && !Body(other)->IsKinematic()) sleepers.push_back(other);
  ASSERT_GT(SleepAll(sleepers, 400), 0) << "never fell asleep";
  const Vec3 start = item->transform().Position();
  for (int step = 0; step < 150; ++step) {
    c.act(item, other, step);
    Steps(1);
  }
  EXPECT_TRUE(c.moved(start, item->transform().Position()))
      << "expected " << c.expected << "; from (" << start.x << ", " << start.y << ", " << start.z << ") now ("
      << item->transform().Position().x << ", " << item->transform().Position().y << ", "
      << item->transform().Position().z << ")";
}

INSTANTIATE_TEST_SUITE_P(Causes, SleepWake, ::testing::ValuesIn(kWakeCases),
                         [](const ::testing::TestParamInfo<WakeCase>& i) { return std::string(i.param.name); });

// ---- parked cars --------------------------------------------------------------

struct DriveCase {
  const char* name;
  float slope;  // degrees the ground falls towards +z
  std::function<void(WheelCollider&)> park, drive;
  float minTravel;  // metres along +z within 3 s; 0: it only wakes, steering a car that stands
};

class ParkedCar : public SleepScene, public ::testing::WithParamInterface<DriveCase> {};

const DriveCase kDriveCases[] = {
    {"EngineForce", 0, [](WheelCollider&) {}, [](WheelCollider& w) { w.motorTorque = 400; }, 1.0f},
    {"BrakeReleasedOnASlope", 6, [](WheelCollider& w) { w.brakeTorque = 3000; },
     [](WheelCollider& w) { w.brakeTorque = 0; }, 0.5f},
    {"Steering", 0, [](WheelCollider&) {},
     [](WheelCollider& w) { w.steerAngle = w.Owner()->transform().LocalPosition().z > 0 ? 20.0f : 0.0f; }, 0},
};

TEST_P(ParkedCar, SleepsAndDrivesOffWhenDriven) {
  const DriveCase& c = GetParam();
  GameObject* car = nullptr;
  Load([&](Scene& s) {
    GameObject* ground = Ground(s);
    // Tilted about x: +z runs downhill.
    ground->transform().SetEulerAngles({c.slope, 0, 0});
    car = WheeledCar(s, {0, 0.6f, 0});
    car->transform().SetEulerAngles({c.slope, 0, 0});
  });
  std::vector<WheelCollider*> wheels = car->GetComponentsInChildren<WheelCollider>(false);
  ASSERT_EQ(wheels.size(), 4u);
  for (WheelCollider* w : wheels) c.park(*w);
  ASSERT_GT(SleepAll({car}, 400), 0) << "the parked car never fell asleep";
  const Vec3 start = car->transform().Position();
  Steps(25);
  EXPECT_LT(glm::distance(car->transform().Position(), start), 1e-3f) << "parked, it stays where it is";
  for (WheelCollider* w : wheels) c.drive(*w);
  Steps(1);
  EXPECT_FALSE(Body(car)->IsSleeping()) << "driving did not wake the car";
  Steps(149);
  const Vec3 travel = car->transform().InverseTransformDirection(car->transform().Position() - start);
  if (c.minTravel > 0)
    EXPECT_GT(travel.z, c.minTravel) << "the car did not get going";
  else
    EXPECT_LT(glm::length(travel), 0.05f) << "woken, it jolted";
}

INSTANTIATE_TEST_SUITE_P(Ways, ParkedCar, ::testing::ValuesIn(kDriveCases),
                         [](const ::testing::TestParamInfo<DriveCase>& i) { return std::string(i.param.name); });

// ---- thin packs on the terrain -------------------------------------------------

struct DropCase {
  Vec3 size;        // the pack: a cookie pack 0.2 x 0.05 x 0.12, a 5 L can 0.14 x 0.3 x 0.24
  float mass;
  float cell;       // metres: size of the ground's triangle cells
  Vec3 euler;       // starting attitude, degrees
  Vec3 spin;        // rad/s
  float height;     // drop height above the ground
};

constexpr Vec3 kCookie{0.2f, 0.05f, 0.12f};
constexpr Vec3 kCan{0.14f, 0.3f, 0.24f};

class ThinPackDrop : public SleepScene, public ::testing::WithParamInterface<DropCase> {};

TEST_P(ThinPackDrop, NeverFallsThroughAndComesToRestFlat) {
  const DropCase& c = GetParam();
  constexpr float kGround = 4.38f;
  GameObject* pack = nullptr;
  Load([&](Scene& s) {
    MeshGround(s, kGround, c.cell);
    pack = s.CreateObject("Cookie");
    pack->transform().SetPosition({3.3f, kGround + c.height, 626.7f});
    pack->transform().SetEulerAngles(c.euler);
    pack->AddComponent<BoxCollider>()->SetSize(c.size);
    auto* rb = pack->AddComponent<Rigidbody>();
    rb->SetMass(c.mass);
    rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
    rb->SetAngularVelocity(c.spin);
  });
  Rigidbody* rb = Body(pack);
  float lowest = 1e9f;
  int steps = StepUntil(
      [&] {
        lowest = std::min(lowest, rb->Position().y);
        return rb->IsSleeping();
      },
      500);
  // Its centre never gets below the surface: corners may touch, the pack never passes.
  EXPECT_GT(lowest, kGround) << "fell into the ground";
  ASSERT_GT(steps, 0) << "still tumbling after 10 s at y " << rb->Position().y;
  // On one of its faces (mostly the broad one), never on an edge or a corner
  // pressed into the ground: one axis stands upright and the centre is that
  // axis's half extent above the ground.
  const Transform& t = pack->transform();
  const Vec3 axes[3] = {t.Right(), t.Up(), t.Forward()};
  const Vec3 half = c.size * 0.5f;
  int upright = 0;
  for (int i = 1; i < 3; ++i)
    if (std::fabs(axes[i].y) > std::fabs(axes[upright].y)) upright = i;
  EXPECT_GT(std::fabs(axes[upright].y), 0.99f) << "rests on an edge or a corner";
  EXPECT_NEAR(t.Position().y, kGround + half[upright], 0.008f) << "not lying on its face on the ground";
}

INSTANTIATE_TEST_SUITE_P(
    Drops, ThinPackDrop,
    ::testing::Values(DropCase{kCookie, 0.2f, 20, {0, 0, 0}, {0, 0, 0}, 0.6f},
                      DropCase{kCookie, 0.2f, 20, {17, 31, 7}, {4, 1, 6}, 1.2f},
                      DropCase{kCookie, 0.2f, 20, {80, 0, 45}, {0, 9, 0}, 0.9f},
                      DropCase{kCookie, 0.2f, 20, {45, 45, 0}, {8, 0, 8}, 2.0f},
                      DropCase{kCookie, 0.2f, 100, {17, 31, 7}, {4, 1, 6}, 1.2f},
                      DropCase{kCookie, 0.2f, 100, {88, 10, 3}, {12, 3, 0}, 1.5f},
                      DropCase{kCan, 5.5f, 20, {30, 20, 40}, {3, 0, 5}, 0.5f},
                      DropCase{kCan, 5.5f, 20, {0, 45, 60}, {0, 0, 0}, 1.0f},
                      DropCase{kCan, 5.5f, 100, {10, 0, 35}, {6, 2, 0}, 0.8f}));

// ---- triggers see sleepers -----------------------------------------------------

class EntryCount : public Component {
 public:
  void OnTriggerEnter(Collider&) override { ++entries; }
  int entries = 0;
};

TEST_F(SleepScene, ATriggerMovedOntoASleepingItemSeesIt) {
  GameObject* item = nullptr;
  GameObject* zone = nullptr;
  Load([&](Scene& s) {
    Ground(s);
    item = Crate(s, {0, 0.15f, 0});
    zone = Box(s, "Zone", {5, 0.5f, 0}, {1, 1, 1}, 0);
    zone->GetComponent<Collider>()->SetTrigger(true);
  });
  auto* log = zone->AddComponent<EntryCount>();
  ASSERT_GT(SleepAll({item}, 400), 0);
  Steps(5);
  ASSERT_EQ(log->entries, 0);
  zone->transform().SetPosition({0, 0.5f, 0});
  Steps(3);
  EXPECT_EQ(log->entries, 1) << "the zone did not see the sleeping item";
  EXPECT_TRUE(Body(item)->IsSleeping()) << "a trigger pushes nothing, so it wakes nothing";
}

// ---- islands of touching bodies ---------------------------------------------

// A settled item beside one that never stops (a spinning ball hung in the
// air a centimetre off its side: their bounds overlap, they do not touch)
// sleeps; bodies that touch still wake together.
TEST_F(SleepScene, OnlyTouchingBodiesKeepEachOtherAwake) {
  GameObject* crate = nullptr;
  GameObject* ball = nullptr;
  GameObject* top = nullptr;
  GameObject* bottom = nullptr;
  Load([&](Scene& s) {
    Ground(s);
    crate = Crate(s, {0, 0.15f, 0});
    ball = s.CreateObject("Ball");
    ball->transform().SetPosition({0.15f + 0.01f + 0.1f, 0.15f, 0});
    ball->AddComponent<SphereCollider>()->SetRadius(0.1f);
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->SetMass(0.5f);
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    bottom = Crate(s, {3, 0.15f, 0});
    top = Crate(s, {3, 0.451f, 0});
  });
  Steps(1);
  Body(ball)->SetAngularVelocity({0, 3, 0});
  ASSERT_GT(SleepAll({crate, top, bottom}, 400), 0) << "the crate was kept awake by a ball it does not touch";
  EXPECT_FALSE(Body(ball)->IsSleeping());
  EXPECT_LT(glm::distance(crate->transform().Position(), Vec3(0, 0.15f, 0)), 0.01f);
  // Knocking the top crate of the stack wakes the one it stands on.
  Body(top)->AddImpulse({0.5f, 0, 0});
  Steps(1);
  EXPECT_FALSE(Body(top)->IsSleeping());
  EXPECT_FALSE(Body(bottom)->IsSleeping()) << "the crate under the knocked one slept on";
  EXPECT_TRUE(Body(crate)->IsSleeping());
}

// A wheel rolling onto a sleeping board (low enough for the car's body to
// pass over it) wakes it: asleep, it would carry the car like a rock.
TEST_F(SleepScene, AWheelRollingOntoASleepingItemWakesIt) {
  GameObject* board = nullptr;
  GameObject* car = nullptr;
  Load([&](Scene& s) {
    Ground(s);
    board = Box(s, "Board", {-0.9f, 0.02f, 3}, {0.6f, 0.04f, 0.6f}, 4);
    car = WheeledCar(s, {0, 0.6f, -1});
  });
  ASSERT_GT(SleepAll({board, car}, 400), 0);
  for (WheelCollider* w : car->GetComponentsInChildren<WheelCollider>(false)) w->motorTorque = 300;
  int steps = StepUntil([&] { return !Body(board)->IsSleeping(); }, 200);
  ASSERT_GT(steps, 0) << "the board slept on under the wheel";
  // Woken when a wheel reached it, not before: the car had come about 2.6 m
  // (its front wheels 1.4 m ahead of its middle, the board 0.3 m deep).
  EXPECT_GT(car->transform().Position().z, 0.8f);
}

// A body that has been resting a long while still takes up at the next step
// whatever game code does to it: the step looks only at bodies something
// happened to, so each way of happening must reach it.
TEST_F(SleepScene, ARestingBodyTakesUpWhatGameCodeDoesToIt) {
  struct Case {
    const char* name;
    std::function<void(GameObject& crate, GameObject& shelf)> act;
    std::function<void(Rigidbody& crate)> check;
  };
  const Case cases[] = {
      {"placed somewhere else", [](GameObject& c, GameObject&) { c.transform().SetPosition({3, 2, 0}); },
       [](Rigidbody& b) { EXPECT_NEAR(b.Position().x, 3.0f, 0.01f); }},
      {"carried off with what it stands on", [](GameObject&, GameObject& shelf) { shelf.transform().Translate({0, 0, 4}); },
       [](Rigidbody& b) { EXPECT_NEAR(b.Position().z, 4.0f, 0.01f); }},
      {"moved as a body", [](GameObject& c, GameObject&) { c.GetComponent<Rigidbody>()->MovePosition({-2, 1, 0}); },
       [](Rigidbody& b) { EXPECT_NEAR(b.Position().x, -2.0f, 0.01f); }},
      {"made kinematic", [](GameObject& c, GameObject&) { c.GetComponent<Rigidbody>()->SetKinematic(true); },
       [this](Rigidbody& b) {
         const physics_detail::BodyRecord* rec = RecordOf(b);
         ASSERT_NE(rec, nullptr);
         EXPECT_TRUE(rec->rb->isKinematicObject()) << "the simulation holds it as game code now does";
       }},
      {"gravity taken off and sent up",
       [](GameObject& c, GameObject&) {
         Rigidbody* b = c.GetComponent<Rigidbody>();
         b->SetUseGravity(false);
         b->AddImpulse({0, 10, 0});  // 2 m/s up
       },
       [](Rigidbody& b) { EXPECT_GT(b.Position().y, 0.8f) << "still rising"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* crate = nullptr;
    GameObject* shelf = nullptr;
    Load([&](Scene& s) {
      Ground(s);
      // The crate hangs under an empty shelf object, as loose parts hang under the scene's holders.
      shelf = s.CreateObject("Shelf");
      crate = Box(s, "Crate", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f}, 5);
      crate->SetParent(shelf, true);
    });
    ASSERT_GT(SleepAll({crate}, 600), 0);
    Steps(50);  // a long quiet spell
    c.act(*crate, *shelf);
    Steps(20);
    c.check(*Body(crate));
  }
}

}  // namespace
}  // namespace wr::test
