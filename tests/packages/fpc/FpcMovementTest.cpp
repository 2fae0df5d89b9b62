#include <cmath>

#include "FpcFixture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UiBuild.h"
#include "packages/fpc/Ladder.h"
#include "packages/fpc/TouchControls.h"
#include "packages/fpc/demo/FpcTestTrack.h"

namespace wr {
namespace {

using fpc_test::FpcScene;

GameObject* StaticBox(Scene& s, const char* name, Vec3 center, Vec3 size) {
  GameObject* o = s.CreateObject(name);
  o->transform().SetPosition(center);
  o->AddComponent<BoxCollider>()->SetSize(size);
  return o;
}

// Flat ground, the player at the origin facing +Z, the touch controls.
void FlatYard(Scene& s) {
  StaticBox(s, "Ground", {0, -0.5f, 0}, {200, 1, 200});
  BuildPlayer(s, Vec3(0));
  BuildPlayerControls(&ui_build::CreateCanvas(s, "Canvas")->gameObject());
}

// Screen pixels of the stick's centre and of its top edge (full forward).
constexpr Vec2 kStickCentre{300, 800};
constexpr Vec2 kStickFull{300, 650};
constexpr Vec2 kRunField{300, 480};

class Movement : public FpcScene {
 protected:
  // Full forward on the on-screen stick for `frames` frames; metres gained along +Z.
  float HoldStick(int frames, Vec2 to = kStickFull) {
    float z0 = Feet().z;
    Frame([&] { input->OnTouch(1, TouchPhase::Began, kStickCentre); });
    Frame([&] { input->OnTouch(1, TouchPhase::Moved, to); });
    Frames(frames - 1);
    float gained = Feet().z - z0;
    Frame([&] { input->OnTouch(1, TouchPhase::Ended, to); });
    return gained;
  }
  float HoldKey(Key key, int frames) {
    float z0 = Feet().z;
    Frame([&] { input->OnKey(key, true); });
    Frames(frames - 1);
    float gained = Feet().z - z0;
    Frame([&] { input->OnKey(key, false); });
    return gained;
  }
};

TEST_F(Movement, FullStickForOneSecondWalksForwardOnTheGround) {
  Load(FlatYard);
  auto sticks = MovementJoystick::All();
  ASSERT_EQ(sticks.size(), 1u);
  float gained = HoldStick(50);
  EXPECT_GE(gained, 1.2f);
  EXPECT_LE(gained, fpc->walkSpeed * 1.05f);  // walking, not running
  EXPECT_NEAR(Feet().x, 0.0f, 0.05f);
  EXPECT_NEAR(Feet().y, 0.0f, 0.02f);  // stays on the ground, no sinking
  EXPECT_TRUE(fpc->Grounded());
  // Released: the stick recentres and the player comes to rest.
  EXPECT_EQ(sticks[0]->Vertical(), 0.0f);
  Frames(15);
  float z = Feet().z;
  Frames(10);
  EXPECT_NEAR(Feet().z, z, 1e-3f);
}

// The HUD swaps its controls while the game runs (a menu over them, the car's
// own panel): a stick shown mid-run steers from its first touch, one hidden
// while held lets go of the player, and neither waits for a later look-up.
TEST_F(Movement, SticksShownOrHiddenMidRunCountAtOnce) {
  Load(FlatYard);
  Frames(3);
  GameObject* first = engine.FindObject("PlayerPanel");
  ASSERT_NE(first, nullptr);
  first->SetActive(false);
  Scene* scene = engine.Scenes().ActiveScene();
  ASSERT_NE(scene, nullptr);
  GameObject* second = BuildPlayerControls(&ui_build::CreateCanvas(*scene, "LaterCanvas")->gameObject());
  ASSERT_NE(second, nullptr);
  Frame();
  ASSERT_EQ(MovementJoystick::All().size(), 1u);
  EXPECT_EQ(MovementJoystick::All(true).size(), 2u);
  MovementJoystick* shown = MovementJoystick::All()[0];
  EXPECT_TRUE(shown->gameObject().IsChildOf(second));

  float z0 = Feet().z;
  Frame([&] { input->OnTouch(1, TouchPhase::Began, kStickCentre); });
  Frame([&] { input->OnTouch(1, TouchPhase::Moved, kStickFull); });
  Frames(8);
  EXPECT_GT(shown->Vertical(), 0.9f);
  EXPECT_GT(Feet().z - z0, 0.3f);  // ten frames at up to 3 m/s

  // Hidden with the finger still down: the player comes to rest.
  second->SetActive(false);
  EXPECT_TRUE(MovementJoystick::All().empty());
  Frames(15);
  float z = Feet().z;
  Frames(10);
  EXPECT_NEAR(Feet().z, z, 1e-3f);
  Frame([&] { input->OnTouch(1, TouchPhase::Ended, kStickFull); });
}

// Terrain and buildings are triangle meshes. Standing with a step's edge
// under the rim of the capsule and the middle of the feet still short of it,
// the player stands on the step; on open floor, or with the edge beyond the
// rim, it stays down.
TEST_F(Movement, OnTriangleGroundTheRimFindsAStepBeforeTheMiddleDoes) {
  constexpr float kStep = 0.25f;
  Load([](Scene& s) {
    auto ground = std::make_shared<CollisionMesh>();
    // Floor, then a 4 x 4 m block top at kStep (its sides do not matter to
    // rays going down).
    ground->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10},    {-10, 0, 10},
                        {2, kStep, 2}, {6, kStep, 2}, {6, kStep, 6}, {2, kStep, 6}};
    ground->indices = {0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6};
    s.CreateObject("Ground")->AddComponent<MeshCollider>()->SetMesh(ground);
    BuildPlayer(s, Vec3(-5, 0, -5));
  });
  const float r = fpc->Radius();
  struct Case {
    const char* name;
    Vec3 feet;
    float y;
  };
  const Case cases[] = {
      {"edge under the front rim", {4, 0, 2 - 0.3f * r}, kStep},
      {"edge under the right rim", {2 - 0.3f * r, 0, 4}, kStep},
      {"edge under the back rim", {4, 0, 6 + 0.3f * r}, kStep},
      {"edge beyond the rim", {4, 0, 2 - 0.9f * r}, 0},
      {"open floor", {-5, 0, -5}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place(c.feet, 0);
    Frames(3);
    EXPECT_NEAR(Feet().y, c.y, 0.005f);
    EXPECT_TRUE(fpc->Grounded());
  }
}

TEST_F(Movement, KeysWalkTheWayThePlayerFaces) {
  Load(FlatYard);
  Place(Vec3(0), 90);  // facing +X
  Frame([&] { input->OnKey(Key::W, true); });
  Frames(49);
  Frame([&] { input->OnKey(Key::W, false); });
  EXPECT_GE(Feet().x, 1.2f);
  EXPECT_NEAR(Feet().z, 0.0f, 0.05f);
}

TEST_F(Movement, RunFieldFlagMakesThePlayerFaster) {
  Load(FlatYard);
  float walked = HoldKey(Key::W, 50);
  EXPECT_FALSE(fpc->isRunning);
  Frames(20);
  FirstPersonController::inRunField = true;
  float ran = HoldKey(Key::W, 50);
  EXPECT_GT(ran, walked * 1.5f);
  FirstPersonController::inRunField = false;
}

TEST_F(Movement, StickFingerSlidIntoTheRunFieldSprintsUntilLifted) {
  Load(FlatYard);
  Frame([&] { input->OnTouch(1, TouchPhase::Began, kStickCentre); });
  Frame([&] { input->OnTouch(1, TouchPhase::Moved, kStickFull); });
  Frames(2);
  EXPECT_FALSE(FirstPersonController::inRunField);
  Frame([&] { input->OnTouch(1, TouchPhase::Moved, kRunField); });
  Frames(2);
  EXPECT_TRUE(FirstPersonController::inRunField);
  EXPECT_TRUE(fpc->isRunning);
  Frame([&] { input->OnTouch(1, TouchPhase::Ended, kRunField); });
  Frames(2);
  EXPECT_FALSE(FirstPersonController::inRunField);
}

TEST_F(Movement, JumpLeavesTheGroundAndLandsAgain) {
  Load(FlatYard);
  Frame([&] { input->OnKey(Key::Space, true); });
  Frame([&] { input->OnKey(Key::Space, false); });
  float peak = 0;
  int landed = FramesUntil([&] {
    peak = std::max(peak, Feet().y);
    return Feet().y < 1e-3f && fpc->Grounded();
  }, 100);
  EXPECT_GT(landed, 10);
  EXPECT_GT(peak, 0.3f);
  EXPECT_NEAR(Feet().y, 0.0f, 1e-3f);
}

TEST_F(Movement, DisabledControllerHoldsStillAndResumesFromATeleport) {
  Load(FlatYard);
  // Airborne when switched off: it must hang there, not fall or slide.
  Frame([&] { input->OnKey(Key::Space, true); });
  Frame([&] { input->OnKey(Key::Space, false); });
  Frames(3);
  fpc->SetEnabled(false);
  Vec3 held = Feet();
  Frames(30, [&] { input->OnKey(Key::W, true); });
  EXPECT_EQ(Feet(), held);

  player->transform().SetPosition(Vec3(20, 2, -5));
  Frames(5);
  EXPECT_EQ(Feet(), Vec3(20, 2, -5));
  fpc->SetEnabled(true);
  // Carries on from the new place: falls to the ground there and walks on.
  ASSERT_GT(FramesUntil([&] { return fpc->Grounded(); }, 100), 0);
  EXPECT_NEAR(Feet().y, 0.0f, 5e-3f);  // long rays against Bullet boxes are good to a few mm
  float x = Feet().x;
  EXPECT_NEAR(x, 20.0f, 0.01f);
  Frames(25);  // W still held
  EXPECT_LT(Feet().z, -5.0f + 3.0f);
  EXPECT_GT(Feet().z, -5.0f + 0.5f);
}

TEST_F(Movement, CrouchShrinksTheCapsuleAndRecoversOnlyWithRoomOverhead) {
  Load([](Scene& s) {
    FlatYard(s);
    // A 1.4 m high slab starting 3 m ahead.
    StaticBox(s, "Slab", {0, 1.4f + 0.25f, 6}, {4, 0.5f, 6});
  });
  auto* capsule = player->GetComponent<CapsuleCollider>();
  GameObject* cam = fpc->CameraObject();
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(crouch->CurrentHeight(), crouch->standingHeight);
  float standingEye = cam->transform().Position().y;

  Frame([&] { input->OnKey(Key::C, true); });
  Frame([&] { input->OnKey(Key::C, false); });
  EXPECT_TRUE(crouch->crouching);
  ASSERT_GT(FramesUntil([&] { return crouch->CurrentHeight() <= crouch->crouchHeight + 1e-4f; }, 60), 3);
  EXPECT_FLOAT_EQ(capsule->Height(), crouch->CurrentHeight());
  EXPECT_LT(cam->transform().Position().y, standingEye - 0.6f);

  // Duck under the slab, then ask to stand: the ceiling keeps us down.
  Frames(150, [&] { input->OnKey(Key::W, true); });
  Frame([&] { input->OnKey(Key::W, false); });
  ASSERT_GT(Feet().z, 3.5f);
  Frame([&] { input->OnKey(Key::C, true); });
  Frame([&] { input->OnKey(Key::C, false); });
  EXPECT_FALSE(crouch->crouching);
  Frames(30);
  EXPECT_LT(crouch->CurrentHeight(), 1.4f);

  // Out in the open it stands back up to full height.
  Place(Vec3(0, 0, -3), 0);
  ASSERT_GT(FramesUntil([&] { return crouch->CurrentHeight() >= crouch->standingHeight - 1e-4f; }, 60), 0);
  EXPECT_NEAR(cam->transform().Position().y, standingEye, 0.02f);
}

// Courses on the demo track: from a start pose, hold forward until the
// player reaches the goal within the frame budget.
struct Course {
  const char* name;
  Vec3 start;
  float yaw;
  int budget;
  std::function<bool(Vec3)> reached;
};

class Track : public FpcScene {};

TEST_F(Track, StepsRampAndLadderAreClimbedAndWallsBlock) {
  Load(BuildFpcTestTrack);
  const Course courses[] = {
      {"steps", {0, 0, 4}, 0, 150, [](Vec3 p) { return p.z > 9 && std::abs(p.y - 1.0f) < 0.02f; }},
      {"ramp", {-6, 0, 2}, 0, 300, [](Vec3 p) { return p.z > 13 && std::abs(p.y - 2.1f) < 0.05f; }},
      {"ladder", {6, 0, 6}, 0, 400, [](Vec3 p) { return p.z > 8.3f && std::abs(p.y - 3.0f) < 0.05f; }},
  };
  for (const Course& c : courses) {
    SCOPED_TRACE(c.name);
    Place(c.start, c.yaw);
    input->OnKey(Key::W, true);
    int frames = FramesUntil([&] { return c.reached(Feet()); }, c.budget);
    input->OnKey(Key::W, false);
    EXPECT_GT(frames, 0) << "ended at " << Feet().x << ", " << Feet().y << ", " << Feet().z;
    Frames(5);
  }
}

// A ladder whose Ladder is switched off is a wall like any other.
TEST_F(Track, ALadderSwitchedOffIsNotClimbed) {
  Load(BuildFpcTestTrack);
  GameObject* ladder = engine.FindObject("Ladder");
  ASSERT_NE(ladder, nullptr);
  ladder->GetComponent<Ladder>()->SetEnabled(false);
  Place({6, 0, 6}, 0);
  input->OnKey(Key::W, true);
  Frames(200);
  input->OnKey(Key::W, false);
  // Stopped at the wall's face (z = 8) instead of going up and over it.
  EXPECT_LT(Feet().z, 8.0f) << "climbed a ladder that is switched off";
  EXPECT_NEAR(Feet().y, 0.0f, 0.05f);
}

TEST_F(Track, WallStopsThePlayerAtItsFaceAndSlidesAlongIt) {
  Load(BuildFpcTestTrack);
  // Walk at the wall's +X face (x = 8) at 30 degrees off its normal: the
  // player stops at the face and keeps the along-wall part of the motion.
  Place(Vec3(9, 0, 8.5f), -60);
  input->OnKey(Key::W, true);
  Frames(40);
  input->OnKey(Key::W, false);
  EXPECT_GE(Feet().x, 8.0f + fpc->Radius() - 0.01f);
  EXPECT_LT(Feet().x, 8.0f + fpc->Radius() + 0.05f);
  EXPECT_NEAR(Feet().y, 0.0f, 0.02f);
  EXPECT_GT(Feet().z, 9.5f);
}


// Walking diagonally into the front corner of a loose body for four seconds,
// as a player rounding a car in the garage does. The capsule is moved
// kinematically, so the physics step would shove whatever it walks into at
// any speed; a body heavier than the player is leant on, a light one is
// still pushed along.
struct LooseBody {
  const char* name;
  float mass;                       // kg
  Vec3 size;                        // metres
  float maxTurn, maxMove, minMove;  // degrees, metres, metres
};

class WalkInto : public Movement, public ::testing::WithParamInterface<LooseBody> {};

TEST_P(WalkInto, ShovesItByItsWeight) {
  const LooseBody& c = GetParam();
  Load([&](Scene& s) {
    FlatYard(s);
    GameObject* box = s.CreateObject("Loose");
    // Its front-left corner stands in the player's way, just right of the walk.
    box->transform().SetPosition(Vec3(0.1f + c.size.x * 0.5f, c.size.y * 0.5f + 0.01f, 2.0f + c.size.z * 0.5f));
    box->AddComponent<BoxCollider>()->SetSize(c.size);
    box->AddComponent<Rigidbody>()->SetMass(c.mass);
  });
  GameObject* box = engine.FindObject("Loose");
  ASSERT_NE(box, nullptr);
  Frames(25);  // settles on the ground
  Vec3 at = box->transform().Position();
  Quat from = box->transform().Rotation();
  Place(Vec3(-0.6f, 0, 0), 30);  // heading right of +Z, into the corner
  HoldKey(Key::W, 200);
  Frames(25);
  Quat turn = box->transform().Rotation() * glm::inverse(from);
  float turned = glm::degrees(2.0f * std::acos(std::min(std::fabs(turn.w), 1.0f)));
  Vec3 d = box->transform().Position() - at;
  float moved = std::hypot(d.x, d.z);
  EXPECT_LE(turned, c.maxTurn);
  EXPECT_LE(moved, c.maxMove);
  EXPECT_GE(moved, c.minMove);
}

INSTANTIATE_TEST_SUITE_P(Bodies, WalkInto,
                         ::testing::Values(LooseBody{"CarOnItsShell", 1030, {1.6f, 1.2f, 4.1f}, 2.0f, 0.3f, 0.0f},
                                           LooseBody{"Crate", 12, {0.5f, 0.5f, 0.5f}, 360.0f, 10.0f, 0.3f}),
                         [](const ::testing::TestParamInfo<LooseBody>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace wr

namespace wr {
namespace {

// A capsule that ends up inside a wall is pushed back out to the wall's
// face while the player stands still, whether the player was put there or
// the wall came to the player, and whether the wall is a box (LadderWall,
// +X face at x = 8) or a sheet of triangles like the buildings (at x = 20).
TEST_F(Track, CapsuleInsideAWallIsPushedOutToItsFace) {
  struct Case {
    const char* name;
    const char* wall;
    float face;
    Vec3 feet;
    float wallShift;  // metres the wall moves toward +X after the player settles
  };
  const Case cases[] = {
      {"put 0.15 m into a box wall", "LadderWall", 8, {8.2f, 0, 9}, 0},
      {"a box wall moved 0.2 m into the player", "LadderWall", 8, {8.5f, 0, 9}, 0.35f},
      {"put 0.15 m into a triangle wall", "SheetWall", 20, {20.2f, 0, 2}, 0},
      {"a triangle wall moved 0.2 m into the player", "SheetWall", 20, {20.5f, 0, 2}, 0.35f},
  };
  Load(BuildFpcTestTrack);
  auto sheet = std::make_shared<CollisionMesh>();
  sheet->vertices = {{20, 0, 0}, {20, 0, 4}, {20, 3, 4}, {20, 3, 0}};
  sheet->indices = {0, 1, 2, 0, 2, 3};
  engine.Scenes().ActiveScene()->CreateObject("SheetWall")->AddComponent<MeshCollider>()->SetMesh(sheet);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* wall = engine.FindObject(c.wall);
    ASSERT_NE(wall, nullptr);
    const Vec3 wallHome = wall->transform().Position();
    Place(c.feet, 90);
    Frames(c.wallShift > 0 ? 10 : 0);
    const float before = Feet().x;
    wall->transform().SetPosition(wallHome + Vec3(c.wallShift, 0, 0));
    const float face = c.face + c.wallShift;
    ASSERT_LT(Feet().x - fpc->Radius(), face - 0.1f) << "the case must start inside the wall";
    Frames(20);
    EXPECT_GE(Feet().x, face + fpc->Radius() - 0.02f) << "from " << before;
    EXPECT_LT(Feet().x, face + fpc->Radius() + 0.05f);
    EXPECT_NEAR(Feet().z, c.feet.z, 0.02f);
    EXPECT_NEAR(Feet().y, 0.0f, 0.02f);
    wall->transform().SetPosition(wallHome);
  }
}

}  // namespace
}  // namespace wr
