#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "PhysicsFixture.h"

namespace wr::test {
namespace {

// Remembers where the rider was each time its trigger entered something.
class EntryRecorder : public Component {
 public:
  GameObject* rider = nullptr;
  std::vector<std::pair<std::string, Vec3>> entries;
  void OnTriggerEnter(Collider& other) override {
    entries.emplace_back(other.Owner()->Name(), rider->transform().Position());
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (auto& e : entries) n += e.first == name;
    return n;
  }
};

// A car-like dynamic body with a mounting point under it and a kinematic part
// on that point, the way a mounted engine rides on a car: the part's motion
// comes only from its ancestors.
class RidingBodyTest : public PhysicsScene {
 protected:
  const Vec3 kMountLocal{0.5f, 0.6f, 1.0f};
  const Quat kMountRot = AngleAxis(30, {0, 1, 0});
  const Vec3 kPartLocal{0.0f, 0.1f, 0.2f};
  const Vec3 kTeleportTo{100, 3, -40};

  void Build() {
    Load([&](Scene& s) {
      car = Box(s, "Car", {0, 2, 0}, {2, 0.5f, 4}, 800);
      carBody = car->GetComponent<Rigidbody>();
      carBody->SetUseGravity(false);
      carBody->SetInterpolation(RigidbodyInterpolation::Interpolate);
      GameObject* mount = car->CreateChild("Mount");
      mount->transform().SetLocalPositionAndRotation(kMountLocal, kMountRot);
      part = mount->CreateChild("Part");
      part->transform().SetLocalPosition(kPartLocal);
      partBody = part->AddComponent<Rigidbody>();
      partBody->SetKinematic(true);
      auto* sensor = part->AddComponent<SphereCollider>();
      sensor->SetRadius(0.2f);
      sensor->SetTrigger(true);
      // A gate across the road ahead and a zone where the car is teleported to.
      Box(s, "Gate", {0, 2, 6}, {3, 3, 0.2f}, 0)->GetComponent<Collider>()->SetTrigger(true);
      Box(s, "Arrival", kTeleportTo + kMountRot * kPartLocal + kMountLocal, {1, 1, 1}, 0)
          ->GetComponent<Collider>()
          ->SetTrigger(true);
      recorder = part->AddComponent<EntryRecorder>();
      recorder->rider = part;
    });
  }

  // The part in physics must be where the car in physics carries it, and its
  // transform must still sit at its local pose.
  void ExpectRiding(const char* phase, int step) {
    SCOPED_TRACE(std::string(phase) + " step " + std::to_string(step));
    EXPECT_LT(glm::distance(part->transform().LocalPosition(), kPartLocal), 1e-3f);
    EXPECT_LT(AngleBetween(part->transform().LocalRotation(), Quat(1, 0, 0, 0)), 0.06f);  // degrees, ~1 mm at 1 m
    Vec3 carPos = carBody->Position();
    Quat carRot = carBody->Rotation();
    Vec3 expected = carPos + carRot * (kMountLocal + kMountRot * kPartLocal);
    EXPECT_LT(glm::distance(partBody->Position(), expected), 1e-3f) << "physics pose lags or drifts";
    EXPECT_LT(AngleBetween(partBody->Rotation(), carRot * kMountRot), 0.06f);
  }

