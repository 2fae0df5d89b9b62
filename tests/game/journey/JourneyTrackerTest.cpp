/*
 * Drives the mission tracker through gameplay events and reads the result from its state, its
 * progress text and the stored record. Start writes the record, settles the tutorial, loads the
 * play scene and runs a few frames until the tracker is ready; tests then invoke events or set the
 * state directly. The tutorial flags and the tracker instance are static, so SetUp and TearDown
 * bracket each test to keep one from affecting the next.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/EatItem.h"
#include "game/core/GameEvents.h"
#include "game/interaction/CarDetail.h"
#include "game/journey/JourneyMissionSystem.h"
#include "game/tutorial/TutorialSave.h"
#include "game/world/WorldLoot.h"
#include "tests/game/GameTestWorld.h"

namespace game {
namespace {

using J = JourneyMissionSystem;

// A bare play scene with the tracker and nothing else: no panel, no spawn
// manager, no player. Events reach it through the gameplay event hub, as in
// the game.
class JourneyTracker : public ::testing::Test {
 protected:
  void SetUp() override {
    TutorialSave::DiscardBuffer();
    TutorialSave::DirectorPresent = true;  // the game's tutorial gates the journey
    // The fixture never adds the tracker to a scene itself. It relies on this call to have one
    // made when the play scene loads, so it must come before the first Load.
    J::Install();
  }
  void TearDown() override {
    // The scenes go before the tutorial state is reset, so objects destroyed here still see the
    // state the test ran with.
    world.engine.Scenes().UnloadAll();
    TutorialSave::DiscardBuffer();
    TutorialSave::DirectorPresent = false;
  }
  // Loads the tracker with `record` in the store and runs it to ready.
  J& Start(const std::string& record = "", bool tutorialDone = true) {
    // The record must be in the store before the scene loads, because the tracker reads it while
    // starting. An empty argument leaves the store as it is, so a test can prepare other keys
    // beforehand.
    if (!record.empty()) world.prefs->SetString(J::kStateKey, record);
    if (tutorialDone) TutorialSave::Finish();
    world.Load([](wr::Scene&) {}, "GameLong");
    world.Frames(4);
    J* j = J::Instance.Get();
    // EXPECT and not ASSERT, since gtest's ASSERT macros cannot be used in a function that returns
    // a value.
    EXPECT_NE(j, nullptr);
    EXPECT_TRUE(j && j->ready);
    return *j;
  }
  // The name matters as much as the type, because the engine missions read the level from it.
  CarDetail* Part(const std::string& name, DetailType type) {
    wr::GameObject* o = world.engine.Scenes().ActiveScene()->CreateObject(name);
    auto* d = o->AddComponent<CarDetail>();
    d->detailType = type;
    return d;
  }
  wr::GameObject* Food(const std::string& name, float eat, float water, bool loot) {
    wr::GameObject* o = world.engine.Scenes().ActiveScene()->CreateObject(name);
    auto* e = o->AddComponent<EatItem>();
    e->Eat = eat;
    e->Water = water;
    SetWorldLoot(o, loot);
    return o;
  }
  // Opens a second store on the same folder, so it sees what has reached the disk and not what
  // world.prefs still holds in memory.
  std::string Saved() { return wr::PreferenceStore(world.prefs->Folder()).GetString(J::kStateKey, ""); }

  test::GameTestWorld world;
};

TEST_F(JourneyTracker, TheTrackerIsMadeForThePlaySceneOnly) {
  world.Load([](wr::Scene&) {}, "Menu");
  world.Frames(2);
  EXPECT_FALSE(J::Instance);
  J& j = Start();
  EXPECT_EQ(j.gameObject().Name(), "JourneyMissionSystem");
  EXPECT_TRUE(j.Visible());
}

TEST_F(JourneyTracker, FrozenDuringTheTutorialButFuelAndDrivingStillCount) {
  J& j = Start("", false);
  EXPECT_FALSE(j.Visible());
  GameEvents::Get().grabbed.Invoke(Food("EatWater", 0, 10, true));
  // Fuel is a running total that grows even now: 0.1 + 0.1 gives 0.2, and the -3 leaves it there,
  // while the grabbed water is ignored.
  GameEvents::Get().fuelPoured.Invoke(0.1f);
  GameEvents::Get().fuelPoured.Invoke(0.1f);
  GameEvents::Get().fuelPoured.Invoke(-3);  // nothing taken back
  EXPECT_FALSE(j.state.water);
  EXPECT_FLOAT_EQ(j.state.fuel, 0.2f);
}

TEST_F(JourneyTracker, LootNeedsWorldLootWaterAndFood) {
  J& j = Start();
  auto& events = GameEvents::Get();
  events.grabbed.Invoke(Food("EatWater", 0, 10, false));  // not placed by the road
  events.grabbed.Invoke(Food("cookie", 0, 0, true));      // no food value
  EXPECT_EQ(j.Progress(), "水 0/1   食物 0/1");
  events.grabbed.Invoke(Food("EatWater(Clone)", 0, 10, true));
  EXPECT_EQ(j.Progress(), "水 1/1   食物 0/1");
  EXPECT_FALSE(j.Completed());
  events.grabbed.Invoke(Food("tomato", 5, 2, true));
  // No frame runs after the grab, so the completion has to happen inside the event handler.
  EXPECT_TRUE(j.Completed()) << "a grab evaluates at once";
  EXPECT_NE(Saved().find("\"completed\":true"), std::string::npos) << "completion is saved at once";
}

TEST_F(JourneyTracker, WheelChangeNeedsARemovalFirst) {
  J& j = Start(R"({"version":1,"index":0})");
  auto& events = GameEvents::Get();
  events.partRemoved.Invoke(Part("0_disk", DetailType::Wheel));  // mission 01 current: not recorded
  EXPECT_FALSE(j.state.wheelRemoved);
  // Moves the chain to the wheel mission by hand. The removal made under the mission before must
  // not carry over, so the mounting that follows finds no removal on record.
  j.state.index = 1;
  events.partMounted.Invoke(Part("0_disk (1)", DetailType::Wheel), nullptr);
  EXPECT_FALSE(j.Completed()) << "mounting before any removal";
  events.partRemoved.Invoke(Part("engine_1", DetailType::Engine));
  EXPECT_FALSE(j.state.wheelRemoved);
  events.partRemoved.Invoke(Part("0_disk (2)", DetailType::Wheel));
  EXPECT_TRUE(j.state.wheelRemoved);
  EXPECT_EQ(j.Progress(), "已拆下车轮，请安装车轮");
  // The half-done step is stored as well, so leaving the game between removal and mounting does
  // not lose it.
  EXPECT_NE(Saved().find("\"wheelRemoved\":true"), std::string::npos);
  events.partMounted.Invoke(Part("engine_2", DetailType::Engine), nullptr);
  EXPECT_FALSE(j.Completed()) << "an engine is not a wheel";
  events.partMounted.Invoke(Part("0_disk (2)", DetailType::Wheel), nullptr);
  EXPECT_TRUE(j.Completed());
}

TEST_F(JourneyTracker, EngineMissionsByPartName) {
  // Index 2 asks for an engine of level 2 or higher and index 29 for level 4. "motor" has no
  // number to read, so it counts as level 1 and completes nothing.
  struct Case {
    int index;
    const char* engine;
    bool completes;
  } cases[] = {{2, "engine_1", false}, {2, "engine_2(Clone)", true}, {2, "engine_4", true},
               {29, "engine_3", false}, {29, "Engine_4", true},     {2, "motor", false}};
  for (const Case& c : cases) {
    J& j = Start("{\"version\":1,\"index\":" + std::to_string(c.index) + "}");
    GameEvents::Get().partMounted.Invoke(Part(c.engine, DetailType::Engine), nullptr);
    EXPECT_EQ(j.Completed(), c.completes) << c.index << " " << c.engine;
    // Each case needs a tracker started from its own record, so the old scene goes first and its
    // key after it.
    world.engine.Scenes().UnloadAll();
    world.prefs->DeleteKey(J::kStateKey);
  }
}

TEST_F(JourneyTracker, ProgressIsRoundedDownAndCappedAtTheTarget) {
  struct Case {
    int index;
    float distance, km, fuel;
    const char* text;
  } cases[] = {
      {3, 150, 0, 0, "100/100米"}, {3, 99.9f, 0, 0, "99/100米"}, {4, 0, 0, 0, "0/1000米"},
      {5, 0, 2.99f, 0, "2/3公里"}, {5, 0, 7, 0, "3/3公里"},      {21, 0, 0, 54.99f, "54/55升"},
      {28, 0, 0, 0, "安装 4 个 1 型或更高车轮"},                 {2, 0, 0, 0, ""},
  };
  // One tracker serves all the cases: Progress works from the current state, and no frame runs in
  // between that could advance the mission.
  J& j = Start();
  for (const Case& c : cases) {
    // Rounding down keeps the text from showing the target too early: 99.9 reads 99 of 100 and
    // 54.99 reads 54 of 55, while 150 is capped at 100.
    j.state.index = c.index;
    j.state.distance = c.distance;
    j.state.totalDrivingKm = c.km;
    j.state.fuel = c.fuel;
    EXPECT_EQ(j.Progress(), c.text) << c.index;
  }
  // Past the last mission, index 29, there is no text and nothing to show.
  j.state.index = 30;
  EXPECT_EQ(j.Progress(), "");
  EXPECT_FALSE(j.Visible());
}

TEST_F(JourneyTracker, MileageStartsFromTheOdometerOfASavedRunOnly) {
  world.prefs->SetFloat("odometr", 123);
  J& fresh = Start();
  EXPECT_FLOAT_EQ(fresh.state.totalDrivingKm, 0) << "a new run starts the journey at zero";
  world.engine.Scenes().UnloadAll();
  // Without this the second start would restore the first tracker's record and never look at the
  // odometer.
  world.prefs->DeleteKey(J::kStateKey);
  // A stored player position marks the run as a saved one. The odometer value counts tenths, so
  // 123 becomes 12.3 km.
  world.prefs->SetString("PlayerPos", "0|0|0");
  J& continued = Start();
  EXPECT_FLOAT_EQ(continued.state.totalDrivingKm, 12.3f);
}

TEST_F(JourneyTracker, ANewGameStopsTheOldTrackerFromWritingBack) {
  J& j = Start();
  GameEvents::Get().fuelPoured.Invoke(1);
  // The wipe is announced before the key is deleted. From then on neither an explicit SaveState
  // nor the unloading of the scene may write the record again.
  GameEvents::Get().runWiping.Invoke();
  world.prefs->DeleteKey(J::kStateKey);
  // Saved() reads the folder, so the deletion has to be on disk before the check means anything.
  world.prefs->Flush();
  j.SaveState();
  world.engine.Scenes().UnloadAll();
  EXPECT_EQ(Saved(), "");
}

TEST_F(JourneyTracker, TheHiddenTestCompletionOnlyWhileVisible) {
  J& j = Start("", false);
  J::CompleteCurrentForTesting();
  EXPECT_FALSE(j.Completed());
  // Finishing the tutorial takes effect without a reload or a frame, so the same call that did
  // nothing before now completes the mission.
  TutorialSave::Finish();
  J::CompleteCurrentForTesting();
  EXPECT_TRUE(j.Completed());
}

}  // namespace
}  // namespace game
