// The walk seen through the camera at 60 frames per second while movement
// runs at the 50 Hz fixed step.
#include <algorithm>
#include <vector>

#include "FpcFixture.h"
#include "engine/physics/Collider.h"
#include "engine/ui/UiBuild.h"
#include "packages/fpc/TouchControls.h"

namespace wr {
namespace {

using fpc_test::FpcScene;

constexpr float kFrame60 = 1.0f / 60.0f;
constexpr Vec2 kStickCentre{300, 800};
constexpr Vec2 kStickFull{300, 650};
constexpr float kEyeHeight = 1.68f;  // BuildPlayer's camera height

// Records where game code finds the camera during its own phases.
class EyeProbe : public Component {
  WR_COMPONENT(EyeProbe)
 public:
  Handle<GameObject> eye;
  std::vector<Vec3> seen;
  void Update() override { Record(); }
  void FixedUpdate() override { Record(); }

 private:
  void Record() {
    if (GameObject* e = eye.Get()) seen.push_back(e->transform().LocalPosition());
  }
};

class Smoothing : public FpcScene {
 protected:
  // Two players 6 m apart on open ground, fed the same stick; the second one
  // draws the raw fixed steps.
  void LoadYard() {
    Load([this](Scene& s) {
      GameObject* ground = s.CreateObject("Ground");
      ground->transform().SetPosition({0, -0.5f, 0});
      ground->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
      BuildPlayer(s, Vec3(0));
      raw = BuildPlayer(s, Vec3(6, 0, 0));
      raw->SetName("RawPlayer");
      raw->GetComponent<FirstPersonController>()->smoothCamera = false;
      BuildPlayerControls(&ui_build::CreateCanvas(s, "Canvas")->gameObject());
    });
  }
  void Frame60(const std::function<void()>& events = {}) {
    input->BeginFrame();
    if (events) events();
    engine.RunFrame(kFrame60);
  }
  // Full forward on the stick, held until the walk is at full speed.
  void StartWalking() {
    Frame60([&] { input->OnTouch(1, TouchPhase::Began, kStickCentre); });
    Frame60([&] { input->OnTouch(1, TouchPhase::Moved, kStickFull); });
    for (int i = 0; i < 30; ++i) Frame60();
  }
  static Vec3 EyeOf(GameObject* p) {
    return p->GetComponent<FirstPersonController>()->CameraObject()->transform().Position();
  }
  GameObject* raw = nullptr;
};

TEST_F(Smoothing, CameraAdvancesEveryFrameByTheSameAmountWhileTheStepsStayRaw) {
  LoadYard();
  StartWalking();
  struct Track {
    const char* name;
    GameObject* who;
    std::vector<float> eyeSteps;
    std::vector<float> feetZ;
  };
  Track tracks[] = {{"smoothed", player, {}, {}}, {"raw", raw, {}, {}}};
  Vec3 lastEye[2] = {EyeOf(player), EyeOf(raw)};
  for (int frame = 0; frame < 60; ++frame) {
    Frame60();
    for (int k = 0; k < 2; ++k) {
      Vec3 eye = EyeOf(tracks[k].who);
      tracks[k].eyeSteps.push_back(eye.z - lastEye[k].z);
      tracks[k].feetZ.push_back(tracks[k].who->transform().Position().z);
      lastEye[k] = eye;
      // Never ahead of the simulated player, never more than one step behind.
      float behind = tracks[k].who->transform().Position().z - eye.z;
      EXPECT_GE(behind, -1e-4f) << tracks[k].name << " frame " << frame;
      EXPECT_LE(behind, fpc->walkSpeed * 0.02f * 1.05f) << tracks[k].name << " frame " << frame;
    }
  }

  const float perFrame = fpc->walkSpeed * kFrame60;
  for (float step : tracks[0].eyeSteps) EXPECT_NEAR(step, perFrame, perFrame * 0.05f) << "smoothed";
  // The control: the raw camera shows the 50-in-60 judder the smoothing removes.
  auto [least, most] = std::minmax_element(tracks[1].eyeSteps.begin(), tracks[1].eyeSteps.end());
  EXPECT_LT(*least, perFrame * 0.1f) << "raw camera has frames without motion";
  EXPECT_GT(*most, perFrame * 1.15f) << "raw camera has full-step jumps";

  // The simulation itself is untouched: both walk the same way, step for step.
  for (size_t i = 0; i < tracks[0].feetZ.size(); ++i)
    EXPECT_NEAR(tracks[0].feetZ[i], tracks[1].feetZ[i], 1e-4f) << "frame " << i;
  EXPECT_NEAR(tracks[0].feetZ.back() - tracks[0].feetZ.front(), fpc->walkSpeed * 59 * kFrame60, 0.07f);
}

TEST_F(Smoothing, GameCodeAndThePhysicsSeeTheTrueCameraPlace) {
  LoadYard();
  GameObject* eye = fpc->CameraObject();
  auto* probe = player->AddComponent<EyeProbe>();
  probe->eye = Handle<GameObject>(eye);
  StartWalking();
  const Vec3 trueLocal(0, kEyeHeight, 0);
  float drawnOff = 0;
  for (int i = 0; i < 30; ++i) {
    Frame60();
    // Between frames the camera stands where it was drawn...
    drawnOff = std::max(drawnOff, glm::length(eye->transform().LocalPosition() - trueLocal));
    // ...while the kinematic hand under it was stepped at the true place.
    Vec3 hand = fpc->HandBody()->Position();
    Vec3 expected = player->transform().Position() + Vec3(0, kEyeHeight, 1.0f);
    EXPECT_LT(glm::length(hand - expected), 1e-4f) << "frame " << i;
  }
  EXPECT_GT(drawnOff, 0.01f) << "the probe below would prove nothing";
  ASSERT_GT(probe->seen.size(), 60u);
  for (const Vec3& p : probe->seen) EXPECT_EQ(p, trueLocal);
}

TEST_F(Smoothing, TeleportsAreDrawnAtTheNewPlaceAtOnce) {
  struct Case {
    const char* name;
    bool viaDisable;  // the game's way: off, move, on; else moved while running
  };
  const Case cases[] = {{"off-move-on", true}, {"moved while on", false}};
  LoadYard();
  StartWalking();
  float x = 0;
  for (const Case& c : cases) {
    auto teleport = [&](Vec3 to) {
      if (c.viaDisable) {
        Place(to, 0);
      } else {
        player->transform().SetPosition(to);
      }
    };
    // A frame too short for a fixed step: nothing has simulated since the
    // move, so the camera must be exactly at the new place.
    x += 25;
    teleport(Vec3(x, 0, 0));
    constexpr float kSliver = 0.001f;
    ASSERT_LT(engine.Time().fixedAccumulator + kSliver, engine.Time().fixedDeltaTime - 1e-6) << c.name;
    input->BeginFrame();
    engine.RunFrame(kSliver);
    EXPECT_LT(glm::length(EyeOf(player) - Vec3(x, kEyeHeight, 0)), 1e-4f) << c.name;

    // Six teleports on consecutive frames cover frames with and without a fixed step.
    for (int i = 0; i < 6; ++i) {
      x += 25;
      teleport(Vec3(x, 0, 0));
      Frame60();
      Vec3 eye = EyeOf(player);
      Vec3 feet = player->transform().Position();
      EXPECT_NEAR(eye.x, feet.x, 1e-3f) << c.name << " teleport " << i;
      EXPECT_NEAR(eye.z, feet.z, fpc->walkSpeed * 0.02f * 1.05f) << c.name << " teleport " << i;
      EXPECT_NEAR(feet.x, x, 0.05f) << c.name << " teleport " << i;
    }
    // And walks on smoothly from there.
    for (int i = 0; i < 12; ++i) Frame60();
    float z0 = EyeOf(player).z;
    for (int i = 0; i < 6; ++i) {
      Frame60();
      float z = EyeOf(player).z;
      EXPECT_NEAR(z - z0, fpc->walkSpeed * kFrame60, fpc->walkSpeed * kFrame60 * 0.05f) << c.name;
      z0 = z;
    }
  }
}

}  // namespace
}  // namespace wr
