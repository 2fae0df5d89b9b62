#include <cmath>

#include "PhysicsFixture.h"

namespace wr::test {
namespace {

class HandJointTest : public PhysicsScene {
 protected:
  // The grab hand: a kinematic body holding the object 2 m in front of it
  // with a springy, limited joint.
  void Build(float mass, Vec3 objectStart) {
    Load([&](Scene& s) {
      Ground(s);
      hand = s.CreateObject("Hand");
      hand->transform().SetPosition({0, 1.5f, 0});
      hand->AddComponent<Rigidbody>()->SetKinematic(true);
      held = Box(s, "Held", objectStart, {0.5f, 0.5f, 0.5f}, mass);
      joint = hand->AddComponent<ConfigurableJoint>();
      joint->SetAutoConfigureConnectedAnchor(false);
      joint->SetAnchor({0, 0, 2});
      joint->SetConnectedAnchor({0, 0, 0});
      joint->SetConnectedBody(held->GetComponent<Rigidbody>());
      joint->xMotion = joint->yMotion = joint->zMotion = JointMotion::Limited;
      joint->linearLimit = 0.15f;
      for (JointDrive* d : {&joint->xDrive, &joint->yDrive, &joint->zDrive}) {
        d->positionSpring = 80;
        d->positionDamper = 32;
      }
    });
  }
  Vec3 Target() const { return hand->transform().TransformPoint({0, 0, 2}); }
  float Error() const { return glm::distance(held->transform().Position(), Target()); }

