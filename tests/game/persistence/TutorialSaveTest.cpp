// The tutorial store's write buffer over the preference store.
#include "game/tutorial/TutorialSave.h"

#include <gtest/gtest.h>

#include "tests/game/GameTestWorld.h"

namespace game {
namespace {

class TutorialSaveTest : public ::testing::Test {
 protected:
  void SetUp() override { TutorialSave::DiscardBuffer(); }
  void TearDown() override { TutorialSave::DiscardBuffer(); }
  test::GameTestWorld world;
};

TEST_F(TutorialSaveTest, NewGameResetsInTheBufferUntilFlushed) {
  // A finished tutorial of an earlier run, with leftovers of older builds.
  auto& p = *world.prefs;
  p.SetInt("Tutorial1_Version", 1);
  p.SetInt("Tutorial1_Complete", 1);
  p.SetInt("Tutorial1_Step_move", 1);
  p.SetInt("Tutorial1_Step_depart", 1);
  p.SetInt("Tutorial1_Picked_7", 1);
  p.SetFloat("Tutorial1_WheelSlot_3", 2);
  p.SetString("Tutorial1_WaterTransform", "1|2|3#0|0|0");
  p.SetInt("Tutorial1_Door1", 1);
  p.SetInt("Tutorial1_CarDoorLeft", 1);
  p.SetInt("Tutorial1_RustCount", 3);
  for (int i = 0; i < 4; ++i) p.SetInt("Tutorial1_Rust_" + std::to_string(i), 1);
  p.SetInt("Tutorial1_BrushUsed", 1);
  p.SetInt("odometr", 5);  // not the tutorial's

  ASSERT_TRUE(TutorialSave::IsComplete());
  TutorialSave::BeginNewGame();
  EXPECT_TRUE(TutorialSave::HasRecord());
  EXPECT_FALSE(TutorialSave::IsComplete());
  EXPECT_FALSE(TutorialSave::Done("move"));
  EXPECT_FALSE(TutorialSave::Has("WaterTransform"));
  // The store still holds the old run until the flush.
  EXPECT_EQ(p.GetInt("Tutorial1_Complete"), 1);
  EXPECT_TRUE(p.HasKey("Tutorial1_Step_move"));

  ASSERT_TRUE(TutorialSave::Flush());
  EXPECT_EQ(p.GetInt("Tutorial1_Version"), 1);
  EXPECT_EQ(p.GetInt("Tutorial1_Complete"), 0);
  for (const char* gone : {"Tutorial1_Step_move", "Tutorial1_Step_depart", "Tutorial1_Picked_7", "Tutorial1_WheelSlot_3",
                           "Tutorial1_WaterTransform", "Tutorial1_Door1", "Tutorial1_CarDoorLeft", "Tutorial1_RustCount",
                           "Tutorial1_Rust_0", "Tutorial1_Rust_2", "Tutorial1_BrushUsed"})
    EXPECT_FALSE(p.HasKey(gone)) << gone;
  // Only RustCount entries are legacy: a fourth one was never counted.
  EXPECT_TRUE(p.HasKey("Tutorial1_Rust_3"));
  EXPECT_TRUE(p.HasKey("odometr"));
  EXPECT_FALSE(p.Dirty());  // the flush reached disk
  EXPECT_EQ(TutorialSave::PendingCount() + TutorialSave::DeletedCount(), 0u);
}

TEST_F(TutorialSaveTest, LastBufferedOperationWins) {
  auto& p = *world.prefs;
  p.SetInt("Tutorial1_WaterPicked", 1);
  p.SetString("Tutorial1_FuelTransform", "old");

  // Deleted, then written again: written.
  TutorialSave::BeginNewGame();  // deletes WaterPicked and FuelTransform
  EXPECT_FALSE(TutorialSave::Has("WaterPicked"));
  EXPECT_FALSE(TutorialSave::Flag("WaterPicked"));
  EXPECT_EQ(TutorialSave::String("FuelTransform", "none"), "none");
  TutorialSave::SetFlag("WaterPicked");
  // Written, then deleted: deleted.
  TutorialSave::SetFloat("FuelVolume", 4.5f);
  EXPECT_EQ(TutorialSave::Float("FuelVolume", 0), 4.5f);
  TutorialSave::BeginNewGame();  // FuelVolume goes again; WaterPicked too
  TutorialSave::SetFlag("WaterPicked");
  ASSERT_TRUE(TutorialSave::Flush());
  EXPECT_EQ(p.GetInt("Tutorial1_WaterPicked"), 1);
  EXPECT_FALSE(p.HasKey("Tutorial1_FuelVolume"));
  EXPECT_FALSE(p.HasKey("Tutorial1_FuelTransform"));
}

TEST_F(TutorialSaveTest, FlagsWriteOnlyOnChangeAndReadOnlyOneAsTrue) {
  auto& p = *world.prefs;
  p.SetInt("Tutorial1_Refueled", 1);
  p.SetInt("Tutorial1_EngineInstalled", 2);  // not a true flag
  TutorialSave::SetBool("Refueled", true);
  EXPECT_EQ(TutorialSave::PendingCount(), 0u);  // already 1: nothing buffered
  EXPECT_FALSE(TutorialSave::Flag("EngineInstalled"));
  TutorialSave::SetBool("EngineInstalled", false);
  TutorialSave::SetBool("Door0", false);  // absent reads -1: written as 0
  EXPECT_EQ(TutorialSave::PendingCount(), 2u);
  // A value of the wrong type reads as the fallback.
  TutorialSave::SetString("FuelVolume", "lots");
  EXPECT_EQ(TutorialSave::Float("FuelVolume", 3.0f), 3.0f);
}

TEST_F(TutorialSaveTest, LegacyCompletionAndDiscardedProgress) {
  TutorialSave::CompleteLegacySave();
  EXPECT_TRUE(TutorialSave::HasRecord());
  EXPECT_TRUE(TutorialSave::IsComplete());
  // A process that ends before the flush loses the buffer.
  TutorialSave::DiscardBuffer();
  EXPECT_FALSE(TutorialSave::HasRecord());
  EXPECT_FALSE(world.prefs->HasKey("Tutorial1_Version"));
}

}  // namespace
}  // namespace game
