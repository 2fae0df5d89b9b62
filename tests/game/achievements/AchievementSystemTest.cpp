/*
 * Drives the achievement tracker through the things it reacts to (stored keys, gameplay events,
 * frames and scene loads) and compares its flags with the preference store. Seeds must be in the
 * store before the tracker starts, because that is when it reads them; a zero-length frame then
 * starts it without adding play time. The counter, play-time and odometer tests stop just short of
 * a target and then reach it. The starter-car tests cover which car may be chosen, and the wipe
 * tests cover which keys outlive ClearAllSaves. Table rows build a new world each, so counts from
 * one row cannot reach the next.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/game/achievements/AchievementFixture.h"

namespace game {
namespace {

using test::GameTestWorld;
using test::PlayScene;
using test::Tracker;

// Reads the flags in memory, not the stored keys, so tests check the store separately. Comparing
// the whole set also catches an unlock that should not have happened.
std::set<std::string> Unlocked(const AchievementSystem& tracker) {
  std::set<std::string> out;
  for (const auto& a : tracker.Achievemnts)
    if (a.isCompleted) out.insert(a.nameAchievement);
  return out;
}

// A world with the tracker installed and the play scene loaded.
struct PlayWorld {
  GameTestWorld world;
  // Holds raw pointers into the loaded scene, filled in when the builder runs inside Load.
  PlayScene play;
  // The play scene as Load returned it; a test that loads another scene must not go on using this
  // pointer.
  wr::Scene* scene = nullptr;
  // The seed is optional: the default is an empty std::function, which has to be tested before the
  // call.
  explicit PlayWorld(const std::function<void(wr::PreferenceStore&)>& seed = {}) {
    if (seed) seed(*world.prefs);
    test::InstallTracker();
    // The builder captures this object by reference and stays registered with the engine, so a
    // PlayWorld must stay where it was constructed.
    scene = &world.Load([&](wr::Scene& s) { play.Build(s); }, "GameLong");
    world.Frame(0.0f);  // starts everything without counting play time
  }
};

// The default unlock takes the same path as an earned one: flag set, key written, store flushed.
// With no selection stored, the selected id falls back to that same car.
TEST(AchievementTracker, FreshInstallUnlocksTheFirstCarAndFlushesItsKey) {
  PlayWorld w;
  ASSERT_TRUE(AchievementSystem::instance);
  EXPECT_EQ(Unlocked(Tracker()), std::set<std::string>{"1_j_car"});
  EXPECT_EQ(w.world.prefs->GetInt("Achievement_1_j_car"), 1);
  EXPECT_FALSE(w.world.prefs->Dirty());
  EXPECT_EQ(AchievementSystem::GetSelectedStarterCarId(), "1_j_car");
  EXPECT_EQ(Tracker().GetProgressText("1_j_car"), "默认解锁");
}

// The zero-length frame in PlayWorld matters here: any counted time would move the total away from
// 321.5.
TEST(AchievementTracker, StartReadsEarlierUnlocksFromTheStore) {
  PlayWorld w([](wr::PreferenceStore& p) {
    p.SetInt("Achievement_6_Pickup", 1);
    p.SetInt("Achievement_Ikarus260", 1);  // not a catalogue car: ignored
    p.SetFloat("VehiclePlaySeconds", 321.5f);
  });
  EXPECT_EQ(Unlocked(Tracker()), (std::set<std::string>{"1_j_car", "6_Pickup"}));
  EXPECT_FLOAT_EQ(Tracker().playSeconds, 321.5f);
}

// A second tracker that wakes in a later scene must leave the instance handle alone, otherwise
// events and saves would move to an object that goes away with its scene.
TEST(AchievementTracker, OneTrackerSurvivesSceneLoadsAndLaterOnesStayIdle) {
  PlayWorld w;
  AchievementSystem* first = AchievementSystem::instance.Get();
  w.world.Load([](wr::Scene& s) { s.CreateObject("Extra")->AddComponent<AchievementSystem>(); }, "Menu");
  w.world.Frames(2);
  EXPECT_EQ(AchievementSystem::instance.Get(), first);
  int trackers = 0;
  for (AchievementSystem* a : w.world.engine.FindObjectsOfType<AchievementSystem>()) trackers += a != nullptr;
  EXPECT_EQ(trackers, 2);  // the idle one does nothing, the first one keeps serving
  // Leaving the scene that held the extra tracker must not clear the handle either.
  w.world.Load([](wr::Scene&) {}, "GameLong");
  w.world.Frame();
  EXPECT_EQ(AchievementSystem::instance.Get(), first);
}

// Meals and drinks share one counter key, so food alone and water alone each have to count as one.
// For meals the loop runs 19 times and leaves the car locked at 19/20; the 20th call unlocks it.
// Fuellings do the same with 14 and 15.
TEST(AchievementCounters, MealsAndFuellingsUnlockAtTheirTargetCount) {
  struct Case {
    const char* what;
    const char* car;
    int target;
    // Performs one countable act. It takes the world because a meal needs a scene to create its
    // item in, while a fuelling is only an event.
    std::function<void(PlayWorld&)> once;
    const char* key;
  };
  const Case cases[] = {
      {"meals", "2_k_car", 20, [](PlayWorld& w) { test::Eat(*w.scene, 5, 0); }, "VehicleFoodCount"},
      {"drinks", "2_k_car", 20, [](PlayWorld& w) { test::Eat(*w.scene, 0, 8); }, "VehicleFoodCount"},
      {"fuellings", "3_mc2_car 1", 15, [](PlayWorld&) { GameEvents::Get().refuelled.Invoke(); },
       "VehicleFuelCount"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayWorld w;
    for (int i = 1; i < c.target; ++i) c.once(w);
    EXPECT_FALSE(Tracker().IsCompleted(c.car));
    EXPECT_EQ(w.world.prefs->GetInt(c.key), c.target - 1);
    c.once(w);
    EXPECT_TRUE(Tracker().IsCompleted(c.car));
    EXPECT_EQ(w.world.prefs->GetInt(std::string("Achievement_") + c.car), 1);
    EXPECT_FALSE(w.world.prefs->Dirty());  // each count and the unlock are flushed at once
  }
}

// The event still fires with food and water both 0. Checking for the key rather than for a zero
// count shows that nothing was written at all.
TEST(AchievementCounters, SomethingThatRestoresNothingIsNoMeal) {
  PlayWorld w;
  test::Eat(*w.scene, 0, 0);
  EXPECT_FALSE(w.world.prefs->HasKey("VehicleFoodCount"));
}

// Units are converted by dropping the fraction: 185 s is 3.08 minutes and shows as 3, and a raw
// odometer of 256 is 25.6 km and shows as 25. The 10 km line is capped at its target, while the 30
// and 100 km lines show the 25. An id outside the list gives an empty text.
TEST(AchievementCounters, ProgressTextsCountUpAndStopAtTheTarget) {
  PlayWorld w([](wr::PreferenceStore& p) {
    p.SetInt("VehicleFoodCount", 7);
    p.SetInt("VehicleFuelCount", 99);  // beyond the target: shown as the target
    p.SetFloat("VehiclePlaySeconds", 185.0f);
    p.SetFloat("odometr", 256.0f);
  });
  const AchievementSystem& t = Tracker();
  EXPECT_EQ(t.GetProgressText("2_k_car"), "进食20次\n(7/20)");
  EXPECT_EQ(t.GetProgressText("3_mc2_car 1"), "给车加15次油\n(15/15)");
  EXPECT_EQ(t.GetProgressText("4_HotRod"), "玩120分钟\n(3/120)");
  EXPECT_EQ(t.GetProgressText("5_mc_car"), "里程10公里\n(10/10)");
  EXPECT_EQ(t.GetProgressText("6_Pickup"), "里程30公里\n(25/30)");
  EXPECT_EQ(t.GetProgressText("7_Gaz"), "里程100公里\n(25/100)");
  EXPECT_EQ(t.GetProgressText("Ikarus260"), "");
}

// Time counts only in the play scene, scaled by timeScale, with at most one second for each frame.
// Four frames of 0.5 s give 2.0, whereas three frames of 5 s give 3.0 and not 15.
TEST(AchievementPlayTime, CountsCappedFramesOnlyInRunningPlay) {
  struct Case {
    const char* scene;
    float timeScale;
    float frame;
    int frames;
    float expected;
  };
  const Case cases[] = {
      {"GameLong", 1, 0.5f, 4, 2.0f}, {"GameLong", 1, 5.0f, 1, 1.0f},  // a hitch adds one second
      {"GameLong", 1, 5.0f, 3, 3.0f}, {"GameLong", 0, 0.5f, 4, 0.0f},  // paused
      {"Menu", 1, 0.5f, 4, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " scale " + std::to_string(c.timeScale) + " frame " +
                 std::to_string(c.frame));
    GameTestWorld world;
    test::InstallTracker();
    world.Load([](wr::Scene&) {}, c.scene);
    world.Frame(0.0f);
    // Set after the starting frame, so that the tracker starts the same way in the paused row as
    // in the others.
    world.engine.Time().timeScale = c.timeScale;
    for (int i = 0; i < c.frames; ++i) world.Frame(c.frame);
    EXPECT_FLOAT_EQ(Tracker().playSeconds, c.expected);
  }
}

// Starting at 7190 makes the save interval and the 120-minute target (7200 s) fall on the same
// frame. After nine one-second frames the total is 7199, so the store still holds the seeded value
// and the car is locked.
TEST(AchievementPlayTime, SavedEveryTenSecondsAndTwoHoursUnlockTheHotRod) {
  PlayWorld w([](wr::PreferenceStore& p) { p.SetFloat("VehiclePlaySeconds", 7190.0f); });
  for (int i = 0; i < 9; ++i) w.world.Frame(1.0f);
  EXPECT_FLOAT_EQ(w.world.prefs->GetFloat("VehiclePlaySeconds"), 7190.0f);
  EXPECT_FALSE(Tracker().IsCompleted("4_HotRod"));
  w.world.Frame(1.0f);  // 7200 s: ten seconds since the last write
  EXPECT_FLOAT_EQ(w.world.prefs->GetFloat("VehiclePlaySeconds"), 7200.0f);
  EXPECT_TRUE(Tracker().IsCompleted("4_HotRod"));
  EXPECT_FALSE(w.world.prefs->Dirty());
}

// Three seconds are below the ten-second save interval, so the key is still absent before the load
// and only the scene change can have written it.
TEST(AchievementPlayTime, GoingToTheMenuSavesWhatWasPlayed) {
  PlayWorld w;
  for (int i = 0; i < 3; ++i) w.world.Frame(1.0f);
  EXPECT_FALSE(w.world.prefs->HasKey("VehiclePlaySeconds"));
  w.world.Load([](wr::Scene&) {}, "Menu");
  EXPECT_FLOAT_EQ(w.world.prefs->GetFloat("VehiclePlaySeconds"), 3.0f);
}

// The three seconds played are too few for the periodic save, so a key found afterwards comes from
// the application call. The resume row shows that the pause callback looks at its argument.
TEST(AchievementPlayTime, SavedWhenTheAppIsPausedOrQuitsButNotOnResume) {
  struct Case {
    const char* what;
    std::function<void(wr::Engine&)> act;
    bool saved;
  };
  const Case cases[] = {
      {"pause", [](wr::Engine& e) { e.ApplicationPause(true); }, true},
      {"resume", [](wr::Engine& e) { e.ApplicationPause(false); }, false},
      {"quit", [](wr::Engine& e) { e.ApplicationQuit(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayWorld w;
    for (int i = 0; i < 3; ++i) w.world.Frame(1.0f);
    c.act(w.world.engine);
    EXPECT_EQ(w.world.prefs->HasKey("VehiclePlaySeconds"), c.saved);
    if (c.saved) {
      EXPECT_FLOAT_EQ(w.world.prefs->GetFloat("VehiclePlaySeconds"), 3.0f);
      EXPECT_FALSE(w.world.prefs->Dirty());
    }
  }
}

// The raw value counts tenths of a kilometre, so the marks at 10, 30 and 100 km lie at 100, 300
// and 1000. The rows at 99.9 and 299 pin the lower side: 29.9 km is not yet 30.
TEST(AchievementOdometer, KilometreMarksUnlockTheirCars) {
  struct Case {
    float raw;
    std::set<std::string> unlocked;
  };
  const Case cases[] = {
      {99.9f, {"1_j_car"}},
      {100.0f, {"1_j_car", "5_mc_car"}},
      {299.0f, {"1_j_car", "5_mc_car"}},
      {300.0f, {"1_j_car", "5_mc_car", "6_Pickup"}},
      {1000.0f, {"1_j_car", "5_mc_car", "6_Pickup", "7_Gaz"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    PlayWorld w;
    w.play.odometer->SetRaw(c.raw);
    // The gauge and the event carry the same total, as they would after real driving.
    GameEvents::Get().odometerAdvanced.Invoke(0.1f, c.raw);
    EXPECT_EQ(Unlocked(Tracker()), c.unlocked);
  }
}

// --- The starter car --------------------------------------------------------

TEST(StarterCar, SelectionFallsBackToTheFirstCar) {
  struct Case {
    // Optional, so that a missing key can be told apart from a stored value that names no usable
    // car.
    std::optional<std::string> stored;
    bool unlockKgCar;
    const char* expected;
  };
  const Case cases[] = {
      {std::nullopt, false, "1_j_car"}, {"2_k_car", true, "2_k_car"},
      {"2_k_car", false, "1_j_car"},    // no longer unlocked
      {"Ikarus260", false, "1_j_car"},  // not in the list
      {"", false, "1_j_car"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(absent)"));
    PlayWorld w([&](wr::PreferenceStore& p) {
      if (c.stored) p.SetString("SelectedStarterCar", *c.stored);
      if (c.unlockKgCar) p.SetInt("Achievement_2_k_car", 1);
    });
    EXPECT_EQ(AchievementSystem::GetSelectedStarterCarId(), c.expected);
  }
}

// Each refused row fails for one reason only. "3_mc2_car 1" has a template but no unlock,
// "6_Pickup" has the unlock but no template, and "Ikarus260" has a template but is not in the
// tracker's list.
TEST(StarterCar, OnlyAnUnlockedCarWithATemplateCanBeSelected) {
  struct Case {
    const char* car;
    bool ok;
  };
  const Case cases[] = {
      {"2_k_car", true},    {"1_j_car", true}, {"3_mc2_car 1", false},  // locked
      {"6_Pickup", false},   // unlocked, but its template is missing
      {"Ikarus260", false},  // no achievement
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.car);
    PlayWorld w([](wr::PreferenceStore& p) {
      p.SetInt("Achievement_2_k_car", 1);
      p.SetInt("Achievement_6_Pickup", 1);
    });
    test::AddCarTemplates(w.world.engine, {"1_j_car", "2_k_car", "3_mc2_car 1", "Ikarus260"});
    // The start-up unlock writes to the store too. It must be flushed by now, or the later Dirty
    // check could not be blamed on the selection.
    ASSERT_FALSE(w.world.prefs->Dirty());
    EXPECT_EQ(Tracker().SelectStarterCar(c.car), c.ok);
    EXPECT_EQ(w.world.prefs->HasKey("SelectedStarterCar"), c.ok);
    EXPECT_FALSE(w.world.prefs->Dirty());  // a failure writes nothing; a success is flushed
    if (c.ok) EXPECT_EQ(AchievementSystem::GetSelectedStarterCarId(), c.car);
  }
}

// An unlock is stored as its own fact and not worked out again from the counters, so lowering the
// odometer to 0 and refreshing leaves it in place.
TEST(StarterCar, CompletionIsOnceAndNeverUndone) {
  PlayWorld w;
  Tracker().CompleteAchievement(std::string_view("7_Gaz"));
  Tracker().CompleteAchievement(std::string_view("Ikarus260"));  // not in the list: nothing
  EXPECT_TRUE(Tracker().IsCompleted("7_Gaz"));
  EXPECT_FALSE(w.world.prefs->HasKey("Achievement_Ikarus260"));
  // The counters never take an unlock back, whatever they read.
  w.world.prefs->SetFloat("odometr", 0);
  Tracker().RefreshProgress();
  EXPECT_TRUE(Tracker().IsCompleted("7_Gaz"));
}

// --- The new-run wipe -------------------------------------------------------

TEST(NewRunWipe, KeepsLifetimeRecordsAndDropsTheRun) {
  PlayWorld w([](wr::PreferenceStore& p) {
    p.SetString("PlayerPos", "1|2|3");
    p.SetString("Car0", "0|0|0#0|0|0");
    p.SetString("JourneyMissionStateV1", "{}");
    p.SetInt("Tutorial1_Complete", 1);
    p.SetString("lang", "zh");
    p.SetInt("Achievement_2_k_car", 1);
    p.SetInt("Achievement_Ikarus260", 1);
    p.SetInt("VehicleFoodCount", 21);
    p.SetInt("VehicleFuelCount", 4);
    p.SetString("SelectedStarterCar", "2_k_car");
    p.SetFloat("odometr", 55);
  });
  // Four seconds are short of the periodic save, so the 4.0 checked below exists only in the
  // tracker until the wipe writes it.
  for (int i = 0; i < 4; ++i) w.world.Frame(1.0f);  // play time not yet saved
  AchievementSystem::ClearAllSaves();
  wr::PreferenceStore& p = *w.world.prefs;
  for (const char* gone :
       {"PlayerPos", "Car0", "JourneyMissionStateV1", "Tutorial1_Complete", "lang", "Achievement_Ikarus260"})
    EXPECT_FALSE(p.HasKey(gone)) << gone;
  EXPECT_EQ(p.GetInt("Achievement_1_j_car"), 1);
  EXPECT_EQ(p.GetInt("Achievement_2_k_car"), 1);
  EXPECT_EQ(p.GetInt("VehicleFoodCount"), 21);
  EXPECT_EQ(p.GetInt("VehicleFuelCount"), 4);
  EXPECT_EQ(p.GetString("SelectedStarterCar"), "2_k_car");
  EXPECT_FLOAT_EQ(p.GetFloat("VehiclePlaySeconds"), 4.0f);
  EXPECT_FLOAT_EQ(p.GetFloat("odometr"), 55.0f);
  EXPECT_FALSE(p.Dirty());
}

// The stored odometer is 10 and the gauge is moved to 14.5. Which one the wipe keeps depends on
// the scene: the menu row has a gauge too, yet its reading must be ignored.
TEST(NewRunWipe, OdometerComesFromTheStoreInTheMenuAndFromTheGaugeInPlay) {
  struct Case {
    const char* scene;
    bool controller;
    float expected;
  };
  const Case cases[] = {
      {"Menu", true, 10.0f},       // the menu's stored value is the truth
      {"GameLong", true, 14.5f},   // the live gauge is ahead of the last save
      {"GameLong", false, 10.0f},  // no gauge: the lifetime distance is kept, not zeroed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + (c.controller ? " with gauge" : " without gauge"));
    GameTestWorld world;
    world.prefs->SetFloat("odometr", 10.0f);
    test::InstallTracker();
    PlayScene play;
    world.Load(
        [&](wr::Scene& s) {
          if (c.controller) play.Build(s);
        },
        c.scene);
    // The gauge reads the stored 10 when it wakes, so this frame has to come before SetRaw.
    world.Frame();
    if (play.odometer) play.odometer->SetRaw(14.5f);
    AchievementSystem::ClearAllSaves();
    EXPECT_FLOAT_EQ(world.prefs->GetFloat("odometr"), c.expected);
  }
}

// One world and one tracker live through three runs, and each run adds 400 raw units. The totals
// go 400, 800, 1200, so the 1000 mark of the 100 km car is passed only in the third run, and only
// if both wipes before it kept the distance.
TEST(NewRunWipe, OdometerAccumulatesOverManyRunsToTheHundredKilometreCar) {
  GameTestWorld world;
  test::InstallTracker();
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    // New for each run, since loading the scene again creates a new gauge and the old pointers no
    // longer apply.
    PlayScene play;
    world.Load([&](wr::Scene& s) { play.Build(s); }, "GameLong");
    world.Frame();
    EXPECT_FLOAT_EQ(play.odometer->Raw(), 400.0f * run);  // the gauge starts where the last run ended
    play.odometer->SetRaw(play.odometer->Raw() + 400.0f);
    GameEvents::Get().odometerAdvanced.Invoke(400.0f, play.odometer->Raw());
    AchievementSystem::ClearAllSaves();
  }
  EXPECT_FLOAT_EQ(world.prefs->GetFloat("odometr"), 1200.0f);
  EXPECT_TRUE(Tracker().IsCompleted("7_Gaz"));
  EXPECT_EQ(world.prefs->GetInt("Achievement_7_Gaz"), 1);
}

// A setting that was never stored must stay absent, so that its reader still applies its own
// default. The last row stores zeros for volume and mute: these are real choices and must not be
// taken for unset.
TEST(NewRunWipe, SettingsAreKeptOnlyIfTheyWereSet) {
  struct Case {
    std::optional<float> volume;
    std::optional<int> mute;
    std::optional<float> sensitivity;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt},
      {0.25f, std::nullopt, std::nullopt},
      {std::nullopt, 1, 7.5f},
      {0.0f, 0, 25.0f},
  };
  for (const Case& c : cases) {
    PlayWorld w([&](wr::PreferenceStore& p) {
      if (c.volume) p.SetFloat("soundVolume", *c.volume);
      if (c.mute) p.SetInt("muteToggle", *c.mute);
      if (c.sensitivity) p.SetFloat("SensitivitySetting", *c.sensitivity);
    });
    AchievementSystem::ClearAllSaves();
    wr::PreferenceStore& p = *w.world.prefs;
    ASSERT_EQ(p.HasKey("soundVolume"), c.volume.has_value());
    ASSERT_EQ(p.HasKey("muteToggle"), c.mute.has_value());
    ASSERT_EQ(p.HasKey("SensitivitySetting"), c.sensitivity.has_value());
    if (c.volume) EXPECT_FLOAT_EQ(p.GetFloat("soundVolume"), *c.volume);
    if (c.mute) EXPECT_EQ(p.GetInt("muteToggle"), *c.mute);
    if (c.sensitivity) EXPECT_FLOAT_EQ(p.GetFloat("SensitivitySetting"), *c.sensitivity);
  }
}

// Reading a locked selection merely falls back to the first car, but the wipe also rewrites the
// key, so the stored id is valid for the new run.
TEST(NewRunWipe, ALockedSelectionIsReplacedByTheFirstCar) {
  PlayWorld w([](wr::PreferenceStore& p) { p.SetString("SelectedStarterCar", "7_Gaz"); });
  AchievementSystem::ClearAllSaves();
  EXPECT_EQ(w.world.prefs->GetString("SelectedStarterCar"), "1_j_car");
}

// ClearAllSaves is static and has to work with no tracker to ask. Unlocks, selection and play time
// then come straight from the store.
TEST(NewRunWipe, WithoutATrackerEveryKnownUnlockIsKept) {
  GameTestWorld world;
  world.prefs->SetInt("Achievement_5_mc_car", 1);
  world.prefs->SetString("SelectedStarterCar", "5_mc_car");
  world.prefs->SetFloat("VehiclePlaySeconds", 99.0f);
  world.Load([](wr::Scene&) {}, "Menu");
  // The handle is static and shared by the tests in this process, so this makes sure that no
  // tracker from an earlier world is still set.
  ASSERT_FALSE(AchievementSystem::instance);
  AchievementSystem::ClearAllSaves();
  EXPECT_EQ(world.prefs->GetInt("Achievement_5_mc_car"), 1);
  EXPECT_EQ(world.prefs->GetString("SelectedStarterCar"), "5_mc_car");
  EXPECT_FLOAT_EQ(world.prefs->GetFloat("VehiclePlaySeconds"), 99.0f);
}

}  // namespace
}  // namespace game