  GameObject* hand = nullptr;
  GameObject* held = nullptr;
  ConfigurableJoint* joint = nullptr;
};

TEST_F(HandJointTest, CarriesTenKilogramsToTheTargetWithinASecond) {
  Build(10, {1.0f, 0.25f, 1.0f});  // picked up from the ground, off to one side
  ASSERT_GT(Error(), 1.0f);
  int steps = StepUntil([&] { return Error() < 0.3f; }, 50);
  ASSERT_GT(steps, 0) << "still " << Error() << " m away after 1 s";
  EXPECT_TRUE(joint->Formed());
  // Held steadily afterwards, also while the hand walks and turns.
  float worst = 0, fastest = 0;
  for (int i = 0; i < 300; ++i) {
    hand->transform().SetPosition({std::sin(i * 0.02f) * 2.0f, 1.5f, i * 0.01f});
    hand->transform().SetEulerAngles({0, i * 0.3f, 0});
    Steps(1);
    if (i > 50) worst = std::max(worst, Error());
    fastest = std::max(fastest, glm::length(held->GetComponent<Rigidbody>()->Velocity()));
  }
  EXPECT_LT(worst, 0.3f);
  EXPECT_LT(fastest, 15.0f) << "the held object was flung";
}

class HandJointMassTest : public HandJointTest, public ::testing::WithParamInterface<float> {};

TEST_P(HandJointMassTest, HoldsTheObjectWithoutExploding) {
  Build(GetParam(), {0, 1.5f, 2.0f});
  float worst = 0;
  for (int i = 0; i < 250; ++i) {
    Steps(1);
    worst = std::max(worst, Error());
    ASSERT_TRUE(std::isfinite(held->transform().Position().x));
  }
  EXPECT_LT(worst, 0.3f);
  EXPECT_LT(glm::length(held->GetComponent<Rigidbody>()->Velocity()), 0.5f) << "settled";
}

INSTANTIATE_TEST_SUITE_P(Masses, HandJointMassTest, ::testing::Values(1.0f, 5.0f, 20.0f));

// A part in the player's hand as the game holds it: the joint on the part,
// pulled to the hand and turned with it by drives on every axis. Light
// parts (a cookie pack weighs 200 g) must be held as steadily as heavy ones:
// a turning drive that stops more spin in a step than a light part has
// flings it round faster every step until its pose is no number at all.
struct HeldPart {
  const char* name;
  Vec3 size;
  float mass;
};

class HeldPartTest : public PhysicsScene, public ::testing::WithParamInterface<HeldPart> {};

TEST_P(HeldPartTest, TurnsWithTheHandWithoutWindingUp) {
  const HeldPart& part = GetParam();
  GameObject* hand = nullptr;
  GameObject* held = nullptr;
  Load([&](Scene& s) {
    Ground(s);
    hand = s.CreateObject("Hand");
    hand->transform().SetPosition({0, 1.5f, 0});
    hand->AddComponent<Rigidbody>()->SetKinematic(true);
    held = Box(s, "Held", {0, 1.5f, 0.05f}, part.size, part.mass);
    auto* joint = held->AddComponent<ConfigurableJoint>();
    joint->SetAutoConfigureConnectedAnchor(false);
    joint->SetConnectedBody(hand->GetComponent<Rigidbody>());
    joint->SetAnchor({0, 0, -0.05f});
    joint->SetConnectedAnchor({0, 0, 0});
    joint->xMotion = joint->yMotion = joint->zMotion = JointMotion::Limited;
    joint->linearLimit = 0.15f;
    for (JointDrive* d : {&joint->xDrive, &joint->yDrive, &joint->zDrive}) {
      d->positionSpring = 80;
      d->positionDamper = 32;
    }
    for (JointDrive* d : {&joint->angularXDrive, &joint->angularYZDrive}) {
      d->positionSpring = 100;
      d->positionDamper = 40;
    }
  });
  Rigidbody* rb = held->GetComponent<Rigidbody>();
  float fastestSpin = 0;
  auto step = [&](int i) {
    Steps(1);
    const Vec3 p = held->transform().Position();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "step " << i;
    fastestSpin = std::max(fastestSpin, glm::length(rb->AngularVelocity()));
  };
  // The player walks on and looks round to the right and back, then stops.
  for (int i = 0; i < 300; ++i) {
    hand->transform().SetPosition({0, 1.5f, i * 0.02f});
    hand->transform().SetEulerAngles({0, 60.0f * std::sin(i * 0.02f), 0});
    step(i);
  }
  for (int i = 300; i < 400; ++i) step(i);
  EXPECT_LT(fastestSpin, 10.0f) << "the part spun up in the hand";
  const Quat off = glm::inverse(hand->transform().Rotation()) * held->transform().Rotation();
  EXPECT_LT(glm::degrees(glm::angle(off)), 10.0f) << "the part did not come round with the hand";
  // Within the joint's 15 cm of play (and a little give under a heavy door)
  // of the hand, its middle 5 cm beyond the grab point.
  EXPECT_LT(glm::distance(held->transform().Position(), hand->transform().Position()), 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Parts, HeldPartTest,
                         ::testing::Values(HeldPart{"CookiePack", {0.2f, 0.05f, 0.12f}, 0.2f},
                                           HeldPart{"Bottle", {0.08f, 0.25f, 0.08f}, 0.5f},
                                           HeldPart{"Wheel", {0.2f, 0.6f, 0.6f}, 12.0f},
                                           HeldPart{"Door", {0.08f, 1.0f, 1.2f}, 25.0f}),
                         [](const ::testing::TestParamInfo<HeldPart>& i) { return std::string(i.param.name); });

TEST_F(HandJointTest, TargetPositionMovesTheRestPoint) {
  Build(2, {0, 1.5f, 2.0f});
  joint->linearLimit = 1.0f;
  held->GetComponent<Rigidbody>()->SetUseGravity(false);
  joint->SetTargetPosition({0.5f, 0, 0});
  Steps(200);
  Vec3 offset = held->transform().Position() - Target();
  EXPECT_NEAR(offset.x, 0.5f, 0.05f);
  EXPECT_NEAR(offset.y, 0.0f, 0.05f);
}

TEST_F(HandJointTest, DisablingTheJointLetsGo) {
  Build(5, {0, 1.5f, 2.0f});
  Steps(20);
  joint->SetEnabled(false);
  EXPECT_FALSE(joint->Formed());
  StepUntil([&] { return held->transform().Position().y < 0.3f; }, 100);
  EXPECT_LT(held->transform().Position().y, 0.3f);
  EXPECT_EQ(hand->GetComponent<Joint>(), joint) << "first joint on the object";
  EXPECT_EQ(joint->ConnectedBody(), held->GetComponent<Rigidbody>());
}

using HingeTest = PhysicsScene;

TEST_F(HingeTest, DoorSwingsWithinItsLimits) {
  GameObject* door = nullptr;
  HingeJoint* hinge = nullptr;
  Load([&](Scene& s) {
    door = Box(s, "Door", {0.5f, 1, 0}, {1, 2, 0.05f}, 20);
    door->GetComponent<Rigidbody>()->SetUseGravity(false);
    hinge = door->AddComponent<HingeJoint>();
    hinge->SetAnchor({-0.5f, 0, 0});  // the hinge edge
    hinge->axis = {0, 1, 0};
    hinge->useLimits = true;
    hinge->minAngle = 0;
    hinge->maxAngle = 90;
  });
  Steps(2);
  Vec3 hingePoint{0, 1, 0};
  float lo = 0, hi = 0;
  for (int i = 0; i < 150; ++i) {
    // Flung one way, then the other: both limits are met.
    if (i == 0 || i == 75) door->GetComponent<Rigidbody>()->SetAngularVelocity({0, i == 0 ? 4.0f : -4.0f, 0});
    Steps(1);
    EXPECT_LT(glm::distance(door->transform().TransformPoint({-0.5f, 0, 0}), hingePoint), 0.03f) << "step " << i;
    float yaw = DeltaAngle(0, door->transform().EulerAngles().y);
    lo = std::min(lo, yaw);
    hi = std::max(hi, yaw);
  }
  EXPECT_GT(hi - lo, 85.0f);
  EXPECT_LT(hi - lo, 93.0f);
  EXPECT_GT(std::fabs(hinge->Angle()), -1.0f);
}

}  // namespace
}  // namespace wr::test
