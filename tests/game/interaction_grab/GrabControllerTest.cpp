/*
 * Checks the whole path of handling an object: aiming at it, taking it, carrying it, then
 * dropping, throwing, eating or using it. GrabTestScene provides the camera, the hand body, the
 * buttons and the controller. The tests press Q to take or let go, G to eat and E to interact, or
 * call the controller directly when no frame may pass in between. A frame has to run after the
 * scene is built so that the aim has a target before the first key press. GrabFixture does this
 * for one box, and the throw, mounting and eating tests build on it.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "game/core/EatItem.h"
#include "game/core/EatManager.h"
#include "game/core/GameEvents.h"
#include "game/interaction/DraggableRigidbodyHandle.h"
#include "game/interaction/InterectableObjects.h"
#include "tests/game/interaction_grab/GrabTestScene.h"

namespace game::test {
namespace {

// Gives null both for no handle and for a handle without a body, so a missed aim can be compared
// as an empty name.
wr::GameObject* OwnerOf(IDraggableRigidbodyHandle* h) {
  return h && h->RigidbodyDrag() ? h->RigidbodyDrag()->Owner() : nullptr;
}

struct AimCase {
  const char* label;
  std::vector<std::pair<float, int>> boxes;  // distance ahead of the eye (m), layer
  const char* expected;                      // name of the aimed box, "" for none
};

class AimPick : public ::testing::TestWithParam<AimCase> {};

TEST_P(AimPick, NearestGrabbableInRangeOnTheMask) {
  const AimCase& c = GetParam();
  GrabTestScene w;
  w.Build([&](wr::Scene& s) {
    int i = 0;
    // Names follow the list order, Box0 then Box1, so the expected name in a case refers to a
    // position in its list.
    for (auto [distance, layer] : c.boxes)
      GrabTestScene::AddBox(s, "Box" + std::to_string(i++), wr::Vec3(0, 1.6f, distance), layer);
  });
  w.Frame();
  wr::GameObject* aimed = OwnerOf(w.controller->TargetHandle());
  EXPECT_EQ(aimed ? aimed->Name() : std::string(), c.expected) << c.label;
  // The take button has to be shown exactly in the cases that expect a target.
  EXPECT_EQ(w.getItem->ActiveSelf(), std::string(c.expected) != "") << c.label;
  EXPECT_FALSE(w.interact->ActiveSelf()) << "a loose object offers take only";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AimPick,
    ::testing::Values(AimCase{"nearest of two", {{2.5f, 0}, {1.5f, 0}}, "Box1"},
                      AimCase{"beyond the 3 m reach", {{3.6f, 0}}, ""},
                      AimCase{"layer outside the mask is seen through", {{1.5f, 5}, {2.5f, 0}}, "Box1"},
                      AimCase{"nothing ahead", {}, ""}));

class GrabFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // 1.8 m is within the 3 m reach, so the box is aimed at as soon as a frame has run.
    w.Build([&](wr::Scene& s) { box = GrabTestScene::AddBox(s, "Box", wr::Vec3(0, 1.6f, 1.8f)); });
    body = box->GetComponent<wr::Rigidbody>();
    drag = box->GetComponent<DraggableRigidbody>();
    w.Frame();
  }
  GrabTestScene w;
  wr::GameObject* box = nullptr;
  wr::Rigidbody* body = nullptr;
  DraggableRigidbody* drag = nullptr;
};

TEST_F(GrabFixture, TakeTiesTheBodyToTheHandAndReleaseRestoresIt) {
  // Interpolation and gravity are given known values before the take, so the checks after letting
  // go compare with these and not with defaults.
  body->SetInterpolation(wr::RigidbodyInterpolation::None);
  body->SetUseGravity(true);
  w.Press("Q");
  ASSERT_EQ(w.controller->HeldBody(), drag);
  // The joint sits on the box and connects to the hand, so the box is pulled by springs and not
  // parented.
  wr::ConfigurableJoint* joint = w.controller->Joint();
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(joint->ConnectedBody(), w.hand);
  EXPECT_FALSE(joint->AutoConfigureConnectedAnchor());
  EXPECT_FLOAT_EQ(joint->xDrive.positionSpring, 80);
  EXPECT_FLOAT_EQ(joint->zDrive.positionDamper, 32);
  EXPECT_EQ(joint->yMotion, wr::JointMotion::Limited);
  EXPECT_FLOAT_EQ(joint->linearLimit, 0.15f);
  // A trigger collider makes no contacts, so the carried box does not push or get stuck on what it
  // passes through.
  EXPECT_TRUE(box->GetComponent<wr::BoxCollider>()->IsTrigger());
  EXPECT_FALSE(body->UseGravity());
  EXPECT_EQ(body->CollisionDetection(), wr::CollisionDetectionMode::ContinuousDynamic);
  EXPECT_TRUE(drag->IsGrabing);
  EXPECT_FALSE(w.getItem->ActiveSelf()) << "the take button gives way while holding";

  // Carried: the hand walks out to two thirds of the reach and the box follows.
  w.Frames(90);
  // The target is 0.66 x 3.0 = 1.98 m ahead of the eye, slightly farther out than the 1.8 m where
  // the box was picked up.
  EXPECT_NEAR(w.hand->transform().LocalPosition().z, 0.66f * 3.0f, 0.05f);
  EXPECT_NEAR(glm::distance(box->transform().Position(), w.hand->transform().Position()), 0.0f, 0.2f);

  w.Press("Q");
  EXPECT_EQ(w.controller->HeldBody(), nullptr);
  EXPECT_FALSE(box->GetComponent<wr::BoxCollider>()->IsTrigger());
  EXPECT_TRUE(body->UseGravity());
  EXPECT_EQ(body->Interpolation(), wr::RigidbodyInterpolation::None);
  EXPECT_FALSE(drag->IsGrabing);
  // The body's settings must be back at once, but the joint is only required to be gone after one
  // more frame.
  w.Frame();
  EXPECT_EQ(box->GetComponent<wr::ConfigurableJoint>(), nullptr);
  // Exactly one entry for the take and one for the release, with no repeats from the 90 frames of
  // carrying.
  EXPECT_EQ(w.holds, (std::vector<bool>{true, false}));
}

struct ThrowCase {
  const char* label;
  float turnDegrees;  // yaw of the view just before letting go
  bool thrown;
};

// GrabFixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class ThrowFixture : public GrabFixture, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(ThrowFixture, FastTurnThrowsSlowReleaseDrops) {
  const ThrowCase& c = GetParam();
  w.Press("Q");
  w.Frames(90);
  ASSERT_EQ(w.controller->HeldBody(), drag);
  w.camera->transform().SetRotation(wr::QuatFromEuler({0, c.turnDegrees, 0}));
  // Measured after the turn and before any frame: the hand has moved with the view, but the box
  // has had no time to follow. This distance is what decides between a throw and a drop.
  wr::Vec3 lag = w.hand->transform().Position() - box->transform().Position();
  // Called directly and not through the key, so the lag at release is the lag just measured.
  w.controller->SetGrab(false);
  w.Frame();
  wr::Vec3 v = body->Velocity();
  if (c.thrown) {
    // Impulse 20 x lag on a 1 kg body, but never faster than a person throws (15 m/s).
    float expected = std::min(20.0f * glm::length(lag), 15.0f);
    EXPECT_NEAR(glm::length(v), expected, 0.15f * expected) << c.label;
    EXPECT_GT(glm::dot(glm::normalize(v), glm::normalize(lag)), 0.9f) << c.label;
  } else {
    // Not compared with zero, since the box may keep a little carrying motion and has had one
    // frame to start falling.
    EXPECT_LT(glm::length(v), 1.0f) << c.label;
  }
}

// With the hand 1.98 m out, the lag is the chord 2 x 1.98 x sin(angle / 2). A 90 degree turn gives
// 2.8 m, which would mean 56 m/s and is capped at 15. 20 degrees give about 0.69 m and 13.8 m/s,
// just under the cap. 4 degrees give about 0.14 m, below the 0.2 m needed for a throw.
INSTANTIATE_TEST_SUITE_P(Cases, ThrowFixture,
                         ::testing::Values(ThrowCase{"no turn", 0, false}, ThrowCase{"quarter turn, capped", 90, true},
                                           ThrowCase{"flick under the cap", 20, true},
                                           ThrowCase{"tiny turn under 0.2 m of lag", 4, false}));

TEST_F(GrabFixture, SnaggedObjectIsDroppedOnlyAfterTheGraceTime) {
  w.Press("Q");
  ASSERT_EQ(w.controller->HeldBody(), drag);
  body->SetKinematic(true);  // caught on something: it will not follow
  // Takes the hand some 30 m away while the box cannot move, far more than the joint is meant to
  // stretch.
  w.camera->transform().SetPosition(wr::Vec3(0, 1.6f, -30));
  w.Frames(20);  // 0.33 s: still within the grace time
  EXPECT_EQ(w.controller->HeldBody(), drag);
  // The camera stays where it is, so the time adds up to 40 frames. The grace time must end
  // somewhere between the 20th and the 40th.
  w.Frames(20);  // 0.67 s
  EXPECT_EQ(w.controller->HeldBody(), nullptr);
  EXPECT_LT(glm::length(body->Velocity()), 0.01f) << "a break drops, never throws";
}

TEST_F(GrabFixture, HandlelessGrabWithoutHandBodyIsRefused) {
  wr::GameObject::Destroy(w.hand);
  w.Frame();
  // Init runs again after the hand is gone, so the controller cannot go on using the body it found
  // earlier. CreateJoint is then called directly, which leaves the aim and the key out of the
  // check.
  w.controller->Init();
  w.controller->CreateJoint(drag);
  EXPECT_EQ(w.controller->HeldBody(), nullptr);
  EXPECT_FALSE(drag->IsGrabing);
}

// Another part mounting somewhere (a panel its opening takes back, a wheel
// dropped onto a hub) must not knock the held object out of the hand; the
// held object itself, or the panel of the point that mounts, leaves it.
struct MountingCase {
  const char* label;
  const char* mounting;  // "held", "panel point", "rider" (a child of the held box) or "other"
  bool released;
};

class MountingFixture : public GrabFixture, public ::testing::WithParamInterface<MountingCase> {};

TEST_P(MountingFixture, OnlyTheHeldPartLeavesTheHand) {
  const MountingCase& c = GetParam();
  wr::Scene& scene = *w.engine.Scenes().ActiveScene();
  wr::GameObject* other = GrabTestScene::AddBox(scene, "Other", wr::Vec3(3, 1.6f, 1.8f));
  wr::GameObject* point = scene.CreateObject("Door_FL");
  // Pointing dragObj at the held box makes this the point whose panel is in the hand, although the
  // point itself is a separate object.
  point->AddComponent<InterectableObjects>()->dragObj = drag;
  wr::GameObject* rider = box->CreateChild("Hood_R_Panel");
  w.Frame();
  w.Press("Q");
  ASSERT_EQ(w.controller->HeldBody(), drag);
  std::string m = c.mounting;
  // Any text other than the three named ones falls through to the unrelated box.
  wr::GameObject* part = m == "held" ? box : m == "panel point" ? point : m == "rider" ? rider : other;
  // No frame runs between the event and the checks, so the controller has to let go inside the
  // event call.
  GameEvents::Get().partMounting.Invoke(part);
  EXPECT_EQ(w.controller->HeldBody() == nullptr, c.released) << c.label;
  EXPECT_EQ(drag->IsGrabing, !c.released) << c.label;
}

INSTANTIATE_TEST_SUITE_P(Cases, MountingFixture,
                         ::testing::Values(MountingCase{"the held part", "held", true},
                                           MountingCase{"the point whose panel is held", "panel point", true},
                                           MountingCase{"the half riding on the held half", "rider", true},
                                           MountingCase{"a part elsewhere", "other", false}));

class EatFixture : public GrabFixture {
 protected:
  void MakeEdible() {
    // The tag and the EatItem component are set together: the tag is tested by the eat button, the
    // component holds the amounts.
    box->SetTag("Eat");
    auto* item = box->AddComponent<EatItem>();
    item->Eat = 10;
    item->Water = 20;
  }
  EatManager* AddSurvival() {
    auto* m = w.engine.Scenes().ActiveScene()->CreateObject("EatManager")->AddComponent<EatManager>();
    // With no dehydration over time, the frames spent on key presses do not change the totals, and
    // the sums can be compared exactly.
    m->dehydrationRate = 0;
    m->currentHealth = 50;
    m->currentDehydration = 40;
    return m;
  }
};

TEST_F(EatFixture, GEatsTheHeldItemAndItDisappears) {
  MakeEdible();
  EatManager* survival = AddSurvival();
  w.Press("Q");
  ASSERT_EQ(w.controller->HeldBody(), drag);
  EXPECT_TRUE(w.eat->ActiveSelf());
  w.Press("G");
  // Health goes from 50 by Eat 10 to 60, and hydration from 40 by Water 20 to 60.
  EXPECT_FLOAT_EQ(survival->currentHealth, 60);
  EXPECT_FLOAT_EQ(survival->currentDehydration, 60);
  // The box is switched off and still readable here, so eating must not free it within the key
  // press.
  EXPECT_FALSE(box->ActiveSelf());
  EXPECT_EQ(w.controller->HeldBody(), nullptr);
}

TEST_F(EatFixture, WithoutSurvivalOrEdibleTagNothingIsEaten) {
  w.Press("Q");
  EXPECT_FALSE(w.eat->ActiveSelf()) << "untagged objects offer no eat button";
  // Lets go of the untagged box, so that the next press takes it again as an edible one.
  w.Press("Q");
  MakeEdible();
  w.Press("Q");
  EXPECT_TRUE(w.eat->ActiveSelf());
  w.Press("G");
  EXPECT_EQ(w.controller->HeldBody(), drag) << "no survival component: the item stays in the hand";
  EXPECT_TRUE(box->ActiveSelf());
}

// The last two flags are the buttons expected to show, take and interact. They are independent,
// and a target may offer neither.
struct TargetCase {
  const char* label;
  TypeInteract type;
  bool mountingPoint;
  const char* tag;
  bool take, interact;
};

class TargetKinds : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetKinds, ButtonsFollowWhatTheAimOffers) {
  const TargetCase& c = GetParam();
  GrabTestScene w;
  InterectableObjects* io = nullptr;
  w.Build([&](wr::Scene& s) {
    wr::GameObject* obj = s.CreateObject("Hatch");
    obj->SetTag(c.tag);
    obj->transform().SetPosition(wr::Vec3(0, 1.6f, 1.5f));
    // The collider is what the aim hits. There is no draggable body on the object, so it is found
    // as a target but cannot be carried.
    obj->AddComponent<wr::BoxCollider>()->SetSize(wr::Vec3(0.5f));
    io = obj->AddComponent<InterectableObjects>();
    io->thisInteractibe = c.type;
    io->modifacation = c.mountingPoint;
  });
  w.Frame();
  EXPECT_EQ(w.controller->Target(), io) << c.label;
  EXPECT_EQ(w.getItem->ActiveSelf(), c.take) << c.label;
  EXPECT_EQ(w.interact->ActiveSelf(), c.interact) << c.label;
  w.Press("Q");
  EXPECT_EQ(w.controller->HeldBody(), nullptr) << "nothing mounted, nothing to take: " << c.label;
}

// The empty mounting point shows the take button although pressing it yields nothing. A seat
// offers interaction by its type alone, whereas a swinging object needs the "Interact" tag.
// Without the tag the lid is still the target but shows no button.
INSTANTIATE_TEST_SUITE_P(
    Cases, TargetKinds,
    ::testing::Values(TargetCase{"empty mounting point", TypeInteract::onlyAction, true, "Untagged", true, false},
                      TargetCase{"tagged Interact", TypeInteract::rotateAnimation, false, "Interact", false, true},
                      TargetCase{"seat", TypeInteract::seatCar, false, "Untagged", false, true},
                      TargetCase{"plain swinging lid", TypeInteract::rotateAnimation, false, "Untagged", false, false}));

TEST(InteractKey, EOnTheAimedObjectCallsInteract) {
  GrabTestScene w;
  InterectableObjects* io = nullptr;
  w.Build([&](wr::Scene& s) {
    wr::GameObject* obj = s.CreateObject("GarageDoor");
    // The tag is what makes a swinging object respond to the interact key.
    obj->SetTag("Interact");
    obj->transform().SetPosition(wr::Vec3(0, 1.6f, 1.5f));
    obj->AddComponent<wr::BoxCollider>()->SetSize(wr::Vec3(0.5f));
    io = obj->AddComponent<InterectableObjects>();
  });
  w.Frame();
  ASSERT_FALSE(io->open);
  w.Press("E");
  EXPECT_TRUE(io->open) << "Interact started the swing open";
}

TEST(DraggableRigidbodyUnit, NearestHandleWinsAndFixedFollowsTheBaseJointChain) {
  GrabTestScene w;
  DraggableRigidbody *frame = nullptr, *door = nullptr;
  DraggableRigidbodyHandle *left = nullptr, *right = nullptr;
  w.Build([&](wr::Scene& s) {
    wr::GameObject* f = GrabTestScene::AddBox(s, "Frame", wr::Vec3(5, 0, 0));
    f->GetComponent<wr::Rigidbody>()->SetKinematic(true);
    frame = f->GetComponent<DraggableRigidbody>();
    wr::GameObject* d = GrabTestScene::AddBox(s, "Door", wr::Vec3(5, 0, 1));
    // The door hangs on the frame through this joint, which is the link IsFixed has to follow.
    d->AddComponent<wr::HingeJoint>()->SetConnectedBody(f->GetComponent<wr::Rigidbody>());
    door = d->GetComponent<DraggableRigidbody>();
    wr::GameObject* l = d->CreateChild("Left");
    l->transform().SetLocalPosition(wr::Vec3(-0.5f, 0, 0));
    left = l->AddComponent<DraggableRigidbodyHandle>();
    wr::GameObject* r = d->CreateChild("Right");
    r->transform().SetLocalPosition(wr::Vec3(0.5f, 0, 0));
    right = r->AddComponent<DraggableRigidbodyHandle>();
    door->FindHandles();
    door->FindHandles();  // no duplicates
  });
  EXPECT_EQ(door->m_handles.size(), 2u);
  // The handles are at x = 4.5 and 5.5. The point at 5.6 is 0.1 from the right one and 1.1 from
  // the left, while 4.0 is 0.5 from the left and 1.5 from the right.
  EXPECT_EQ(door->GetHandle(wr::Vec3(5.6f, 0, 1)), right);
  EXPECT_EQ(door->GetHandle(wr::Vec3(4.0f, 0, 1)), left);
  EXPECT_EQ(left->RigidbodyDrag(), door);
  EXPECT_NEAR(left->GrabOffset().x, -0.5f, 1e-4f);
  EXPECT_TRUE(door->IsFixed()) << "hinged to a kinematic frame";
  // Only the frame changes here, yet the door's answer must change with it, so IsFixed has to look
  // at the current state of the chain on each call.
  frame->Body()->SetKinematic(false);
  EXPECT_FALSE(door->IsFixed());
}

}  // namespace
}  // namespace game::test
