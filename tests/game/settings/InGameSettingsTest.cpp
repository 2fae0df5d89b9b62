/*
 * Tests the settings overlay that opens over a running play scene. Each test has LoadPlay build a
 * small scene and install the overlay on it, then works the pause button, the overlay's controls
 * or the Esc key and checks the overlay, the time scale, the stored values and the audio device.
 * The overlay takes over the pause button's click, so the asked counter moves only when the
 * scene's own action is run. The panel template has to be registered before LoadPlay, and the
 * vehicle guard is static state, so it is reset around each test.
 */
#include <gtest/gtest.h>

#include "content/templates/SettingsPanel.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/Widgets.h"
#include "game/core/SceneNames.h"
#include "game/settings/InGameSettingsUI.h"
#include "game/settings/PauseGuards.h"
#include "game/settings/SettingsLibrary.h"
#include "tests/game/settings/SettingsFixture.h"

namespace game {
namespace {

// A play scene with just a canvas and its pause button; the button's own
// action (the scene's: ask about the menu) counts its clicks.
class InGameSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    GamePauseVehicleGuard::Reset();
    wr::RegisterEngineLibraries();  // the panel's widgets are cloned through their types
    RegisterSettingsLibrary();
    content::RegisterSettingsPanelTemplate(world.engine);
  }
  void TearDown() override { GamePauseVehicleGuard::Reset(); }

  // Runs Install by hand on the loaded scene. Without a pause button both pause and ui stay null.
  // The ASSERT at the end leaves only this function, so a test that needs the overlay checks ui
  // itself.
  void LoadPlay(bool withPause = true) {
    world.Load(
        [this, withPause](wr::Scene& s) {
          wr::Canvas* canvas = wr::ui_build::CreateCanvas(s, "Canvas");
          if (!withPause) return;
          pause = wr::ui_build::CreateButton(canvas->gameObject(), "Pause", "");
          pause->onClick.Add([this] { ++asked; });
        },
        scenes::kPlay);
    InGameSettingsUI::Install(*world.engine.Scenes().ActiveScene(), wr::LoadSceneMode::Single);
    ui = pause ? pause->gameObject().GetComponent<InGameSettingsUI>() : nullptr;
    if (ui) ASSERT_TRUE(ui->panel);
  }

  test::SettingsWorld world;
  wr::Button* pause = nullptr;
  InGameSettingsUI* ui = nullptr;
  int asked = 0;
};

TEST_F(InGameSettings, PauseButtonOpensTheOverlayAndTheReturnButtonAsksAboutTheMenu) {
  LoadPlay();
  ASSERT_NE(ui, nullptr);
  EXPECT_FALSE(ui->IsShown());
  pause->onClick.Invoke();
  EXPECT_TRUE(ui->IsShown());
  EXPECT_EQ(asked, 0) << "the pause button still asks about the menu directly";
  EXPECT_EQ(wr::Time::TimeScale(), 0);
  // The zero scale has to last over later frames, not just through the click.
  world.Frames(3);
  EXPECT_EQ(wr::Time::TimeScale(), 0);

  wr::GameObject* back = ui->panel->Find("Buttons/ReturnToMenu");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetComponentInChildren<wr::Text>(true)->GetText(), "返回菜单");
  EXPECT_FALSE(ui->panel->Find("Buttons/ButtonGreen")->ActiveSelf());
  EXPECT_FALSE(ui->panel->Find("Scroll View/Viewport/Content/Resolution")->ActiveSelf());
  // Returning to the menu closes the overlay, gives the time scale back and then runs the pause
  // button's original action once.
  back->GetComponent<wr::Button>()->onClick.Invoke();
  EXPECT_FALSE(ui->IsShown());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(wr::Time::TimeScale(), 1);
}

