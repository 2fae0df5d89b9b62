#include <cmath>
#include <memory>
#include <string>

#include "PhysicsFixture.h"

namespace wr::test {
namespace {

// The starter car's hood off the car: a 1.3 x 0.1 x 1.4 m slab whose object
// sits on its hinge edge, the slab running 1.4 m forward (+Z) from it.
const Vec3 kHoodSize{1.3f, 0.1f, 1.4f};
const Vec3 kHoodMiddle{0, 0, 0.7f};  // in the hood's own frame
constexpr float kHoodMass = 14;

std::shared_ptr<CollisionMesh> SlabHull(Vec3 size, Vec3 middle) {
  auto hull = std::make_shared<CollisionMesh>();
  Vec3 h = size * 0.5f;
  for (int i = 0; i < 8; ++i) hull->vertices.push_back(middle + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
  return hull;
}

// The ways a loose part ends up with its shape off its object's origin.
enum class OffCentre { Hull, BoxCentre, ChildCollider };

GameObject* Panel(Scene& s, const std::string& name, Vec3 pos, Quat rot, OffCentre how = OffCentre::Hull) {
  GameObject* o = s.CreateObject(name);
  o->transform().SetPositionAndRotation(pos, rot);
  switch (how) {
    case OffCentre::Hull: {
      auto* hull = o->AddComponent<MeshCollider>();
      hull->SetMesh(SlabHull(kHoodSize, kHoodMiddle));
      hull->SetConvex(true);
      break;
    }
    case OffCentre::BoxCentre: {
      auto* box = o->AddComponent<BoxCollider>();
      box->SetSize(kHoodSize);
      box->SetCenter(kHoodMiddle);
      break;
    }
    case OffCentre::ChildCollider: {
      GameObject* sheet = o->CreateChild("Sheet");
      sheet->transform().SetLocalPosition(kHoodMiddle);
      sheet->AddComponent<BoxCollider>()->SetSize(kHoodSize);
      break;
    }
  }
  o->AddComponent<Rigidbody>()->SetMass(kHoodMass);
  return o;
}

Vec3 ShapeMiddle(GameObject* panel) { return panel->GetComponentInChildren<Collider>()->WorldBounds().Center(); }
// The lowest corner of the hood's slab itself (collider bounds add Bullet's margins).
float SlabBottom(GameObject* hood) {
  float low = 1e9f;
  Vec3 h = kHoodSize * 0.5f;
  for (int i = 0; i < 8; ++i)
    low = std::min(low, hood->transform().TransformPoint(kHoodMiddle + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z)).y);
  return low;
}
float TiltDegrees(GameObject* o) {
  Vec3 up = o->transform().Rotation() * Vec3(0, 1, 0);
  return std::acos(std::clamp(up.y, -1.0f, 1.0f)) / kDeg2Rad;
}

using CentreOfMassTest = PhysicsScene;

// Thrown with a spin in free fall, a part turns about the middle of its
// shape, and that middle flies straight on, wherever its object's origin is.
TEST_F(CentreOfMassTest, ThrownPanelSpinsAboutItsMiddle) {
  struct Case {
    const char* name;
    OffCentre how;
    Vec3 spin;  // rad/s
  };
  const Case cases[] = {
      {"hood hull off its hinge, tumbling end over end", OffCentre::Hull, {6, 0, 0}},
      {"hood hull off its hinge, spinning flat", OffCentre::Hull, {0, 5, 0}},
      {"box collider centred off the origin, spinning on two axes", OffCentre::BoxCentre, {4, 0, 3}},
      {"sheet on a child object, tumbling", OffCentre::ChildCollider, {0, 2, 7}},
  };
  const Vec3 throwVelocity{2, 1, -3};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    InstallPhysics(e);
    GameObject* panel = nullptr;
    e.Scenes().RegisterScene("Throw", [&](Scene& s) { panel = Panel(s, "Hood", {0, 10, 0}, AngleAxis(20, {0, 1, 0}), c.how); });
    e.Scenes().LoadSceneImmediate("Throw");
    Physics::WorldOf(*e.Scenes().ActiveScene())->SetGravity(Vec3(0));
    auto* rb = panel->GetComponent<Rigidbody>();
    rb->SetAngularDrag(0);
    e.RunFrame(kStep);
    const Vec3 start = ShapeMiddle(panel);
    EXPECT_LT(glm::distance(rb->WorldCenterOfMass(), start), 1e-3f) << "the centre of mass is not the shape's middle";
    rb->SetVelocity(throwVelocity);
    rb->SetAngularVelocity(c.spin);
    const Quat startRot = panel->transform().Rotation();
    float worst = 0;
    for (int i = 1; i <= 100; ++i) {
      Vec3 before = panel->transform().Position();
      Vec3 originVelocityBefore = rb->PointVelocity(before);
      e.RunFrame(kStep);
      Vec3 expected = start + throwVelocity * (kStep * i);
      worst = std::max(worst, glm::distance(ShapeMiddle(panel), expected));
      if (i == 50) {
        // The velocity the game reads is the middle's; the origin on the
        // hinge edge swings round faster or slower than that, and moves by
        // its point velocity (averaged over the step).
        Vec3 after = panel->transform().Position();
        Vec3 averaged = (originVelocityBefore + rb->PointVelocity(after)) * 0.5f;
        EXPECT_LT(glm::distance(rb->Velocity(), throwVelocity), 0.01f);
        EXPECT_LT(glm::distance(averaged * kStep, after - before), 0.05f * kStep) << "point velocity at the hinge edge";
        EXPECT_GT(glm::distance(rb->PointVelocity(after), throwVelocity), 0.5f) << "the hinge edge swings round";
      }
    }
    EXPECT_LT(worst, 0.01f) << "the middle strayed from its straight line";
    EXPECT_GT(AngleBetween(panel->transform().Rotation(), startRot), 30.0f) << "it did not spin";
  }
}

// A new run lays the starter car's hood on the garage floor: dropped flat
// from where it sat on the car, it lands and stays, flat, for good.
TEST_F(CentreOfMassTest, HoodLaidFlatOnTheFloorStaysThere) {
  GameObject* hood = nullptr;
  Load([&](Scene& s) {
    Ground(s);
    hood = Panel(s, "Hood", {0, 0.835f, 2.6f}, Quat(1, 0, 0, 0));
    hood->GetComponent<Rigidbody>()->SetInterpolation(RigidbodyInterpolation::Interpolate);
  });
  Steps(50);  // a second: fallen and landed
  const Vec3 landed = ShapeMiddle(hood);
  // On the floor: the hull rests on its 2 cm skin.
  EXPECT_GT(SlabBottom(hood), -0.01f);
  EXPECT_LT(SlabBottom(hood), 0.04f) << "not on the floor";
  float worstTilt = 0, worstDrift = 0, highest = 0;
  for (int i = 0; i < 250; ++i) {  // five more seconds
    Steps(1);
    worstTilt = std::max(worstTilt, TiltDegrees(hood));
    worstDrift = std::max(worstDrift, glm::distance(ShapeMiddle(hood), landed));
    highest = std::max(highest, SlabBottom(hood));
  }
  EXPECT_LT(worstTilt, 1.0f) << "the hood rocked up off the floor";
  EXPECT_LT(worstDrift, 0.02f);
  EXPECT_LT(highest, 0.04f) << "the hood left the floor";
}

// Every way game code places or moves a loose part is about its object's
// origin, and the part's shape goes exactly there with it.
TEST_F(CentreOfMassTest, PlacingAPartPutsItsOriginWhereAsked) {
  struct Case {
    const char* name;
    void (*place)(GameObject& panel, const Vec3& at, const Quat& rot);
  };
  const Case cases[] = {
      {"SetPose", [](GameObject& p, const Vec3& at, const Quat& rot) { p.GetComponent<Rigidbody>()->SetPose(at, rot); }},
      {"MovePosition and MoveRotation",
       [](GameObject& p, const Vec3& at, const Quat& rot) {
         p.GetComponent<Rigidbody>()->MovePosition(at);
         p.GetComponent<Rigidbody>()->MoveRotation(rot);
       }},
      {"transform set by game code",
       [](GameObject& p, const Vec3& at, const Quat& rot) { p.transform().SetPositionAndRotation(at, rot); }},
  };
  const Vec3 at{3, 5, -2};
  const Quat rot = AngleAxis(-90, {1, 0, 0});  // stood up on its hinge edge, middle straight above it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    InstallPhysics(e);
    GameObject* panel = nullptr;
    e.Scenes().RegisterScene("Place", [&](Scene& s) { panel = Panel(s, "Hood", {0, 10, 0}, AngleAxis(35, {0, 0, 1})); });
    e.Scenes().LoadSceneImmediate("Place");
    Physics::WorldOf(*e.Scenes().ActiveScene())->SetGravity(Vec3(0));
    auto* rb = panel->GetComponent<Rigidbody>();
    e.RunFrame(kStep);
    rb->SetAngularVelocity({0, 0, 3});
    e.RunFrame(kStep);
    c.place(*panel, at, rot);
    rb->SetAngularVelocity(Vec3(0));
    e.RunFrame(kStep);
    EXPECT_LT(glm::distance(panel->transform().Position(), at), 1e-4f);
    EXPECT_LT(glm::distance(rb->Position(), at), 1e-4f);
    EXPECT_LT(AngleBetween(panel->transform().Rotation(), rot), 0.05f);
    EXPECT_LT(glm::distance(ShapeMiddle(panel), at + rot * kHoodMiddle), 1e-3f);
    // Where the shape is for queries too: a ray down meets its top face.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({at + Vec3(0, 3, 0), {0, -1, 0}}, 10, hit));
    EXPECT_NEAR(hit.point.y, at.y + kHoodSize.z, 0.05f);
  }
}

