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
  Steps(100);
  EXPECT_NEAR(box->transform().Position().y, 0.5f, 0.03f);
  EXPECT_NEAR(box->transform().Position().x, 0.0f, 0.05f);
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
  Steps(1);
  EXPECT_NEAR(box->transform().Position().x, 10.0f, 1e-4f);
  EXPECT_LT(box->transform().Position().y, 5.0f) << "falls from the new place";
  EXPECT_GT(box->transform().Position().y, 4.9f);
  StepUntil([&] { return box->transform().Position().y < 0.55f; }, 200);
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
  EXPECT_NEAR(rendered, atStep - 0.1f, 0.02f);

  ball->GetComponent<Rigidbody>()->SetPose({-50, 0, 0}, Quat(1, 0, 0, 0));
  engine.RunFrame(kStep * 0.5f);  // completes one step, then renders at alpha 0
  EXPECT_NEAR(ball->transform().Position().x, -50.0f, 0.02f) << "interpolated from before the teleport";
}

TEST_F(BodyTest, SameInputsGiveTheSamePile) {
  auto run = [](std::vector<Vec3>& out) {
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
    for (auto* b : boxes) out.push_back(b->transform().Position());
  };
  std::vector<Vec3> a, b;
  run(a);
  run(b);
  ASSERT_EQ(a.size(), b.size());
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
  ASSERT_GT(StepUntil([&] { return body->GetComponent<Rigidbody>()->IsSleeping(); }, 300), 0);
  // Rests on the scaled spheres: the centre sits one scaled radius above the ground.
  EXPECT_NEAR(body->transform().Position().y, 0.5f, 0.03f);
  auto colliders = body->GetComponentsInChildren<Collider>();
  ASSERT_EQ(colliders.size(), 2u);
  for (Collider* c : colliders) {
    EXPECT_EQ(c->AttachedRigidbody(), body->GetComponent<Rigidbody>());
    EXPECT_NEAR(c->WorldBounds().Size().y, 1.0f, 1e-3f);
  }
}

}  // namespace
}  // namespace wr::test
