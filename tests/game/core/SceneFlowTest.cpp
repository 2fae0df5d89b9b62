/*
 * Follows a run through its scenes: the loader brings up the menu, the menu starts or continues a
 * run in GameLong, and game over leads back to the menu. The tests share one theme, the preference
 * store: PlayerPos marks a saved run, and a wipe has to drop the run's keys while lifetime values
 * such as the odometer survive. A click or call only asks for a scene change, so frames are run
 * before the active scene's name is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Widgets.h"
#include "game/core/EatManager.h"
#include "game/core/GameModeManager.h"
#include "game/core/GameSettings.h"
#include "game/achievements/AchievementSystem.h"
#include "game/core/StartScreenLoad.h"
#include "packages/gauges/RollingCounter.h"
#include "tests/game/GameTestWorld.h"

namespace game {
namespace {

// Filled by BuildMenu when the menu scene is built, so the pointers stay null until then and are
// of use only while that scene is loaded.
struct Menu {
  GameSettings* settings = nullptr;
  wr::GameObject *cont = nullptr, *play = nullptr, *fresh = nullptr;
  wr::RollingCounter* counter = nullptr;
};

// Wires the references before the first frame, in which GameSettings decides which buttons to
// show. The buttons need real Button components because a test clicks them through onClick.
void BuildMenu(wr::Scene& s, Menu& m) {
  m.settings = s.CreateObject("Menu")->AddComponent<GameSettings>();
  m.cont = s.CreateObject("Continue");
  m.play = s.CreateObject("Play");
  m.fresh = s.CreateObject("NewGame");
  for (wr::GameObject* b : {m.cont, m.play, m.fresh}) b->AddComponent<wr::Button>();
  m.counter = s.CreateObject("Odometer")->AddComponent<wr::RollingCounter>();
  m.settings->ContinueButton = m.cont;
  m.settings->PlayButton = m.play;
  m.settings->NewGame = m.fresh;
  m.settings->odometr = m.counter;
}

std::string ActiveName(test::GameTestWorld& w) { return w.engine.Scenes().ActiveScene()->Name(); }

TEST(MenuTest, ButtonsDependOnSavedRun) {
  struct Case {
    bool saved;
    bool cont, play, fresh;
  };
  for (const Case& c : {Case{false, false, true, false}, Case{true, true, false, true}}) {
    test::GameTestWorld world;
    // This key is the one difference between the two cases: without it just Play is offered, with
    // it Continue and New Game take its place.
    if (c.saved) world.prefs->SetString("PlayerPos", "1|2|3");
    // Stored in both cases, since the menu shows the mileage whether or not a run is saved.
    world.prefs->SetFloat("odometr", 57.5f);
    Menu m;
    world.Load([&](wr::Scene& s) { BuildMenu(s, m); }, "Menu");
    world.Frame();
    EXPECT_EQ(m.cont->ActiveSelf(), c.cont) << c.saved;
    EXPECT_EQ(m.play->ActiveSelf(), c.play) << c.saved;
    EXPECT_EQ(m.fresh->ActiveSelf(), c.fresh) << c.saved;
    EXPECT_FLOAT_EQ(m.counter->Raw(), 57.5f);
  }
}

TEST(MenuTest, ContinueKeepsTheRunAndNewGameWipesIt) {
  test::GameTestWorld world;
  // An empty scene is enough as the target, and it holds nothing that could write keys of its own
  // and blur the checks.
  world.engine.Scenes().RegisterScene("GameLong", [](wr::Scene&) {});
  // Run again for each case so that both start from the same store, whatever the previous click
  // removed.
  auto seed = [&] {
    world.prefs->DeleteAll();
    world.prefs->SetString("PlayerPos", "1|2|3");
    world.prefs->SetString("Car0", "0|0|0#0|0|0");
    world.prefs->SetInt("Tutorial1_Complete", 1);
    world.prefs->SetFloat("odometr", 321.0f);
    world.prefs->SetInt("Achievement_2_k_car", 1);
    world.prefs->SetInt("VehicleFoodCount", 21);
    // This car's achievement key is set above, so the choice remains valid through the wipe; the
    // next test covers a car that is still locked.
    world.prefs->SetString("SelectedStarterCar", "2_k_car");
    world.prefs->SetFloat("soundVolume", 0.25f);
  };
  struct Case {
    const char* button;
    bool wiped;
  };
  for (const Case& c : {Case{"Continue", false}, Case{"NewGame", true}}) {
    SCOPED_TRACE(c.button);
    seed();
    Menu m;
    world.Load([&](wr::Scene& s) { BuildMenu(s, m); }, "Menu");
    world.Frame();
    wr::GameObject* button = std::string(c.button) == "Continue" ? m.cont : m.fresh;
    button->GetComponent<wr::Button>()->onClick.Invoke();
    world.Frame();
    EXPECT_EQ(ActiveName(world), "GameLong");
    EXPECT_EQ(world.prefs->HasKey("PlayerPos"), !c.wiped);
    EXPECT_EQ(world.prefs->HasKey("Car0"), !c.wiped);
    EXPECT_EQ(world.prefs->HasKey("Tutorial1_Complete"), !c.wiped);
    // Lifetime values and existing settings outlive a new run.
    EXPECT_FLOAT_EQ(world.prefs->GetFloat("odometr"), 321.0f);
    EXPECT_EQ(world.prefs->GetInt("Achievement_2_k_car"), 1);
    EXPECT_EQ(world.prefs->GetInt("VehicleFoodCount"), 21);
    EXPECT_EQ(world.prefs->GetString("SelectedStarterCar"), "2_k_car");
    EXPECT_FLOAT_EQ(world.prefs->GetFloat("soundVolume"), 0.25f);
    // These settings were not stored beforehand, and a wipe must not write default values for
    // them.
    EXPECT_FALSE(world.prefs->HasKey("SensitivitySetting"));
    EXPECT_FALSE(world.prefs->HasKey("muteToggle"));
    EXPECT_FALSE(world.prefs->Dirty() && c.wiped);  // the wipe is flushed
  }
}

TEST(NewRunWipeTest, KeepsLiveOdometerInPlayAndDropsLockedStarterCar) {
  test::GameTestWorld world;
  world.prefs->SetFloat("odometr", 10.0f);
  world.prefs->SetString("SelectedStarterCar", "7_Gaz");  // never unlocked
  world.prefs->SetString("JourneyMissionStateV1", "{}");
  world.prefs->SetString("lang", "zh");
  wr::RollingCounter* counter = nullptr;
  world.Load([&](wr::Scene& s) {
    counter = s.CreateObject("Odometer")->AddComponent<wr::RollingCounter>();
    s.CreateObject("Modes")->AddComponent<GameModeManager>()->odometr = counter;
  }, "GameLong");
  world.Frame();
  // The live counter is now ahead of the stored 10. The wipe must save this reading and not put
  // the old one back.
  counter->SetRaw(14.5f);
  AchievementSystem::ClearAllSaves();
  EXPECT_FLOAT_EQ(world.prefs->GetFloat("odometr"), 14.5f);
  // No achievement key exists for the selected car, so the choice falls back to the first starter
  // car.
  EXPECT_EQ(world.prefs->GetString("SelectedStarterCar"), "1_j_car");
  EXPECT_FALSE(world.prefs->HasKey("JourneyMissionStateV1"));
  // The language was stored and goes with the wipe, while the volume was not stored and must not
  // be created by it.
  EXPECT_FALSE(world.prefs->HasKey("lang"));
  EXPECT_FALSE(world.prefs->HasKey("soundVolume"));
}

TEST(GameOverTest, ReturnToMenuWipesRunAndRestoresTime) {
  test::GameTestWorld world;
  Menu m;
  // Only registers the builder; m is filled later, when BackToMenuClear has the menu loaded.
  world.engine.Scenes().RegisterScene("Menu", [&](wr::Scene& s) { BuildMenu(s, m); });
  EatManager* eat = nullptr;
  world.Load([&](wr::Scene& s) {
    eat = s.CreateObject("EatManager")->AddComponent<EatManager>();
    eat->gameOverPanel = s.CreateObject("GameOver");
    // With hydration at 0 and a drain of 1 point per second, this health lasts a hundredth of a
    // second, so a single frame ends the game.
    eat->currentHealth = 0.01f;
    eat->currentDehydration = 0;
    eat->dehydrationRate = 1;
  }, "GameLong");
  world.prefs->SetString("PlayerPos", "1|2|3");
  world.Frame();
  ASSERT_TRUE(eat->isGameOver);
  ASSERT_EQ(wr::Time::TimeScale(), 0);

  eat->BackToMenuClear();
  world.Frames(2);
  // The time scale is static and outlives the scene, so leaving it at 0 would bring the menu up
  // with time frozen.
  EXPECT_EQ(wr::Time::TimeScale(), 1);
  EXPECT_FALSE(world.prefs->HasKey("PlayerPos"));
  EXPECT_EQ(ActiveName(world), "Menu");
  EXPECT_TRUE(m.play->ActiveSelf());
  EXPECT_FALSE(m.cont->ActiveSelf());
}

TEST(LoaderTest, MenuReplacesLoaderOnlyAfterProgressReachesNinetyPercent) {
  test::GameTestWorld world;
  world.engine.Scenes().RegisterScene("Menu", [](wr::Scene& s) { s.CreateObject("MenuRoot"); });
  wr::Slider* slider = nullptr;
  world.Load([&](wr::Scene& s) {
    auto* loader = s.CreateObject("Loader")->AddComponent<StartScreenLoad>();
    slider = s.CreateObject("Progress")->AddComponent<wr::Slider>();
    loader->loadingSlider = slider;
  }, "1StartScene");
  std::vector<float> shown;
  // The limit of 20 frames turns a stuck load into a failed check instead of an endless loop. The
  // slider belongs to the loader scene, so its value is read only while that scene is still
  // active.
  for (int i = 0; i < 20 && ActiveName(world) == "1StartScene"; ++i) {
    world.Frame();
    if (ActiveName(world) == "1StartScene") shown.push_back(slider->Value());
  }
  EXPECT_EQ(ActiveName(world), "Menu");
  ASSERT_FALSE(shown.empty());
  // The bar follows the load and the loader stays up through every frame
  // in which the progress was still below 0.9.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_NEAR(shown[0], 0.0f, 1e-4f);
  EXPECT_NEAR(shown[1], 0.3f, 1e-4f);
  EXPECT_NEAR(shown[2], 0.6f, 1e-4f);
}

}  // namespace
}  // namespace game
