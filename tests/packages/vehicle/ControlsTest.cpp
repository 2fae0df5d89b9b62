/*
 * Touches an on-screen driving panel with simulated fingers and checks the axes, buttons and
 * camera mode that result, then checks the engine sound through a null audio device. Touches go in
 * at the centres of the controls, read from the UI's hit entries, so the layout must be done
 * before the first press. Press and Lift each run a whole frame, and many checks run one more
 * before reading an axis or button.
 */
#include "VehicleFixture.h"
#include "engine/audio/NullDevice.h"
#include "engine/audio/components/AudioSource.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiLibrary.h"
#include "engine/ui/UiSystem.h"
#include "packages/vehicle/DrivingControls.h"
#include "packages/vehicle/VehicleCamera.h"
#include "packages/vehicle/VehicleEngineSound.h"

namespace wr::test {
namespace {

// The driving panel on a 1920 x 1080 overlay canvas, fingers fed frame by frame.
class OnScreenControls : public VehicleScene {
 protected:
  // The UI system and its screen size come before Load, so the canvas is built against 1920 x
  // 1080. The forced layout at the end fills the hit entries, letting a test press a control
  // without running a frame first.
  void SetUp() override {
    VehicleScene::SetUp();
    RegisterUiLibrary();
    ui = engine.AddSystem(std::make_unique<UiSystem>());
    ui->SetScreenSize(1920, 1080);
    Load([&](Scene& s) {
      vcam = BuildVehicleCameraRig(s);
      Canvas* canvas = ui_build::CreateCanvas(s, "Canvas");
      panel = BuildDrivingControls(&canvas->gameObject());
    });
    vcam->SetTarget(vc);
    ui->ForceLayoutNow();
  }
  // Events go in after BeginFrame and before RunFrame, so they belong to the frame about to run.
  // Each frame lasts kStep.
  void Frame(const std::function<void()>& events = {}) {
    input->BeginFrame();
    if (events) events();
    engine.RunFrame(kStep);
  }
  // Screen centre of a control, from the UI's own hit rectangles.
  Vec2 Centre(const char* path) {
    GameObject* o = panel->Find(path);
    EXPECT_NE(o, nullptr) << path;
    // Corners 0 and 2 are diagonally opposite, so their average is the centre: (100, 100) and
    // (300, 200) give (200, 150). A control without a hit entry counts as off screen and fails the
    // test.
    for (const UiHitEntry& h : ui->HitEntries())
      if (h.object.Get() == o) return (h.corners[0] + h.corners[2]) * 0.5f;
    ADD_FAILURE() << path << " is not on screen";
    return Vec2(-1);
  }
  void Press(int64_t finger, const char* path) {
    Vec2 at = Centre(path);
    Frame([&] { input->OnTouch(finger, TouchPhase::Began, at); });
  }
  // Looks the centre up again, so the control must still be on screen. The finger ends on the
  // control, which makes the press a complete tap.
  void Lift(int64_t finger, const char* path) {
    Vec2 at = Centre(path);
    Frame([&] { input->OnTouch(finger, TouchPhase::Ended, at); });
  }