// The world wrap moves every loose thing near the player by thousands of
// metres along X through its transform; a part tumbling through the air
// arrives moving and turning exactly as its twin that was left alone.
TEST_F(CentreOfMassTest, WorldWrapCarriesATumblingPartOverUnchanged) {
  GameObject* moved = nullptr;
  GameObject* twin = nullptr;
  const Vec3 apart{0, 0, 60};
  Load([&](Scene& s) {
    moved = Panel(s, "Hood", {0, 10, 0}, AngleAxis(10, {0, 1, 0}));
    twin = Panel(s, "Twin", Vec3(0, 10, 0) + apart, AngleAxis(10, {0, 1, 0}));
  });
  Physics::WorldOf(*engine.Scenes().ActiveScene())->SetGravity(Vec3(0));
  Steps(1);
  for (GameObject* o : {moved, twin}) {
    o->GetComponent<Rigidbody>()->SetVelocity({1, 0, 4});
    o->GetComponent<Rigidbody>()->SetAngularVelocity({3, 2, 0});
  }
  Steps(10);
  const Vec3 shift{-4000, 0, 0};
  moved->transform().Translate(shift);
  Steps(3);
  auto* a = moved->GetComponent<Rigidbody>();
  auto* b = twin->GetComponent<Rigidbody>();
  EXPECT_LT(glm::distance(ShapeMiddle(moved), ShapeMiddle(twin) - apart + shift), 0.01f);
  EXPECT_LT(AngleBetween(moved->transform().Rotation(), twin->transform().Rotation()), 0.1f);
  EXPECT_LT(glm::distance(a->Velocity(), b->Velocity()), 1e-3f);
  EXPECT_LT(glm::distance(a->AngularVelocity(), b->AngularVelocity()), 1e-3f);
}

