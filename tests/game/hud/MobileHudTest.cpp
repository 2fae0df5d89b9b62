/*
 * Tests the touch controls' colour feedback, the joystick's sprint and the captions on a HUD
 * without a window. Each test builds its own play scene through LoadPlay, then steps frames of a
 * sixtieth of a second, with touches delivered ahead of the frame that should see them. Whether
 * the player sprints is read from a static flag of the first-person controller, so SetUp clears it
 * to keep one test from starting with the state of another.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpritePainter.h"
#include "engine/ui/Text.h"
#include "game/core/GameModeManager.h"
#include "game/core/SceneNames.h"
#include "game/core/UI_Manager.h"
#include "game/hud/JoystickWithRunField.h"
#include "game/hud/MobileButtonFeedback.h"
#include "game/hud/MobileControlLabels.h"
#include "game/interaction/InteractionVisualAssets.h"
#include "packages/fpc/FirstPersonController.h"
#include "packages/fpc/FpcPackage.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/game/hud/HudFixture.h"

namespace game {
namespace {
using wr::Vec2;

// Starts the car's engine during Update on the frame it is asked to.
class EngineSwitch : public wr::Component {
  WR_COMPONENT(EngineSwitch)
 public:
  wr::VehicleController* car = nullptr;
  // The counter is raised before it is compared, so the first update is frame 1 and the default of
  // -1 never matches.
  int startOnFrame = -1, stopOnFrame = -1, frame = 0;
  void Update() override {
    ++frame;
    if (frame == startOnFrame) car->engineRunning = true;
    if (frame == stopOnFrame) car->engineRunning = false;
  }
  static void DescribeFields(wr::FieldList<EngineSwitch>&) {}
};

class MobileHud : public test::HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    wr::RegisterFpcPackage();
    wr::TypeRegistry::Get().Register<EngineSwitch, wr::Component>("EngineSwitch");
    // A painted circle is put into the shared cache to serve as the tutorial picture. The cache is
    // static, so TearDown empties it again.
    auto assets = std::make_shared<InteractionVisualAssets>();
    assets->tutorialCircle = wr::sprite_painter::Circle(32, wr::Color::White());
    InteractionVisualAssets::cached = assets;
    wr::FirstPersonController::inRunField = false;
  }
  void TearDown() override { InteractionVisualAssets::cached.reset(); }
  void LoadPlay(const std::function<void(wr::Scene&, wr::GameObject&)>& build) {
    engine.Scenes().RegisterScene(scenes::kPlay, [build](wr::Scene& s) {
      build(s, wr::ui_build::CreateCanvas(s, "Canvas")->gameObject());
    });
    // Has to come before the load, because the feedback is attached to the buttons when the play
    // scene loads.
    MobileButtonFeedback::Register();
    ASSERT_TRUE(engine.Scenes().LoadSceneImmediate(scenes::kPlay));
  }
};

TEST_F(MobileHud, IgnitionButtonIsGreenInTheFrameTheEngineStartsAndKeepsItsFade) {
  wr::Image* ignition = nullptr;
  EngineSwitch* key = nullptr;
  LoadPlay([&](wr::Scene& s, wr::GameObject& canvas) {
    ignition = wr::ui_build::CreateImage(canvas, "StartEngine", wr::Color(0.3f, 0.3f, 0.35f, 0.6f));
    wr::GameObject* carObject = s.CreateObject("Car");
    auto* car = carObject->AddComponent<wr::VehicleController>();
    auto* modes = s.CreateObject("Modes")->AddComponent<GameModeManager>();
    modes->myCar = car;
    key = carObject->AddComponent<EngineSwitch>();
    key->car = car;
  });
  ASSERT_NE(ignition->GetComponent<MobileButtonFeedback>(), nullptr) << "installed on the play scene's load";
  key->startOnFrame = 3;
  key->stopOnFrame = 6;
  Frames(2);
  EXPECT_EQ(ignition->GetColor(), wr::Color(0.3f, 0.3f, 0.35f, 0.6f));
  // This is frame 3, in which the switch starts the engine during Update. The colour must be green
  // by the end of it, so the feedback has to look at the engine after the switch has run.
  Frame();
  const wr::Color& g = MobileButtonFeedback::ActiveGreen;
  EXPECT_EQ(ignition->GetColor(), wr::Color(g.r, g.g, g.b, 0.6f)) << "green in that frame, its own alpha kept";
  ignition->SetColor(wr::Color(g.r, g.g, g.b, 0.2f));  // the control fades meanwhile
  // Runs frames 4 to 6, and the engine stops in the last. The authored red, green and blue return,
  // but alpha stays at the 0.2 set meanwhile and does not go back to 0.6.
  Frames(3);
  EXPECT_EQ(ignition->GetColor(), wr::Color(0.3f, 0.3f, 0.35f, 0.2f)) << "authored colour back, the fade untouched";
}

TEST_F(MobileHud, FullDeflectionSprintsAfterOneAndAHalfSecondsAndEasingOffStopsAtOnce) {
  JoystickWithRunField* stick = nullptr;
  wr::GameObject* runField = nullptr;
  LoadPlay([&](wr::Scene&, wr::GameObject& canvas) {
    // The ordinary controls are built first and their plain stick is then replaced. The run field
    // stays in the panel.
    wr::GameObject* panel = wr::BuildPlayerControls(&canvas);
    stick = JoystickWithRunField::ReplacePlainStick(*panel);
    runField = panel->FindChild("RunField");
  });
  ASSERT_NE(stick, nullptr);
  Frame();
  ASSERT_TRUE(stick->sprintHighlight);
  EXPECT_FALSE(runField->GetComponent<wr::Image>()->Enabled()) << "the sprint box is gone";
  EXPECT_TRUE(runField->GetComponent<MobileButtonFeedback>()) << "but still carries its feedback";

  // The stick's centre and 80 % and 50 % of its travel (150 px radius), screen pixels.
  const Vec2 centre(300, 800), strong(300, 680), weak(300, 725);
  Frame([&] { input->OnTouch(1, wr::TouchPhase::Began, centre); });
  Frame([&] { input->OnTouch(1, wr::TouchPhase::Moved, strong); });
  // Confirms the premise of the test: 120 of 150 px is 0.8, above the 0.7 needed to sprint.
  ASSERT_GE(std::hypot(stick->Horizontal(), stick->Vertical()), 0.7f);
  // With the frame of the move this makes 81 frames, or 1.35 s, so the sprint must not have begun.
  for (int i = 0; i < 80; ++i) Frame();  // 1.33 s held
  EXPECT_FALSE(wr::FirstPersonController::inRunField);
  EXPECT_FALSE(stick->sprintHighlight->gameObject().ActiveSelf());
  // Brings the hold to 93 frames, which is 1.55 s.
  for (int i = 0; i < 12; ++i) Frame();  // past 1.5 s
  EXPECT_TRUE(wr::FirstPersonController::inRunField);
  EXPECT_TRUE(stick->sprintHighlight->gameObject().ActiveSelf());
  const wr::Color& g = MobileButtonFeedback::ActiveGreen;
  wr::Color tint = runField->GetComponent<wr::Image>()->GetColor();
  EXPECT_EQ(Vec2(tint.r, tint.g), Vec2(g.r, g.g)) << "the run field is tinted while sprinting";

  Frame([&] { input->OnTouch(1, wr::TouchPhase::Moved, weak); });
  EXPECT_FALSE(wr::FirstPersonController::inRunField) << "below 70 % stops in the same frame";
  EXPECT_FALSE(stick->sprintHighlight->gameObject().ActiveSelf());

  Frame([&] { input->OnTouch(1, wr::TouchPhase::Moved, strong); });
  // Easing off has cleared the time held, so the full wait is needed again: 96 frames with the
  // move, or 1.6 s.
  for (int i = 0; i < 95; ++i) Frame();
  ASSERT_TRUE(wr::FirstPersonController::inRunField);
  // The finger lifts while still at 80 %, so it is the release that ends the sprint and not a
  // smaller deflection.
  Frame([&] { input->OnTouch(1, wr::TouchPhase::Ended, strong); });
  EXPECT_FALSE(wr::FirstPersonController::inRunField) << "lifting the finger stops";
  // With the timer back at zero, the next hold has to last the full time again.
  EXPECT_EQ(stick->fastMoveTime, 0);
}

TEST_F(MobileHud, CaptionsAreMadeOnceAndAWakingRegistryAddsOneCaptionKeeper) {
  wr::GameObject *canvasObject = nullptr, *jump = nullptr, *sit = nullptr;
  LoadPlay([&](wr::Scene&, wr::GameObject& canvas) {
    canvasObject = &canvas;
    wr::GameObject* panel = wr::ui_build::CreateRect(canvas, "PlayerPanel")->Owner();
    jump = wr::ui_build::CreateRect(*panel, "JumpButton")->Owner();
    sit = wr::ui_build::CreateRect(*panel, "SitButton")->Owner();
    // Authored with a caption already, in the wrong words.
    wr::ui_build::CreateText(*sit, MobileControlLabels::kLabelName, "Crouch");
    wr::GameObject* row = wr::ui_build::CreateRect(*panel, "InteractsButtons")->Owner();
    // The scene adds no caption keeper itself; waking this component brings it in.
    auto* registry = canvas.AddComponent<UI_Manager>();
    registry->getItem = wr::ui_build::CreateRect(*row, "GetItem")->Owner();
  });
  Frame();
  // Looks at direct children only and adds 1 for each one that has the caption's name.
  auto count = [](wr::GameObject* control) {
    int n = 0;
    for (const auto& c : control->Children()) n += c->Name() == MobileControlLabels::kLabelName;
    return n;
  };
  EXPECT_EQ(count(jump), 1);
  EXPECT_EQ(jump->FindChild(MobileControlLabels::kLabelName)->GetComponent<wr::Text>()->GetText(), "跳跃");
  EXPECT_EQ(count(sit), 1) << "an existing caption is kept, never doubled";
  // The authored caption was reused, and its text changed from "Crouch" to the proper words.
  EXPECT_EQ(sit->FindChild(MobileControlLabels::kLabelName)->GetComponent<wr::Text>()->GetText(), "下蹲");

  // A control that appears later gets its caption on a later scan (twice a second).
  wr::GameObject* exitButton =
      wr::ui_build::CreateRect(*wr::ui_build::CreateRect(*canvasObject, "CarController")->Owner(), "Exit")->Owner();
  // Forty frames are about 0.67 s, longer than the half second between scans, so at least one scan
  // sees the new button.
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_EQ(count(exitButton), 1);
  EXPECT_EQ(count(jump), 1);

  // Waking the registry again (a clone, a re-enabled HUD) adds no second keeper.
  canvasObject->GetComponent<UI_Manager>()->Awake();
  EXPECT_EQ(canvasObject->GetComponentsInChildren<MobileControlLabels>(true).size(), 1u);
}

}  // namespace
}  // namespace game