// The overlay gives back exactly the time scale it found.
TEST_F(InGameSettings, CloseRestoresTheTimeScaleSeenAtTheFirstOpen) {
  LoadPlay();
  ASSERT_NE(ui, nullptr);
  struct Case {
    float before;
    int opens;
  } cases[] = {{1, 1}, {0, 1}, {0.25f, 2}, {4, 3}};
  // Take {0.25, 2}: the first Open finds 0.25, the second finds the 0 that the overlay holds. One
  // close must still give 0.25, so a repeated Open may not record the scale again.
  for (const Case& c : cases) {
    wr::Time::SetTimeScale(c.before);
    for (int i = 0; i < c.opens; ++i) {
      ui->Open();
      world.Frame();
      wr::Time::SetTimeScale(1);  // something else tries to run the game meanwhile
      // One frame is enough for the open overlay to force the scale back to 0.
      world.Frame();
      EXPECT_EQ(wr::Time::TimeScale(), 0);
    }
    ui->panel->Find("TitleBar/ButtonX")->GetComponent<wr::Button>()->onClick.Invoke();
    EXPECT_FLOAT_EQ(wr::Time::TimeScale(), c.before) << c.before << " opened " << c.opens;
    // However many opens came before, a single close leaves no holder on the guard.
    EXPECT_EQ(GamePauseVehicleGuard::Owners(), 0);
  }
}

TEST_F(InGameSettings, ControlsShowTheStoreAndWriteEveryChange) {
  world.prefs->SetFloat("soundVolume", 0.2f);
  world.prefs->SetInt("muteToggle", 1);
  world.prefs->SetFloat("SensitivitySetting", 5);
  LoadPlay();
  ASSERT_NE(ui, nullptr);
  ui->Open();
  EXPECT_FLOAT_EQ(ui->volumeSlider->Value(), 0.2f);
  // The toggle shows sound on, the inverse of the stored value: a stored 1 means muted, so it
  // reads off here, and switching it on below writes 0.
  EXPECT_FALSE(ui->muteToggle->IsOn());
  EXPECT_FLOAT_EQ(ui->sensitivitySlider->Value(), 5);

  ui->volumeSlider->SetValue(0.7f);
  // A second store on the same folder reads what is on disk, which proves the change was flushed.
  // The default of -1 would show up if the key were missing.
  EXPECT_FLOAT_EQ(wr::PreferenceStore(world.prefs->Folder()).GetFloat("soundVolume", -1), 0.7f);
  ui->muteToggle->SetIsOn(true);
  EXPECT_EQ(wr::PreferenceStore(world.prefs->Folder()).GetInt("muteToggle", -1), 0);
  EXPECT_FALSE(world.device->IsPaused());
  EXPECT_FLOAT_EQ(world.device->MasterVolume(), 0.7f);
}

// On the desktop Esc works as the pause button once the mouse is free.
TEST_F(InGameSettings, EscapeWithAFreeMouseOpensAndClosesTheOverlay) {
  LoadPlay();
  ASSERT_NE(ui, nullptr);
  // Press and release each get their own frame, so the next call counts as a new press.
  auto escape = [&] {
    world.input->BeginFrame();
    world.input->OnKey(wr::Key::Escape, true);
    world.engine.RunFrame(1.0f / 60.0f);
    world.input->BeginFrame();
    world.input->OnKey(wr::Key::Escape, false);
    world.engine.RunFrame(1.0f / 60.0f);
  };
  world.input->SetCursorCaptured(true);
  world.Frame();
  escape();
  EXPECT_FALSE(ui->IsShown()) << "the first Esc only frees the mouse";
  world.input->SetCursorCaptured(false);
  world.Frame();
  escape();
  EXPECT_TRUE(ui->IsShown());
  escape();
  EXPECT_FALSE(ui->IsShown());
  EXPECT_EQ(wr::Time::TimeScale(), 1);
}

TEST_F(InGameSettings, MissingPiecesLeaveThePauseButtonAsItWas) {
  {
    // The capture ends with this block, so the messages of the first load cannot satisfy the check
    // on the second.
    wr::LogCapture log;
    LoadPlay(false);
    EXPECT_TRUE(log.Contains(wr::LogLevel::Error, "In-game settings: Pause button or Canvas is missing."));
  }
  // Registering under the same name replaces the panel template from SetUp.
  world.engine.GetResources().RegisterTemplate("MenuSettingsPanel", [](wr::GameObject& root) {
    root.AddComponent<wr::RectTransform>();  // a panel that lost its insides
  });
  wr::LogCapture log;
  LoadPlay();
  EXPECT_TRUE(log.Contains(wr::LogLevel::Error, "In-game settings: menu panel hierarchy has changed."));
  world.Frame();
  // A failed installation leaves no overlay component on the button, so the click below reaches
  // the scene's own action and time runs on.
  EXPECT_EQ(pause->gameObject().GetComponent<InGameSettingsUI>(), nullptr);
  pause->onClick.Invoke();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(wr::Time::TimeScale(), 1);
}

}  // namespace
}  // namespace game
