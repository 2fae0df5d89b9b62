/*
 * Drives rigid bodies through a running engine and checks where they end up: settling, recovery
 * from a non-finite step, kinematic moves, teleports, interpolated rendering, repeatability and
 * compound shapes. Most tests build a scene in Load, keep raw pointers to its objects, advance by
 * fixed steps and compare transform or Rigidbody poses within a tolerance. Order matters, because
 * a pose written between steps is checked against the body after a later step. The Rigidbody pose
 * is the simulated one, while the transform is what gets rendered, and the two can differ under
 * interpolation.
 */
#include <cmath>
#include <limits>
#include <cmath>

#include "PhysicsFixture.h"

namespace wr::test {
namespace {

using BodyTest = PhysicsScene;

TEST_F(BodyTest, FallingBoxComesToRestOnTheGround) {
  GameObject* box = nullptr;
  Load([&](Scene& s) {
    Ground(s);
    box = Box(s, "Crate", {0, 3, 0}, {1, 1, 1}, 5);
    box->transform().SetEulerAngles({0, 30, 0});
  });
  auto* rb = box->GetComponent<Rigidbody>();
  // Starts above the 3 m drop height, so the first sample replaces it. The minimum catches a deep
  // dip during impact that the final resting height would hide.
  float lowest = 10;
  int steps = StepUntil(
      [&] {
        lowest = std::min(lowest, box->transform().Position().y);
        return rb->IsSleeping();
      },
      300);
  ASSERT_GT(steps, 0) << "box never settled; y=" << box->transform().Position().y;
  EXPECT_NEAR(box->transform().Position().y, 0.5f, 0.03f);
  EXPECT_GT(lowest, 0.3f) << "box sank into the ground";
  // Falling asleep isn't enough: the box must hold its height, half its 1 m edge, and must not
  // creep sideways afterwards.
  Steps(100);
  EXPECT_NEAR(box->transform().Position().y, 0.5f, 0.03f);
  EXPECT_NEAR(box->transform().Position().x, 0.0f, 0.05f);
}

// A body whose step goes non-finite is put back at rest where it was, and
// neither it nor the rebuild of its shape afterwards breaks the broadphase:
// the ground is still found all around, and other bodies still stand on it.
TEST_F(BodyTest, ABodyThatBlowsUpIsPutBackAndTheGroundStaysFound) {
  GameObject* wild = nullptr;
  GameObject* crate = nullptr;
  std::vector<GameObject*> scattered;
  Load([&](Scene& s) {
    Ground(s);
    wild = Box(s, "Wild", {0, 0.2f, 0}, {0.2f, 0.05f, 0.12f}, 0.2f);
    crate = Box(s, "Crate", {3, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 5);
    // Enough objects for the broadphase to be a real tree.
    for (int i = 0; i < 24; ++i)
      scattered.push_back(Box(s, "Post", {-20.0f + 4 * (i % 8), 0.5f, -8.0f + 8 * (i / 8)}, {0.3f, 1, 0.3f}, 0));
  });
  Steps(60);
  // Taken after settling, so the distance check below measures what the blow-up did and not the
  // initial drop.
  const Vec3 before = wild->transform().Position();
  ASSERT_NEAR(before.y, 0.025f, 0.05f);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  // One NaN component is enough to spoil the integrated rotation, and with it the whole pose.
  wild->GetComponent<Rigidbody>()->SetAngularVelocity(Vec3(nan, 0, 0));
  Steps(2);
  // Its shape changes afterwards (a part taken into the hand rebuilds its body).
  wild->GetComponent<BoxCollider>()->SetSize({0.2f, 0.06f, 0.12f});
  Steps(30);

  const Vec3 after = wild->GetComponent<Rigidbody>()->Position();
  ASSERT_TRUE(std::isfinite(after.x) && std::isfinite(after.y) && std::isfinite(after.z));
  EXPECT_LT(glm::distance(after, before), 0.1f);
  EXPECT_TRUE(std::isfinite(wild->transform().Position().y));
  EXPECT_NEAR(crate->transform().Position().y, 0.25f, 0.05f);
  // A 9 by 9 grid of downward rays from y = 10. A ray may meet a post, whose top is at 0.5 + 0.5 =
  // 1, hence the 1.01 limit rather than ground level.
  for (float x = -30; x <= 30; x += 7.5f)
    for (float z = -30; z <= 30; z += 7.5f) {
      RaycastHit hit;
      Ray down{{x, 10, z}, {0, -1, 0}};
      ASSERT_TRUE(Physics::Raycast(down, 20, hit)) << x << ", " << z;
      EXPECT_LT(hit.point.y, 1.01f) << x << ", " << z;
    }
}

TEST_F(BodyTest, KinematicMovePositionArrivesAtTheNextStepAndPushesBodies) {
  GameObject* pusher = nullptr;
  GameObject* ball = nullptr;
  Load([&](Scene& s) {
    Ground(s);
    pusher = Box(s, "Pusher", {0, 0.5f, 0}, {1, 1, 1}, 1);
    pusher->GetComponent<Rigidbody>()->SetKinematic(true);
    ball = s.CreateObject("Ball");
    ball->transform().SetPosition({0, 0.5f, 1.2f});
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    ball->AddComponent<Rigidbody>();
  });
  Steps(5);
  auto* rb = pusher->GetComponent<Rigidbody>();
  // The pusher's front face goes from z = 0.5 to about 0.9, past the ball's near side at 1.2 - 0.5
  // = 0.7, so the move has to shove the ball. Both requests wait for the next step.
  rb->MovePosition({0, 0.5f, 0.4f});
  rb->MoveRotation(AngleAxis(20, {0, 1, 0}));
  EXPECT_NEAR(pusher->transform().Position().z, 0.0f, 1e-5f) << "moved before the step";
  Steps(1);
  EXPECT_NEAR(glm::distance(pusher->transform().Position(), Vec3(0, 0.5f, 0.4f)), 0.0f, 1e-4f);
  EXPECT_LT(AngleBetween(pusher->transform().Rotation(), AngleAxis(20, {0, 1, 0})), 0.1f);
  // The kinematic move carried a velocity, so the ball got shoved away.
  Steps(10);
  EXPECT_GT(ball->transform().Position().z, 1.25f);
  // The pusher stays where it was put.
  EXPECT_NEAR(pusher->transform().Position().z, 0.4f, 1e-4f);
}

TEST_F(BodyTest, KinematicBodyFollowsItsTransform) {
  GameObject* hand = nullptr;
  Load([&](Scene& s) {
    hand = Box(s, "Hand", {0, 2, 0}, {0.2f, 0.2f, 0.2f}, 1);
    hand->GetComponent<Rigidbody>()->SetKinematic(true);
  });
  Steps(2);
  hand->transform().SetPosition({3, 2, 0});
  Steps(1);
  EXPECT_NEAR(hand->GetComponent<Rigidbody>()->Position().x, 3.0f, 1e-5f);
  // Covering 3 m in one 0.02 s step amounts to 150 m/s: the transform change is turned into a
  // velocity, not just a new pose.
  EXPECT_NEAR(hand->GetComponent<Rigidbody>()->Velocity().x, 3.0f / kStep, 1.0f);
}

TEST_F(BodyTest, DynamicBodyPlacedByGameCodeIsTeleported) {
  GameObject* box = nullptr;
  Load([&](Scene& s) {
    Ground(s);
    box = Box(s, "Crate", {0, 0.5f, 0}, {1, 1, 1}, 1);
  });
  Steps(30);
  box->transform().SetPosition({10, 5, 0});
  // From rest, one step of falling covers a few millimetres, so y lands just under 5. A larger
  // drop would mean the body kept its old motion or place.
  Steps(1);
  EXPECT_NEAR(box->transform().Position().x, 10.0f, 1e-4f);
  EXPECT_LT(box->transform().Position().y, 5.0f) << "falls from the new place";
  EXPECT_GT(box->transform().Position().y, 4.9f);
  StepUntil([&] { return box->transform().Position().y < 0.55f; }, 200);
  // The 10 m jump must not turn into sideways speed, so x still holds after the fall.
  EXPECT_NEAR(box->transform().Position().x, 10.0f, 0.05f);
}

TEST_F(BodyTest, InterpolatedBodyRendersBetweenStepsAndTeleportResetsIt) {
  GameObject* ball = nullptr;
  Load([&](Scene& s) {
    ball = s.CreateObject("Ball");
    ball->AddComponent<SphereCollider>();
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
    rb->SetVelocity({10, 0, 0});  // 0.2 m per step
  });
  Steps(3);
  float atStep = ball->GetComponent<Rigidbody>()->Position().x;
  engine.RunFrame(kStep * 0.5f);  // no step, half-way to the next
  float rendered = ball->transform().Position().x;
  EXPECT_LT(rendered, atStep);
  EXPECT_GT(rendered, atStep - 0.2f);
  // Half a step past the last one, the picture lies midway between the two latest poses: 0.2 m *
  // 0.5 = 0.1 m behind the body.
  EXPECT_NEAR(rendered, atStep - 0.1f, 0.02f);

  ball->GetComponent<Rigidbody>()->SetPose({-50, 0, 0}, Quat(1, 0, 0, 0));
  engine.RunFrame(kStep * 0.5f);  // completes one step, then renders at alpha 0
  // Alpha 0 shows the older of the two poses. That is -50 if the teleport replaced it too, but
  // near the old path, around x = 0.6, if it did not.
  EXPECT_NEAR(ball->transform().Position().x, -50.0f, 0.02f) << "interpolated from before the teleport";
}

TEST_F(BodyTest, SameInputsGiveTheSamePile) {
  auto run = [](std::vector<Vec3>& out) {
    // Each run gets its own engine, so no contact or solver state carries over from the first to
    // the second.
    Engine engine;
    InstallPhysics(engine);
    std::vector<GameObject*> boxes;
    engine.Scenes().RegisterScene("Pile", [&](Scene& s) {
      Ground(s);
      for (int i = 0; i < 12; ++i)
        boxes.push_back(Box(s, "B", {0.3f * (i % 3), 1.0f + i * 1.1f, 0.2f * (i % 2)}, {1, 1, 1}, 1));
    });
    engine.Scenes().LoadSceneImmediate("Pile");
    for (int i = 0; i < 150; ++i) engine.RunFrame(kStep);
    // Positions are copied out while the engine, and the scene holding the boxes, is still alive.
    for (auto* b : boxes) out.push_back(b->transform().Position());
  };
  std::vector<Vec3> a, b;
  run(a);
  run(b);
  ASSERT_EQ(a.size(), b.size());
  // Exact equality on purpose: a tolerance would hide small differences in order or rounding that
  // grow as a pile collapses.
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "box " << i;
}

TEST_F(BodyTest, ChildCollidersFormOneScaledCompound) {
  GameObject* body = nullptr;
  Load([&](Scene& s) {
    Ground(s);
    body = s.CreateObject("Dumbbell");
    body->transform().SetPosition({0, 2, 0});
    body->AddComponent<Rigidbody>();
    for (float x : {-1.0f, 1.0f}) {
      GameObject* end = body->CreateChild("End");
      end->transform().SetLocalPosition({x, 0, 0});
      end->transform().SetLocalScale({2, 2, 2});
      end->AddComponent<SphereCollider>()->SetRadius(0.25f);  // 0.5 m after scale
    }
  });
  // Stepping until sleep makes the height below a resting one. With the scale ignored, the spheres
  // would have a 0.25 m radius and the body would lie at 0.25 instead of 0.5.
  ASSERT_GT(StepUntil([&] { return body->GetComponent<Rigidbody>()->IsSleeping(); }, 300), 0);
  // Rests on the scaled spheres: the centre sits one scaled radius above the ground.
  EXPECT_NEAR(body->transform().Position().y, 0.5f, 0.03f);
  auto colliders = body->GetComponentsInChildren<Collider>();
  ASSERT_EQ(colliders.size(), 2u);
  for (Collider* c : colliders) {
    // The colliders sit on child objects without a Rigidbody of their own, so each must resolve to
    // the parent's body.
    EXPECT_EQ(c->AttachedRigidbody(), body->GetComponent<Rigidbody>());
    EXPECT_NEAR(c->WorldBounds().Size().y, 1.0f, 1e-3f);
  }
}

}  // namespace
}  // namespace wr::test
