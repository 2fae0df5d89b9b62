// The new-run wipe: what outlives a run, and what does not.
#include "game/achievements/AchievementSystem.h"

#include <gtest/gtest.h>

#include "game/core/GameEvents.h"
#include "tests/game/GameTestWorld.h"

namespace game {
namespace {

TEST(NewRunWipe, KeepsLifetimeRecordsAndExistingSettingsOnly) {
  test::GameTestWorld world;
  world.Load([](wr::Scene&) {}, "GameLong");  // in play, but no live odometer here
  auto& p = *world.prefs;
  // The run.
  p.SetString("PlayerPos", "1|2|3");
  p.SetString("itemID_0_index_0", "1|2|3#0|0|0");
  p.SetString("Car0", "1|2|3#0|0|0");
  p.SetFloat("1_j_car_fuel", 3);
  p.SetString("JourneyMissionStateV1", "{}");
  p.SetInt("Tutorial1_Complete", 1);
  p.SetString("lang", "zh");
  // Lifetime records and one setting.
  p.SetFloat("odometr", 512.5f);
  p.SetInt("Achievement_4_HotRod", 1);
  p.SetInt("Achievement_NotACar", 1);  // not an achievement the game awards
  p.SetString("SelectedStarterCar", "4_HotRod");
  p.SetFloat("VehiclePlaySeconds", 3600.5f);
  p.SetInt("VehicleFoodCount", 12);
  p.SetInt("VehicleFuelCount", 3);
  p.SetInt("muteToggle", 1);
  int wipingHeard = 0;
  int key = 0;
  GameEvents::Get().runWiping.AddUnique(&key, [&] {
    ++wipingHeard;
    EXPECT_TRUE(world.prefs->HasKey("PlayerPos"));  // listeners run before the keys go
  });

  AchievementSystem::ClearAllSaves();

  EXPECT_EQ(wipingHeard, 1);
  for (const char* gone : {"PlayerPos", "itemID_0_index_0", "Car0", "1_j_car_fuel", "JourneyMissionStateV1",
                           "Tutorial1_Complete", "lang", "Achievement_NotACar", "soundVolume", "SensitivitySetting"})
    EXPECT_FALSE(p.HasKey(gone)) << gone;
  EXPECT_EQ(p.GetFloat("odometr"), 512.5f);  // no live odometer: the stored distance stays
  EXPECT_EQ(p.GetInt("Achievement_4_HotRod"), 1);
  EXPECT_EQ(p.GetString("SelectedStarterCar"), "4_HotRod");  // unlocked, so kept
  EXPECT_EQ(p.GetFloat("VehiclePlaySeconds"), 3600.5f);
  EXPECT_EQ(p.GetInt("VehicleFoodCount"), 12);
  EXPECT_EQ(p.GetInt("VehicleFuelCount"), 3);
  EXPECT_EQ(p.GetInt("muteToggle"), 1);
  EXPECT_FALSE(p.Dirty());
}

}  // namespace
}  // namespace game
