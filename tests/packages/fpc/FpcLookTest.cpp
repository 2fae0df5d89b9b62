#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "FpcFixture.h"
#include "engine/physics/Collider.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/UiBuild.h"

namespace wr {
namespace {

using fpc_test::FpcScene;

void Yard(Scene& s) {
  GameObject* g = s.CreateObject("Ground");
  g->transform().SetPosition({0, -0.5f, 0});
  g->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
  BuildPlayer(s, Vec3(0));
  BuildPlayerControls(&ui_build::CreateCanvas(s, "Canvas")->gameObject());
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wr-fpc-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct SensitivityCase {
  const char* name;
  std::optional<float> storedFloat;
  std::optional<int> storedInt;  // a key of the wrong type
  float expected;
};

class Look : public FpcScene {};

TEST_F(Look, StoredSensitivityIsTakenOnWakeOnlyWhenPresentAndUnclamped) {
  const SensitivityCase cases[] = {
      {"no key keeps the default", std::nullopt, std::nullopt, 20.2f},
      {"stored value", 7.5f, std::nullopt, 7.5f},
      {"above the settings range", 40.0f, std::nullopt, 40.0f},
      {"below the settings range", 0.25f, std::nullopt, 0.25f},
      {"wrong type reads as the default", std::nullopt, 3, 20.2f},
  };
  for (const SensitivityCase& c : cases) {
    SCOPED_TRACE(c.name);
    Engine local;
    InstallPhysics(local);
    RegisterFpcPackage();
    TempDir dir;
    auto prefs = local.SetService(std::make_shared<PreferenceStore>(dir.Path()));
    if (c.storedFloat) prefs->SetFloat("SensitivitySetting", *c.storedFloat);
    if (c.storedInt) prefs->SetInt("SensitivitySetting", *c.storedInt);
    local.Scenes().RegisterScene("Test", Yard);
    ASSERT_TRUE(local.Scenes().LoadSceneImmediate("Test"));
    auto* f = local.FindObject("Player")->GetComponent<FirstPersonController>();
    EXPECT_FLOAT_EQ(f->lookSensitivity, c.expected);
    // Written later, the store is not read again: the game applies settings itself.
    prefs->SetFloat("SensitivitySetting", 11.0f);
    local.RunFrame(kStep);
    EXPECT_FLOAT_EQ(f->lookSensitivity, c.expected);
  }
}

TEST_F(Look, LookFieldDragTurnsByTheSensitivityAndStopsOnRelease) {
  Load(Yard);
  const Vec2 start(1500, 500);  // right half: the look field
  auto dragRight = [&](float sensitivity) {
    fpc->SetSensitivity(sensitivity);
    float yaw0 = fpc->Yaw();
    Frame([&] { input->OnTouch(7, TouchPhase::Began, start); });
    for (int i = 1; i <= 5; ++i)
      Frame([&] { input->OnTouch(7, TouchPhase::Moved, start + Vec2(20.0f * i, -8.0f * i)); });
    Frames(2);  // the finger rests: no more turning
    float turned = DeltaAngle(yaw0, fpc->Yaw());
    float pitch = fpc->Pitch();
    Frame([&] { input->OnTouch(7, TouchPhase::Ended, start + Vec2(100, -40)); });
    Frames(3);
    EXPECT_FLOAT_EQ(input->GetAxis("MX"), 0.0f);
    EXPECT_NEAR(DeltaAngle(yaw0 + turned, fpc->Yaw()), 0.0f, 1e-3f);
    EXPECT_NEAR(fpc->Pitch(), pitch, 1e-3f);
    return turned;
  };
  float slow = dragRight(5.0f);
  float fast = dragRight(20.0f);
  EXPECT_GT(slow, 0.5f);  // dragging right turns right (positive yaw)
  EXPECT_NEAR(fast / slow, 4.0f, 0.2f);
  EXPECT_LT(fpc->Pitch(), 0.0f);  // dragging up looks up
  // The camera carries the pitch, the body the yaw.
  EXPECT_NEAR(DeltaAngle(0, player->transform().EulerAngles().y), fpc->Yaw(), 1e-2f);
}

// The same swipe across a tenth of the screen turns as far on a small
// screen as on the 1920 x 1080 reference, whose turn it keeps.
TEST_F(Look, ASwipeAcrossTheSameShareOfTheScreenTurnsTheSameAtAnySize) {
  Load(Yard);
  fpc->SetSensitivity(10.0f);
  auto swipe = [&](int width, int height) {
    ui->SetScreenSize(width, height);
    Frame();
    const Vec2 start(width * 0.75f, height * 0.5f);
    float yaw0 = fpc->Yaw();
    Frame([&] { input->OnTouch(8, TouchPhase::Began, start); });
    for (int i = 1; i <= 4; ++i)
      Frame([&] { input->OnTouch(8, TouchPhase::Moved, start + Vec2(width * 0.025f * i, 0)); });
    Frame([&] { input->OnTouch(8, TouchPhase::Ended, start + Vec2(width * 0.1f, 0)); });
    Frames(2);
    return DeltaAngle(yaw0, fpc->Yaw());
  };
  float reference = swipe(1920, 1080);
  float small = swipe(960, 540);
  float large = swipe(3840, 2160);
  EXPECT_GT(reference, 1.0f);
  EXPECT_NEAR(small, reference, reference * 0.02f);
  EXPECT_NEAR(large, reference, reference * 0.02f);
}

TEST_F(Look, PitchIsClampedAtTheLimit) {
  Load(Yard);
  for (int i = 0; i < 10; ++i) {
    input->SetVirtualAxis("MY", -50.0f, 99);
    Frame();
  }
  input->ReleaseVirtualAxis("MY", 99);
  EXPECT_FLOAT_EQ(fpc->Pitch(), fpc->pitchLimit);
}

TEST_F(Look, HandBodyIsAKinematicChildOfTheCamera) {
  Load(Yard);
  Rigidbody* hand = fpc->HandBody();
  ASSERT_NE(hand, nullptr);
  EXPECT_TRUE(hand->IsKinematic());
  EXPECT_EQ(hand->Owner()->Name(), "Hand");
  EXPECT_EQ(hand->Owner()->Parent(), fpc->CameraObject());
  EXPECT_EQ(fpc->CameraObject()->Name(), "FirstPersonCharacter");
  EXPECT_TRUE(fpc->CameraObject()->CompareTag("MainCamera"));
  // Looking down carries the hand down with the view.
  float y0 = hand->Owner()->transform().Position().y;
  input->SetVirtualAxis("MY", -30.0f, 99);
  Frame();
  input->ReleaseVirtualAxis("MY", 99);
  EXPECT_LT(hand->Owner()->transform().Position().y, y0 - 0.3f);
}

}  // namespace
}  // namespace wr

namespace wr {
namespace {

// On the desktop the mouse looks while the game runs; Esc and stopped time
// free it for the HUD, a right click takes it back, sitting in a car frees it.
TEST_F(Look, MouseIsCapturedWhileWalkingAndHandedBackWhenNeeded) {
  Load(Yard);
  Frames(2);
  EXPECT_TRUE(input->CursorCaptured());

  Frame([&] { input->OnKey(Key::Escape, true); });
  Frame([&] { input->OnKey(Key::Escape, false); });
  EXPECT_FALSE(input->CursorCaptured()) << "Esc hands the mouse back";
  Frames(3);
  EXPECT_FALSE(input->CursorCaptured()) << "and it stays free";

  Frame([&] { input->OnMouseButton(1, true); });
  Frame([&] { input->OnMouseButton(1, false); });
  EXPECT_TRUE(input->CursorCaptured()) << "a right click takes it again";

  engine.Time().timeScale = 0;  // game over, a modal screen
  Frame();
  EXPECT_FALSE(input->CursorCaptured());
  engine.Time().timeScale = 1;
  Frame();
  EXPECT_TRUE(input->CursorCaptured());

  fpc->SetEnabled(false);  // seated in a car
  EXPECT_FALSE(input->CursorCaptured());
}

}  // namespace
}  // namespace wr
