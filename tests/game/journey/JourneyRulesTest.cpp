/*
 * Checks the journey's rules without loading a scene: the order of the mission table, the levels
 * read from part names, and the reading of a stored record. The parts and state tests call static
 * functions of JourneyMissionSystem directly. ParseState is tried first on chosen records, then on
 * a full write and read, then on many randomly damaged ones.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/JsonRecord.h"
#include "game/journey/JourneyMissionData.h"
#include "game/journey/JourneyMissionSystem.h"

namespace game {
namespace {

using J = JourneyMissionSystem;

// The chain's rhythm the missions rely on: each shell paid out is the car of
// the next two missions (assemble it, then test-drive it), and the mileage
// milestones climb through the road.
TEST(JourneyCatalogue, EveryShellIsAssembledThenDrivenNext) {
  const auto& all = JourneyMissionData::All();
  int lastMileage = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    const auto& m = all[i];
    if (m.reward == JourneyReward::Vehicle) {
      // An ASSERT, because the next lines read two missions ahead and would run past the table.
      // For a shell at index 2, missions 3 and 4 must use that car.
      ASSERT_LT(i + 2, all.size());
      EXPECT_EQ(all[i + 1].condition, JourneyCondition::BuildDrive) << i;
      EXPECT_EQ(all[i + 1].vehicle, m.rewardVehicle) << i;
      EXPECT_EQ(all[i + 2].condition, JourneyCondition::Drive) << i;
      EXPECT_EQ(all[i + 2].vehicle, m.rewardVehicle) << i;
    } else {
      EXPECT_TRUE(m.rewardVehicle.empty()) << i;
      EXPECT_GE(m.rewardCount, 1) << i;
    }
    if (m.condition == JourneyCondition::Mileage) {
      // The comparison is strict, so a repeated milestone fails too, and starting from 0 makes the
      // first target at least 1.
      EXPECT_GT(m.target, lastMileage) << i;
      EXPECT_LT(m.target, 50) << i;
      lastMileage = m.target;
    }
  }
  EXPECT_EQ(all[11].rewardVehicle, "3_mc2_car 1");
}

TEST(JourneyParts, LevelsComeFromThePartNames) {
  // An engine name without a readable number counts as level 1, a wheel name as level 0. One digit
  // is read after "engine_", so "engine_24" gives 2. For wheels the digit stands before "disk":
  // "2disk(Clone)" gives 2, while "disk_3" and "13_disk" give 0.
  struct Case {
    const char* name;
    int engine;
    int wheel;
  } cases[] = {
      {"engine_1", 1, 0},          {"engine_2(Clone)", 2, 0}, {"ENGINE_4", 4, 0}, {"old engine_3 block", 3, 0},
      {"engine", 1, 0},            {"engine_24", 2, 0},       {"0_disk (3)", 1, 0}, {"1_disk", 1, 1},
      {"2disk(Clone)", 1, 2},      {"3_Disk", 1, 3},          {"disk_3", 1, 0},     {"13_disk", 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(J::EngineLevel(c.name), c.engine) << c.name;
    EXPECT_EQ(J::WheelLevel(c.name), c.wheel) << c.name;
  }
}

// Whatever is in the store, the tracker starts from a state it can run.
TEST(JourneyState, DamagedRecordsGiveAFreshOrClampedState) {
  // An index out of range is clamped without a warning: 99 becomes 30 and -5 becomes 0. Empty text
  // and another version give a fresh state, also silently. Broken JSON or a value of the wrong
  // type warns and drops the whole record, so the bad serial in the last case yields index 0, not
  // 4.
  struct Case {
    const char* text;
    int index;
    bool warned;
  } cases[] = {
      {"", 0, false},
      {"{\"version\":1,\"index\":4,\"completed\":true}", 4, false},
      {"{\"version\":2,\"index\":4}", 0, false},
      {"{\"version\":1,\"index\":99}", 30, false},
      {"{\"version\":1,\"index\":-5}", 0, false},
      {"{\"version\":1,\"index\":4", 0, true},
      {"not json at all", 0, true},
      {"{\"version\":1,\"index\":\"4\"}", 0, true},
      {"{\"version\":1,\"index\":4,\"cars\":[{\"serial\":\"x\"}]}", 0, true},
  };
  for (const Case& c : cases) {
    // Made anew for each record, so a warning from an earlier case cannot count for this one.
    wr::LogCapture log;
    J::State s = J::ParseState(c.text);
    EXPECT_EQ(s.index, c.index) << c.text;
    EXPECT_EQ(log.Contains(wr::LogLevel::Warning, "Journey mission state could not be read: "), c.warned) << c.text;
    if (c.warned) {
      EXPECT_FALSE(s.completed) << "a half-read record leaked through: " << c.text;
    }
  }
}

TEST(JourneyState, RecordRoundTripsThroughTheStoreText) {
  J::State s;
  s.index = 12;
  s.claiming = true;
  s.fuel = 54.9f;
  s.rewardEntries = {3, 3};
  s.rewardPositions = {{1, 2, 3}, {4, 5, 6}};
  s.cars.push_back({"3_mc2_car 1", 1, {10, 4.5f, 600}, {1, 0, 0, 0}, 9});
  J::State back = J::ParseState(wr::ToJson(s));
  EXPECT_EQ(back.index, 12);
  EXPECT_TRUE(back.claiming);
  // Compared exactly, so the text must carry enough digits to give back the same float.
  EXPECT_EQ(back.fuel, 54.9f);
  EXPECT_EQ(back.rewardEntries, s.rewardEntries);
  ASSERT_EQ(back.cars.size(), 1u);
  EXPECT_EQ(back.cars[0].vehicle, "3_mc2_car 1");
  EXPECT_EQ(back.cars[0].poolIndex, 9);
}

// A hundred thousand damaged records (flipped, cut, repeated and spliced
// bytes of a real one): none crashes, none leaves an index outside the chain.
// WR_JOURNEY_RECORDS and WR_JOURNEY_SEED run a longer or different soak by hand.
TEST(JourneyState, MutatedRecordsNeverBreakTheTracker) {
  const char* countText = std::getenv("WR_JOURNEY_RECORDS");
  const char* seedText = std::getenv("WR_JOURNEY_SEED");
  // Text that is not a number makes atoll return 0, and then no record is tried. The default seed
  // is fixed so that a failure can be repeated.
  const long long count = countText ? std::atoll(countText) : 100000;
  const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : 20261224u;
  J::State s;
  s.index = 7;
  // The lists and the nested car give the edits brackets, quotes and numbers to damage at several
  // depths.
  s.cars.push_back({"2_k_car", 1, {1, 2, 3}, {1, 0, 0, 0}, 9});
  s.extraPools = {0, 2, 1};
  s.rewardEntries = {1, 2};
  s.rewardPools = {0, 1};
  s.rewardPositions = {{0, 1, 2}, {2, 1, 0}};
  const std::string good = wr::ToJson(s);
  std::mt19937 rng(seed);
  wr::LogCapture quiet;
  wr::Log::SetConsoleEnabled(false);
  for (long long i = 0; i < count; ++i) {
    std::string t = good;
    int edits = 1 + static_cast<int>(rng() % 4);
    // The edits build on each other. A cut at position 0 empties the text, and the loop must stop
    // there because the next modulo would divide by zero.
    for (int e = 0; e < edits && !t.empty(); ++e) {
      size_t at = rng() % t.size();
      switch (rng() % 5) {
        case 0: t[at] = static_cast<char>(rng() % 256); break;
        case 1: t.resize(at); break;
        case 2: t.insert(at, t.substr(at, rng() % 16)); break;
        case 3: t.erase(at, 1 + rng() % 8); break;
        // Inserts 1 to 64 copies of one of ten characters, mostly JSON punctuation, which can
        // produce deep nesting or very long numbers.
        case 4: t.insert(at, std::string(1 + rng() % 64, "[{\"9-e,:}]"[rng() % 10])); break;
      }
    }
    J::State out = J::ParseState(t);
    ASSERT_GE(out.index, 0) << t;
    // The upper bound is inclusive: a clamped index may stand one past the last mission.
    ASSERT_LE(out.index, JourneyMissionData::kCount) << t;
    ASSERT_LE(out.rewardEntries.size(), 31u) << t;
    // Empties the captured log now and then, so that the warnings of a long run do not pile up in
    // memory.
    if (i % 20000 == 0) quiet.Clear();
  }
  wr::Log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace game