  GameObject* car = nullptr;
  GameObject* part = nullptr;
  Rigidbody* carBody = nullptr;
  Rigidbody* partBody = nullptr;
  EntryRecorder* recorder = nullptr;
};

TEST_F(RidingBodyTest, KinematicChildStaysAtItsLocalPoseThroughDrivingTurningTiltingAndTeleport) {
  Build();
  Steps(2);
  struct Phase {
    const char* name;
    Vec3 velocity;
    Vec3 angular;
    int steps;
  };
  const Phase phases[] = {
      {"drive", {0, 0, 12}, {0, 0, 0}, 40},
      {"turn", {0, 0, 8}, {0, 1.5f, 0}, 40},
      {"tilt", {2, 1, 0}, {1.2f, 0, 0.7f}, 30},
  };
  for (const Phase& p : phases) {
    carBody->SetVelocity(p.velocity);
    carBody->SetAngularVelocity(p.angular);
    for (int i = 0; i < p.steps; ++i) {
      Steps(1);
      ExpectRiding(p.name, i);
    }
  }
  EXPECT_GT(glm::distance(carBody->Position(), Vec3(0, 2, 0)), 8.0f) << "the car did not go anywhere";
  ASSERT_EQ(recorder->Count("Gate"), 1) << "the part drove through the gate";
  EXPECT_LT(std::fabs(recorder->entries[0].second.z - 6.0f), 0.5f) << "entry reported away from the gate";
  EXPECT_EQ(recorder->Count("Arrival"), 0);

  // Teleported by game code, like a world wrap: the part arrives with the car
  // and its trigger meets what is there, not what it passed.
  car->transform().SetPositionAndRotation(kTeleportTo, Quat(1, 0, 0, 0));
  carBody->SetVelocity(Vec3(0));
  carBody->SetAngularVelocity(Vec3(0));
  for (int i = 0; i < 3; ++i) {
    Steps(1);
    ExpectRiding("teleport", i);
    if (i == 0) EXPECT_LT(glm::length(partBody->Velocity()), 50.0f) << "a jump is not a sweep at thousands of m/s";
  }
  EXPECT_EQ(recorder->Count("Arrival"), 1);
  EXPECT_EQ(recorder->Count("Gate"), 1) << "no entry on the way from the old place";
}

TEST_F(RidingBodyTest, MovedMountCarriesThePartAndTheCarIsNotDisturbed) {
  Build();
  // A solid bracket on the part, sunk into the car's body: a rider never
  // pushes the body it rides on.
  GameObject* bracket = part->CreateChild("Bracket");
  bracket->transform().SetLocalPosition({0, -0.5f, 0});
  bracket->AddComponent<BoxCollider>()->SetSize({0.4f, 0.6f, 0.4f});
  Steps(2);
  GameObject* mount = part->Parent();
  // A wheel visual moves the mounting point every frame; the part rides along.
  for (int i = 0; i < 20; ++i) {
    mount->transform().SetLocalPosition(kMountLocal + Vec3(0, 0.01f * i, 0));
    Steps(1);
    Vec3 expected = mount->transform().Position() + mount->transform().Rotation() * kPartLocal;
    EXPECT_LT(glm::distance(partBody->Position(), expected), 1e-3f) << "step " << i;
  }
  EXPECT_LT(glm::length(carBody->Velocity()), 1e-3f);
}

// Loose things that are thin or fast never tunnel out of the world, whatever
// collision mode game code left on them.
TEST(LooseBodySweep, ThinAndFastBodiesStopAtThinStaticGeometry) {
  struct Case {
    const char* name;
    Vec3 size;      // of the loose box
    Vec3 start;
    Vec3 velocity;
    CollisionDetectionMode mode;
    Vec3 euler{0};
    bool hinged = false;  // the box hangs off its origin like a car panel off its hinge
    Vec3 spin{0};         // rad/s
  };
  const Case cases[] = {
      {"hood tilted, origin on its hinge edge", {1.3f, 0.04f, 1.4f}, {0, 3, 0}, {0, -20, 0},
       CollisionDetectionMode::Discrete, {45, 0, 0}, true},
      {"hood on its side, origin on its hinge edge", {1.3f, 0.04f, 1.4f}, {0, 3, 0}, {0, -20, 0},
       CollisionDetectionMode::Discrete, {20, 0, 80}, true},
      {"hood falling flat", {1.2f, 0.04f, 1.0f}, {0, 1, 0}, {0, -40, 0}, CollisionDetectionMode::Discrete},
      {"hood falling edge first", {0.04f, 1.2f, 1.0f}, {0, 1, 0}, {0, -40, 0}, CollisionDetectionMode::Discrete},
      {"wheel thrown at a wall", {0.25f, 0.6f, 0.6f}, {0, 3, 0.5f}, {0, 0, 49}, CollisionDetectionMode::Discrete},
      {"wheel thrown, sweep asked", {0.25f, 0.6f, 0.6f}, {0, 3, 0.5f}, {0, 0, 49}, CollisionDetectionMode::ContinuousDynamic},
      {"hood thrown tumbling at the wall, origin on its hinge edge", {1.3f, 0.04f, 1.4f}, {0, 3, 0.5f}, {0, 0, 45},
       CollisionDetectionMode::Discrete, {0, 30, 0}, true, {9, 0, 4}},
      {"hood falling spinning, origin on its hinge edge", {1.3f, 0.04f, 1.4f}, {0, 4, 0}, {0, -40, 0},
       CollisionDetectionMode::Discrete, {10, 0, 0}, true, {0, 8, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    InstallPhysics(engine);
    GameObject* loose = nullptr;
    engine.Scenes().RegisterScene("Sweep", [&](Scene& s) {
      // The ground is a sheet of triangles like the terrain; the wall is 5 cm
      // thick, thinner than one step of the motion, and the thrown wheel
      // starts where its steps straddle it.
      auto sheet = std::make_shared<CollisionMesh>();
      sheet->vertices = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
      sheet->indices = {0, 2, 1, 0, 3, 2};
      s.CreateObject("Ground")->AddComponent<MeshCollider>()->SetMesh(sheet);
      GameObject* wall = s.CreateObject("Wall");
      wall->transform().SetPosition({0, 3, 3});
      wall->AddComponent<BoxCollider>()->SetSize({10, 6, 0.05f});
      loose = s.CreateObject("Loose");
      loose->transform().SetPosition(c.start);
      loose->transform().SetEulerAngles(c.euler);
      if (c.hinged) {
        auto hull = std::make_shared<CollisionMesh>();
        Vec3 h = c.size * 0.5f;
        for (int i = 0; i < 8; ++i)
          hull->vertices.push_back(Vec3(0, 0, h.z) + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
        auto* mesh = loose->AddComponent<MeshCollider>();
        mesh->SetMesh(hull);
        mesh->SetConvex(true);
      } else {
        loose->AddComponent<BoxCollider>()->SetSize(c.size);
      }
      auto* rb = loose->AddComponent<Rigidbody>();
      rb->SetMass(15);
      rb->SetCollisionDetection(c.mode);
      rb->SetVelocity(c.velocity);
      rb->SetAngularVelocity(c.spin);
    });
    engine.Scenes().LoadSceneImmediate("Sweep");
    for (int i = 0; i < 150; ++i) engine.RunFrame(0.02f);
    Vec3 p = loose->transform().Position();
    EXPECT_GT(p.y, 0.0f) << "fell through the ground: y=" << p.y;
    EXPECT_LT(p.z, 3.0f) << "went through the wall: z=" << p.z;
    // No corner of it is left in the ground or the wall either.
    Vec3 h = c.size * 0.5f, lowest(1e9f), furthest(-1e9f);
    for (int i = 0; i < 8; ++i) {
      Vec3 corner(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
      Vec3 at = loose->transform().TransformPoint(corner + (c.hinged ? Vec3(0, 0, h.z) : Vec3(0)));
      lowest = glm::min(lowest, at);
      furthest = glm::max(furthest, at);
    }
    EXPECT_GT(lowest.y, -0.02f) << "sunk into the ground";
    EXPECT_LT(furthest.z, 2.975f + 0.02f) << "stuck in the wall";
  }
}

// The sweep puts a fast body back where its shape met the ground. A hood's
// shape hangs off its hinge edge, away from the body's centre of mass: put
// back, it must land under where it fell, not shifted by that offset.
TEST(LooseBodySweep, FastHoodIsPutBackUnderWhereItFell) {
  Engine engine;
  InstallPhysics(engine);
  GameObject* hood = nullptr;
  const Vec3 size{1.3f, 0.04f, 1.4f};
  engine.Scenes().RegisterScene("Sweep", [&](Scene& s) {
    auto sheet = std::make_shared<CollisionMesh>();
    sheet->vertices = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
    sheet->indices = {0, 2, 1, 0, 3, 2};
    s.CreateObject("Ground")->AddComponent<MeshCollider>()->SetMesh(sheet);
    hood = s.CreateObject("Hood");
    hood->transform().SetPositionAndRotation({1, 1.5f, -2}, AngleAxis(40, {0, 1, 0}));
    auto hull = std::make_shared<CollisionMesh>();
    Vec3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i)
      hull->vertices.push_back(Vec3(0, 0, h.z) + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
    auto* mesh = hood->AddComponent<MeshCollider>();
    mesh->SetMesh(hull);
    mesh->SetConvex(true);
    auto* rb = hood->AddComponent<Rigidbody>();
    rb->SetMass(14);
    rb->SetVelocity({0, -40, 0});
  });
  engine.Scenes().LoadSceneImmediate("Sweep");
  auto bottom = [&] {
    float low = 1e9f;
    Vec3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i)
      low = std::min(low, hood->transform().TransformPoint(Vec3(0, 0, h.z) + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z)).y);
    return low;
  };
  auto middle = [&] { return hood->transform().TransformPoint({0, 0, size.z * 0.5f}); };
  engine.RunFrame(0.02f);
  const Vec3 start = middle();
  float lowest = 1e9f, drift = 0;
  for (int i = 0; i < 50; ++i) {
    engine.RunFrame(0.02f);
    lowest = std::min(lowest, bottom());
    drift = std::max(drift, glm::length(Vec3(middle().x - start.x, 0, middle().z - start.z)));
  }
  EXPECT_GT(lowest, -0.02f) << "went into the ground";
  EXPECT_LT(drift, 0.05f) << "put back off to one side";
  EXPECT_LT(bottom(), 0.05f) << "never landed";
}

// A part mounted on a driving car with its colliders off has nothing for
// Bullet to do; whatever brings it back to life finds it where the car has
// carried it: its collider switched on (a ray meets it at once), its body
// let go as a loose part (it starts there, at the car's speed at most), or a
// joint to it (the hand pulls from where it is).
TEST_F(RidingBodyTest, AnIdlePartOnADrivingCarComesBackWhereTheCarCarriedIt) {
  struct Case {
    const char* name;
    std::function<void(GameObject* part, Rigidbody* body, Collider* box)> wake;
    bool drawnBetweenSteps = true;  // the car's transform interpolated between steps
  };
  auto letGo = [](GameObject*, Rigidbody* body, Collider* box) {
    box->SetEnabled(true);
    body->SetKinematic(false);
  };
  const Case cases[] = {
      {"ColliderOn", [](GameObject*, Rigidbody*, Collider* box) { box->SetEnabled(true); }},
      {"LetGo", letGo},
      {"LetGoFromACarDrawnAtItsSteps", letGo, false},
      {"Jointed",
       [](GameObject* part, Rigidbody*, Collider*) {
         GameObject* held = part->CreateChild("Held");
         held->SetParent(nullptr);
         held->AddComponent<SphereCollider>()->SetRadius(0.1f);
         held->AddComponent<Rigidbody>()->SetMass(1);
         auto* joint = held->AddComponent<ConfigurableJoint>();
         joint->SetConnectedBody(part->GetComponent<Rigidbody>());
         joint->xMotion = joint->yMotion = joint->zMotion = JointMotion::Locked;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build();
    if (!c.drawnBetweenSteps) carBody->SetInterpolation(RigidbodyInterpolation::None);
    auto* box = part->AddComponent<BoxCollider>();
    box->SetSize({0.4f, 0.4f, 0.4f});
    box->SetEnabled(false);
    Steps(2);
    const Vec3 start = partBody->Position();
    carBody->SetVelocity({0, 0, 12});
    Steps(40);
    const Vec3 carried = part->transform().Position();
    ASSERT_GT(carried.z - start.z, 8.0f);
    c.wake(part, partBody, box);
    Steps(1);
    // One step on from where it was carried (12 m/s: 0.24 m), not back where it was mounted.
    EXPECT_LT(glm::distance(partBody->Position(), carried), 0.5f);
    EXPECT_LT(glm::length(partBody->Velocity()), 13.0f) << "the part was flung from where it was mounted";
    if (box->Enabled()) {
      RaycastHit hit;
      // Where physics has the car (its transform is drawn between steps).
      const Vec3 at = partBody->Position();
      ASSERT_TRUE(Physics::Raycast(Ray{at + Vec3(0, 3, 0), {0, -1, 0}}, 3, hit, Layers::kDefaultRaycastMask,
                                   QueryTriggers::Ignore));
      EXPECT_EQ(hit.collider, box) << "the ray found " << hit.collider->Owner()->Name();
    }
    if (GameObject* held = engine.Scenes().ActiveScene()->FindAnywhere("Held")) {
      Steps(20);
      EXPECT_LT(glm::distance(held->transform().Position(), part->transform().Position()), 1.0f)
          << "the joint pulled towards where the part was mounted";
    }
  }
}

}  // namespace
}  // namespace wr::test