  UiSystem* ui = nullptr;
  GameObject* panel = nullptr;
  VehicleCamera* vcam = nullptr;
};

TEST_F(OnScreenControls, PadsRaiseTheAxesWhileHeld) {
  struct Case {
    const char* path;
    const char* axis;
    float value;
  };
  // The vertical pair also uses the names Left and Right: there Left gives -1 and Right gives +1,
  // the gas.
  const Case cases[] = {{"ArrowsHorizontal/Left", "Horizontal", -1},
                        {"ArrowsHorizontal/Right", "Horizontal", 1},
                        {"ArrowsVertical/Left", "Vertical", -1},
                        {"ArrowsVertical/Right", "Vertical", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Press(1, c.path);
    Frame();
    EXPECT_EQ(input->GetAxis(c.axis), c.value);
    Frame();
    EXPECT_EQ(input->GetAxis(c.axis), c.value) << "held, not a one-frame tap";
    Lift(1, c.path);
    Frame();
    EXPECT_EQ(input->GetAxis(c.axis), 0.0f) << "released with the finger";
  }
}

TEST_F(OnScreenControls, TwoFingersSteerAndPressGasTogetherAndTheCarDrives) {
  vc->canControl = true;
  vc->StartEngine();
  Press(1, "ArrowsVertical/Right");
  Press(2, "ArrowsHorizontal/Left");
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_EQ(input->GetAxis("Vertical"), 1.0f);
  EXPECT_EQ(input->GetAxis("Horizontal"), -1.0f);
  EXPECT_GT(vc->ForwardSpeed(), 3.0f);
  // Forward has unit length, so x below -0.2 means the car has turned more than about 11 degrees
  // from straight ahead.
  EXPECT_LT(car->transform().Forward().x, -0.2f) << "steered left";
  EXPECT_LT(Pos().x, -0.2f);
  // Lifts only the second finger. Touches are told apart by their number, so the first must keep
  // its pad pressed.
  Lift(2, "ArrowsHorizontal/Left");
  Frame();
  EXPECT_EQ(input->GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(input->GetAxis("Vertical"), 1.0f) << "the other finger still holds the gas";
}

TEST_F(OnScreenControls, KeysStillDriveWhileNoPadIsHeldAndDisablingReleases) {
  // With the panel showing but untouched, the pads must not force the axis to zero over the key.
  Frame([&] { input->OnKey(Key::W, true); });
  EXPECT_EQ(input->GetAxis("Vertical"), 1.0f);
  Frame([&] { input->OnKey(Key::W, false); });
  Press(1, "ArrowsVertical/Left");
  Frame();
  ASSERT_EQ(input->GetAxis("Vertical"), -1.0f);
  // No Ended event is sent for finger 1, so the axis can return to zero only because the panel was
  // switched off.
  panel->SetActive(false);  // leaving the car hides the panel mid-press
  Frame();
  EXPECT_EQ(input->GetAxis("Vertical"), 0.0f);
}

TEST_F(OnScreenControls, ButtonsRaiseEngineAndExitKeysAndToggleTheCamera) {
  struct Case {
    const char* path;
    const char* key;
  };
  for (Case c : {Case{"StartEngine", "I"}, Case{"Exit", "F"}}) {
    SCOPED_TRACE(c.path);
    Press(1, c.path);
    EXPECT_TRUE(input->GetButton(c.key));
    Lift(1, c.path);
    Frame();
    EXPECT_FALSE(input->GetButton(c.key));
  }
  // Modes are compared with the starting one, so the test does not depend on the default. Two taps
  // must lead back to it.
  int before = vcam->mode;
  Press(1, "Camera");
  Lift(1, "Camera");
  EXPECT_NE(vcam->mode, before);
  Press(1, "Camera");
  Lift(1, "Camera");
  EXPECT_EQ(vcam->mode, before);
}

class EngineSound : public VehicleScene {
 protected:
  void SetUp() override {
    VehicleScene::SetUp();
    RegisterAudioLibrary();
    auto dev = std::make_shared<NullDevice>();
    // The plain pointer is for inspection only and owns nothing. Once SetUp returns, it stays
    // valid only as long as the audio system holds its share of the device.
    device = dev.get();
    // Added before Load, so the audio system is already there when the car and its sound component
    // are created.
    engine.AddSystem(std::make_unique<AudioSystem>(dev));
    Load();
    sound = car->GetComponent<VehicleEngineSound>();
  }
  NullDevice* device = nullptr;
  VehicleEngineSound* sound = nullptr;
};

TEST_F(EngineSound, HumFollowsTheEngineAndItsRevs) {
  ASSERT_NE(sound, nullptr);
  EXPECT_FALSE(sound->HumPlaying());
  // Voices already active before the engine starts are the baseline, so the check below counts
  // only what starting adds.
  int quiet = device->ActiveVoiceCount();
  Drive();
  Steps(5);
  ASSERT_TRUE(sound->HumPlaying());
  EXPECT_GE(device->ActiveVoiceCount(), quiet + 2) << "the hum and the starter sound";
  float idlePitch = device->GetVoiceParams(sound->HumVoice())->pitch;
  // Compares the pitch the device plays with the one computed from the current revs. The 0.05
  // leaves room for a small difference between the two.
  EXPECT_NEAR(idlePitch, sound->PitchForRpm(vc->engineRpm), 0.05f);
  Pedal(1);
  Steps(150);
  EXPECT_GT(device->GetVoiceParams(sound->HumVoice())->pitch, idlePitch * 1.5f);
  vc->StopEngine();
  Steps(1);
  EXPECT_FALSE(sound->HumPlaying());
}

}  // namespace
}  // namespace wr::test