// A part in the hand hangs from the point the player took it by, also when
// its colliders change under the hold (the grab makes them triggers, a part
// taken off a car gets its collider switched on while held).
TEST_F(CentreOfMassTest, HeldPartHangsFromTheGrabbedPoint) {
  struct Case {
    const char* name;
    bool solidAtGrab;     // the collider is solid when the joint forms
    bool flipWhileHeld;   // then it turns to a trigger (or back to solid) while held
  };
  const Case cases[] = {
      {"solid all along", true, false},
      {"made a trigger by the grab", true, true},
      {"switched on in the hand", false, true},
  };
  // Held where the game takes a panel: by its origin, on the hinge edge.
  const Vec3 grabPoint{0, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    InstallPhysics(e);
    GameObject* hood = nullptr;
    GameObject* hand = nullptr;
    Collider* sheet = nullptr;
    e.Scenes().RegisterScene("Hold", [&](Scene& s) {
      hood = Panel(s, "Hood", {0, 1, 0}, Quat(1, 0, 0, 0));
      sheet = hood->GetComponent<Collider>();
      sheet->SetTrigger(!c.solidAtGrab);
      hand = s.CreateObject("Hand");
      hand->transform().SetPosition(hood->transform().TransformPoint(grabPoint));
      hand->AddComponent<Rigidbody>()->SetKinematic(true);
    });
    e.Scenes().LoadSceneImmediate("Hold");
    e.RunFrame(kStep);
    // The game's hold: a springy joint, limited to 15 cm, on the part.
    auto* joint = hood->AddComponent<ConfigurableJoint>();
    joint->SetAutoConfigureConnectedAnchor(false);
    joint->SetConnectedBody(hand->GetComponent<Rigidbody>());
    joint->SetAnchor(grabPoint);
    joint->SetConnectedAnchor(Vec3(0));
    joint->xMotion = joint->yMotion = joint->zMotion = JointMotion::Limited;
    joint->linearLimit = 0.15f;
    for (JointDrive* d : {&joint->xDrive, &joint->yDrive, &joint->zDrive}) {
      d->positionSpring = 80;
      d->positionDamper = 32;
    }
    for (int i = 0; i < 10; ++i) e.RunFrame(kStep);
    ASSERT_TRUE(joint->Formed());
    if (c.flipWhileHeld) sheet->SetTrigger(c.solidAtGrab);
    float worst = 0;
    for (int i = 0; i < 200; ++i) {
      e.RunFrame(kStep);
      if (i > 50) worst = std::max(worst, glm::distance(hood->transform().TransformPoint(grabPoint), hand->transform().Position()));
    }
    // Within the hold's 15 cm play on each axis.
    EXPECT_LT(worst, 0.27f) << "the hood hangs from another point than the one grabbed";
  }
}

// A water bottle (its capsule off its object's origin) or a tomato rolled
// along the garage floor into a wall stops there: it never rolls back off
// the wall, and nothing round speeds up on a level floor on its own.
TEST_F(CentreOfMassTest, RoundPartRolledIntoAWallStaysThere) {
  struct Case {
    const char* name;
    bool capsule;
  };
  const Case cases[] = {{"bottle lying across its roll", true}, {"tomato", false}};
  constexpr float kRadius = 0.045f;
  constexpr float kSpeed = 0.7f;  // m/s
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    InstallPhysics(e);
    GameObject* round = nullptr;
    e.Scenes().RegisterScene("Roll", [&](Scene& s) {
      Box(s, "Floor", {0, -0.06f, 0}, {14, 0.12f, 22}, 0);
      Box(s, "Wall", {0.5f, 0.5f, 0}, {0.2f, 1, 3}, 0);
      round = s.CreateObject("Round");
      round->transform().SetPositionAndRotation({0, kRadius + 0.001f, 0},
                                                c.capsule ? AngleAxis(90, {1, 0, 0}) : Quat(1, 0, 0, 0));
      auto* rb = round->AddComponent<Rigidbody>();
      rb->SetMass(c.capsule ? 0.6f : 0.15f);
      rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
      if (c.capsule) {
        auto* cap = round->AddComponent<CapsuleCollider>();
        cap->SetRadius(kRadius);
        cap->SetHeight(0.32f);
        cap->SetCenter({0, 0.03f, 0});
      } else {
        round->AddComponent<SphereCollider>()->SetRadius(kRadius);
      }
    });
    e.Scenes().LoadSceneImmediate("Roll");
    auto* rb = round->GetComponent<Rigidbody>();
    e.RunFrame(kStep);
    rb->SetVelocity({kSpeed, 0, 0});
    rb->SetAngularVelocity({0, 0, -kSpeed / kRadius});
    float fastest = 0, fastestBack = 0;
    bool hit = false;
    for (int i = 0; i < 300; ++i) {  // six seconds
      e.RunFrame(kStep);
      float vx = rb->Velocity().x;
      if (!hit) {
        fastest = std::max(fastest, vx);
        hit = vx < 0.05f;
      } else {
        fastestBack = std::max(fastestBack, -vx);
      }
    }
    EXPECT_LT(fastest, kSpeed + 0.02f) << "it sped up rolling on the level floor";
    ASSERT_TRUE(hit) << "it never reached the wall";
    EXPECT_LT(fastestBack, 0.2f) << "it rolled back off the wall";
    EXPECT_LT(glm::length(rb->Velocity()), 0.02f) << "still rolling";
    EXPECT_GT(round->transform().Position().x, 0.3f) << "not at the wall";
  }
}

// A wheel disk: a 16-sided drum 0.6 m across and 0.25 m wide about X.
std::shared_ptr<CollisionMesh> DiskHull() {
  auto hull = std::make_shared<CollisionMesh>();
  for (int i = 0; i < 16; ++i) {
    const float a = 2 * 3.14159265f * static_cast<float>(i) / 16;
    for (float x : {-0.125f, 0.125f}) hull->vertices.push_back({x, 0.3f * std::cos(a), 0.3f * std::sin(a)});
  }
  return hull;
}

// A many-sided hull is round: a wheel disk set rolling along the floor
// meets rolling resistance and stops in a few metres instead of rolling on
// across the garage. (A flat panel's hull, square-cornered, has none: a
// door laid out on the floor falls onto its face instead of being held up
// on its bottom edge; the saved-run scenario shows where it lies.)
TEST_F(CentreOfMassTest, WheelDiskHullRollsToAStop) {
  GameObject* disk = nullptr;
  Load([&](Scene& s) {
    Ground(s);
    disk = s.CreateObject("Disk");
    disk->transform().SetPosition({0, 0.305f, 0});
    auto* hull = disk->AddComponent<MeshCollider>();
    hull->SetMesh(DiskHull());
    hull->SetConvex(true);
    disk->AddComponent<Rigidbody>()->SetMass(12);
  });
  Steps(1);
  auto* wheel = disk->GetComponent<Rigidbody>();
  wheel->SetVelocity({0, 0, 2});
  wheel->SetAngularVelocity({2 / 0.3f, 0, 0});
  Steps(400);  // eight seconds
  EXPECT_LT(glm::length(wheel->Velocity()), 0.05f) << "the disk is still rolling";
  EXPECT_LT(disk->transform().Position().z, 8.0f) << "the disk rolled on across the floor";
  EXPECT_GT(disk->transform().Position().z, 0.5f) << "the disk never rolled";
}

// A mounted part rides kinematic on its car: its object stays exactly at its
// mount pose, and its off-centre shape is where that pose puts it.
TEST_F(CentreOfMassTest, MountedPartIsExactlyAtItsMountPose) {
  GameObject* car = nullptr;
  GameObject* hood = nullptr;
  const Vec3 mountLocal{0, 0.835f, 0.6f};
  Load([&](Scene& s) {
    car = Box(s, "Car", {0, 5, 0}, {1.5f, 0.6f, 4}, 900);
    car->GetComponent<Rigidbody>()->SetUseGravity(false);
    GameObject* point = car->CreateChild("HoodPoint");
    point->transform().SetLocalPosition(mountLocal);
    hood = Panel(s, "Hood", {0, 0, 0}, Quat(1, 0, 0, 0));
    hood->SetParent(point, false);
    hood->transform().SetLocalPositionAndRotation(Vec3(0), Quat(1, 0, 0, 0));
    hood->GetComponent<Rigidbody>()->SetKinematic(true);
  });
  auto* carBody = car->GetComponent<Rigidbody>();
  auto* hoodBody = hood->GetComponent<Rigidbody>();
  Steps(1);
  carBody->SetVelocity({0, 0, 10});
  carBody->SetAngularVelocity({0.4f, 1.0f, 0.2f});
  for (int i = 0; i < 60; ++i) {
    Steps(1);
    SCOPED_TRACE("step " + std::to_string(i));
    ASSERT_EQ(hood->transform().LocalPosition(), Vec3(0));
    ASSERT_EQ(hood->transform().LocalRotation(), Quat(1, 0, 0, 0));
    Vec3 mountWorld = carBody->Position() + carBody->Rotation() * (mountLocal);
    EXPECT_LT(glm::distance(hoodBody->Position(), mountWorld), 1e-3f);
    EXPECT_LT(glm::distance(hoodBody->WorldCenterOfMass(), mountWorld + carBody->Rotation() * kHoodMiddle), 1e-3f);
  }
}

}  // namespace
}  // namespace wr::test
